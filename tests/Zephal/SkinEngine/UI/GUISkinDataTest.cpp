// The skin data: gesture merging, the order in which Unload and Clear take a skin apart, and
// double registrations.
#include "SkinUITestObjects.h"

#include "Support/FunctionCommand.h"
#include "Zephal/Core/DeferredDestruction.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"
#include "Zephal/SkinEngine/UI/SkinWidgetOpenList.h"

#include <gtest/gtest.h>

using namespace Zephal;
using SkinEngine::CGUISkinData;
using SkinUITest::CTestCapture;
using SkinUITest::CTestCell;
using SkinUITest::CTestChildWidget;

namespace
{

// Drives one skin data object directly, without a window, and checks what it counts, detaches and
// deletes. The fixture subscribes two counters to the begin and end capture events, so a test
// opens and closes gestures on its test sources and reads the merged result from m_Begins and
// m_Ends. The ownership tests hand over objects that write to m_Log when they are deleted, which
// turns the order of destruction into a list that can be compared. Unload takes links apart and
// runs its commands; Clear then deletes what is registered.
class GUISkinDataTest : public ::testing::Test
{
protected:
    GUISkinDataTest() : m_Data(&m_Timers, &m_Invoker, nullptr)
    {
        // The body runs after the member initializers, so the two commands, although declared
        // after m_Data, already exist when they are subscribed here.
        m_Data.GetBeginCaptureEvent().AddListener(m_OnBegin);
        m_Data.GetEndCaptureEvent().AddListener(m_OnEnd);
    }

    void OnBegin() { ++m_Begins; }
    void OnEnd() { ++m_Ends; }

