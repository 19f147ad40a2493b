#include "LightWidgetTestObjects.h"

#include "Zephal/GUI/Cursor.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/RGBPixelAccess.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Zephal;
using namespace Zephal::GUI;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Graphics::CColor;
using GUITest::CPlainEvent;
using GUITest::CPointEvent;
using GUITest::CRecordingInputManager;
using GUITest::CTestLightWidget;

namespace
{

// Counts the runs of a provider.
class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class CRectRecorder : public Core::TIArgCommand<const C2DRectangle&>
{
public:
    void Execute(const C2DRectangle& rect) override { rects.push_back(rect); }
    std::vector<C2DRectangle> rects;
};

// A hosted tree: root 100x60 at the host's origin.
class LightWidgetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root.reset(new CTestLightWidget(0, 0, 100, 60, CColor(0, 0, 255)));
        root->graphics.hit = false;
        root->SetHost(&host, &input);
    }
    void TearDown() override { root.reset(); }

    GUITest::CTestWidget host;
    CRecordingInputManager input;
    std::unique_ptr<CTestLightWidget> root;
};

} // namespace

TEST_F(LightWidgetTest, StateFollowsMouseFocusAndEnableWithoutRedrawing)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    root->InsertChild(a, 1);
    host.invalidated.clear();
    CPointEvent event;

    a->GetMouseTarget().OnMouseEnter(event);
    EXPECT_EQ(IWidgetBase::eMouseOver, a->GetStateValue().GetValue());
    a->SetFocus(true);
    EXPECT_EQ(IWidgetBase::eMouseOver, a->GetStateValue().GetValue());
    EXPECT_TRUE(a->HasFocus());
    a->GetMouseTarget().OnMouseLeave(event);
    EXPECT_EQ(IWidgetBase::eFocus, a->GetStateValue().GetValue());
    a->Enable(false);
    EXPECT_EQ(IWidgetBase::eDisabled, a->GetStateValue().GetValue());
    a->Enable(true);
    EXPECT_EQ(IWidgetBase::eFocus, a->GetStateValue().GetValue());
    EXPECT_TRUE(host.invalidated.empty());

    // A button down gives the focus.
    CTestLightWidget* b = new CTestLightWidget(50, 10, 10, 10);
    root->InsertChild(b, 1);
    b->GetMouseTarget().OnLeftButtonDown(event);
    EXPECT_EQ(b, input.focus);
    EXPECT_EQ(IWidgetBase::eNormal, a->GetStateValue().GetValue());
}

TEST_F(LightWidgetTest, UnchangedSettersChangeAndNotifyNothing)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    root->InsertChild(a, 1);
    a->SetOpacity(0.5f);
    host.invalidated.clear();
    CCounter shows, enables, positions, opacities, redraws;
    a->GetShowEvents().AddListener(shows);
    a->GetEnableChangedEvent().AddListener(enables);
    a->GetPositionEvents().AddListener(positions);
    a->GetOpacityEvents().AddListener(opacities);
    a->GetRedrawEvents().AddListener(redraws);

    a->Show(true);
    a->Enable(true);
    a->SetPosition(C2DPoint(10, 10));
    a->MoveBy(C2DPoint(0, 0));
    a->SetOpacity(0.5f);
    a->SetAutoFocus(false);
    EXPECT_EQ(0, shows.count + enables.count + positions.count + opacities.count + redraws.count);
    EXPECT_TRUE(host.invalidated.empty());

    // A NaN opacity is stored and always counts as a change.
    float nan = std::numeric_limits<float>::quiet_NaN();
    a->SetOpacity(nan);
    a->SetOpacity(nan);
    EXPECT_EQ(2, opacities.count);
    EXPECT_TRUE(std::isnan(a->GetOpacity()));
    EXPECT_TRUE(a->IsTransparent());
    a->GetShowEvents().RemoveListener(&shows);
    a->GetEnableChangedEvent().RemoveListener(&enables);
    a->GetPositionEvents().RemoveListener(&positions);
    a->GetOpacityEvents().RemoveListener(&opacities);
    a->GetRedrawEvents().RemoveListener(&redraws);
}

