/*
 * Exercises the layout cell that ties a native widget to the layout tree. Arranging the cell
 * writes a position and size into a stub widget, while a nested content cell, laid out in the
 * widget's client area, takes the children added to the outer cell. The tests read back the
 * widget, the outer cell and the content cell to check sizes, coordinates, visibility, ownership
 * and destruction. A last AddCell argument of 1 hands the child over for deletion; 0 leaves it
 * with the test.
 */
#include "Zephal/GUI/WidgetLayoutCell.h"
#include "Zephal/GUI/LightWidgets/GraphicsLightWidget.h"

#include "Zephal/Layout/TestCell.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace Zephal
{
namespace GUI
{
namespace
{

using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Layout::CGroupLayoutCell;
using Layout::CLayoutOptions;
using Testing::Aligned;
using Testing::CTestCell;
namespace Align = Core::Align;

// Lets the stub widget return a timer provider by reference without running timers: a command
// passed in is neither kept, executed nor deleted.
class CNoTimers : public System::ITimerProvider
{
public:
    void AddTimer(int, Core::ICommand*) override {}
    void RemoveTimer(Core::ICommand*&, bool) override {}
};

// Refuses every command by returning false, so nothing is executed on another thread or later in a
// test.
class CNoInvoker : public System::IThreadInvoker
{
public:
    bool Invoke(Core::ICommand*, int) override { return false; }
    bool InvokeAsync(Core::ICommand*, int) override { return false; }
};

// A native widget as the layout sees it: a position, a size, a frame around its client area, an
// optional native view and parent, and a shown flag. It keeps what it is told and counts the
// calls to Show.
class CFramedWidget : public virtual IWidget
{
public:
    // The four numbers are frame widths per side, not the corners of a rectangle. The shown flag
    // is stored directly, so building a hidden widget does not count as a call to Show.
    CFramedWidget(C2DSize size, int left, int top, int right, int bottom, bool shown = true)
        : m_Size(size), m_Left(left), m_Top(top), m_Right(right), m_Bottom(bottom), m_Shown(shown)
    {
    }

    // IEnable
    bool IsEnabled() const override { return true; }
    // One provider serves all the events without an argument. The stub itself does not raise them,
    // so its setters change state silently.
    Core::IEventProvider& GetEnableChangedEvent() override { return m_Events; }
    void Enable(bool) override {}

    // I2DSize
    C2DSize GetSize() const override { return m_Size; }
    Core::IEventProvider& GetSizeEvents() override { return m_Events; }
    void SetSize(const C2DSize& size) override { m_Size = size; }

    // IObject
    NativeWindowHandle GetParentSystemWindow() const override { return nullptr; }
    // Counts repeated calls with the same value too; a test relies on this to tell a repeated Show
    // from one that was skipped.
    void Show(bool show) override
    {
        m_Shown = show;
        ++m_Shows;
    }
    bool IsShown() const override { return m_Shown; }
    bool IsVisible() const override { return m_Shown; }
    Core::IEventProvider& GetShowEvents() override { return m_Events; }
    void SetPosition(const C2DPoint& position) override { m_Position = position; }
    void MoveBy(const C2DPoint& offset) override { m_Position += offset; }
    C2DPoint GetPosition() const override { return m_Position; }
    void BringToFront() override {}
    bool IsTransparent() const override { return false; }
    void SetFocus(bool) override {}
    bool HasFocus() const override { return false; }
    Core::IEventProvider& GetFocusEvents() override { return m_Events; }
    void SetOpacity(float) override {}
    float GetOpacity() const override { return 1.0f; }
    Core::IEventProvider& GetOpacityEvents() override { return m_Events; }
    Core::TIArgEventProvider<const IEvent&>& GetEvents() override { return m_InputEvents; }

    // IWidgetBase
    void SetAutoFocus(bool) override {}
    bool IsAutoFocus() const override { return false; }
    bool IsMouseOver() const override { return false; }
    bool HitTest(const C2DPoint&) const override { return false; }
    Core::TIArgEventProvider<const C2DPoint&>& GetMousePositionEvents() override
    {
        return m_PointEvents;
    }
    Core::IEventProvider& GetMouseOverEvents() override { return m_Events; }
    void SetMouseSensitive(bool) override {}
    bool IsMouseSensitive() const override { return false; }
    void InvalidateRect(const C2DRectangle&) override {}
    void Invalidate() override {}
    void SetCursor(const ICursor*) override {}
    ICursor* GetCursor() const override { return nullptr; }
    C2DPoint GetPositionInSystemParent() const override { return m_Position; }

    // ISystemObject
    void DestroySystemObject() override { m_View = nullptr; }
    Core::IEventProvider& GetSystemEvents() override { return m_Events; }
    bool IsCreated() const override { return m_View != nullptr; }
    C2DSize GetClientSize() const override { return GetClientRect().GetSize(); }
    // In widget coordinates, so the origin is the left and top frame, not zero. A size of 100 by
    // 50 with 2 on each side gives (2, 2) and 100 - 2 - 2 = 96 by 50 - 2 - 2 = 46. Nothing is
    // clamped: a frame larger than the widget gives a negative size.
    C2DRectangle GetClientRect() const override
    {
        return C2DRectangle(m_Left, m_Top, m_Size.width - m_Left - m_Right,
                            m_Size.height - m_Top - m_Bottom);
    }
    System::ITimerProvider& GetTimerProvider() override { return m_Timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_Invoker; }

    // IWidget
    NativeViewHandle GetSystemHandle() const override { return m_View; }
    void RedrawNow(const C2DRectangle&, bool) override {}
    IWidget* GetParent() override { return m_Parent; }
    void SetParent(IWidget* parent) override { m_Parent = parent; }
    Containers::IIterator<IWidget>* CreateChildIterator() override { return nullptr; }
    void PlaceRelativeTo(IWidget*) override {}
    bool IsFocusable() const override { return false; }
    void SetFocusable(bool) override {}
    C2DPoint GetPositionInParent() const override { return m_Position; }
    C2DPoint GetScreenPosition() const override { return m_Position; }
    void SetDrawingMode(int) override {}
    void SetDeferredRedraw(bool) override {}

    // A made-up native view: the widget counts as created.
    void Create() { m_View = this; }

    // Public so that a test can note the value and compare it after further calls.
    int m_Shows = 0;

private:
    C2DSize m_Size;
    int m_Left;
    int m_Top;
    int m_Right;
    int m_Bottom;
    bool m_Shown;
    C2DPoint m_Position;
    // Null means not created. The stub only compares it with null or hands it out, so any non-null
    // address will do.
    void* m_View = nullptr;
    IWidget* m_Parent = nullptr;
    Core::CEventProvider m_Events;
    Core::TArgEventProvider<const IEvent&> m_InputEvents;
    Core::TArgEventProvider<const C2DPoint&> m_PointEvents;
    CNoTimers m_Timers;
    CNoInvoker m_Invoker;
};

// Gives a light widget content of a fixed size without drawing; the tests need the light widget
// for its position.
class CBlankGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CBlankGraphics(C2DSize size) { SetSize(size); }
    void Draw(Graphics::IDrawSurface&, const Graphics::ISimple2DRegion*) override {}
    bool HitTest(const C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return false; }
};

TEST(WidgetLayoutCellTest, TheContentCellLiesAtTheClientOrigin)
{
    CFramedWidget widget(C2DSize(100, 50), 2, 2, 2, 2);
    // The two ones become the margin of the content cell: below, its horizontal margin is 1 while
    // the outer cell reports 0.
    CWidgetLayoutCell cell(&widget, 1, 1, 0, Layout::kVerticalLayout);
    EXPECT_TRUE(cell.IsVisible());
    EXPECT_FALSE(cell.IsAutoWidth());
    EXPECT_FALSE(cell.IsAutoHeight());
    EXPECT_EQ(C2DSize(100, 50), cell.GetPreferredSize());
    // The one cell counted is the content cell itself. The count stays 1 after AddCell because the
    // child is added one level further down.
    EXPECT_EQ(1, cell.GetCellCount());
    const CGroupLayoutCell& content = cell.GetContentCell();
    EXPECT_EQ(1, content.GetHMargin());
    EXPECT_EQ(0, cell.GetHMargin());
    EXPECT_TRUE(content.IsAutoWidth());

    CTestCell* child = new CTestCell(C2DSize(10, 10));
    ASSERT_NE(nullptr, cell.AddCell(child, Aligned(Align::kLeft, Align::kTop), 1));
    EXPECT_EQ(1, cell.GetCellCount());
    EXPECT_EQ(1, content.GetCellCount());
    cell.Arrange(C2DPoint(20, 30));

    EXPECT_EQ(C2DSize(100, 50), cell.GetSize());
    EXPECT_EQ(C2DPoint(20, 30), cell.GetPosition());
    EXPECT_EQ(C2DPoint(20, 30), widget.GetPosition());
    EXPECT_EQ(C2DSize(100, 50), widget.GetSize());
    // The content fills the client area; its children lie inside it, in widget coordinates.
    EXPECT_EQ(C2DPoint(2, 2), content.GetPosition());
    EXPECT_EQ(C2DSize(96, 46), content.GetSize());
    // Frame 2 plus content margin 1 gives 3 on both axes. The cell's own position (20, 30) is not
    // part of it, since children are placed relative to the widget.
    EXPECT_EQ(C2DPoint(3, 3), child->GetPosition());
}

TEST(WidgetLayoutCellTest, AutoSizeAddsTheFrameAroundTheClientArea)
{
    CFramedWidget widget(C2DSize(100, 50), 2, 2, 2, 2);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, Layout::kVerticalLayout);
    cell.SetAutoSize(true);
    cell.AddCell(new CTestCell(C2DSize(60, 20)), CLayoutOptions(), 1);
    // The cast to a reference throws std::bad_cast if the cell's provider is of another type, so
    // the test would fail here and not go on with a bad listener list.
    Core::CEventProvider& sizeEvents = dynamic_cast<Core::CEventProvider&>(cell.GetSizeEvents());
    int events = 0;
    // Refers to the counter outside instead of keeping a copy, so `events` can be read directly
    // after each layout.
    struct CCount : Core::ICommand
    {
        explicit CCount(int& count) : m_Count(count) {}
        void Execute() override { ++m_Count; }
        int& m_Count;
    } counter(events);
    sizeEvents.AddListener(counter);

    cell.Arrange(C2DPoint());
    // The child's 60 by 20 plus 2 on each side makes 64 by 24. Width and height both change, yet
    // the listener hears of it once.
    EXPECT_EQ(C2DSize(64, 24), cell.GetSize());
    EXPECT_EQ(1, events);
    EXPECT_EQ(C2DSize(64, 24), widget.GetSize());
    EXPECT_EQ(C2DSize(60, 20), cell.GetContentCell().GetSize());

    // Laying out again changes nothing: the frame is not added twice.
    cell.Arrange(C2DPoint());
    cell.UpdateLayout();
    EXPECT_EQ(C2DSize(64, 24), cell.GetSize());
    EXPECT_EQ(1, events);
    // `counter` is destroyed before `cell`, so it has to leave the list while both exist.
    sizeEvents.RemoveListener(&counter);

    // One axis automatic, the other at the preferred size.
    CFramedWidget other(C2DSize(100, 50), 3, 1, 5, 7);
    CWidgetLayoutCell half(&other, 0, 0, 0, Layout::kVerticalLayout);
    half.SetAutoHeight(true);
    half.AddCell(new CTestCell(C2DSize(60, 20)), CLayoutOptions(), 1);
    half.Arrange(C2DPoint());
    EXPECT_EQ(C2DSize(100, 28), half.GetSize());
}

TEST(WidgetLayoutCellTest, TheFirstLayoutTakesTheWidgetSizeUnlessOneWasGiven)
{
    CFramedWidget widget(C2DSize(100, 50), 0, 0, 0, 0);
    CWidgetLayoutCell taken(&widget, 0, 0, 0, Layout::kVerticalLayout);
    // Resized after the cell was built but before its first layout, so the cell must read the
    // widget again instead of using the 100 by 50 seen at construction.
    widget.SetSize(C2DSize(80, 40));
    taken.Arrange(C2DPoint());
    EXPECT_EQ(C2DSize(80, 40), taken.GetSize());
    widget.SetSize(C2DSize(10, 10));
    // Even with the layout marked as outdated, the size taken at the first layout stays; the
    // widget's new 10 by 10 is not adopted.
    taken.Invalidate();
    taken.Arrange(C2DPoint());
    EXPECT_EQ(C2DSize(80, 40), taken.GetSize());

    CFramedWidget other(C2DSize(100, 50), 0, 0, 0, 0);
    CWidgetLayoutCell given(&other, 0, 0, 0, Layout::kVerticalLayout);
    // A size given before the first layout wins over the widget's 80 by 40 and is written to the
    // widget.
    given.SetPreferredSize(C2DSize(30, 20));
    other.SetSize(C2DSize(80, 40));
    given.Arrange(C2DPoint());
    EXPECT_EQ(C2DSize(30, 20), given.GetSize());
    EXPECT_EQ(C2DSize(30, 20), other.GetSize());
}

// The cell adds the position of the enclosing light widget, but only for a created widget, and
// subtracts the client origin of a native parent. With both, x is 10 + 30 - 5 = 35 and y is 20 +
// 40 - 7 = 53.
TEST(WidgetLayoutCellTest, PlacementMovesIntoTheNativeParentsCoordinates)
{
    std::unique_ptr<LightWidgets::CGraphicsLightWidget> enclosing(
        new LightWidgets::CGraphicsLightWidget(new CBlankGraphics(C2DSize(200, 200)), 1));
    enclosing->SetPosition(C2DPoint(30, 40));
    // Only the left and top frame matter here: they put the client origin at (5, 7), which turns
    // (10, 20) into (5, 13).
    CFramedWidget parent(C2DSize(300, 300), 5, 7, 0, 0);

    struct Case
    {
        const char* name;
        bool created;
        bool withEnclosing;
        bool withParent;
        C2DPoint expected;
    };
    for (const Case& c :
         {Case{"plain", false, false, false, C2DPoint(10, 20)},
          Case{"not created: the enclosing widget does not count", false, true, false,
               C2DPoint(10, 20)},
          Case{"created without enclosing widget", true, false, false, C2DPoint(10, 20)},
          Case{"created inside a light widget", true, true, false, C2DPoint(40, 60)},
          Case{"parent's client origin", false, false, true, C2DPoint(5, 13)},
          Case{"both", true, true, true, C2DPoint(35, 53)}})
    {
        // A new widget and cell for each case, so no position, parent or view carries over. The
        // cell is declared later and therefore goes before the widget it points to.
        CFramedWidget widget(C2DSize(50, 50), 0, 0, 0, 0);
        if (c.created)
        {
            widget.Create();
        }
        if (c.withParent)
        {
            widget.SetParent(&parent);
        }
        CWidgetLayoutCell cell(&widget, 0, 0, 0, Layout::kVerticalLayout);
        if (c.withEnclosing)
        {
            cell.SetEnclosingLightWidget(enclosing.get());
        }
        cell.Arrange(C2DPoint(10, 20));
        EXPECT_EQ(c.expected, widget.GetPosition()) << c.name;
        // The shift applies to the widget alone. The cell keeps its layout position, so arranging
        // it again would not add the offset twice.
        EXPECT_EQ(C2DPoint(10, 20), cell.GetPosition()) << c.name;
    }
}

TEST(WidgetLayoutCellTest, TheWidgetIsShownOnlyWhileVisibleAndDisplayedInTheTree)
{
    // The cell takes its first visibility from the widget: one that starts hidden gives an
    // invisible cell, and a layout does not show it.
    CFramedWidget hidden(C2DSize(10, 10), 0, 0, 0, 0, false);
    CWidgetLayoutCell hiddenCell(&hidden, 0, 0, 0, Layout::kVerticalLayout);
    EXPECT_FALSE(hiddenCell.IsVisible());
    hiddenCell.Arrange(C2DPoint());
    EXPECT_FALSE(hidden.IsShown());

    CFramedWidget widget(C2DSize(10, 10), 0, 0, 0, 0);
    CGroupLayoutCell group(0, 0, 0, 0, 0, Layout::kStackLayout);
    // Owned by the group, hence on the heap. The group is declared after the widget, so group and
    // cell are gone before the widget is destroyed.
    CWidgetLayoutCell* cell = new CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kVerticalLayout);
    group.AddCell(cell, CLayoutOptions(), 1);
    group.SetLayoutEnabled(true);
    EXPECT_TRUE(widget.IsShown());

    group.SetDisplayed(false);
    EXPECT_FALSE(widget.IsShown());
    // The cell's own flag is not enough: while the group is not displayed, asking for visibility
    // must leave the widget hidden. It appears once the group is displayed again.
    cell->SetVisible(true);
    EXPECT_FALSE(widget.IsShown());
    group.SetDisplayed(true);
    EXPECT_TRUE(widget.IsShown());

    // SetVisible does not compare: it shows or hides at every call.
    const int shows = widget.m_Shows;
    cell->SetVisible(true);
    cell->SetVisible(true);
    EXPECT_EQ(shows + 2, widget.m_Shows);
    cell->SetVisible(false);
    EXPECT_FALSE(widget.IsShown());
    EXPECT_FALSE(cell->IsVisible());
    // A later layout pass must respect the cell's flag and not show the widget again.
    group.UpdateLayout();
    EXPECT_FALSE(widget.IsShown());
}

