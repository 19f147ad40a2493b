/*
 * Drives CIncrementalHistoryManager, which records a target's serialized state as steps and writes
 * them back on undo and redo. The tests change the target, call PushState and compare the step
 * count, the restored values and the order of the can-undo and can-redo events, logged as "U" and
 * "R". A step refers to the one before it and shares equal values with it, so dropping the oldest
 * step must also clear the next one's reference. BeginStep captures the target before a change,
 * which lets a later PushState first bring the current step up to date.
 */
#include <gtest/gtest.h>

#include <string>

#include "Support/FunctionCommand.h"
#include "Zephal/Serialization/IncrementalHistoryManager.h"

using namespace Zephal;
using namespace Zephal::Serialization;
using Zephal::Testing::CFunctionCommand;

namespace
{
// The state under test: an int, a string and, when writeExtra is set, a third name that
// DeSerialize does not read.
class CTarget : public virtual ISerializable
{
public:
    bool Serialize(IWriteDataStream& stream) const override
    {
        stream.WriteInt("value", value);
        stream.WriteString("name", name.c_str());
        if (writeExtra)
        {
            stream.WriteDouble("extra", 3.0);
        }
        return true;
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        // Must start as null, because the delete[] below runs even when nothing was read.
        char* text = nullptr;
        stream.ReadInt("value", value);
        if (stream.ReadString("name", text) && text != nullptr)
        {
            name = text;
        }
        delete[] text;
        return true;
    }
    int value = 0;
    std::string name = "n";
    bool writeExtra = false;
};

class IncrementalHistory : public ::testing::Test
{
protected:
    IncrementalHistory()
        : m_History(&m_Target), m_UndoListener([this]() { m_Events += "U"; }),
          m_RedoListener([this]() { m_Events += "R"; })
    {
        m_History.GetCanUndoChangedEvent().AddListener(&m_UndoListener);
        m_History.GetCanRedoChangedEvent().AddListener(&m_RedoListener);
    }
    ~IncrementalHistory() override
    {
        // Members are destroyed in reverse order, so the listeners and m_Events go before
        // m_History, whose destructor still fires events. Removing the listeners here keeps it
        // from calling dead objects.
        m_History.GetCanUndoChangedEvent().RemoveListener(&m_UndoListener);
        m_History.GetCanRedoChangedEvent().RemoveListener(&m_RedoListener);
    }

    // Sets the value first, since PushState reads the target at the time of the call.
    void Push(int value)
    {
        m_Target.value = value;
        m_History.PushState();
    }
    // Empties the log as it returns it, so a check sees just the events since the last call.
    std::string TakeEvents()
    {
        std::string events = m_Events;
        m_Events.clear();
        return events;
    }

    CTarget m_Target;
    CIncrementalHistoryManager m_History;
    std::string m_Events;
    CFunctionCommand m_UndoListener;
    CFunctionCommand m_RedoListener;
};
} // namespace

TEST_F(IncrementalHistory, FirstStepFiresNothingAndTheSecondEnablesUndo)
{
    // One step leaves nothing to go back to, so undo becomes possible with the second. The third
    // changes neither flag and fires nothing.
    Push(1);
    EXPECT_EQ(1, m_History.GetCount());
    EXPECT_FALSE(m_History.CanUndo());
    EXPECT_EQ("", TakeEvents());
    Push(2);
    EXPECT_TRUE(m_History.CanUndo());
    EXPECT_FALSE(m_History.CanRedo());
    EXPECT_EQ("U", TakeEvents());
    Push(3);
    EXPECT_EQ("", TakeEvents());
}

TEST_F(IncrementalHistory, UndoAndRedoRestoreTheTargetAndFireInOrder)
{
    Push(1);
    Push(2);
    TakeEvents();
    m_History.Undo();
    EXPECT_EQ(1, m_Target.value);
    EXPECT_EQ("UR", TakeEvents()); // can-undo now false, can-redo was false
    m_History.Undo();              // nothing to undo
    EXPECT_EQ("", TakeEvents());
    m_History.Redo();
    EXPECT_EQ(2, m_Target.value);
    EXPECT_EQ("RU", TakeEvents()); // can-redo now false, can-undo was false
}

TEST_F(IncrementalHistory, AChangedPushAfterTwoUndosDropsTheRedoSteps)
{
    Push(1);
    Push(2);
    Push(3);
    m_History.Undo();
    m_History.Undo();
    EXPECT_TRUE(m_History.CanRedo());
    TakeEvents();
    // From steps 1, 2, 3 with the position back at 1, the push cuts off 2 and 3 and adds 10,
    // leaving two steps. Can-undo turns true and can-redo false, hence both events.
    Push(10);
    EXPECT_EQ(2, m_History.GetCount());
    EXPECT_FALSE(m_History.CanRedo());
    EXPECT_TRUE(m_History.CanUndo());
    EXPECT_EQ("UR", TakeEvents());
}

