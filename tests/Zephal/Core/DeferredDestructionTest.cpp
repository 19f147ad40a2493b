// Deferred destruction: what is handed over outside a scope goes at once, inside one when the
// outermost scope ends; destructions that hand over more, an owner taking its queued objects
// with it, and a listener pass as the scope (an object destroyed by its own listener).
#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The sanitizer's own count of the bytes allocated and not yet freed, where one runs.
extern "C" size_t __sanitizer_get_current_allocated_bytes() __attribute__((weak));

using Zephal::Core::CDeferredDestruction;

namespace
{

// Records its name in a trace when destroyed, then runs an action.
class CTraced
{
public:
    CTraced(std::string& trace, char name, std::function<void()> onDestroy = nullptr)
        : m_Trace(trace), m_Name(name), m_OnDestroy(std::move(onDestroy))
    {
    }
    ~CTraced()
    {
        m_Trace += m_Name;
        if (m_OnDestroy)
            m_OnDestroy();
    }

private:
    std::string& m_Trace;
    char m_Name;
    std::function<void()> m_OnDestroy;
};

// Bytes the program holds on the heap, counted by the allocator (the sanitizer's or the C
// library's), not by the code under test.
long long HeapBytes()
{
    if (__sanitizer_get_current_allocated_bytes != nullptr)
        return static_cast<long long>(__sanitizer_get_current_allocated_bytes());
    return static_cast<long long>(mallinfo2().uordblks);
}

void Hand(std::string& trace, char name, const void* owner = nullptr,
          std::function<void()> onDestroy = nullptr)
{
    CDeferredDestruction::Destroy(std::make_unique<CTraced>(trace, name, std::move(onDestroy)),
                                  owner);
}

TEST(DeferredDestructionTest, OutsideAnyScopeAnObjectGoesAtOnce)
{
    std::string trace;
    Hand(trace, 'a');
    EXPECT_EQ("a", trace);
    EXPECT_EQ(0, CDeferredDestruction::GetDepth());
    EXPECT_EQ(0u, CDeferredDestruction::GetQueuedCount());
    CDeferredDestruction::Destroy(std::unique_ptr<CTraced>(), nullptr); // nothing
}

TEST(DeferredDestructionTest, InsideScopesObjectsWaitForTheOutermostEndInTheirOrder)
{
    std::string trace;
    {
        CDeferredDestruction::CScope outer;
        Hand(trace, 'a');
        {
            CDeferredDestruction::CScope inner;
            Hand(trace, 'b');
        }
        EXPECT_EQ("", trace) << "an inner scope's end destroys nothing";
        EXPECT_EQ(2u, CDeferredDestruction::GetQueuedCount());
    }
    EXPECT_EQ("ab", trace);
    EXPECT_EQ(0u, CDeferredDestruction::GetQueuedCount());

    // The bracket form (a loop's hook) is the same scope.
    CDeferredDestruction::Enter();
    Hand(trace, 'c');
    EXPECT_EQ("ab", trace);
    CDeferredDestruction::Leave();
    EXPECT_EQ("abc", trace);
}

// A destruction that hands over further objects (an item whose nested collection lets its own
// items go) has them destroyed in the same loop, after it, and inside a scope: never under it.
TEST(DeferredDestructionTest, ObjectsHandedOverByADestructionGoInTheSameLoop)
{
    std::string trace;
    {
        CDeferredDestruction::CScope scope;
        Hand(trace, 'a', nullptr,
             [&trace]
             {
                 EXPECT_EQ(1, CDeferredDestruction::GetDepth());
                 Hand(trace, 'c');
                 trace += '-';
             });
        Hand(trace, 'b');
    }
    EXPECT_EQ("a-bc", trace);
    // Outside a scope the same: the object handed over during a destruction waits for it.
    trace.clear();
    Hand(trace, 'a', nullptr,
         [&trace]
         {
             Hand(trace, 'c');
             trace += '-';
         });
    EXPECT_EQ("a-c", trace);
}

TEST(DeferredDestructionTest, AnOwnerTakesItsQueuedObjectsWithItAndLeavesTheOthers)
{
    std::string trace;
    int owner = 0;
    int other = 0;
    {
        CDeferredDestruction::CScope scope;
        Hand(trace, 'a', &owner);
        Hand(trace, 'b', &other);
        Hand(trace, 'c', &owner);
        CDeferredDestruction::DestroyQueued(&owner);
        EXPECT_EQ("ac", trace);
        CDeferredDestruction::DestroyQueued(&owner);
        CDeferredDestruction::DestroyQueued(nullptr);
        EXPECT_EQ("ac", trace);
    }
    EXPECT_EQ("acb", trace);
}

// An object whose own listener hands it over (the collection item removed by its own link)
// lives until the pass that runs the listener, and the provider's owner after it, are done.
class CSelfRemover : public Zephal::Core::ICommand
{
public:
    explicit CSelfRemover(std::string& trace) : m_Trace(trace) { m_Event.AddListener(this); }
    ~CSelfRemover() override
    {
        m_Trace += "~";
        m_Event.RemoveListener(static_cast<Zephal::Core::ICommand*>(this));
    }
    void Execute() override
    {
        m_Trace += "run ";
        CDeferredDestruction::Destroy(std::move(m_Self), nullptr);
        m_Trace += "after ";
    }
    // Notifies, then touches itself, as a value's setter notifies two events in a row.
    void Change()
    {
        m_Event.Notify();
        m_Trace += "changed ";
        m_Event.Notify();
    }
    std::unique_ptr<CSelfRemover> m_Self;

private:
    std::string& m_Trace;
    Zephal::Core::CEventProvider m_Event;
};

TEST(DeferredDestructionTest, AnObjectRemovedByItsOwnListenerGoesAfterTheOutermostCall)
{
    std::string trace;
    auto object = std::make_unique<CSelfRemover>(trace);
    CSelfRemover* raw = object.get();
    raw->m_Self = std::move(object);
    {
        CDeferredDestruction::CScope call; // the dispatch or load that changed it
        raw->Change();
        EXPECT_EQ("run after changed run after ", trace);
    }
    EXPECT_EQ("run after changed run after ~", trace);
}

// While objects wait, many more come and go behind them (each taken back by its owner at once,
// as a nested collection takes its own): the queue's memory stays that of what waits, and the
// objects that waited still go in their order, with their owner or at the scope's end.
TEST(DeferredDestructionTest, TheQueuesMemoryFollowsWhatWaitsNotWhatPassedThrough)
{
    constexpr int kPassing = 100000;
    std::string trace;
    int waiting = 0;
    int passing = 0;
    long long grown = 0;
    {
        CDeferredDestruction::CScope scope;
        Hand(trace, 'a', &waiting);
        Hand(trace, 'b');
        const long long before = HeapBytes();
        for (int i = 0; i < kPassing; ++i)
        {
            CDeferredDestruction::Destroy(std::make_unique<int>(i), &passing);
            CDeferredDestruction::DestroyQueued(&passing);
            if (i == kPassing / 2)
                Hand(trace, 'c', &waiting);
        }
        grown = HeapBytes() - before;
        EXPECT_EQ(3u, CDeferredDestruction::GetQueuedCount());
        Hand(trace, 'd', &waiting);
        CDeferredDestruction::DestroyQueued(&waiting);
        EXPECT_EQ("acd", trace);
    }
    EXPECT_EQ("acdb", trace);
    EXPECT_EQ(0u, CDeferredDestruction::GetQueuedCount());
    EXPECT_LT(grown, 64 * 1024) << "bytes held after " << kPassing << " objects passed through";
}

// A large count drop: the items removed are queued with their collection as owner, and each,
// as it goes, takes the queue of a collection of its own with it (none queued). Whether the
// scope's end destroys them or their collection goes first and takes its own (beside another
// collection's), they go in the order they were handed over. (What the drain costs as the
// number grows is measured in bench/: the deferred-destruction rows.)
class CNumbered
{
public:
    CNumbered(std::vector<int>& order, int number) : m_Order(order), m_Number(number) {}
    ~CNumbered()
    {
        m_Order.push_back(m_Number);
        CDeferredDestruction::DestroyQueued(this); // its nested collection's
    }

private:
    std::vector<int>& m_Order;
    int m_Number;
};

TEST(DeferredDestructionTest, AManyItemDropGoesInTheOrderItWasHandedOver)
{
    constexpr int kCount = 4000;
    struct SCase
    {
        const char* name;
        bool collectionGoesFirst;
    };
    const SCase cases[] = {{"the scope's end destroys them", false},
                           {"their collection takes them, the other's stay", true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int collection = 0;
        int other = 0;
        std::vector<int> order;
        {
            CDeferredDestruction::CScope scope;
            for (int i = 0; i < kCount; ++i)
            {
                CDeferredDestruction::Destroy(std::make_unique<CNumbered>(order, i),
                                              i % 2 == 0 ? &collection : &other);
            }
            if (c.collectionGoesFirst)
            {
                CDeferredDestruction::DestroyQueued(&collection);
                ASSERT_EQ(static_cast<size_t>(kCount / 2), order.size());
                EXPECT_EQ(static_cast<size_t>(kCount / 2), CDeferredDestruction::GetQueuedCount());
            }
        }
        EXPECT_EQ(0u, CDeferredDestruction::GetQueuedCount());
        ASSERT_EQ(static_cast<size_t>(kCount), order.size());
        std::vector<int> expected;
        for (int i = 0; i < kCount; ++i)
        {
            if (!c.collectionGoesFirst || i % 2 == 0)
                expected.push_back(i);
        }
        for (int i = 1; c.collectionGoesFirst && i < kCount; i += 2)
        {
            expected.push_back(i);
        }
        EXPECT_EQ(expected, order);
    }
}

} // namespace