TEST(WidgetLayoutCellTest, ChildrenGoToTheContentCell)
{
    CFramedWidget widget(C2DSize(100, 50), 0, 0, 0, 0);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, Layout::kHorizontalLayout);
    // A cell cannot become its own child: the call returns null and adds nothing.
    EXPECT_EQ(nullptr, cell.AddCell(&cell, CLayoutOptions(), 0));
    EXPECT_EQ(0, cell.GetContentCell().GetCellCount());

    bool ownedGone = false;
    bool borrowedGone = false;
    // The flags are set when the test cells are destroyed, which shows who deleted what even after
    // a pointer has become invalid.
    CTestCell* owned = new CTestCell(C2DSize(5, 5), &ownedGone);
    CTestCell borrowed(C2DSize(5, 5), &borrowedGone);
    cell.AddCell(owned, CLayoutOptions(), 1);
    cell.AddCell(&borrowed, CLayoutOptions(), 0);
    EXPECT_EQ(2, cell.GetContentCell().GetCellCount());

    // A child's tree runs through the content cell to the widget cell.
    cell.SetDisplayed(false);
    EXPECT_FALSE(borrowed.IsDisplayedInTree());
    cell.SetDisplayed(true);
    EXPECT_TRUE(borrowed.IsDisplayedInTree());

    // The outer cell's own RemoveCell does not see the content's children.
    cell.RemoveCell(owned, true);
    EXPECT_FALSE(ownedGone);
    EXPECT_EQ(2, cell.GetContentCell().GetCellCount());

    // No delete argument is needed: the ownership given to AddCell decides. The owned child is
    // deleted here and the borrowed one below is merely detached.
    cell.RemoveContentCell(owned);
    EXPECT_TRUE(ownedGone);
    cell.RemoveContentCell(&borrowed);
    EXPECT_FALSE(borrowedGone);
    EXPECT_EQ(0, cell.GetContentCell().GetCellCount());

    bool clearedGone = false;
    cell.AddCell(new CTestCell(C2DSize(5, 5), &clearedGone), CLayoutOptions(), 1);
    cell.AddCell(&borrowed, CLayoutOptions(), 0);
    // Deletes the owned child and detaches the borrowed one, which still exists. `borrowed` is
    // declared after `cell` and is destroyed first, so it must not be left in the content cell at
    // the end. The content cell itself stays, which is why the outer count is 1.
    cell.Clear();
    EXPECT_TRUE(clearedGone);
    EXPECT_EQ(1, borrowed.m_Clears);
    EXPECT_FALSE(borrowed.HasParent());
    EXPECT_EQ(0, cell.GetContentCell().GetCellCount());
    EXPECT_EQ(1, cell.GetCellCount());
}