    Testing::CManualTimerProvider m_Timers;
    GUITest::CNullThreadInvoker m_Invoker;
    // Holds the addresses of m_Timers and m_Invoker, so it has to stay declared after them: they
    // are built before it and destroyed after it.
    CGUISkinData m_Data;
    int m_Begins = 0;
    int m_Ends = 0;
    Core::TCommand<GUISkinDataTest> m_OnBegin{this, &GUISkinDataTest::OnBegin};
    Core::TCommand<GUISkinDataTest> m_OnEnd{this, &GUISkinDataTest::OnEnd};
    // Destroyed before m_Data, so a test whose objects write here has to delete them with Clear
    // before it ends.
    std::vector<std::string> m_Log;
};

// The events belong to the edges of the open count: 0 to 1 raises the begin, 1 to 0 raises the
// end, and the steps between raise nothing.
TEST_F(GUISkinDataTest, OverlappingGesturesMergeIntoOneAndStrayEndsAreIgnored)
{
    CTestCapture a;
    CTestCapture b;
    m_Data.AddCaptureSource(&a);
    m_Data.AddCaptureSource(&b);

    b.EndCapture(); // stray end: nothing is open
    EXPECT_EQ(0, m_Ends);
    EXPECT_FALSE(m_Data.IsCaptured());

    a.BeginCapture();
    EXPECT_EQ(1, m_Begins);
    EXPECT_TRUE(m_Data.IsCaptured());
    // The open count goes from 1 to 2 here and back to 1 with the end of a, so neither edge is
    // crossed until b ends as well.
    b.BeginCapture();
    a.EndCapture();
    EXPECT_EQ(1, m_Begins);
    EXPECT_EQ(0, m_Ends);
    b.EndCapture();
    EXPECT_EQ(1, m_Ends);
    EXPECT_FALSE(m_Data.IsCaptured());

    // The sources are locals, so they leave the skin data before they go out of scope.
    m_Data.RemoveCaptureSource(&a);
    m_Data.RemoveCaptureSource(&b);
    EXPECT_EQ(0, a.Listeners());
    EXPECT_EQ(0, b.Listeners());
}

// Clear takes the open count from 1 to 0 without raising the end event and drops its subscription
// to a, so the later EndCapture reaches no listener.
TEST_F(GUISkinDataTest, ClearDuringAGestureEndsItSilently)
{
    CTestCapture a;
    m_Data.AddCaptureSource(&a);
    a.BeginCapture();
    m_Data.Clear();
    EXPECT_EQ(0, m_Ends);
    EXPECT_EQ(0, m_Data.GetOpenGesturesCount());
    EXPECT_EQ(0, a.Listeners());
    a.EndCapture();
    EXPECT_EQ(0, m_Ends);
}

// A collection item that its own gesture removes never tells that gesture's end: its share
// ends once the call that removed it has returned, and a Clear in between ends nothing.
TEST_F(GUISkinDataTest, ASourceRemovedDuringItsGestureEndsItsShareAfterTheCall)
{
    CTestCapture a;
    CTestCapture b;
    m_Data.AddCaptureSource(&a);
    m_Data.AddCaptureSource(&b);
    a.BeginCapture();
    b.BeginCapture();
    {
        // The scope plays the part of a running call. Removing b inside it drops the listeners at
        // once but leaves its share in the count, which stays at 2 until the scope closes.
        Core::CDeferredDestruction::CScope call;
        m_Data.RemoveCaptureSource(&b);
        EXPECT_EQ(0, b.Listeners());
        EXPECT_EQ(2, m_Data.GetOpenGesturesCount()) << "the call is still running";
    }
    // Closing the scope took the share of b away, 2 to 1. The gesture stays open because a still
    // holds it.
    EXPECT_EQ(1, m_Data.GetOpenGesturesCount());
    EXPECT_EQ(0, m_Ends);
    a.EndCapture();
    EXPECT_EQ(1, m_Ends);
    EXPECT_FALSE(m_Data.IsCaptured());

    // The last open source removed outside any call: its share ends at once.
    a.BeginCapture();
    m_Data.RemoveCaptureSource(&a);
    EXPECT_EQ(2, m_Ends);
    EXPECT_EQ(0, m_Data.GetOpenGesturesCount());

    // A Clear before the call returns: that gesture ends silently, the next one counts anew.
    m_Data.AddCaptureSource(&a);
    a.BeginCapture();
    {
        Core::CDeferredDestruction::CScope call;
        m_Data.RemoveCaptureSource(&a);
        // Clear sets the count to 0 while the share of a is still waiting for the scope to close,
        // and b then opens a new gesture with a count of 1. Were the old share still subtracted at
        // the closing brace, the count would fall to 0 and the gesture of b would be lost.
        m_Data.Clear();
        m_Data.AddCaptureSource(&b);
        b.BeginCapture();
    }
    EXPECT_EQ(1, m_Data.GetOpenGesturesCount());
    EXPECT_EQ(2, m_Ends);
    b.EndCapture();
    EXPECT_EQ(3, m_Ends);
    m_Data.RemoveCaptureSource(&b);
}

// The second registration has to leave a single subscription, so that one begin counts 1 and one
// end brings the count back to 0.
TEST_F(GUISkinDataTest, ASourceAddedTwiceCountsOnce)
{
    CTestCapture a;
    m_Data.AddCaptureSource(&a);
    m_Data.AddCaptureSource(&a);
    a.BeginCapture();
    a.EndCapture();
    EXPECT_EQ(1, m_Begins);
    EXPECT_EQ(1, m_Ends) << "a doubled subscription would leave the skin's gesture open";
    m_Data.RemoveCaptureSource(&a);
}

// Unload breaks links without destroying anything: layout goes off, cells leave their parent, the
// light widget leaves its host. The objects can therefore still be queried after it, and their
// deletion shows up in the log with Clear.
TEST_F(GUISkinDataTest, UnloadDetachesBackwardsRunsUnloadCommandsOnceAndDeletesNothing)
{
    Layout::CGroupLayoutCell parent(0, 0, 0, 0, 0, 0);
    CTestCell* first = new CTestCell("cell1", &m_Log);
    CTestCell* second = new CTestCell("cell2", &m_Log);
    parent.AddCell(first, Layout::CLayoutOptions(), 0);
    parent.AddCell(second, Layout::CLayoutOptions(), 0);
    // Switched on beforehand so that the false read after Unload is the work of Unload.
    first->SetLayoutEnabled(true);
    m_Data.AddRootCell(first);
    m_Data.AddRootCell(second);

    GUITest::CTestLightWidget host(0, 0, 10, 10);
    GUITest::CTestLightWidget* light = new GUITest::CTestLightWidget(0, 0, 5, 5);
    light->SetParent(&host, 0);
    m_Data.AddLightWidget(light);

    int runs = 0;
    m_Data.AddUnloadCommand(new Testing::CFunctionCommand([&runs]() { ++runs; }));

    m_Data.Unload();
    EXPECT_FALSE(first->IsLayoutEnabled());
    EXPECT_FALSE(first->HasParent());
    EXPECT_FALSE(second->HasParent());
    EXPECT_EQ(nullptr, light->GetParent());
    EXPECT_EQ(1, runs);
    EXPECT_TRUE(m_Log.empty()) << "Unload deletes nothing";

    // The command was used up by the first Unload, so a second one finds nothing to run.
    m_Data.Unload();
    EXPECT_EQ(1, runs);

    m_Data.Clear();
    EXPECT_EQ((std::vector<std::string>{"delete cell2", "delete cell1"}), m_Log);
}

// Delete commands run after every unload command, registered before them or after, last
// registered first; each runs once, also when registered twice.
TEST_F(GUISkinDataTest, DeleteCommandsRunAfterTheUnloadCommandsLastFirst)
{
    std::vector<std::string> runs;
    // The command keeps a pointer to the name, which is valid for as long as needed because the
    // names are string literals, and a reference to runs.
    auto record = [&runs](const char* name)
    { return new Testing::CFunctionCommand([&runs, name]() { runs.push_back(name); }); };
    Core::ICommand* first = record("delete 1");
    m_Data.AddDeleteCommand(first);
    m_Data.AddUnloadCommand(record("unload 1"));
    m_Data.AddDeleteCommand(record("delete 2"));
    // The repeated registration does not move the command behind "delete 2". It keeps its first
    // place and so runs last; had the later place counted, "delete 1" would come before "delete
    // 2".
    m_Data.AddDeleteCommand(first);
    m_Data.AddUnloadCommand(record("unload 2"));

    m_Data.Unload();
    EXPECT_EQ((std::vector<std::string>{"unload 1", "unload 2", "delete 2", "delete 1"}), runs);
    m_Data.Clear();
    EXPECT_EQ(4u, runs.size());
}

// A cell that counts its layout passes.
class CCountingCell : public Layout::CGroupLayoutCell
{
public:
    explicit CCountingCell(int* passes) : CGroupLayoutCell(0, 0, 0, 0, 0, 0), m_Passes(passes) {}
    void Layout() override
    {
        // Counts the call first and then lets the base class do the real layout, so counting does
        // not change the behaviour under test.
        ++*m_Passes;
        CGroupLayoutCell::Layout();
    }

private:
    int* m_Passes;
};

// What a collection's items do when the model disconnects: each leaves the collection's cell.
class CItemsLeaving : public Core::IDisconnect
{
public:
    explicit CItemsLeaving(std::vector<Layout::ILayoutCell*> items) : m_Items(std::move(items)) {}
    void Disconnect() override
    {
        // The items leave one at a time, and each departure is a change that could make the parent
        // lay out again.
        for (Layout::ILayoutCell* item : m_Items)
            item->RemoveFromParent();
    }

private:
    std::vector<Layout::ILayoutCell*> m_Items;
};

// Layout has to be off before the model disconnects. Otherwise a pass over the remaining items
// after each of the 200 removals would add up to 199 + 198 + ... + 0 = 19,900 item layouts.
TEST_F(GUISkinDataTest, UnloadLaysOutNothingWhileTheModelTakesItemsOut)
{
    const int kItems = 200;
    int passes = 0;
    Layout::CGroupLayoutCell* root = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, 0);
    Layout::CGroupLayoutCell* collection = new CCountingCell(&passes);
    root->AddCell(collection, Layout::CLayoutOptions(), 1);
    std::vector<std::unique_ptr<Layout::ILayoutCell>> items;
    std::vector<Layout::ILayoutCell*> leaving;
    for (int i = 0; i < kItems; ++i)
    {
        items.emplace_back(new CCountingCell(&passes));
        collection->AddCell(items.back().get(), Layout::CLayoutOptions(), 0);
        leaving.push_back(items.back().get());
    }
    m_Data.AddRootCell(root);
    root->SetLayoutEnabled(true);
    m_Data.GetModel().AddDisconnectable(new CItemsLeaving(leaving), 1);

