// Native edit boxes, the parameter check box and list, and the value tooltips, each in a Kit
// window worked through the Kit driver.
#include "ParamRecorder.h"

#include "Zephal/GUI/KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSTextField.h"
#include "Zephal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTooltip.h"
#include "Zephal/DataModel/GUIWidgets/GUISysStringEditBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysStringTooltip.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::DataModel::GUIWidgets;
using Core::C2DPoint;
using Core::C2DSize;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using GUIWidgetsTest::CParamRecorder;

// A real record whose own converter prints one decimal, with a unit.
CParamInfo OneDecimal(float min, float max, const char* name, const char* unit)
{
    // The converter's pattern holds only the value. The unit comes from the info and is added
    // behind it, so 50 shows as "50.0 Hz".
    return CParamInfo(IConstParamInfo::kReal, min, max, 0, name, unit, "",
                      new DataModel::Objects::CParamValueToText("%.1f", false, "{value}"), true);
}

class CCounter
{
public:
    void Count() { ++count; }
    int count = 0;
};

// A plain view to hang tooltips on.
class CPlainView : public GUI::CWidget
{
public:
    // Makes a bare native view with no text of its own, so what the driver reads over it comes
    // from the tooltip under test.
    bool CreateSystemObject(GUI::IWidget& parent) override { return CreateNSViewInParent(parent); }
};

// Puts one widget at a time in a 300 x 200 window, next to a second edit box that serves only to
// take the focus. Tests set up param first, then place the widget, then work it with driver clicks
// in window coordinates. Widgets local to a test are gone before TearDown closes the window.
class SysParamWidgetsTest : public GUITest::CKitHostTest
{
protected:
    SysParamWidgetsTest() : CKitHostTest(C2DSize(300, 200)) {}
    void SetUp() override
    {
        // The base goes first because the parent that Create needs below comes from it.
        CKitHostTest::SetUp();
        // A field that takes the focus away from the box under test.
        other.reset(new GUI::Widgets::CTextEditBoxBase(&otherText));
        // The clicks at (20, 160) in EditAt and LeaveEdit rely on this position; move them
        // together.
        other->SetPosition(C2DPoint(10, 150));
        ASSERT_TRUE(other->Create(*parent));
    }
    void TearDown() override
    {
        // The box lives in the base's window, so it goes before the base tears that down.
        other.reset();
        CKitHostTest::TearDown();
    }

    // Creates the native side of the widget in the window; ownership stays with the caller. The
    // check is an EXPECT because an ASSERT returns without a value and cannot be used in a
    // function that returns one.
    template <class W> W* Place(W* widget, int x, int y)
    {
        widget->SetPosition(C2DPoint(x, y));
        EXPECT_TRUE(widget->Create(*parent));
        return widget;
    }
    // Reaches the native field behind a box, so that tests compare what is displayed and not what
    // the widget believes. The box must already be created; the cast gives null for a handle that
    // is no text field.
    static Kit::CNSTextField* Field(GUI::IWidget& box)
    {
        return dynamic_cast<Kit::CNSTextField*>(
            Kit::AsKitObject(static_cast<Kit::id>(box.GetSystemHandle())));
    }
    // Sends one key press and release per char, so the text has to be plain ASCII. A box that
    // changes on typing sees every prefix: "125" arrives as 1, 12, 125.
    void Type(const std::string& text)
    {
        for (char c : text)
        {
            driver.KeyDown(host->window, std::string(1, c));
            driver.KeyUp(host->window, std::string(1, c));
        }
    }
    void Return()
    {
        driver.KeyDown(host->window, "\r");
        driver.KeyUp(host->window, "\r");
    }
    // Starts an edit of the box at (x, y) with its whole text selected.
    void EditAt(GUI::Widgets::CTextEditBoxBase& box, int x, int y)
    {
        // Ends any edit still open, so that the next click starts a new one even if the box
        // already had the focus.
        driver.Click(host->window, 20, 160); // the other field first
        driver.Click(host->window, x, y);
        // With everything selected the first key replaces the old text: typing 250 over "50.0 Hz"
        // leaves "250" and not a mixture.
        box.SelectAll();
    }
    // Moves the focus to the other field, which is what ends the edit and closes its gesture.
    void LeaveEdit() { driver.Click(host->window, 20, 160); }

