/*
 * Checks that a tooltip object registers a rectangle with a widget's native view, follows that
 * widget's size and lifetime, and answers the view's request for text. The fixture supplies a 300
 * by 200 host window, and MakeWidget places plain native widgets in it. Tests read the registered
 * rectangles from the view and ask the driver which text shows at a window point, so both ends of
 * the path are covered. A light widget takes the same path through the view of its host widget.
 */
#include "../KitHost.h"
#include "../LightWidgetTestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/Core/Value.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/Widgets/TooltipBase.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using namespace Zephal::GUI::Widgets;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;

// GetValue points into text, so a pointer obtained earlier must not be used once text has been
// assigned again.
class CText : public Core::TIConstValue<const char*>
{
public:
    const char* GetValue() const override { return text.c_str(); }
    Core::IEventProvider& GetValueChangedEvent() override { return changed; }
    std::string text = "tip";
    Core::CEventProvider changed;
};

class CPlainWidget : public CWidget
{
public:
    bool CreateSystemObject(IWidget& parent) override { return CreateNSViewInParent(parent); }
};

class TooltipTest : public GUITest::CKitHostTest
{
protected:
    TooltipTest() : CKitHostTest(C2DSize(300, 200)) {}
    std::unique_ptr<CPlainWidget> MakeWidget(const C2DRectangle& rect)
    {
        std::unique_ptr<CPlainWidget> widget(new CPlainWidget);
        widget->SetPosition(rect.GetPosition());
        widget->SetSize(rect.GetSize());
        // ASSERT_TRUE needs a function returning void, so a failed Create is reported here and the
        // widget is returned all the same.
        EXPECT_TRUE(widget->Create(*parent));
        return widget;
    }
    // The cast requires a widget that has been created and whose system handle is a CNSView.
    static const std::vector<Kit::SToolTip>& Tips(IWidget& widget)
    {
        return static_cast<Kit::CNSView*>(widget.GetSystemHandle())->GetToolTips();
    }
    CText text;
};

TEST_F(TooltipTest, TheRectangleFollowsTheWidgetsSizeAndMovesWithTheTooltip)
{
    auto first = MakeWidget(C2DRectangle(10, 10, 100, 20));
    auto second = MakeWidget(C2DRectangle(10, 100, 50, 50));
    CTooltipBase tooltip(&text);
    tooltip.SetShowTime(5);
    tooltip.SetDelay(5);
    tooltip.SetShowOnClick(true);
    EXPECT_TRUE(tooltip.Create(*first));
    ASSERT_EQ(1u, Tips(*first).size());
    EXPECT_EQ(100, Tips(*first)[0].Rect.size.width);
    EXPECT_EQ(20, Tips(*first)[0].Rect.size.height);
    EXPECT_EQ("tip", driver.ToolTipAt(host->window, 20, 15));
    // The changed event is not raised here, yet the new text shows, because the tooltip fetches
    // its text on each request.
    text.text = "new";
    EXPECT_EQ("new", driver.ToolTipAt(host->window, 20, 15));

    // Resizing replaces the registered rectangle: there is still one entry, now 200 wide.
    first->SetSize(C2DSize(200, 20));
    ASSERT_EQ(1u, Tips(*first).size());
    EXPECT_EQ(200, Tips(*first)[0].Rect.size.width);

    // Creating the tooltip on another widget moves it, so the first view loses its rectangle.
    EXPECT_TRUE(tooltip.Create(*second));
    EXPECT_TRUE(Tips(*first).empty());
    EXPECT_EQ(1u, Tips(*second).size());
}

TEST_F(TooltipTest, AWidgetDeletedFirstLeavesNothingBehind)
{
    auto widget = MakeWidget(C2DRectangle(10, 10, 100, 20));
    CTooltipBase tooltip(&text);
    tooltip.Create(*widget);
    Kit::id view = static_cast<Kit::id>(widget->GetSystemHandle());
    // This extra reference keeps the view alive after its widget is gone, so its tooltip list can
    // still be read.
    Kit::Retain(view);
    widget.reset();
    // A tooltip without a registered rectangle has the tag -1.
    EXPECT_EQ(-1, tooltip.GetTag());
    EXPECT_TRUE(static_cast<Kit::CNSView*>(view)->GetToolTips().empty());
    Kit::Release(view);
}

TEST_F(TooltipTest, AStaleRequestAnswersNil)
{
    auto widget = MakeWidget(C2DRectangle(10, 10, 100, 20));
    Kit::id owner = nullptr;
    {
        CTooltipBase tooltip(&text);
        tooltip.Create(*widget);
        owner = tooltip.GetOwnerObject();
        // The retained owner outlives the tooltip, so the message sent below reaches a live object
        // that has no tooltip left to ask.
        Kit::Retain(owner);
    }
    EXPECT_TRUE(Tips(*widget).empty());
    Kit::id answer = Kit::SendObjectObjectIntPointPointer(
        owner, Kit::RegisterSelector("view:stringForToolTip:point:userData:"),
        static_cast<Kit::id>(widget->GetSystemHandle()), 0, Kit::NSMakePoint(5, 5), nullptr);
    EXPECT_EQ(nullptr, answer);
    Kit::Release(owner);
}

TEST_F(TooltipTest, ALightWidgetGetsItsVisibleRectangle)
{
    auto hostWidget = MakeWidget(C2DRectangle(0, 0, 100, 100));
    GUITest::CRecordingInputManager input;
    GUITest::CTestLightWidget root(0, 0, 100, 100);
    // The child spans x 80 to 120 in a root that is 100 wide, so 20 of its 40 columns are visible,
    // while its height of 20 fits whole.
    GUITest::CTestLightWidget* child = new GUITest::CTestLightWidget(80, 10, 40, 20);
    root.InsertChild(child, 1);
    CTooltipBase tooltip(&text);
    EXPECT_FALSE(tooltip.Create(*child)) << "no host yet";
    root.SetHost(hostWidget.get(), &input);
    EXPECT_TRUE(tooltip.Create(*child));
    ASSERT_EQ(1u, Tips(*hostWidget).size());
    EXPECT_EQ(20, Tips(*hostWidget)[0].Rect.size.width);
    EXPECT_EQ(20, Tips(*hostWidget)[0].Rect.size.height);
    EXPECT_EQ("tip", driver.ToolTipAt(host->window, 85, 15));
    // The point still lies in the registered rectangle, but a failed hit test on the child
    // suppresses the text.
    child->graphics.hit = false;
    EXPECT_EQ("", driver.ToolTipAt(host->window, 85, 15));
    root.SetHost(nullptr, nullptr);
}

TEST_F(TooltipTest, AWindowWithoutContentGetsNoTooltip)
{
    GUITest::CTestWindow window;
    CTooltipBase tooltip(&text);
    EXPECT_FALSE(tooltip.Create(static_cast<IWindow&>(window)));
}

} // namespace