TEST_F(LightWidgetTest, HidingInvalidatesOnceBeforeTheFlagAndOnlyWhenVisible)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    root->InsertChild(a, 1);
    host.invalidated.clear();
    std::vector<bool> shownAtRedraw;
    struct CShownProbe : Core::ICommand
    {
        CLightWidget* widget;
        std::vector<bool>* log;
        void Execute() override { log->push_back(widget->IsShown()); }
    } probe;
    probe.widget = a;
    probe.log = &shownAtRedraw;
    a->GetRedrawEvents().AddListener(probe);

    a->Show(false);
    ASSERT_EQ(1u, host.invalidated.size());
    EXPECT_EQ(C2DRectangle(10, 10, 30, 20), host.invalidated[0]);
    EXPECT_EQ(std::vector<bool>{true}, shownAtRedraw);
    a->GetRedrawEvents().RemoveListener(&probe);

    // Without host nothing is visible, so nothing is invalidated.
    CTestLightWidget loose(0, 0, 5, 5);
    CCounter redraws;
    loose.GetRedrawEvents().AddListener(redraws);
    loose.Show(false);
    loose.Show(true);
    EXPECT_EQ(0, redraws.count);
    EXPECT_FALSE(loose.IsVisible());
    loose.GetRedrawEvents().RemoveListener(&redraws);
}

TEST_F(LightWidgetTest, InvalidationIsClippedAndCutByOpaqueSiblingsAbove)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    CTestLightWidget* cover = new CTestLightWidget(0, 0, 50, 40);
    root->InsertChild(a, 1);
    root->InsertChild(cover, 1);
    host.invalidated.clear();
    CRectRecorder own;
    a->GetRedrawRectEvents().AddListener(own);

    a->InvalidateRect(C2DRectangle(0, 0, 30, 20));
    EXPECT_TRUE(host.invalidated.empty());
    ASSERT_EQ(1u, own.rects.size());
    EXPECT_EQ(C2DRectangle(0, 0, 30, 20), own.rects[0]);

    // A translucent or hidden cover hides nothing; a partial cover cuts its band.
    struct
    {
        bool transparent;
        bool shown;
        C2DPoint coverAt;
        C2DRectangle expected;
    } cases[] = {
        {true, true, C2DPoint(0, 0), C2DRectangle(10, 10, 30, 20)},
        {false, false, C2DPoint(0, 0), C2DRectangle(10, 10, 30, 20)},
        {false, true, C2DPoint(25, 0), C2DRectangle(10, 10, 15, 20)},  // right band cut
        {false, true, C2DPoint(-30, 0), C2DRectangle(20, 10, 20, 20)}, // left band cut
        {false, true, C2DPoint(0, 20), C2DRectangle(10, 10, 30, 10)},  // bottom band cut
    };
    for (const auto& c : cases)
    {
        cover->graphics.transparent = c.transparent;
        cover->Show(c.shown);
        cover->SetPosition(c.coverAt);
        host.invalidated.clear();
        a->Invalidate();
        ASSERT_EQ(1u, host.invalidated.size());
        EXPECT_EQ(c.expected, host.invalidated[0]);
    }

    // Clipped to the parent.
    cover->Show(false);
    a->SetPosition(C2DPoint(90, 50));
    host.invalidated.clear();
    a->Invalidate();
    ASSERT_EQ(1u, host.invalidated.size());
    EXPECT_EQ(C2DRectangle(90, 50, 10, 10), host.invalidated[0]);
    a->GetRedrawRectEvents().RemoveListener(&own);
}

TEST_F(LightWidgetTest, ChildrenListInsertReinsertRemove)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    root->InsertChild(a, 1);
    host.invalidated.clear();

    root->InsertChild(a, 0); // already present: only the flag
    EXPECT_TRUE(host.invalidated.empty());
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(root->CreateChildIterator());
    int count = 0;
    for (it->First(); !it->IsDone(); it->Next())
        ++count;
    EXPECT_EQ(1, count);

    bool destroyed = false;
    a->destroyed = &destroyed;
    EXPECT_EQ(0, root->RemoveChild(a));
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(nullptr, a->GetHostWidget());
    EXPECT_EQ(nullptr, a->GetInputManager());
    EXPECT_EQ(0, root->RemoveChild(a));

    root->InsertChild(a, 1);
    EXPECT_EQ(1, root->RemoveChild(a));
    delete a;
    EXPECT_TRUE(destroyed);

    // Refused: null, the widget itself, an ancestor; a parent inside the own subtree.
    CTestLightWidget* child = new CTestLightWidget(0, 0, 5, 5);
    root->InsertChild(child, 1);
    root->InsertChild(nullptr, 1);
    root->InsertChild(root.get(), 1);
    child->InsertChild(root.get(), 0);
    root->SetParent(child, 0);
    EXPECT_EQ(nullptr, root->GetParent());
    EXPECT_EQ(root.get(), child->GetParent());
    EXPECT_EQ(&host, root->GetHostWidget());
}