    CCaptureParam param;
    CCaptureString otherText;
    std::unique_ptr<GUI::Widgets::CTextEditBoxBase> other;
};

// --- Parameter edit box -----------------------------------------------------------------------

TEST_F(SysParamWidgetsTest, ParamEditBoxWritesTheLeadingNumberClampedWhenTheEditEnds)
{
    param.GetInfo() = OneDecimal(0, 100, "Level", "Hz");
    param.SetValue(50.0f);
    CGUISysParamTextEditBox box(param);
    // By default the box writes only when the edit ends, which the loop below depends on.
    EXPECT_FALSE(box.GetChangeOnType());
    Place(&box, 10, 10);
    EXPECT_EQ("50.0 Hz", Field(box)->GetStringValueText());

    struct SCase
    {
        const char* typed;
        float expected;
    };
    // The starting value of 50 tells the outcomes apart: 0 or 100 means a number was read and
    // clamped, 50 means the text was refused. "1e400" is too large for a float but is still a
    // number, so it clamps to 100. The parameter's own unit may follow the number, as in "3 Hz",
    // but another one, as in "3 kHz", makes the whole text invalid.
    const SCase cases[] = {
        {"250", 100.0f},
        {"1e2", 100.0f},
        {" 5", 5.0f},
        {"1e400", 100.0f},
        {"-7", 0.0f},
        {"3 Hz", 3.0f},
        {"abc", 50.0f},
        {"3 kHz", 50.0f},
        // A number is decimal, as a host's text is read: the words are no numbers.
        {"inf", 50.0f},
        {"nan", 50.0f},
        {"-inf", 50.0f},
    };
    for (const SCase& c : cases)
    {
        // Each case starts from 50 again, or a refused text would show the result of the case
        // before it.
        param.SetValue(50.0f);
        EditAt(box, 20, 20);
        Type(c.typed);
        EXPECT_EQ(50.0f, param.GetValue()) << c.typed << ": nothing before the edit ends";
        LeaveEdit();
        EXPECT_EQ(c.expected, param.GetValue()) << c.typed;
        // The field shows the value the parameter really took.
        EXPECT_EQ(box.GetControl().GetValue(), Field(box)->GetStringValueText()) << c.typed;
    }
    // After all those edits the field must still follow a value set from outside.
    param.SetValue(100.0f);
    EXPECT_EQ("100.0 Hz", Field(box)->GetStringValueText());
}

TEST_F(SysParamWidgetsTest, ParamEditBoxLeavesTheParameterAloneForAnEmptyText)
{
    param.GetInfo() = OneDecimal(0, 100, "Level", "Hz");
    param.SetValue(42.0f);
    CGUISysParamTextEditBox box(param);
    Place(&box, 10, 10);
    // Attached after the value is set, so the log holds only what the edit does.
    CParamRecorder recorder(param);
    EditAt(box, 20, 20);
    Type("\x7F"); // deletes the selected text
    EXPECT_EQ("", Field(box)->GetStringValueText());
    LeaveEdit();
    EXPECT_EQ(42.0f, param.GetValue());
    // The edit still opens and closes its gesture, but no value is set between the two. The field
    // then goes back to the text of the unchanged value.
    EXPECT_EQ("B E", recorder.Text());
    EXPECT_EQ("42.0 Hz", Field(box)->GetStringValueText());
}

TEST_F(SysParamWidgetsTest, ParamEditBoxWithChangeOnTypeSetsAtEveryKeystroke)
{
    // The maximum of 1000 keeps 125 and its prefixes clear of clamping, so the log shows the
    // numbers as typed.
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1000, 0, "Level", "Hz", "");
    param.SetValue(500.0f);
    CGUISysParamTextEditBox box(param);
    box.SetChangeOnType(true);
    Place(&box, 10, 10);
    CParamRecorder recorder(param);
    EditAt(box, 20, 20);
    Type("125");
    // The gesture stays open between keystrokes; the E comes only when the focus leaves, so the
    // whole edit is one gesture.
    EXPECT_EQ("B 1 12 125", recorder.Text());
    LeaveEdit();
    EXPECT_EQ("B 1 12 125 E", recorder.Text());
}