TEST_F(IncrementalHistory, AnUnchangedPushKeepsTheRedoSteps)
{
    Push(1);
    Push(2);
    m_History.Undo();
    TakeEvents();
    // Comparing comes before cutting: if the redo steps were dropped first, a push without a
    // change would lose them.
    m_History.PushState(); // the target equals the current step
    EXPECT_EQ(2, m_History.GetCount());
    EXPECT_EQ("", TakeEvents());
    EXPECT_TRUE(m_History.CanRedo());
    m_History.Redo();
    EXPECT_EQ(2, m_Target.value);
}

TEST_F(IncrementalHistory, FewerNamesWithEqualValuesCountAsUnchanged)
{
    m_Target.writeExtra = true;
    Push(1);
    // The second push writes "value" and "name" with equal values and leaves out "extra". A
    // missing name does not count as a change, so no step is added and the first one keeps
    // "extra".
    m_Target.writeExtra = false;
    m_History.PushState();
    EXPECT_EQ(1, m_History.GetCount());
    EXPECT_TRUE(m_History.GetStep(0)->HasKey("extra"));
}

TEST_F(IncrementalHistory, TheLimitDropsTheOldestStepSilently)
{
    m_History.SetMaxSteps(128);
    for (int i = 1; i <= 128; ++i)
    {
        Push(i);
    }
    EXPECT_EQ(128, m_History.GetCount());
    TakeEvents();
    // The 129th push adds a step and drops the one holding 1, so the count stays at 128 and the
    // oldest value is 2. Neither flag changes, so no event fires.
    Push(129);
    EXPECT_EQ(128, m_History.GetCount());
    EXPECT_TRUE(m_History.CanUndo());
    EXPECT_EQ("", TakeEvents());
    // The new oldest step has no reference.
    EXPECT_EQ(nullptr, m_History.GetStep(0)->GetReference());
    EXPECT_EQ(m_History.GetStep(0), m_History.GetStep(1)->GetReference());
    int oldest = 0;
    EXPECT_TRUE(m_History.GetStep(0)->ReadInt("value", oldest));
    EXPECT_EQ(2, oldest);
}

TEST_F(IncrementalHistory, LoweringTheLimitDropsOneStepPerPush)
{
    for (int i = 1; i <= 5; ++i)
    {
        Push(i);
    }
    // Lowering the limit removes nothing by itself. The next push adds one step and drops one, so
    // 5 steps stay 5 although the limit is 2.
    m_History.SetMaxSteps(2);
    EXPECT_EQ(5, m_History.GetCount());
    Push(6);
    EXPECT_EQ(5, m_History.GetCount());

    CTarget other;
    CIncrementalHistoryManager single(&other);
    // With a limit of 1 the new step pushes out the former one, so undo never becomes possible
    // here.
    single.SetMaxSteps(1);
    for (int i = 1; i <= 3; ++i)
    {
        other.value = i;
        single.PushState();
        EXPECT_FALSE(single.CanUndo());
        EXPECT_EQ(1, single.GetCount());
    }

    CIncrementalHistoryManager none(&other);
    // A limit of 0 records nothing at all.
    none.SetMaxSteps(0);
    other.value = 9;
    none.PushState();
    EXPECT_EQ(0, none.GetCount());
}

TEST_F(IncrementalHistory, UpdateCurrentStateRewritesOnlyTheCurrentStep)
{
    m_History.UpdateCurrentState(); // empty: records as PushState
    EXPECT_EQ(1, m_History.GetCount());
    Push(2);
    TakeEvents();
    // The current step held 2 and is rewritten to 5 without a new step or an event; undo then
    // reaches the untouched first step, which recorded the initial 0.
    m_Target.value = 5;
    m_History.UpdateCurrentState();
    EXPECT_EQ(2, m_History.GetCount());
    EXPECT_EQ("", TakeEvents());
    m_History.Undo();
    EXPECT_EQ(0, m_Target.value);
    m_History.Redo();
    EXPECT_EQ(5, m_Target.value);
    // Values equal to the step before it are shared again.
    EXPECT_EQ(m_History.GetStep(0)->FindShared("name"), m_History.GetStep(1)->FindShared("name"));
}

namespace
{
// The values of every step, oldest first (the history is left at its last step).
std::string StepValues(CIncrementalHistoryManager& history, CTarget& target)
{
    // Rewinds to the first step, then redoes to the end. This overwrites the target, so values not
    // recorded in a step are lost.
    while (history.CanUndo())
        history.Undo();
    std::string values = std::to_string(target.value);
    while (history.CanRedo())
    {
        history.Redo();
        values += "," + std::to_string(target.value);
    }
    return values;
}
} // namespace

