/*
 * Exercises CEventProvider and its one-argument relative TArgEventProvider, mostly by running
 * passes and comparing a shared trace string with the expected order. A CListener appends its
 * letter when run and may then call back into the provider, so the tests reach adding, removing,
 * deleting, nested passes and even destruction of the provider in mid-pass. The provider is given
 * plain pointers and deletes a command just when a removal asks for it, so the tests own the rest.
 * The last tests repeat the basics with an int argument passed on to member functions.
 */
#include "Zephal/Core/EventProvider.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Zephal::Core;

namespace
{

// A listener that records its name in a shared trace and may run an extra action.
class CListener : public ICommand
{
public:
    CListener(std::string& trace, char name) : m_Trace(trace), m_Name(name) {}

    void Execute() override
    {
        // The letter goes in before the action runs, so a nested pass started by the action writes
        // after it: B notifying again gives B first, then the nested letters.
        m_Trace += m_Name;
        ++m_Runs;
        if (m_Action)
        {
            // The action comes last because it may delete this listener; no member is read once it
            // returns.
            Action action = m_Action;
            (this->*action)();
        }
    }

    // One pointer type fits the actions below, since they take nothing and return nothing. A test
    // picks one by setting m_Action.
    typedef void (CListener::*Action)();

    void NotifyAgain() { m_Provider->Notify(); }
    void AddOther() { m_Provider->AddListener(m_Other); }
    void RemoveOther() { m_Provider->RemoveListener(m_Other); }
    void RemoveSelf() { m_Provider->RemoveListener(this); }
    void RemoveAndDeleteSelf()
    {
        // The deleting form of RemoveListener clears the pointer it is given, so it needs a
        // variable of type ICommand*; the this pointer cannot be bound to such a reference.
        ICommand* self = this;
        m_Provider->RemoveListener(self, true); // deletes this: touch nothing afterwards
    }
    void DestroyProvider()
    {
        // Called from Execute, this deletes the provider while its Notify is still on the stack.
        // The listener itself outlives that, as the provider does not own it, so clearing the
        // member afterwards is valid.
        delete m_Provider;
        m_Provider = nullptr;
    }

    // Shared by the listeners of one test, which is what makes the order between them visible. The
    // string must outlive them.
    std::string& m_Trace;
    char m_Name;
    int m_Runs = 0;
    // Null means the listener just records its run.
    Action m_Action = nullptr;
    // Must be set before an action runs, since the actions use it unchecked.
    CEventProvider* m_Provider = nullptr;
    ICommand* m_Other = nullptr;
};

// A command whose destruction is observable.
class CCountedCommand : public ICommand
{
public:
    explicit CCountedCommand(int& destroyed) : m_Destroyed(destroyed) {}
    // Adds to a counter owned by the test, which can still be read after the command is gone. A
    // second delete would show up as 2.
    ~CCountedCommand() override { ++m_Destroyed; }
    void Execute() override {}
    int& m_Destroyed;
};

} // namespace

TEST(EventProviderTest, EmptyProviderNotifiesNothing)
{
    CEventProvider provider;
    provider.Notify();
    EXPECT_EQ(0, provider.GetListenersCount());
}

TEST(EventProviderTest, RunsInOrderAndTwiceWhenAddedTwice)
{
    std::string trace;
    CListener a(trace, 'A'), b(trace, 'B'), c(trace, 'C');
    CEventProvider provider;
    provider.AddListener(&a);
    provider.AddListener(b); // reference form, same effect
    provider.AddListener(&c);
    provider.AddListener(&a);
    provider.Notify();
    EXPECT_EQ("ABCA", trace);

    // Removing by pointer removes every entry of the command and deletes nothing.
    provider.RemoveListener(&a);
    trace.clear();
    provider.Notify();
    EXPECT_EQ("BC", trace);
    EXPECT_EQ(2, provider.GetListenersCount());

    // Removing a command that is not registered is silent.
    provider.RemoveListener(&a);
    EXPECT_EQ(2, provider.GetListenersCount());
}