TEST_F(SysParamWidgetsTest, WholeNumberParametersShowNoDecimals)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kInteger, 0, 10, 0, "Steps", "", "");
    param.SetValue(3.0f);
    CGUISysParamTextEditBox box(param);
    Place(&box, 10, 10);
    // Only the first digit and the absence of a decimal point are checked; what follows the number
    // is left open.
    EXPECT_EQ("3", Field(box)->GetStringValueText().substr(0, 1));
    EXPECT_EQ(std::string::npos, Field(box)->GetStringValueText().find('.'));
}

// --- String edit box --------------------------------------------------------------------------

TEST_F(SysParamWidgetsTest, StringEditBoxWritesEveryKeystrokeAndOtherViewersFollow)
{
    CCaptureString text;
    text.SetValue("old");
    CGUISysStringEditBox box(text);
    EXPECT_TRUE(box.GetChangeOnType());
    Place(&box, 10, 10);
    // A second viewer on the same string stands for any other display of it and must follow each
    // keystroke, not just the end of the edit.
    CGUIStringViewer viewer(text, true);
    EXPECT_EQ("old", Field(box)->GetStringValueText());
    EditAt(box, 20, 20);
    Type("n");
    EXPECT_STREQ("n", text.GetValue());
    EXPECT_STREQ("n", viewer.GetStringViewer().GetValue());
    Type("e");
    EXPECT_STREQ("ne", text.GetValue());
    EXPECT_STREQ("ne", viewer.GetStringViewer().GetValue());
    // The string is held captured from typing until the focus leaves, the counterpart of a
    // parameter's open gesture.
    EXPECT_TRUE(text.IsCaptured());
    LeaveEdit();
    EXPECT_FALSE(text.IsCaptured());
    // Set only after the edit is over, so this covers an outside change reaching an idle field.
    text.SetValue("elsewhere");
    EXPECT_EQ("elsewhere", Field(box)->GetStringValueText());
}

// --- Check box --------------------------------------------------------------------------------

TEST_F(SysParamWidgetsTest, CheckBoxShowsAboveOneHalfAndAClickIsOneGesture)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kBoolean, 0, 1, 0, "Use global skin", "", "");
    param.SetValue(1.0f);
    CGUISysParamCheckBox box(param);
    Place(&box, 10, 10);
    EXPECT_TRUE(box.IsChecked());

    // The recorder comes after the box is created, so the log proves that one click gives one
    // begin, one value and one end.
    CParamRecorder recorder(param);
    driver.Click(host->window, 15, 15);
    EXPECT_FALSE(box.IsChecked());
    EXPECT_EQ(0.0f, param.GetValue());
    EXPECT_EQ("B 0 E", recorder.Text());

    // A preset or automation shows at once.
    param.SetValue(1.0f);
    EXPECT_TRUE(box.IsChecked());
    param.SetValue(0.0f);
    EXPECT_FALSE(box.IsChecked());
}

