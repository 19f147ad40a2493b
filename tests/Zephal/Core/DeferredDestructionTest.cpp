// Deferred destruction: what is handed over outside a scope goes at once, inside one when the
// outermost scope ends; destructions that hand over more, an owner taking its queued objects
// with it, and a listener pass as the scope (an object destroyed by its own listener).
#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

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

} // namespace