// A long list (a source followed by many links) removes by an index of its entries: the same
// rules hold as in a short one, whoever removes and when.
TEST(EventProviderTest, ALongListRemovesEveryEntryOfACommandAndKeepsTheOrder)
{
    // The provider keeps the raw addresses, so the listeners live on the heap: growing the vector
    // moves the unique_ptrs but not the objects they point to.
    typedef std::vector<std::unique_ptr<CListener>> CListeners;
    struct SCase
    {
        const char* name;
        // Runs once, before the first pass. It either changes the list right away or only arms
        // actions that change it while the pass is running.
        std::function<void(CEventProvider&, CListeners&)> change;
        const char* first;  // the pass after the change
        const char* second; // the pass after that
        int count;          // live entries at the end
    };
    // Twenty listeners, 'a' to 't', are registered before each change. In the first case the
    // indexes 0, 3, 6, 9, 12, 15 and 18 go, that is a, d, g, j, m, p and s, which leaves 13
    // letters in their old order.
    const SCase cases[] = {
        {"every third removed while idle",
         [](CEventProvider& p, CListeners& l)
         {
             for (size_t i = 0; i < l.size(); i += 3)
                 p.RemoveListener(l[i].get());
         },
         "bcefhiklnoqrt", "bcefhiklnoqrt", 13},
        {"a command added twice, then removed",
         [](CEventProvider& p, CListeners& l)
         {
             // The command now has three entries, one in the middle and two at the end. A single
             // removal must take them all, leaving 19.
             p.AddListener(l[2].get());
             p.AddListener(l[2].get());
             p.RemoveListener(l[2].get());
         },
         "abdefghijklmnopqrst", "abdefghijklmnopqrst", 19},
        {"a later one and itself removed during the pass",
         [](CEventProvider& p, CListeners& l)
         {
             // Here b removes t before the pass gets there, so t is missing from the first trace,
             // while e still shows because it runs before removing itself. In the second pass b
             // removes t again, which has no effect, and 18 entries remain.
             l[1]->m_Provider = &p;
             l[1]->m_Other = l[19].get();
             l[1]->m_Action = &CListener::RemoveOther;
             l[4]->m_Provider = &p;
             l[4]->m_Action = &CListener::RemoveSelf;
         },
         "abcdefghijklmnopqrs", "abcdfghijklmnopqrs", 18},
        {"emptied, then filled again",
         [](CEventProvider& p, CListeners& l)
         {
             for (auto& listener : l)
                 p.RemoveListener(listener.get());
             // Removing from a list that has just been emptied must do nothing and must not
             // disturb the entries added next.
             p.RemoveListener(l[0].get());
             // Added backwards, from k down to b, so the trace shows the new order and not the
             // original one. Taking out l[5], which is f, leaves nine.
             for (size_t i = 10; i > 0; --i)
                 p.AddListener(l[i].get());
             p.RemoveListener(l[5].get());
         },
         "kjihgedcb", "kjihgedcb", 9},
        {"removed, then added back at the end",
         [](CEventProvider& p, CListeners& l)
         {
             // The place in the middle is not kept for a returning command: c now runs after t.
             p.RemoveListener(l[2].get());
             p.AddListener(l[2].get());
         },
         "abdefghijklmnopqrstc", "abdefghijklmnopqrstc", 20},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string trace;
        CListeners listeners;
        // Declared after the listeners, so it is destroyed before them and its pointers stay valid
        // for its whole life.
        CEventProvider provider;
        for (char name = 'a'; name <= 't'; ++name)
        {
            listeners.push_back(std::make_unique<CListener>(trace, name));
            provider.AddListener(listeners.back().get());
        }
        c.change(provider, listeners);
        provider.Notify();
        EXPECT_EQ(c.first, trace);
        trace.clear();
        provider.Notify();
        EXPECT_EQ(c.second, trace);
        EXPECT_EQ(c.count, provider.GetListenersCount());
    }
}

TEST(EventProviderTest, NotifyThroughINotifyInterface)
{
    std::string trace;
    CListener a(trace, 'A');
    CEventProvider provider;
    provider.AddListener(&a);
    // Notify is called through a const reference to the interface, so it has to be a const member
    // even though it runs listeners.
    INotify const& notify = provider;
    notify.Notify();
    EXPECT_EQ("A", trace);
}

// The outer pass runs A, then B. B's nested pass runs A, skips B because it is still running, and
// runs C; the outer pass then goes on with C, which gives A, B, A, C, C.
TEST(EventProviderTest, NestedNotificationSkipsOnlyRunningEntries)
{
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), b(trace, 'B'), c(trace, 'C');
    b.m_Provider = &provider;
    // B notifies each time it runs, with no guard of its own. The recursion ends only because the
    // provider skips an entry that is already running.
    b.m_Action = &CListener::NotifyAgain;
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&c);
    provider.Notify();
    EXPECT_EQ("ABACC", trace);
}