TEST(WidgetLayoutCellTest, InternalAlignmentActsOnTheContentCell)
{
    CFramedWidget widget(C2DSize(100, 50), 0, 0, 0, 0);
    CWidgetLayoutCell cell(&widget, 0, 0, 0, Layout::kHorizontalLayout);
    CTestCell* child = new CTestCell(C2DSize(10, 10));
    cell.AddCell(child, Aligned(Align::kLeft, Align::kTop), 1);
    cell.SetLayoutEnabled(true);
    // Noted after the layout is switched on, so that a later difference can come only from the
    // alignment call.
    const int places = child->m_Places;

    // The stored pair changes nothing.
    cell.SetInternalAlign(Layout::CAlignPair(Align::kLeft, Align::kTop));
    EXPECT_EQ(places, child->m_Places);

    // The content cell fills the client area once placed, so its block can be moved inside it.
    cell.SetInternalAlign(Layout::CAlignPair(Align::kRight, Align::kTop));
    EXPECT_EQ(Align::kRight, cell.GetContentCell().GetInternalHAlign());
    EXPECT_EQ(Align::kRight, cell.GetInternalHAlign());
    // The content cell is 100 wide and the child 10, so right alignment puts the child at 100 - 10
    // = 90; top alignment keeps y at 0.
    cell.UpdateLayout();
    EXPECT_EQ(C2DPoint(90, 0), child->GetPosition());

    cell.SetInternalVAlign(Align::kBottom);
    EXPECT_EQ(Align::kBottom, cell.GetContentCell().GetInternalVAlign());
    EXPECT_EQ(Align::kBottom, cell.GetInternalVAlign());
    cell.SetInternalHAlign(Align::kHCenter);
    EXPECT_EQ(Align::kHCenter, cell.GetContentCell().GetInternalHAlign());
}