// The user's step holds 5, then the target moves to 9 outside any step (a host's change): a step
// begun then rewrites the step it stands at only when it records.
TEST(IncrementalHistoryBegunStep, RewritesTheCurrentStepOnlyWhenItRecords)
{
    const struct
    {
        const char* name;
        void (*run)(CIncrementalHistoryManager& history, CTarget& target);
        const char* steps;
    } cases[] = {
        {"nothing changed",
         [](CIncrementalHistoryManager& h, CTarget&)
         {
             // The start is captured at 9 and the push finds 9 again, so nothing is recorded and
             // the step keeps its 5.
             h.BeginStep();
             h.PushState();
         },
         "1,5"},
        {"abandoned, then a step of its own",
         [](CIncrementalHistoryManager& h, CTarget& t)
         {
             // With the start given up, the push compares with the recorded 5, adds 3 and leaves
             // no trace of the 9.
             h.BeginStep();
             h.AbandonStep();
             t.value = 3;
             h.PushState();
         },
         "1,5,3"},
        {"the recorded value put back",
         [](CIncrementalHistoryManager& h, CTarget& t)
         {
             // 5 equals the recorded step but differs from the start at 9, so it counts as a
             // change: the step becomes 9 and a new one holds 5.
             h.BeginStep();
             t.value = 5;
             h.PushState();
         },
         "1,9,5"},
        {"undone before it ends",
         [](CIncrementalHistoryManager& h, CTarget&)
         {
             // Undo puts 1 back into the target and ends the begun step, so the push matches the
             // current step and the redo step with 5 survives.
             h.BeginStep();
             h.Undo();
             h.PushState();
         },
         "1,5"},
        {"a second one begun",
         [](CIncrementalHistoryManager& h, CTarget& t)
         {
             // The second begin replaces the first start, so the current step becomes 4, not 9,
             // and 6 follows it.
             h.BeginStep();
             t.value = 4;
             h.BeginStep();
             t.value = 6;
             h.PushState();
         },
         "1,4,6"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTarget target;
        CIncrementalHistoryManager history(&target);
        target.value = 1;
        history.PushState();
        target.value = 5;
        history.PushState();
        // Kept to compare addresses later: rewriting must reuse the step object, not replace it.
        const CIncrementalMemDataObject* first = history.GetStep(0);
        const CIncrementalMemDataObject* users = history.GetStep(1);
        target.value = 9;
        c.run(history, target);
        EXPECT_EQ(first, history.GetStep(0));
        EXPECT_EQ(users, history.GetStep(1)) << "a step is rewritten in place";
        EXPECT_EQ(c.steps, StepValues(history, target));
    }

    // An empty history: the step's start becomes its first step when it records.
    CTarget target;
    CIncrementalHistoryManager history(&target);
    history.BeginStep();
    // Nothing changed since the begin, so the history stays empty, whereas a push without a begun
    // step would record the first state.
    history.PushState();
    EXPECT_EQ(0, history.GetCount());
    target.value = 2;
    history.BeginStep();
    target.value = 3;
    history.PushState();
    EXPECT_EQ(2, history.GetCount());
    EXPECT_EQ("2,3", StepValues(history, target));
}

TEST_F(IncrementalHistory, ClearFiresRedoThenUndo)
{
    // Clearing an empty history changes neither flag and stays silent.
    m_History.Clear();
    EXPECT_EQ("", TakeEvents());
    Push(1);
    Push(2);
    Push(3);
    // Standing in the middle of three steps makes both undo and redo possible, so Clear turns both
    // off and both events fire.
    m_History.Undo();
    TakeEvents();
    m_History.Clear();
    EXPECT_EQ("RU", TakeEvents());
    EXPECT_EQ(0, m_History.GetCount());
    EXPECT_FALSE(m_History.CanUndo());
}

TEST(IncrementalHistoryNoTarget, DoesNothing)
{
    // A null target is accepted; the calls below return without recording or restoring.
    CIncrementalHistoryManager history(nullptr);
    history.PushState();
    history.UpdateCurrentState();
    history.Undo();
    history.Redo();
    EXPECT_EQ(0, history.GetCount());
}

TEST(IncrementalHistoryDestruction, NotifiesAsClear)
{
    CTarget target;
    std::string events;
    CFunctionCommand undo([&]() { events += "U"; });
    CFunctionCommand redo([&]() { events += "R"; });
    {
        // The inner scope ends the history while the target, the log and both listeners are still
        // alive to receive its events.
        CIncrementalHistoryManager history(&target);
        history.GetCanUndoChangedEvent().AddListener(&undo);
        history.GetCanRedoChangedEvent().AddListener(&redo);
        for (int i = 0; i < 3; ++i)
        {
            target.value = i + 1;
            history.PushState();
        }
        history.Undo();
        // Forgets the events of the pushes and the undo, so "RU" can come from the destructor
        // alone.
        events.clear();
    }
    EXPECT_EQ("RU", events);
}