TEST(EventProviderTest, BusyFlagBelongsToTheEntryNotTheCommand)
{
    // B registered twice notifies again once: its second entry runs inside its first.
    std::string trace;
    CEventProvider provider;
    CListener b(trace, 'B');
    int depth = 0;
    struct CGuarded : ICommand
    {
        CEventProvider* provider;
        std::string* trace;
        int* depth;
        void Execute() override
        {
            *trace += 'G';
            // The depth counts runs and does not go down again, so of the three runs only the
            // first notifies. Without this test the outer pass's run of entry 2 would start
            // another nested pass and add letters.
            if (++*depth == 1)
            {
                provider->Notify();
            }
        }
    } g;
    g.provider = &provider;
    g.trace = &trace;
    g.depth = &depth;
    provider.AddListener(&g);
    provider.AddListener(&g);
    provider.Notify();
    // Outer runs entry 1 (G), nested skips entry 1 and runs entry 2 (G); the outer pass then
    // finds entry 2 free again and runs it (G).
    EXPECT_EQ("GGG", trace);
}

// D is appended while A runs, and the pass still reaches it: the end of the list is not fixed when
// Notify starts.
TEST(EventProviderTest, ListenerAddedDuringPassRunsInIt)
{
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), b(trace, 'B'), d(trace, 'D');
    a.m_Provider = &provider;
    a.m_Other = &d;
    a.m_Action = &CListener::AddOther;
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.Notify();
    EXPECT_EQ("ABD", trace);
}

TEST(EventProviderTest, ListenerAddedDuringNestedPassRunsInOuterPassToo)
{
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), b(trace, 'B'), d(trace, 'D');
    // B notifies again; during the nested pass A adds D (A only adds once).
    b.m_Provider = &provider;
    b.m_Action = &CListener::NotifyAgain;
    struct CAddOnce : ICommand
    {
        CEventProvider* provider;
        ICommand* other;
        std::string* trace;
        bool done = false;
        void Execute() override
        {
            *trace += 'X';
            // On the first run the trace is just "X", so nothing is added. In the nested pass it
            // is "XBX", which contains B, and D is added then. This ties the addition to the
            // nested pass rather than the outer one.
            if (!done && trace->find('B') != std::string::npos)
            {
                done = true;
                provider->AddListener(other);
            }
        }
    } x;
    x.provider = &provider;
    x.other = &d;
    x.trace = &trace;
    provider.AddListener(&x);
    provider.AddListener(&b);
    provider.Notify();
    // Outer: X B [nested: X(adds D) D] then the outer pass goes on with D.
    EXPECT_EQ("XBXDD", trace);
}

// A takes B out before the pass gets to it, so B does not run and the pass goes on with C.
TEST(EventProviderTest, RemovingALaterListenerDuringPassSkipsIt)
{
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), b(trace, 'B'), c(trace, 'C');
    a.m_Provider = &provider;
    a.m_Other = &b;
    a.m_Action = &CListener::RemoveOther;
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&c);
    provider.Notify();
    EXPECT_EQ("AC", trace);
}

// A has already run when B removes it. The pass must keep its place although an entry before it
// disappears: C runs once, neither skipped nor repeated. In the second pass B's removal finds
// nothing to remove.
TEST(EventProviderTest, RemovingAnEarlierListenerDuringPassChangesNothingForIt)
{
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), b(trace, 'B'), c(trace, 'C');
    b.m_Provider = &provider;
    b.m_Other = &a;
    b.m_Action = &CListener::RemoveOther;
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&c);
    provider.Notify();
    EXPECT_EQ("ABC", trace);
    trace.clear();
    provider.Notify();
    EXPECT_EQ("BC", trace);
}

// The running entry is the one removed, so the pass has to find its successor without relying on
// it: C still follows B.
TEST(EventProviderTest, ListenerRemovingItselfContinuesWithTheNextOne)
{
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), b(trace, 'B'), c(trace, 'C');
    b.m_Provider = &provider;
    b.m_Action = &CListener::RemoveSelf;
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&c);
    provider.Notify();
    EXPECT_EQ("ABC", trace);
    trace.clear();
    provider.Notify();
    EXPECT_EQ("AC", trace);
}

TEST(EventProviderTest, ListenerRemovingAndDeletingItselfIsSafe)
{
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), c(trace, 'C');
    // On the heap because its own action deletes it during the first pass. From then on b dangles,
    // so the test neither uses nor deletes it.
    CListener* b = new CListener(trace, 'B');
    b->m_Provider = &provider;
    b->m_Action = &CListener::RemoveAndDeleteSelf;
    provider.AddListener(&a);
    provider.AddListener(b);
    provider.AddListener(&c);
    provider.Notify();
    EXPECT_EQ("ABC", trace);
    trace.clear();
    provider.Notify();
    EXPECT_EQ("AC", trace);
}