TEST(WidgetLayoutCellTest, DestructionLetsGoOfTheContentCellFirst)
{
    // Run under ASan: the outer group must never reach the destroyed content member, and nothing
    // may touch the widget, which is gone already in the second case.
    bool ownedGone = false;
    // Declared outside the block so that it outlives the cell and can be inspected after the cell
    // has let go of it.
    CTestCell borrowed(C2DSize(5, 5));
    {
        CFramedWidget widget(C2DSize(100, 50), 1, 1, 1, 1);
        CGroupLayoutCell group(0, 0, 0, 0, 0, Layout::kVerticalLayout);
        CWidgetLayoutCell* cell = new CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kVerticalLayout);
        group.AddCell(cell, CLayoutOptions(), 1);
        cell->AddCell(new CTestCell(C2DSize(5, 5), &ownedGone), CLayoutOptions(), 1);
        cell->AddCell(&borrowed, CLayoutOptions(), 0);
        group.SetLayoutEnabled(true);
        // Deletes the cell, and with it the owned child. The borrowed child loses its parent and
        // counts as displayed again, as nothing above it can hide it.
        group.RemoveCell(cell, true);
        EXPECT_TRUE(ownedGone);
        EXPECT_FALSE(borrowed.HasParent());
        EXPECT_TRUE(borrowed.IsDisplayedInTree());
    }

    std::unique_ptr<CFramedWidget> widget(new CFramedWidget(C2DSize(100, 50), 1, 1, 1, 1));
    std::unique_ptr<CWidgetLayoutCell> cell(
        new CWidgetLayoutCell(widget.get(), 0, 0, 0, Layout::kVerticalLayout));
    cell->AddCell(new CTestCell(C2DSize(5, 5)), CLayoutOptions(), 1);
    // Lays out while the widget still exists, so the cell has been in full use before the widget
    // goes first.
    cell->SetLayoutEnabled(true);
    widget.reset();
    cell.reset();
}