    // Drops the passes made while the tree was built and enabled, so that the count covers Unload
    // alone.
    passes = 0;
    m_Data.Unload();
    EXPECT_EQ(0, passes) << "each item leaving laid out the items left";
    EXPECT_EQ(0, collection->GetCellCount());
    EXPECT_FALSE(root->IsLayoutEnabled());
    m_Data.Clear();
}

// Cells and widgets are registered in turn (cell1, w1, cell2, w2) to show that deletion goes by
// kind first and by reverse order within a kind.
TEST_F(GUISkinDataTest, ClearDeletesCellsThenWidgetsLastRegisteredFirstAndKeepsThePriority)
{
    m_Data.SetRefreshPriority(2);
    m_Data.AddRootCell(new CTestCell("cell1", &m_Log));
    m_Data.AddWidget(new CTestChildWidget("w1", &m_Log));
    m_Data.AddRootCell(new CTestCell("cell2", &m_Log));
    m_Data.AddWidget(new CTestChildWidget("w2", &m_Log));
    int clearRuns = 0;
    // A clear command stays with the caller, so a local object will do, unlike the unload
    // commands, which are created with new and handed over.
    Testing::CFunctionCommand clearCommand([&clearRuns]() { ++clearRuns; });
    m_Data.AddClearCommand(&clearCommand);
    m_Data.AddFontFile("/fonts/a.ttf");

    m_Data.Clear();
    EXPECT_EQ((std::vector<std::string>{"delete cell2", "delete cell1", "delete w2", "delete w1"}),
              m_Log);
    EXPECT_EQ(1, clearRuns);
    EXPECT_TRUE(m_Data.GetFontFiles().empty());
    EXPECT_EQ(2, m_Data.GetRefreshPriority());

    m_Log.clear();
    m_Data.Clear();
    EXPECT_TRUE(m_Log.empty());
    EXPECT_EQ(1, clearRuns);
}