TEST(EventProviderTest, RunningEntryRemovedInNestedPassLeavesListAtOnce)
{
    // B notifies again; in the nested pass C removes B (which is running further up).
    std::string trace;
    CEventProvider provider;
    CListener a(trace, 'A'), b(trace, 'B'), c(trace, 'C');
    b.m_Provider = &provider;
    b.m_Action = &CListener::NotifyAgain;
    struct CRemoveOnce : ICommand
    {
        CEventProvider* provider;
        ICommand* other;
        std::string* trace;
        void Execute() override
        {
            *trace += 'C';
            // Runs in the nested pass and again in the outer one; the second call finds B gone
            // already and has no effect.
            provider->RemoveListener(other);
        }
    } cr;
    cr.provider = &provider;
    cr.other = &b;
    cr.trace = &trace;
    provider.AddListener(&a);
    provider.AddListener(&b);
    provider.AddListener(&cr);
    provider.Notify();
    // The outer pass is still inside B when its entry goes, yet it continues with C: A, B, nested
    // A and C, then C.
    EXPECT_EQ("ABACC", trace);
    EXPECT_EQ(2, provider.GetListenersCount());
    trace.clear();
    provider.Notify();
    EXPECT_EQ("AC", trace);
}

TEST(EventProviderTest, ListenerDestroyingTheProviderStopsThePass)
{
    std::string trace;
    CListener a(trace, 'A'), b(trace, 'B'), c(trace, 'C');
    // Allocated with new since B's action deletes it. There is no delete in the test, as the
    // provider is gone when Notify returns.
    CEventProvider* provider = new CEventProvider;
    b.m_Provider = provider;
    b.m_Action = &CListener::DestroyProvider;
    provider->AddListener(&a);
    provider->AddListener(&b);
    provider->AddListener(&c);
    provider->Notify();
    // C must not run, because the list that held it no longer exists. The pass has to notice this
    // without reading the destroyed provider.
    EXPECT_EQ("AB", trace);
    EXPECT_EQ(nullptr, b.m_Provider);
}

TEST(EventProviderTest, RemoveWithDeleteIt)
{
    struct CCase
    {
        bool registered;
        bool deleteIt;
        int expectedDestroyed;
        bool expectedNull;
    };
    // Covers the four combinations of being registered and asking for deletion. Only deleteIt
    // decides whether the command dies and the caller's pointer is cleared.
    CCase const cases[] = {
        {true, true, 1, true},
        {false, true, 1, true}, // never added: still deleted and cleared
        {true, false, 0, false},
        {false, false, 0, false},
    };
    for (CCase const& c : cases)
    {
        int destroyed = 0;
        CCountedCommand* owned = new CCountedCommand(destroyed);
        ICommand* command = owned;
        CEventProvider provider;
        if (c.registered)
        {
            // Added twice so that the deleting removal has two entries for one object: both must
            // go, but the destructor may run only once.
            provider.AddListener(command);
            provider.AddListener(command);
        }
        provider.RemoveListener(command, c.deleteIt);
        EXPECT_EQ(c.expectedDestroyed, destroyed);
        EXPECT_EQ(c.expectedNull, command == nullptr);
        EXPECT_EQ(0, provider.GetListenersCount());
        if (!c.deleteIt)
        {
            // Without deleteIt the command still belongs to the test. The destruction count has
            // been checked above, so this delete does not affect it.
            delete owned;
        }
    }

    // A null pointer: nothing happens.
    CEventProvider provider;
    ICommand* none = nullptr;
    provider.RemoveListener(none, true);
    EXPECT_EQ(nullptr, none);
}

// The command is a local registered twice. The count is read after the provider's scope ends and
// before the command's own, so 0 shows that the provider left it alone.
TEST(EventProviderTest, DestroyingProviderDeletesNoListener)
{
    int destroyed = 0;
    CCountedCommand command(destroyed);
    {
        CEventProvider provider;
        provider.AddListener(&command);
        provider.AddListener(&command);
    }
    EXPECT_EQ(0, destroyed);
}