TEST_F(LightWidgetTest, BringToFrontKeepsFocusCaptureAndHover)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    CTestLightWidget* b = new CTestLightWidget(30, 20, 30, 20);
    root->InsertChild(a, 1);
    root->InsertChild(b, 0);
    a->SetFocus(true);
    input.SetCapture(a);
    input.hovered = a;

    a->BringToFront();
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(root->CreateChildIterator());
    it->Last();
    EXPECT_EQ(static_cast<ILightWidget*>(a), &it->Get());
    EXPECT_EQ(a, input.focus);
    EXPECT_EQ(a, input.capture);
    EXPECT_EQ(a, input.hovered);
    EXPECT_TRUE(input.forgotten.empty());
    EXPECT_EQ(0, root->RemoveChild(b)); // b kept its flag 0
    delete b;
    root->BringToFront(); // top-level: nothing
}

TEST_F(LightWidgetTest, LeavingTheTreeClearsFocusCaptureAndHover)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    root->InsertChild(a, 0);
    CTestLightWidget* inner = new CTestLightWidget(0, 0, 5, 5);
    a->InsertChild(inner, 1);

    // A live widget removed: it loses the focus first.
    inner->SetFocus(true);
    EXPECT_EQ(IWidgetBase::eFocus, inner->GetStateValue().GetValue());
    root->RemoveChild(a);
    EXPECT_EQ(nullptr, input.focus);
    EXPECT_EQ(IWidgetBase::eNormal, inner->GetStateValue().GetValue());

    // A flag-0 widget deleted while listed, holding focus, capture and hover.
    root->InsertChild(a, 0);
    a->SetFocus(true);
    input.SetCapture(a);
    input.hovered = inner;
    delete a;
    EXPECT_EQ(nullptr, input.focus);
    EXPECT_EQ(nullptr, input.capture);
    EXPECT_EQ(nullptr, input.hovered);
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(root->CreateChildIterator());
    it->First();
    EXPECT_TRUE(it->IsDone());
    ASSERT_FALSE(input.forgotten.empty());
    EXPECT_TRUE(input.forgotten.back().second);

    // RemoveAllChildren: a surviving flag-0 child is left without parent.
    CTestLightWidget survivor(0, 0, 5, 5);
    root->InsertChild(&survivor, 0);
    root->InsertChild(new CTestLightWidget(0, 0, 5, 5), 1);
    survivor.SetFocus(true);
    root->RemoveAllChildren();
    EXPECT_EQ(nullptr, survivor.GetParent());
    EXPECT_EQ(nullptr, input.focus);
}

TEST_F(LightWidgetTest, AParentDyingFirstLeavesItsUnownedChildUsable)
{
    CTestLightWidget survivor(0, 0, 5, 5);
    root->InsertChild(&survivor, 0);
    root.reset();
    EXPECT_EQ(nullptr, survivor.GetParent());
    EXPECT_EQ(nullptr, survivor.GetHostWidget());
    survivor.Invalidate();
}

TEST_F(LightWidgetTest, GeometryInHostAndOnScreen)
{
    CTestLightWidget small(7, 7, 25, 25); // a top-level position counts only in the host offset
    small.SetHost(&host, &input);
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    small.InsertChild(a, 1);
    // 25 - 10 = 15 of each dimension stays visible.
    EXPECT_EQ(C2DRectangle(10, 10, 15, 15), a->GetVisibleRectInHost());
    CTestLightWidget* inner = new CTestLightWidget(-5, 2, 10, 30);
    a->InsertChild(inner, 1);
    EXPECT_EQ(C2DRectangle(10, 12, 5, 13), inner->GetVisibleRectInHost());
    EXPECT_EQ(C2DPoint(17, 17), a->GetPositionInSystemParent());

    CTestLightWidget loose(3, 4, 5, 5);
    C2DPoint point(1, 1);
    loose.ClientToScreen(point);
    EXPECT_EQ(C2DPoint(1, 1), point);
    // Without a native view the host gives no screen offset: only the position in the host.
    a->ClientToScreen(point);
    EXPECT_EQ(C2DPoint(18, 18), point);
}