// The box reads on/off as every parameter is read: from the middle of the range up is on
// (halfway too), wherever the range lies, and a click turns a two-state parameter to the end
// the box then shows.
TEST_F(SysParamWidgetsTest, CheckBoxReadsOnFromTheMiddleOfTheRange)
{
    // The middle is that of the range and not a fixed 0.5: for 10..20 it is 15, so 10 reads off
    // although it is far above one half, and for -1..1 it is 0. The pair 0.5 and 0.4999 pins down
    // that the middle itself counts as on.
    struct
    {
        int type;
        float min, max, value;
        bool checked;
    } const cases[] = {
        {IConstParamInfo::kReal, 0, 1, 0.75f, true},
        {IConstParamInfo::kReal, 0, 1, 0.5f, true},
        {IConstParamInfo::kReal, 0, 1, 0.4999f, false},
        {IConstParamInfo::kBoolean, -1, 1, 1, true},
        {IConstParamInfo::kBoolean, -1, 1, -1, false},
        {IConstParamInfo::kBoolean, 10, 20, 10, false},
        {IConstParamInfo::kBoolean, 10, 20, 20, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.min) + ".." +
                     std::to_string(c.max) + " " + std::to_string(c.value));
        param.GetInfo() = CParamInfo(c.type, c.min, c.max, c.min, "Flag", "", "");
        param.SetValue(c.value);
        // Lives for one round only, so the next case finds the same place in the window free and
        // its click reaches the new box.
        CGUISysParamCheckBox box(param);
        Place(&box, 10, 10);
        EXPECT_EQ(c.checked, box.IsChecked());
        // Clicking twice returns to the starting value only if that value is one of the two ends,
        // which the real cases are not.
        if (c.type != IConstParamInfo::kBoolean)
            continue;
        driver.Click(host->window, 15, 15);
        EXPECT_EQ(!c.checked, box.IsChecked());
        // The click writes the opposite end of the range: a checked box over -1..1 goes to -1, an
        // unchecked one over 10..20 to 20.
        EXPECT_EQ(c.checked ? c.min : c.max, param.GetValue());
        driver.Click(host->window, 15, 15);
        EXPECT_EQ(c.checked, box.IsChecked());
        EXPECT_EQ(c.value, param.GetValue());
    }
}

// --- Drop-down list ---------------------------------------------------------------------------

class SysParamListTest : public SysParamWidgetsTest
{
protected:
    // Makes a list on param with the given number of items, replacing an earlier one. Set the
    // parameter's info before the call, since the item shown depends on its range.
    CGUISysParamDropDownList* MakeList(int items)
    {
        list.reset(new CGUISysParamDropDownList(param));
        Place(list.get(), 10, 10);
        for (int i = 0; i < items; ++i)
            list->AddItem(("curve " + std::to_string(i)).c_str());
        // The selected item is worked out from the value and the number of items, so the list is
        // refreshed once the last item is in.
        list->Invalidate();
        return list.get();
    }
    void Pick(int index)
    {
        // The menu's answer has to be set up before the click that opens the menu.
        driver.ScriptMenu(index);
        driver.Click(host->window, 20, 20);
    }
    void TearDown() override
    {
        // The list is a child of the window, so it goes before the base class takes the window
        // down.
        list.reset();
        SysParamWidgetsTest::TearDown();
    }
    std::unique_ptr<CGUISysParamDropDownList> list;
};

TEST_F(SysParamListTest, SelectsTheNearestItemAndAPickIsOneGesture)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "Curve", "", "");
    param.SetValue(0.5f);
    // Thirteen items spread evenly over the range, item i at i / 12, so 0.5 selects item 6 and
    // picking item 12 writes 1.
    MakeList(13);
    EXPECT_EQ(6, list->GetSelectedItem());

    CParamRecorder recorder(param);
    Pick(12);
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ("B 1 E", recorder.Text());
    EXPECT_EQ(12, list->GetSelectedItem());

    // A preset or automation shows at once.
    param.SetValue(0.0f);
    EXPECT_EQ(0, list->GetSelectedItem());
    // 0.96 x 12 = 11.52, and the nearest item is 12: the position is rounded, not cut off.
    param.SetValue(0.96f);
    EXPECT_EQ(12, list->GetSelectedItem());
}

TEST_F(SysParamListTest, FewerPositionsThanItemsLandOnTheNearestPositionAndShowIt)
{
    // Three positions (0, 0.5, 1) under thirteen items.
    param.GetInfo() = CParamInfo(IConstParamInfo::kInteger, 0, 2, 0, "Curve", "", "");
    param.SetValue(0.0f);
    MakeList(13);
    EXPECT_EQ(0, list->GetSelectedItem());
    // Item 4 stands at 4/12 of 0..2, which is 0.67 and rounds to 1. The value 1 lies at the middle
    // of the range, so the list moves on from the picked item 4 to item 6.
    Pick(4); // position 1/3: value 1
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ(6, list->GetSelectedItem());
    // A pick that lands on the position the parameter already has changes nothing, and the
    // list shows that position's item again.
    CParamRecorder recorder(param);
    // 5/12 of 0..2 is 0.83, which again rounds to 1. No value is set, hence "B E", so the list has
    // to put its selection back without a change of value to prompt it.
    Pick(5);
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ(6, list->GetSelectedItem());
    EXPECT_EQ("B E", recorder.Text());
}