TEST_F(GUISkinDataTest, AnObjectRegisteredTwiceIsDeletedOnce)
{
    CTestChildWidget* widget = new CTestChildWidget("w", &m_Log);
    CTestCell* cell = new CTestCell("cell", &m_Log);
    int runs = 0;
    Core::ICommand* command = new Testing::CFunctionCommand([&runs]() { ++runs; });
    m_Data.AddWidget(widget);
    m_Data.AddWidget(widget);
    m_Data.AddRootCell(cell);
    m_Data.AddRootCell(cell);
    m_Data.AddUnloadCommand(command);
    m_Data.AddUnloadCommand(command);
    EXPECT_EQ(1u, m_Data.GetWidgetsCount());
    EXPECT_EQ(1u, m_Data.GetRootCellsCount());

    // No Unload comes before this, so the single run also shows that Clear runs the unload
    // commands itself.
    m_Data.Clear(); // ASan reports a second delete
    EXPECT_EQ(1, runs);
    EXPECT_EQ((std::vector<std::string>{"delete cell", "delete w"}), m_Log);
}

class CRecordingOpenList : public SkinEngine::ISkinWidgetOpenList
{
public:
    void AddOpenWidget(GUI::IChildCreate*, Core::ICommand* command) override { delete command; }
    void RemoveOpenWidget(GUI::IChildCreate* widget) override { removed.push_back(widget); }
    std::vector<GUI::IChildCreate*> removed;
};

TEST_F(GUISkinDataTest, ForEachWidgetWalksTheWidgetsInRegistrationOrder)
{
    // The widgets get no log because they are still registered when the test body ends and are
    // left to the skin data.
    CTestChildWidget* a = new CTestChildWidget("a", nullptr);
    CTestChildWidget* b = new CTestChildWidget("b", nullptr);
    m_Data.AddWidget(a);
    m_Data.AddWidget(b);
    CRecordingOpenList list;
    m_Data.ForEachWidget(list);
    EXPECT_EQ((std::vector<GUI::IChildCreate*>{a, b}), list.removed);
}

} // namespace