TEST_F(LightWidgetTest, SizeAndRedrawOfTheGraphicsReachTheWidget)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    root->InsertChild(a, 1);
    host.invalidated.clear();
    CCounter sizes;
    a->GetSizeEvents().AddListener(sizes);
    a->SetSize(C2DSize(40, 20));
    EXPECT_EQ(1, sizes.count);
    EXPECT_EQ(C2DSize(40, 20), a->GetSize());
    ASSERT_EQ(1u, host.invalidated.size());
    EXPECT_EQ(C2DRectangle(10, 10, 40, 20), host.invalidated[0]);
    a->graphics.Redraw();
    EXPECT_EQ(2u, host.invalidated.size());
    a->GetSizeEvents().RemoveListener(&sizes);
}

TEST_F(LightWidgetTest, SettingTheHeldCursorAgainKeepsAValidCursor)
{
    ASSERT_NE(nullptr, root->GetCursor());
    NativeCursorHandle handle = root->GetCursor()->GetSystemHandle();
    root->SetCursor(root->GetCursor());
    ASSERT_NE(nullptr, root->GetCursor());
    EXPECT_EQ(handle, root->GetCursor()->GetSystemHandle());
    root->SetCursor(nullptr);
    EXPECT_EQ(nullptr, root->GetCursor());
}

// ---- drawing ----

namespace
{

CColor PixelAt(Graphics::IBitmap& bitmap, int x, int y)
{
    std::unique_ptr<Graphics::IRGBPixelAccess> access(bitmap.CreatePixelAccess());
    return access->GetPixel(C2DPoint(x, y));
}

void Paint(CLightWidget& widget, Graphics::IBitmap& target, const Graphics::ISimple2DRegion* dirty)
{
    std::unique_ptr<Graphics::IDrawSurface> surface(target.CreateDrawSurface());
    static_cast<Graphics::I2DDrawer&>(widget.GetRecursiveGraphics()).Draw(*surface, dirty);
}

void ExpectNear(const CColor& expected, const CColor& actual)
{
    EXPECT_NEAR(expected.R, actual.R, 1);
    EXPECT_NEAR(expected.G, actual.G, 1);
    EXPECT_NEAR(expected.B, actual.B, 1);
}

} // namespace

TEST_F(LightWidgetTest, TheTreeIsDrawnInOrderWithTranslucency)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20, CColor(255, 0, 0));
    CTestLightWidget* b = new CTestLightWidget(30, 20, 30, 20, CColor(0, 255, 0));
    root->InsertChild(a, 1);
    root->InsertChild(b, 1);
    b->SetOpacity(0.5f);
    EXPECT_EQ(128, CLightWidget::CRecursiveGraphics::OpacityToAlpha(0.5f));

    Graphics::CDIBBitmap target(C2DSize(100, 60), 32);
    Paint(*root, target, nullptr);
    ExpectNear(CColor(0, 0, 255), PixelAt(target, 5, 5));
    ExpectNear(CColor(255, 0, 0), PixelAt(target, 15, 15));
    ExpectNear(CColor(127, 128, 0), PixelAt(target, 35, 25));
    ExpectNear(CColor(0, 128, 127), PixelAt(target, 50, 35));

    a->Show(false);
    Paint(*root, target, nullptr);
    ExpectNear(CColor(0, 0, 255), PixelAt(target, 15, 15));

    // A child outside the dirty region is not drawn.
    a->Show(true);
    a->graphics.draws = 0;
    Graphics::CSimple2DRegion dirty(C2DRectangle(70, 40, 10, 10));
    Paint(*root, target, &dirty);
    EXPECT_EQ(0, a->graphics.draws);
}