TEST_F(SysParamListTest, ASingleItemStandsForTheWholeRange)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "Curve", "", "");
    param.SetValue(0.0f);
    MakeList(1);
    // With one item the spacing i / (count - 1) does not exist; picking it writes the upper end of
    // the range.
    Pick(0);
    EXPECT_EQ(1.0f, param.GetValue());
    EXPECT_EQ(0, list->GetSelectedItem());
}

TEST_F(SysParamListTest, AListFilledLaterShowsTheValueOnItsNextRefresh)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0, "Curve", "", "");
    // An empty list has no item to select and reports -1, whatever the value.
    MakeList(0);
    param.SetValue(0.7f);
    EXPECT_EQ(-1, list->GetSelectedItem());
    for (int i = 0; i < 11; ++i)
        list->AddItem(("curve " + std::to_string(i)).c_str());
    // Eleven items lie 0.1 apart, so this refresh turns the 0.7 set earlier into item 7.
    list->Invalidate();
    EXPECT_EQ(7, list->GetSelectedItem());
    // No explicit refresh this time: once the items are there, a change of the value is enough to
    // move the selection.
    param.SetValue(0.2f);
    EXPECT_EQ(2, list->GetSelectedItem());
}

// --- Tooltips ---------------------------------------------------------------------------------

TEST_F(SysParamWidgetsTest, ParamTooltipShowsTheValueOfTheMomentInEitherStyle)
{
    param.GetInfo() = OneDecimal(0, 1000, "Frequency", "Hz");
    param.SetValue(440.0f);
    CPlainView view;
    // The views need a size, as the driver asks for the tooltip at points inside them: (20, 15) is
    // in the first and (20, 55) in the second.
    view.SetSize(C2DSize(100, 20));
    Place(&view, 10, 10);
    CPlainView balloonView;
    balloonView.SetSize(C2DSize(100, 20));
    Place(&balloonView, 10, 50);
    {
        // The inner block destroys both tooltips while their views live on, so the last check
        // shows that a tooltip takes its text away with it.
        CGUISysParamTooltip tooltip(param, false);
        CGUISysParamTooltip balloon(param, true);
        ASSERT_TRUE(tooltip.Create(view));
        ASSERT_TRUE(balloon.Create(balloonView));
        EXPECT_EQ("440.0 Hz", driver.ToolTipAt(host->window, 20, 15));
        EXPECT_EQ("440.0 Hz", driver.ToolTipAt(host->window, 20, 55));
        // The same tooltips are asked again without being created anew, so the text has to be made
        // from the current value.
        param.SetValue(12.0f);
        EXPECT_EQ("12.0 Hz", driver.ToolTipAt(host->window, 20, 15));
        EXPECT_EQ("12.0 Hz", driver.ToolTipAt(host->window, 20, 55));
    }
    // The tooltips went first: nothing answers any more.
    EXPECT_EQ("", driver.ToolTipAt(host->window, 20, 15));
}

TEST_F(SysParamWidgetsTest, StringTooltipShowsTheTextOfTheMoment)
{
    CCaptureString text;
    // Declared before the tooltip because the tooltip ends the test connected to it and must be
    // destroyed first.
    CCaptureString second;
    CPlainView view;
    view.SetSize(C2DSize(100, 20));
    Place(&view, 10, 10);
    CGUISysStringTooltip tooltip(text, true);
    ASSERT_TRUE(tooltip.Create(view));
    EXPECT_EQ("", driver.ToolTipAt(host->window, 20, 15));
    text.SetValue("Peak hold");
    EXPECT_EQ("Peak hold", driver.ToolTipAt(host->window, 20, 15));
    second.SetValue("Average");
    // Connecting the viewer to another string is enough; the native tooltip stays in place and
    // shows the new source at the next request.
    tooltip.GetViewer().Connect(second);
    EXPECT_EQ("Average", driver.ToolTipAt(host->window, 20, 15));
}

} // namespace