// Listeners are not carried over by copying: the copy has none, and after the assignment second
// still runs its own B and has not taken over A.
TEST(EventProviderTest, CopyStartsEmptyAndAssignmentKeepsOwnListeners)
{
    std::string trace;
    CListener a(trace, 'A'), b(trace, 'B');
    CEventProvider first;
    first.AddListener(&a);
    CEventProvider copy(first);
    EXPECT_EQ(0, copy.GetListenersCount());
    CEventProvider second;
    second.AddListener(&b);
    second = first;
    second.Notify();
    EXPECT_EQ("B", trace);
}

namespace
{
class CArgRecorder
{
public:
    void OnValue(int value) { m_Trace += std::to_string(value) + ";"; }
    // The "c" prefix tells a call through the const command from one through the plain command in
    // the same trace.
    void OnValueConst(int value) const { m_Trace += "c" + std::to_string(value) + ";"; }
    // Mutable so that the const handler can record as well.
    mutable std::string m_Trace;
};

class CArgReNotifier
{
public:
    void OnValue(int value)
    {
        m_Trace += std::to_string(value);
        // Counting down bounds the recursion. If the running entry were not skipped, the trace
        // would become "10" and the test would fail instead of recursing without end.
        if (value > 0)
        {
            m_Provider->Notify(value - 1);
        }
    }
    std::string m_Trace;
    TArgEventProvider<int>* m_Provider = nullptr;
};
} // namespace

TEST(EventProviderTest, ArgProviderPassesArgumentInOrder)
{
    CArgRecorder recorder;
    TArgCommand<CArgRecorder, int> first(&recorder, &CArgRecorder::OnValue);
    TConstArgCommand<CArgRecorder, int> second(&recorder, &CArgRecorder::OnValueConst);
    TArgEventProvider<int> provider;
    provider.AddListener(&first);
    provider.AddListener(second);
    provider.Notify(7);
    EXPECT_EQ("7;c7;", recorder.m_Trace);

    TIArgCommand<int>* removed = &first;
    // With deleteIt false the caller's pointer is left as it was; with true, as for the heap
    // command below, it is cleared.
    provider.RemoveListener(removed, false);
    EXPECT_EQ(&first, removed);
    provider.Notify(2);
    EXPECT_EQ("7;c7;c2;", recorder.m_Trace);

    TIArgCommand<int>* heap = new TArgCommand<CArgRecorder, int>(&recorder, &CArgRecorder::OnValue);
    provider.AddListener(heap);
    provider.RemoveListener(heap, true);
    EXPECT_EQ(nullptr, heap);
    EXPECT_EQ(1, provider.GetListenersCount());
}

TEST(EventProviderTest, ArgProviderNestedNotificationSkipsRunningEntry)
{
    CArgReNotifier renotifier;
    CArgRecorder recorder;
    TArgEventProvider<int> provider;
    renotifier.m_Provider = &provider;
    TArgCommand<CArgReNotifier, int> command(&renotifier, &CArgReNotifier::OnValue);
    TArgCommand<CArgRecorder, int> record(&recorder, &CArgRecorder::OnValue);
    provider.AddListener(&command);
    provider.AddListener(&record);
    provider.Notify(1);
    // The nested pass (argument 0) skips the running re-notifier and runs the recorder.
    EXPECT_EQ("1", renotifier.m_Trace);
    // The nested pass finishes first, so the recorder sees 0 before the outer pass hands it 1.
    EXPECT_EQ("0;1;", recorder.m_Trace);
}

namespace
{
// A provider that counts removals, to show that removal with deleteIt goes through the
// overridable single-pointer form.
class CCountingArgProvider : public TArgEventProvider<int>
{
public:
    using TArgEventProvider<int>::RemoveListener;
    // Declaring this override would hide the base's other RemoveListener overloads. The
    // using-declaration above keeps the two-argument form callable on this class.
    void RemoveListener(TIArgCommand<int>* command) override
    {
        ++m_Removals;
        // The qualified name calls the base version directly; an unqualified call would come back
        // here.
        TArgEventProvider<int>::RemoveListener(command);
    }
    int m_Removals = 0;
};
} // namespace

TEST(EventProviderTest, ArgProviderRemoveWithDeleteUsesVirtualRemove)
{
    CArgRecorder recorder;
    CCountingArgProvider provider;
    TIArgCommand<int>* command =
        new TArgCommand<CArgRecorder, int>(&recorder, &CArgRecorder::OnValue);
    provider.AddListener(command);
    provider.RemoveListener(command, true);
    // The two-argument form is not overridden, so a count of 1 shows that it calls the virtual
    // one-argument form, and does so once.
    EXPECT_EQ(1, provider.m_Removals);
    EXPECT_EQ(nullptr, command);
}