// Each child draws from the region moved into its coordinates and cut to its area, its own
// children from that cut again; the regions handed down are reused from one paint to the next
// and hold nothing of the paint before.
TEST_F(LightWidgetTest, EachChildGetsTheDirtyRegionInItsCoordinatesPaintAfterPaint)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20, CColor(255, 0, 0));
    CTestLightWidget* inner = new CTestLightWidget(5, 5, 10, 10, CColor(0, 255, 0));
    CTestLightWidget* b = new CTestLightWidget(30, 20, 30, 20, CColor(0, 0, 255));
    root->InsertChild(a, 1);
    root->InsertChild(b, 1);
    a->InsertChild(inner, 1);
    Graphics::CDIBBitmap target(C2DSize(100, 60), 32);

    Graphics::CSimple2DRegion twoRects(C2DRectangle(0, 0, 0, 0));
    twoRects.AddRectangle(C2DRectangle(0, 0, 20, 20));
    twoRects.AddRectangle(C2DRectangle(35, 25, 10, 10));
    Graphics::CSimple2DRegion onlyB(C2DRectangle(50, 30, 20, 20));
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        a->graphics.draws = inner->graphics.draws = b->graphics.draws = 0;
        Paint(*root, target, &twoRects);
        EXPECT_EQ(C2DRectangle(0, 0, 30, 20), a->graphics.dirtyBounds);
        EXPECT_EQ(C2DRectangle(0, 0, 5, 5), inner->graphics.dirtyBounds);
        EXPECT_EQ(C2DRectangle(5, 5, 10, 10), b->graphics.dirtyBounds);
        EXPECT_EQ(1, a->graphics.draws);
        EXPECT_EQ(1, inner->graphics.draws);
        EXPECT_EQ(1, b->graphics.draws);

        Paint(*root, target, &onlyB);
        EXPECT_EQ(1, a->graphics.draws);
        EXPECT_EQ(1, inner->graphics.draws);
        EXPECT_EQ(2, b->graphics.draws);
        EXPECT_EQ(C2DRectangle(20, 10, 10, 10), b->graphics.dirtyBounds);
    }
    // The region given is left as it was.
    EXPECT_EQ(C2DRectangle(0, 0, 45, 35), twoRects.GetBoundingRect());
}

TEST_F(LightWidgetTest, OpacityOutsideTheRangeDrawsWithoutUndefinedConversions)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(255, CLightWidget::CRecursiveGraphics::OpacityToAlpha(nan));
    EXPECT_EQ(255, CLightWidget::CRecursiveGraphics::OpacityToAlpha(7.0f));
    EXPECT_EQ(0, CLightWidget::CRecursiveGraphics::OpacityToAlpha(-3.0f));
    EXPECT_EQ(255, CLightWidget::CRecursiveGraphics::OpacityToAlpha(1.0f));

    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20, CColor(255, 0, 0));
    root->InsertChild(a, 1);
    Graphics::CDIBBitmap target(C2DSize(100, 60), 32);
    a->SetOpacity(nan);
    Paint(*root, target, nullptr);
    ExpectNear(CColor(255, 0, 0), PixelAt(target, 15, 15));
    a->SetOpacity(-1.0f);
    Paint(*root, target, nullptr);
    ExpectNear(CColor(0, 0, 255), PixelAt(target, 15, 15));
}

// A widget of no opacity (a curve switched off by its opacity) shows nothing: neither it nor
// its children are drawn, not even into an off-screen copy, and what lies under it shows.
// Back at full opacity it draws again.
TEST_F(LightWidgetTest, AWidgetOfNoOpacityIsNotDrawnAtAll)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20, CColor(255, 0, 0));
    CTestLightWidget* inner = new CTestLightWidget(5, 5, 10, 10, CColor(0, 255, 0));
    root->InsertChild(a, 1);
    a->InsertChild(inner, 1);
    Graphics::CDIBBitmap target(C2DSize(100, 60), 32);
    for (float opacity : {0.0f, -2.0f, 0.001f})
    {
        SCOPED_TRACE(opacity);
        a->SetOpacity(opacity);
        a->graphics.draws = inner->graphics.draws = 0;
        Paint(*root, target, nullptr);
        EXPECT_EQ(0, a->graphics.draws);
        EXPECT_EQ(0, inner->graphics.draws);
        ExpectNear(CColor(0, 0, 255), PixelAt(target, 15, 15));
        ExpectNear(CColor(0, 0, 255), PixelAt(target, 17, 17));
    }
    a->SetOpacity(1.0f);
    Paint(*root, target, nullptr);
    EXPECT_EQ(1, a->graphics.draws);
    EXPECT_EQ(1, inner->graphics.draws);
    ExpectNear(CColor(255, 0, 0), PixelAt(target, 12, 12));
    ExpectNear(CColor(0, 255, 0), PixelAt(target, 17, 17));
}

