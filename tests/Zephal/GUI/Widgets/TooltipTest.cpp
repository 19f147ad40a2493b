/*
 * Checks the tooltip that holds its own text: it must keep a copy of what SetText receives, raise
 * a change event, and remove its rectangle when it is deleted before its widget. The fixture
 * creates one 100 by 20 widget at (10, 10), and the tests ask the driver for the text at (20, 15),
 * a point inside it.
 */
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/Widgets/Tooltip.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using namespace Zephal::GUI::Widgets;
using Core::C2DRectangle;
using Core::C2DSize;

class CPlainWidget : public CWidget
{
public:
    bool CreateSystemObject(IWidget& parent) override { return CreateNSViewInParent(parent); }
};

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

class TextTooltipTest : public GUITest::CKitHostTest
{
protected:
    TextTooltipTest() : CKitHostTest(C2DSize(200, 100)) {}
    void SetUp() override
    {
        CKitHostTest::SetUp();
        widget.reset(new CPlainWidget);
        widget->SetPosition(Core::C2DPoint(10, 10));
        widget->SetSize(C2DSize(100, 20));
        ASSERT_TRUE(widget->Create(*parent));
    }
    void TearDown() override
    {
        // The widget is a child of the fixture's parent, so it goes before the base class tears
        // down; as a plain member it would otherwise live on until the fixture's destructor.
        widget.reset();
        CKitHostTest::TearDown();
    }
    std::unique_ptr<CPlainWidget> widget;
};

TEST_F(TextTooltipTest, ShowsAnEmptyTextUntilSetThenTheWholeTextOfACopyFreedAtOnce)
{
    CTooltip tooltip(true);
    ASSERT_TRUE(tooltip.Create(*widget));
    EXPECT_STREQ("", tooltip.GetText());
    EXPECT_EQ("", driver.ToolTipAt(host->window, 20, 15));

    CCounter counter;
    tooltip.GetHeld().GetValueChangedEvent().AddListener(counter);

    char* shortText = strdup("short");
    tooltip.SetText(shortText);
    free(shortText);
    EXPECT_EQ("short", driver.ToolTipAt(host->window, 20, 15));

    // Longer than anything before, and gone right after the call.
    const std::string longText(300, 'x');
    char* copy = strdup((longText + " end").c_str());
    tooltip.SetText(copy);
    // Overwriting the buffer before freeing it exposes a tooltip that kept the pointer: it would
    // show '#' characters instead of the 304 characters expected.
    std::memset(copy, '#', std::strlen(copy));
    free(copy);
    EXPECT_EQ(longText + " end", driver.ToolTipAt(host->window, 20, 15));
    // One event for each of the two SetText calls so far.
    EXPECT_EQ(2, counter.count);

    tooltip.SetText(nullptr);
    EXPECT_EQ("", driver.ToolTipAt(host->window, 20, 15));
    // The counter is declared after the tooltip and so is destroyed first; left registered, it
    // would be a dangling listener.
    tooltip.GetHeld().GetValueChangedEvent().RemoveListener(&counter);
}

TEST_F(TextTooltipTest, ATooltipDeletedBeforeItsWidgetTakesItsRectangleAway)
{
    auto tooltip = std::make_unique<CTooltip>();
    tooltip->SetText("tip");
    ASSERT_TRUE(tooltip->Create(*widget));
    EXPECT_EQ("tip", driver.ToolTipAt(host->window, 20, 15));
    // The widget still belongs to the fixture, so its view can be asked afterwards.
    tooltip.reset();
    auto* view = static_cast<Kit::CNSView*>(widget->GetSystemHandle());
    EXPECT_TRUE(view->GetToolTips().empty());
}

} // namespace