TEST(WidgetLayoutCellTest, HugeFramesAndPositionsStayInTheIntRange)
{
    // A frame of almost INT_MAX around a client area of 1 by 1, content of INT_MAX, a position
    // of INT_MAX inside a light widget at INT_MAX: every sum saturates.
    CFramedWidget widget(C2DSize(INT_MAX, INT_MAX), 0, 0, INT_MAX - 1, INT_MAX - 1);
    // Needed for the enclosing light widget to count; without a native view its offset would be
    // left out and the position sum would not be tested.
    widget.Create();
    std::unique_ptr<LightWidgets::CGraphicsLightWidget> enclosing(
        new LightWidgets::CGraphicsLightWidget(new CBlankGraphics(C2DSize(1, 1)), 1));
    enclosing->SetPosition(C2DPoint(INT_MAX, INT_MAX));
    CWidgetLayoutCell cell(&widget, 0, 0, 0, Layout::kVerticalLayout);
    cell.SetEnclosingLightWidget(enclosing.get());
    cell.SetAutoSize(true);
    cell.AddCell(new CTestCell(C2DSize(INT_MAX, INT_MAX)), CLayoutOptions(), 1);
    cell.Arrange(C2DPoint(INT_MAX, INT_MAX));
    // Content of INT_MAX plus a frame of INT_MAX - 1 would overflow a plain int addition; the
    // result has to stop at INT_MAX. The same holds for the widget position, INT_MAX + INT_MAX.
    EXPECT_EQ(C2DSize(INT_MAX, INT_MAX), cell.GetSize());
    EXPECT_EQ(C2DPoint(INT_MAX, INT_MAX), widget.GetPosition());
}

} // namespace
} // namespace GUI
} // namespace Zephal