TEST_F(LightWidgetTest, ABufferedParentRedrawsOnlyAfterAnInvalidation)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20, CColor(255, 0, 0));
    root->InsertChild(a, 1);
    root->SetBuffered(true);
    EXPECT_TRUE(root->IsBuffered());
    Graphics::CDIBBitmap target(C2DSize(100, 60), 32);
    Paint(*root, target, nullptr);

    a->graphics.draws = 0;
    a->Invalidate();
    Paint(*root, target, nullptr);
    Paint(*root, target, nullptr);
    EXPECT_EQ(1, a->graphics.draws);
    ExpectNear(CColor(255, 0, 0), PixelAt(target, 15, 15));

    // A size change replaces the bitmap and redraws.
    root->SetSize(C2DSize(80, 50));
    a->graphics.draws = 0;
    Paint(*root, target, nullptr);
    EXPECT_EQ(1, a->graphics.draws);

    root->SetBuffered(false);
    a->graphics.draws = 0;
    Paint(*root, target, nullptr);
    Paint(*root, target, nullptr);
    EXPECT_EQ(2, a->graphics.draws);
}

TEST_F(LightWidgetTest, TheRecursiveHitTestAsksTheChildrenInTheirCoordinates)
{
    CTestLightWidget* a = new CTestLightWidget(10, 10, 30, 20);
    root->InsertChild(a, 1);
    const Graphics::I2DDrawer& recursive = root->GetRecursiveGraphics();
    EXPECT_FALSE(root->HitTest(C2DPoint(15, 15)));
    EXPECT_TRUE(recursive.HitTest(C2DPoint(15, 15)));
    EXPECT_FALSE(recursive.HitTest(C2DPoint(5, 5)));
}

// A translucent or buffered widget far larger than what its ancestors show keeps an off-screen
// copy of the shown part only, and the host gets the pixels a copy of its whole size would give.
TEST_F(LightWidgetTest, OffscreenCopiesCoverOnlyTheShownPart)
{
    // A black middle layer larger than the root, so that moving it moves what is shown of the
    // big widget without changing that part's size.
    CTestLightWidget* middle = new CTestLightWidget(0, 0, 200, 200);
    CTestLightWidget* big = new CTestLightWidget(-30, -20, 16000, 16000, CColor(0, 255, 0));
    CTestLightWidget* inner =
        new CTestLightWidget(40, 30, 10, 10, CColor(255, 0, 0)); // host 10, 10
    root->InsertChild(middle, 1);
    middle->InsertChild(big, 1);
    big->InsertChild(inner, 1);
    big->SetOpacity(0.5f);
    auto& recursive = dynamic_cast<CLightWidget::CRecursiveGraphics&>(big->GetRecursiveGraphics());

    Graphics::CDIBBitmap target(C2DSize(100, 60), 32);
    Paint(*root, target, nullptr);
    EXPECT_EQ(C2DSize(100, 60), recursive.GetOffscreenSize());
    ExpectNear(CColor(0, 128, 0), PixelAt(target, 5, 5));   // green half over black
    ExpectNear(CColor(128, 0, 0), PixelAt(target, 15, 15)); // red half over black
    ExpectNear(CColor(0, 128, 0), PixelAt(target, 99, 59));

    // A dirty region: only it is drawn, in the right place.
    inner->SetPosition(C2DPoint(85, 55)); // host 55, 35
    Graphics::CSimple2DRegion dirty(C2DRectangle(50, 30, 20, 20));
    Paint(*root, target, &dirty);
    ExpectNear(CColor(128, 0, 0), PixelAt(target, 60, 40));
    ExpectNear(CColor(128, 0, 0), PixelAt(target, 15, 15)); // outside the region: as it was
    EXPECT_EQ(C2DSize(100, 60), recursive.GetOffscreenSize());

    // Buffered and opaque: the same bounded copy, drawn again when the shown part moves even
    // though nothing in the widget changed.
    big->SetOpacity(1.0f);
    big->SetBuffered(true);
    Paint(*root, target, nullptr);
    EXPECT_EQ(C2DSize(100, 60), recursive.GetOffscreenSize());
    ExpectNear(CColor(0, 255, 0), PixelAt(target, 5, 5));
    ExpectNear(CColor(255, 0, 0), PixelAt(target, 60, 40));
    inner->graphics.draws = 0;
    middle->SetPosition(C2DPoint(-10, 0)); // inner at host 45, 35
    Paint(*root, target, nullptr);
    EXPECT_EQ(1, inner->graphics.draws);
    EXPECT_EQ(C2DSize(100, 60), recursive.GetOffscreenSize());
    ExpectNear(CColor(255, 0, 0), PixelAt(target, 50, 40));
    ExpectNear(CColor(0, 255, 0), PixelAt(target, 58, 40));

    // Switching buffering off lets the copy go.
    big->SetBuffered(false);
    EXPECT_EQ(C2DSize(0, 0), recursive.GetOffscreenSize());
}

