// The element handler's build context: the open-widget list, the state records, the end
// handlers' stack discipline, and what a reset leaves behind.
#include "SkinUIBuilderFixture.h"

#include "Zephal/GUI/LightWidgetTestObjects.h"
#include "Zephal/Layout/TableLayoutCell.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;
using SkinUITest::CTestChildWidget;
typedef CSkinUIElementsHandler::CWidgetPair CWidgetPair;
typedef CSkinUIElementsHandler::CHandlerState CHandlerState;
typedef std::vector<std::string> Events;

namespace
{

// Each test builds its own small context on the handler inherited from the base fixture and reads
// the result back through counts, states and the shared event list. GoogleTest makes a new fixture
// object for each test, so no stack or event carries over.
class SkinUIElementsHandlerTest : public SkinUITest::SkinUIHandlerTest
{
protected:
    // Fills only the native side of a pair and leaves lightWidget as the default constructor made
    // it. A test that needs a light host has to set that field itself, as HostChoice does.
    static CWidgetPair Native(GUI::IWidget* widget)
    {
        CWidgetPair pair;
        pair.widget = widget;
        return pair;
    }

    // The test widgets get a pointer to this list and write their calls into it, so one comparison
    // checks both what happened and in which order. Tests that don't look at events pass nullptr
    // instead.
    Events m_Events;
};

TEST_F(SkinUIElementsHandlerTest, QueuedWidgetsOpenInOrderUnderTheirHostAfterTheLastWidget)
{
    CTestChildWidget host("host", &m_Events);
    CTestChildWidget a("a", &m_Events);
    CTestChildWidget b("b", &m_Events);
    // The host must be on the widget stack before anything is queued, because the parent is taken
    // from there.
    m_Handler.PushWidget(Native(&host));
    m_Handler.QueueOpenWidget(a);
    m_Handler.PushWidget(Native(&a));
    // The pop puts the host back on top, so b gets the host as its parent and not a.
    m_Handler.EndWidget(); // a closes: it is the last widget of the level
    m_Handler.QueueOpenWidget(b);
    EXPECT_TRUE(m_Events.empty()) << "nothing opens before the build stage";

    EXPECT_TRUE(m_Handler.BuildWidgets());
    // Only b has an "above" event: a was queued while the level had no last widget, b after a had
    // closed. Both creations come first, then the stacking.
    EXPECT_EQ((Events{"create a", "create b", "above b a"}), m_Events);
    EXPECT_EQ(&host, a.parent_);
    EXPECT_EQ(&host, b.parent_);
    EXPECT_EQ(0u, m_Handler.GetOpenWidgetsCount());
    // The build logs its own step, and this reads the newest entry; end()[-1] needs a log that
    // isn't empty.
    EXPECT_EQ("Building widgets...", std::string(m_Log.end()[-1].text.GetString()));
}

TEST_F(SkinUIElementsHandlerTest, HostChoice)
{
    // A light host wins over the native one; without any host nothing is queued.
    GUITest::CTestLightWidget light(0, 0, 10, 10);
    CTestChildWidget host("host", &m_Events);
    CTestChildWidget a("a", &m_Events);
    CTestChildWidget b("b", &m_Events);
    m_Handler.QueueOpenWidget(a); // no host at all
    EXPECT_EQ(0u, m_Handler.GetOpenWidgetsCount());

    CHandlerState state;
    state.m_RootHost.widget = &host;
    state.m_RootHost.lightWidget = &light;
    m_Handler.RestoreState(state);
    m_Handler.QueueOpenWidget(b); // the root host, as the widget stack is empty
    m_Handler.BuildWidgets();
    // The missing "create a" shows that a widget queued without a host is dropped at once, and a
    // host restored later doesn't bring it back.
    EXPECT_EQ((Events{"create b in light"}), m_Events);
    EXPECT_EQ(&light, b.lightParent);
    EXPECT_EQ(nullptr, a.parent_);
}

TEST_F(SkinUIElementsHandlerTest, RemovingAKeyQueuedTwiceDropsOnlyTheFirstEntry)
{
    CTestChildWidget host("host", &m_Events);
    CTestChildWidget a("a", &m_Events);
    m_Handler.PushWidget(Native(&host));
    m_Handler.QueueOpenWidget(a);
    m_Handler.QueueOpenWidget(a);
    // Entries are matched by key and one call removes one entry, so the count goes from 2 to 1 and
    // the build still creates the widget once.
    m_Handler.RemoveOpenWidget(a.Key());
    EXPECT_EQ(1u, m_Handler.GetOpenWidgetsCount());
    m_Handler.RemoveOpenWidget(nullptr); // no entry: nothing happens
    EXPECT_EQ(1u, m_Handler.GetOpenWidgetsCount());
    m_Handler.BuildWidgets();
    EXPECT_EQ((Events{"create a"}), m_Events);
    m_Handler.RemoveOpenWidget(a.Key()); // after the run: nothing
}

TEST_F(SkinUIElementsHandlerTest, AResetBeforeTheBuildOpensNothing)
{
    CTestChildWidget host("host", &m_Events);
    CTestChildWidget a("a", &m_Events);
    CTestChildWidget tooltip("tip", &m_Events);
    m_Handler.PushWidget(Native(&host));
    m_Handler.QueueOpenWidget(a);
    // Child windows count in the same open list as widgets, which gives 1 + 1 = 2 below, and the
    // reset has to drop both kinds.
    m_Handler.QueueOpenChildWindow(tooltip);
    EXPECT_EQ(2u, m_Handler.GetOpenWidgetsCount());
    m_Handler.ClearStacks();
    EXPECT_EQ(0u, m_Handler.GetOpenWidgetsCount());
    EXPECT_EQ(0u, m_Handler.GetWidgetStackSize());
    m_Handler.BuildWidgets();
    EXPECT_TRUE(m_Events.empty());
}

TEST_F(SkinUIElementsHandlerTest, ClearStacksEmptiesEveryStackAndThe3DStack)
{
    // Any distinct non-null address will do here, as the test only compares the pointer. It
    // doesn't point to a real 3D object, so nothing on this path may call through it.
    GUI::OpenGL::I3DObject* object = reinterpret_cast<GUI::OpenGL::I3DObject*>(&m_Events);
    Layout::CGroupLayoutCell cell(0, 0, 0, 0, 0, 0);
    Layout::CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    Containers::CNamedAttributes none;
    m_Handler.Push3DObject(object);
    m_Handler.PushCell(&cell);
    m_Handler.PushTable(&table);
    // A text style is tracked in two stacks, font and colour, so both counts are checked after the
    // reset.
    m_Handler.PushTextStyle(none);
    m_Handler.PushWidget(Native(nullptr));
    EXPECT_EQ(object, m_Handler.GetCurrent3DObject());

    m_Handler.ClearStacks();
    EXPECT_EQ(0u, m_Handler.Get3DStackSize());
    EXPECT_EQ(nullptr, m_Handler.GetCurrent3DObject());
    EXPECT_EQ(0u, m_Handler.GetCellStackSize());
    EXPECT_EQ(0u, m_Handler.GetTableStackSize());
    EXPECT_EQ(0u, m_Handler.GetFontStackSize());
    EXPECT_EQ(0u, m_Handler.GetColorStackSize());
    EXPECT_EQ(0u, m_Handler.GetWidgetStackSize());
}

TEST_F(SkinUIElementsHandlerTest, EndHandlersPopOnlyWhatIsThere)
{
    CTestChildWidget previous("previous", nullptr);
    CHandlerState state;
    state.m_LastWidget = Native(&previous);
    m_Handler.RestoreState(state);
    // Clears the current last widget, so that finding the previous one after EndWidget can only
    // come from the fallback to the restored state.
    m_Handler.SetLastWidget(CWidgetPair());

    // An end without push: nothing to pop; the last widget falls back on the state's.
    EXPECT_TRUE(m_Handler.EndWidget());
    EXPECT_EQ(&previous, m_Handler.GetLastWidget().widget);
    EXPECT_TRUE(m_Handler.EndCell());
    EXPECT_TRUE(m_Handler.EndTable());
    EXPECT_TRUE(m_Handler.EndTableRow());
    EXPECT_TRUE(m_Handler.EndView3D());
    EXPECT_TRUE(m_Handler.End3DObject());
    EXPECT_TRUE(m_Handler.EndTooltip());

    // A TABLE_ROW pops its text style only, never the cell.
    Layout::CGroupLayoutCell cell(0, 0, 0, 0, 0, 0);
    Containers::CNamedAttributes none;
    m_Handler.PushCell(&cell);
    m_Handler.PushTextStyle(none);
    m_Handler.EndTableRow();
    EXPECT_EQ(1u, m_Handler.GetCellStackSize());
    EXPECT_EQ(0u, m_Handler.GetFontStackSize());
    EXPECT_EQ(0u, m_Handler.GetColorStackSize());
    // A tooltip's end leaves the widget stack alone.
    m_Handler.PushWidget(Native(&previous));
    m_Handler.EndTooltip();
    EXPECT_EQ(1u, m_Handler.GetWidgetStackSize());
}

TEST_F(SkinUIElementsHandlerTest, StatesRecordTheActiveCellCurrentRowAndTheTopsOfTheStacks)
{
    Layout::CGroupLayoutCell root(0, 0, 0, 0, 0, 2);
    Layout::CGroupLayoutCell* card1 = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, 0);
    Layout::CGroupLayoutCell* card2 = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, 0);
    root.AddCell(card1, Layout::CLayoutOptions(), 1);
    root.AddCell(card2, Layout::CLayoutOptions(), 1);
    Layout::CTableLayoutCell table(0, 0, 0, 0, 0, 0);
    table.AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    Layout::ITableLayoutRow* row = table.GetCurrentRow();
    // The second row gives the table another row to be on, so the check after the restore shows
    // that the recorded row was made current again.
    table.AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));

    CHandlerState state;
    state.m_RootCell = &root;
    state.m_ActiveCell = card1;
    state.m_RootTable = &table;
    state.m_CurrentRow = row;
    // Restoring also acts on the objects the state points to: the root cell's active cell and the
    // table's current row are set from the record.
    m_Handler.RestoreState(state);
    EXPECT_EQ(card1, root.GetActiveCell());
    EXPECT_EQ(row, table.GetCurrentRow());

    root.SetActiveCell(card2);
    CTestChildWidget last("last", nullptr);
    m_Handler.SetLastWidget(Native(&last));
    // GetState reads the active cell from the root cell as it is now, hence card2, although the
    // restored record said card1.
    CHandlerState now = m_Handler.GetState();
    EXPECT_EQ(card2, now.m_ActiveCell);
    EXPECT_EQ(&last, now.m_LastWidget.widget);
    EXPECT_EQ(&root, now.m_RootCell);

    // Captured from the tops of the stacks.
    Layout::CGroupLayoutCell inner(0, 0, 0, 0, 0, 0);
    CTestChildWidget host("host", nullptr);
    Containers::CNamedAttributes style;
    style.SetValue("font_size", "30");
    style.SetValue("text_color", "#102030");
    m_Handler.PushCell(&inner);
    m_Handler.PushWidget(Native(&host));
    m_Handler.PushTextStyle(style);
    // A capture turns the innermost open elements into the roots of the new state: the pushed cell
    // replaces the root cell and the pushed widget becomes the host. No table was pushed, so the
    // restored one stays, and pushing the host leaves the last widget as it was.
    CHandlerState captured = m_Handler.CaptureCurrentState();
    EXPECT_EQ(&inner, captured.m_RootCell);
    EXPECT_EQ(&table, captured.m_RootTable);
    EXPECT_EQ(&host, captured.m_RootHost.widget);
    EXPECT_EQ(&last, captured.m_LastWidget.widget);
    EXPECT_EQ(30, captured.m_Font.GetHeight());
    // The colour is stored with red in the lowest byte: "#102030" has red 0x10, green 0x20 and
    // blue 0x30, which gives 0x302010.
    EXPECT_EQ(0x302010, captured.m_TextColor);
    EXPECT_TRUE(captured.m_LightMode);

    // A fresh state: default font at weight 400 without underline, black, light mode.
    CHandlerState fresh;
    EXPECT_EQ(400, fresh.m_Font.GetWeight());
    EXPECT_FALSE(fresh.m_Font.IsUnderline());
    EXPECT_EQ(0, fresh.m_TextColor);
    EXPECT_EQ(nullptr, fresh.m_RootCell);
}

TEST_F(SkinUIElementsHandlerTest, TheBuildStageSwitchesTheRootCellLayoutAsAsked)
{
    Layout::CGroupLayoutCell root(0, 0, 0, 0, 0, 0);
    CHandlerState state;
    state.m_RootCell = &root;
    m_Handler.RestoreState(state);
    m_Handler.SetEnableLayoutAtBuild(false);
    // Set to the opposite of what the build should leave, so the check can't pass on a value that
    // was already there.
    root.SetLayoutEnabled(true);
    m_Handler.BuildWidgets();
    EXPECT_FALSE(root.IsLayoutEnabled());
    m_Handler.SetEnableLayoutAtBuild(true);
    // The switch is applied on each build, even with no widget queued, and the root cell of the
    // restored state is still the target on the second run.
    m_Handler.BuildWidgets();
    EXPECT_TRUE(root.IsLayoutEnabled());
}

} // namespace