// Placing each of many siblings looks at a bounded number of siblings per move, not at every
// one listed after it (which made the layout of n widgets cost n²), and removing them in any
// order finds each at once.
TEST_F(LightWidgetTest, LayingOutManySiblingsLooksAtABoundedNumberOfThem)
{
    const int count = 4000;
    std::vector<CTestLightWidget*> children;
    for (int i = 0; i < count; ++i)
    {
        CTestLightWidget* child = new CTestLightWidget(0, 0, 2, 2);
        child->graphics.transparent = true; // hides nothing: every walk goes as far as it may
        root->InsertChild(child, 1);
        children.push_back(child);
    }
    const uint64_t before = CLightWidget::GetSiblingVisitCount();
    for (int i = 0; i < count; ++i)
        children[size_t(i)]->SetPosition(C2DPoint(i % 50, (i / 50) % 30));
    const uint64_t visits = CLightWidget::GetSiblingVisitCount() - before;
    EXPECT_GT(visits, 0u);
    EXPECT_LE(visits, uint64_t(count) * 2 * CLightWidget::kOcclusionWalk);

    for (int i = count - 1; i >= 0; i -= 2)
        EXPECT_EQ(1, root->RemoveChild(children[size_t(i)]));
    for (int i = count - 1; i >= 0; i -= 2)
        delete children[size_t(i)];
    std::unique_ptr<Containers::I2WaysIterator<ILightWidget>> it(root->CreateChildIterator());
    int left = 0;
    for (it->First(); !it->IsDone(); it->Next())
    {
        EXPECT_EQ(static_cast<ILightWidget*>(children[size_t(2 * left)]), &it->Get());
        ++left;
    }
    EXPECT_EQ(count / 2, left);
}

// Many translucent widgets keep their off-screen copies only while all of them together stay
// within the budget (16 M pixels); the others make theirs for each drawing. The picture is the
// same either way.
TEST(LightWidgetBudgetTest, OffscreenCopiesKeptTogetherStayWithinTheBudget)
{
    GUITest::CTestWidget host;
    CRecordingInputManager input;
    CTestLightWidget root(0, 0, 3000, 2000, CColor(0, 0, 255));
    root.SetHost(&host, &input);
    const int64_t before = CLightWidget::CRecursiveGraphics::GetKeptPixels();
    for (int i = 0; i < 4; ++i)
    {
        CTestLightWidget* layer = new CTestLightWidget(0, 0, 3000, 2000, CColor(0, 255, 0));
        layer->graphics.transparent = true;
        layer->SetOpacity(0.5f);
        root.InsertChild(layer, 1);
    }
    Graphics::CDIBBitmap target(C2DSize(3000, 2000), 32);
    Paint(root, target, nullptr);
    const int64_t kept = CLightWidget::CRecursiveGraphics::GetKeptPixels() - before;
    EXPECT_GT(kept, 0);
    EXPECT_LE(kept, int64_t(16) << 20);
    // Four halves of green over blue: 1/16 of the blue is left.
    const CColor corner = PixelAt(target, 2999, 1999);
    EXPECT_NEAR(239, corner.G, 3);
    EXPECT_NEAR(16, corner.B, 3);
    root.RemoveAllChildren();
    EXPECT_EQ(before, CLightWidget::CRecursiveGraphics::GetKeptPixels());
}
