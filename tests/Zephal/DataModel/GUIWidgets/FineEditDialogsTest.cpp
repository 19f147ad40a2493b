// The parameter and string fine-edit panels and the text widgets that open them, in Kit windows
// worked through the Kit driver (typing, clicks, key-window changes).
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Zephal/GUI/KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzContext.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUIStringEditableViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUIStringViewer.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamFineEditDialog.h"
#include "Zephal/DataModel/GUIWidgets/GUISysStringFineEditDialog.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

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
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using GUIWidgetsTest::CParamRecorder;

// A null window gives null, so the tests can chain this onto a lookup that found no dialog. A
// dialog outlives its window: once the panel has closed, this returns null for it while the dialog
// object can still be asked for its edit box or its Escape flag.
Kit::CNSWindow* PanelOf(GUI::IWindow* window)
{
    return window ? GUI::OSXGUIUtils::AsNSWindow(static_cast<Kit::id>(window->GetSystemHandle()))
                  : nullptr;
}

// The cast gives null when the widget's system object is not a text field. The result belongs to
// the box and must not be kept past the panel's closing.
Kit::CNSTextField* FieldOf(GUI::IWidget& box)
{
    return dynamic_cast<Kit::CNSTextField*>(
        Kit::AsKitObject(static_cast<Kit::id>(box.GetSystemHandle())));
}

// A Kit window hosting light widgets through an adapter, and the driver.
class CDialogTest : public GUITest::CKitHostTest
{
protected:
    CDialogTest() : CKitHostTest(C2DSize(300, 200)) {}
    void TearDown() override
    {
        // The adapter deletes its widget, and with it a panel that the widget's own controller
        // opened. This may leave closes in the run loop, so it has to come before the pump, and
        // both come before the base fixture takes the host down.
        adapter.reset();
        // Closes posted to panels that are gone meanwhile still sit in the run loop.
        driver.PumpUntilIdle();
        CKitHostTest::TearDown();
    }
    // Hosts the widget (deleted with the adapter) at (10, 10) of the window, 80 x 20.
    template <class W> W* Host(W* widget)
    {
        widget->SetSize(C2DSize(80, 20));
        adapter.reset(new GUI::CLightWidgetAdapter(widget, 1));
        // With the widget at (10, 10), a click at (30, 15) in the host window lands at (20, 5) in
        // the widget. The tests that check where a panel opens rely on this offset.
        adapter->SetPosition(C2DPoint(10, 10));
        // An EXPECT and not an ASSERT, because a fatal gtest assertion can't be used in a function
        // that returns a value.
        EXPECT_TRUE(adapter->Create(*parent));
        return widget;
    }
    // Sends one key down and up for each byte, so the text has to be plain ASCII. The same window
    // pointer serves the whole string, so no key in it may close the panel.
    void Type(Kit::CNSWindow* window, const std::string& text)
    {
        for (char c : text)
        {
            driver.KeyDown(window, std::string(1, c));
            driver.KeyUp(window, std::string(1, c));
        }
    }
    // Both halves of the key go to the pointer the caller passed, even when the panel reacts in
    // between. A key whose down already destroys the window, as Escape's does, must be sent with
    // KeyDown alone.
    void Press(Kit::CNSWindow* window, const char* key)
    {
        driver.KeyDown(window, key);
        driver.KeyUp(window, key);
    }

    // Windows on screen other than the host's.
    int PanelCount() const
    {
        const std::vector<Kit::CNSWindow*> windows = Kit::CNSWindow::GetOrderedWindows();
        return static_cast<int>(std::count_if(windows.begin(), windows.end(),
                                              [this](Kit::CNSWindow* w)
                                              { return w != host->window; }));
    }

    std::unique_ptr<GUI::CLightWidgetAdapter> adapter;
};

// --- Parameter panel --------------------------------------------------------------------------

class ParamFineEditTest : public CDialogTest
{
protected:
    // The factory has to be in place before a panel is opened, since Open goes through
    // CreateParamFineEditDialog. The value 440 lies inside the range 0 to 1000, and several tests
    // compare against it to show that nothing was written.
    void SetUp() override
    {
        CDialogTest::SetUp();
        CGUISysParamFineEditDialog::InstallFactory();
        param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1000, 0, "Frequency", "Hz", "");
        param.SetValue(440.0f);
        widget = Host(new CGUIParamTextControl(param, false));
    }
    // The opener goes first, so that an open panel closes while the widget's control and the
    // parameter it edits still exist. The factory is global state and is cleared so that it
    // doesn't carry over into other tests. The base teardown then deletes the widget.
    void TearDown() override
    {
        m_Opener.reset();
        SetParamFineEditDialogFactory(nullptr);
        CDialogTest::TearDown();
    }
    // Opens the panel as the widget's controllers do.
    CGUISysParamFineEditDialog* Open(C2DPoint point = C2DPoint(400, 300))
    {
        // The opener is made once and kept, so a second Open in the same test goes through the
        // same object and replaces its panel. A new opener each time would not exercise that
        // replacement.
        if (!m_Opener)
            m_Opener.reset(new CFineEditOpener);
        DataModel::Controls::IParamControl* control = &widget->GetControl();
        // The lambda holds a bare pointer to the widget's control, so the widget must be alive
        // whenever the opener runs it.
        m_Opener->Open(*widget, point, [control]() { return CreateParamFineEditDialog(*control); });
        return Dialog();
    }
    // Finds the panel opened through Open, and is null before the first one. A panel that a double
    // click opened belongs to the widget's controller and is found through WidgetsDialog instead.
    CGUISysParamFineEditDialog* Dialog()
    {
        return m_Opener ? dynamic_cast<CGUISysParamFineEditDialog*>(m_Opener->GetDialog())
                        : nullptr;
    }
    Kit::CNSWindow* Panel() { return PanelOf(Dialog()); }
    // A double click on the widget: its own controller opens the panel.
    void DoubleClickWidget()
    {
        // The last argument is the click count: 1 for the first click and 2 for the second, which
        // makes the pair a double click. The clicks also run button gestures on the parameter, so
        // a recorder attached earlier logs more than the panel's own gesture.
        driver.Click(host->window, 30, 15, 0, 0, 1);
        driver.Click(host->window, 30, 15, 0, 0, 2);
    }
    // Reads through the widget pointer, so it must not be called once the adapter has been reset.
    CGUISysParamFineEditDialog* WidgetsDialog()
    {
        return dynamic_cast<CGUISysParamFineEditDialog*>(widget->GetMouseControl().GetDialog());
    }

    CCaptureParam param;
    // Owned by the adapter; it dangles after adapter.reset().
    CGUIParamTextControl* widget = nullptr;
    std::unique_ptr<CFineEditOpener> m_Opener;
};

TEST_F(ParamFineEditTest, OpensTitledWithTheNumberSelectedAndTheUnitBesideIt)
{
    CGUISysParamFineEditDialog* dialog = Open();
    ASSERT_NE(nullptr, dialog);
    Kit::CNSWindow* panel = Panel();
    ASSERT_NE(nullptr, panel);
    EXPECT_STREQ("Frequency", dialog->GetTitle());
    Kit::CNSTextField* field = FieldOf(dialog->GetEditBox());
    ASSERT_NE(nullptr, field);
    EXPECT_EQ("440.000000", field->GetStringValueText());
    EXPECT_TRUE(field->IsEditing());
    EXPECT_EQ(0u, field->GetSelectionStart());
    // The text "440.000000" has ten characters, so a selection from 0 to 10 covers it whole and
    // the first typed key replaces it.
    EXPECT_EQ(10u, field->GetSelectionEnd());
    EXPECT_STREQ("Hz", dialog->GetUnitLabel().GetTextViewer().GetValue());
    EXPECT_TRUE(panel->IsKeyWindow());
    EXPECT_EQ(C2DPoint(400, 300), dialog->GetPosition());
    EXPECT_TRUE(param.IsCaptured()) << "the panel is one gesture";

    // The row: field (as wide as the range's widest number needs), 2 pixels, label; the window
    // takes its size.
    const int fieldWidth = std::max(75, dialog->GetEditBox().GetWidthToShow("1000.000000"));
    const C2DSize label = dialog->GetLabelHost().GetSize();
    EXPECT_LT(0, label.width);
    const C2DSize content = dialog->GetContent()->GetSize();
    EXPECT_EQ(fieldWidth + 2 + label.width, content.width);
    EXPECT_EQ(std::max(23, label.height), content.height);
    EXPECT_EQ(C2DSize(fieldWidth, 23), dialog->GetEditBox().GetSize());
    EXPECT_EQ(fieldWidth + 2, dialog->GetLabelHost().GetPosition().x);

    // The field's own focus gain at creation closes nothing.
    driver.PumpUntilIdle();
    // Runs whatever was posted while the panel opened. A close queued by mistake during creation
    // would take the panel away here.
    EXPECT_NE(nullptr, Panel());
}

// What the panel's field shows: its sideways scroll and, read back from the panel's pixels, the
// columns its text and caret ink (dark pixels inside its frame).
struct SFieldShown
{
    double scroll;
    int firstInk; // from the field's left edge, -1 for none
    int lastInk;
};

// Reads pixels back instead of trusting the field's state, because a field can hold the right text
// and still have it scrolled out of sight or cut off. Box coordinates are added to the pixel
// position, so the box must sit directly in the panel's content.
SFieldShown ShownIn(Kit::CKitDriver& driver, Kit::CNSWindow* panel,
                    DataModel::GUIWidgets::CGUISysParamTextEditBox& box)
{
    driver.PumpUntilIdle();
    SFieldShown shown{FieldOf(box)->GetScrollOffset(), -1, -1};
    const C2DPoint at = box.GetPosition();
    const C2DSize size = box.GetSize();
    // The loops leave out the outermost pixel on each side, where the frame is drawn. Columns run
    // from left to right, so the first hit fixes firstInk and each later one moves lastInk.
    for (int x = 1; x < size.width - 1; ++x)
        for (int y = 1; y < size.height - 1; ++y)
        {
            const uint32_t p = driver.PixelAt(panel, at.x + x, at.y + y);
            // A pixel counts as ink when all three colour channels are below 0x60. 0x404040
            // counts, while 0x0000FF doesn't, because one channel is at full strength. This keeps
            // coloured areas from being taken for text.
            if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60)
            {
                if (shown.firstInk < 0)
                    shown.firstInk = x;
                shown.lastInk = x;
            }
        }
    return shown;
}

TEST_F(ParamFineEditTest, TheNumberShowsWholeInABoxWideEnoughWithTheCaretInView)
{
    struct SCase
    {
        int type;
        float min, max, value;
        const char* shown; // the text it opens with
        const char* widest;
    };
    // The cases vary which end of the range is widest. For 20 to 120 it is the maximum, for -100
    // to 0 the minimum with its minus sign. The value -6 is narrower than its range's widest
    // number, so a box sized by the value alone would fail there. The integer case has no
    // decimals.
    const SCase cases[] = {
        {IConstParamInfo::kReal, 20, 120, 120, "120.000000", "120.000000"},
        {IConstParamInfo::kReal, -100, 0, -100, "-100.000000", "-100.000000"},
        {IConstParamInfo::kReal, -100, 0, -6, "-6.000000", "-100.000000"},
        {IConstParamInfo::kReal, 0, 1000000, 5, "5.000000", "1000000.000000"},
        {IConstParamInfo::kInteger, 0, 10, 3, "3", "10"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.shown);
        // The range is replaced before the panel is opened, because the box is measured for the
        // range the parameter has at that time.
        param.GetInfo() = CParamInfo(c.type, c.min, c.max, c.min, "Range", "dB", "");
        param.SetValue(c.value);
        CGUISysParamFineEditDialog* dialog = Open();
        ASSERT_NE(nullptr, Panel());
        CGUISysParamTextEditBox& box = dialog->GetEditBox();
        Kit::CNSTextField* field = FieldOf(box);
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(c.shown, field->GetStringValueText());
        const int width = std::max(75, box.GetWidthToShow(c.widest));
        EXPECT_EQ(width, box.GetSize().width) << "the box fits the range's widest number";
        EXPECT_LE(box.GetWidthToShow(c.shown), width);

        // Opened: the number selected whole and shown from its first digit.
        SFieldShown shown = ShownIn(driver, Panel(), box);
        EXPECT_EQ(0u, field->GetSelectionStart());
        EXPECT_EQ(std::string(c.shown).size(), field->GetSelectionEnd());
        EXPECT_EQ(0.0, shown.scroll);
        // The text from x 2: its first glyph inks within a few pixels, its last one ends before
        // the caret's column.
        const int end = 2 + box.GetWidthToShow(c.shown) - 5;
        EXPECT_LE(shown.firstInk, 7) << "the first character shows";
        EXPECT_LE(shown.lastInk, end) << "the last one too";
        // A field without ink reports -1, which both upper bounds above accept. This lower bound
        // is the check that requires the last character to be drawn.
        EXPECT_GE(shown.lastInk, end - 3);

        // "50" typed over it: both digits, the caret after them.
        Type(Panel(), "50");
        EXPECT_EQ("50", field->GetStringValueText());
        shown = ShownIn(driver, Panel(), box);
        EXPECT_EQ(0.0, shown.scroll);
        EXPECT_LE(shown.firstInk, 5) << "the 5 shows";
        // The caret is now the rightmost ink, because the typed text leaves no selection. If "50"
        // needs 20 pixels, the caret is expected at column 16, give or take one.
        EXPECT_NEAR(2 + box.GetWidthToShow("50") - 6, shown.lastInk, 1) << "the caret shows";

        // Command+A (Ctrl+A on a Linux keyboard) selects it all again; the next key replaces it.
        driver.KeyDown(Panel(), "a", Kit::kNSCommandKeyMask, 0, "a");
        driver.KeyUp(Panel(), "a", Kit::kNSCommandKeyMask, 0, "a");
        EXPECT_EQ(0u, field->GetSelectionStart());
        EXPECT_EQ(2u, field->GetSelectionEnd());
        Type(Panel(), "7");
        EXPECT_EQ("7", field->GetStringValueText());
        driver.KeyDown(Panel(), "\x1b");
        EXPECT_EQ(nullptr, Panel());
        // Let go, or the next press of it would be one of its repeats.
        driver.KeyUp(host->window, "\x1b");
        // The "50" and the "7" typed above were in the field when Escape came, so a parameter
        // still at the case's value shows that typing alone writes nothing.
        EXPECT_EQ(c.value, param.GetValue()) << "Escape wrote nothing";
        driver.PumpUntilIdle();
    }
}

// In the recorder's text B is the start of a gesture, E its end, and a number a written value.
// Each case must give one B and one E with at most one write between them.
TEST_F(ParamFineEditTest, ReturnWritesTheTypedNumberAndClosesInOneGesture)
{
    struct SCase
    {
        const char* typed;
        float expected;
        const char* log;
    };
    // "5000" exceeds the maximum and is logged once as 1000, so the unclamped number never reaches
    // the parameter. "3 Hz" uses the leading number and ignores the rest. "abc" has no number, so
    // the gesture ends without a write and 440 stays.
    const SCase cases[] = {
        {"12.5", 12.5f, "B 12.5 E"},
        {"5000", 1000.0f, "B 1000 E"}, // clamped
        {"3 Hz", 3.0f, "B 3 E"},
        {"abc", 440.0f, "B E"},
    };
    for (const SCase& c : cases)
    {
        // Set before the recorder is attached, so that going back to 440 doesn't show up in the
        // log.
        param.SetValue(440.0f);
        CParamRecorder recorder(param);
        CGUISysParamFineEditDialog* dialog = Open();
        ASSERT_NE(nullptr, Panel());
        Type(Panel(), c.typed);
        Press(Panel(), "\r");
        EXPECT_EQ(nullptr, Panel()) << c.typed << ": Return closes";
        EXPECT_EQ(c.expected, param.GetValue()) << c.typed;
        EXPECT_EQ(c.log, recorder.Text()) << c.typed;
        // The field showed the value the parameter took.
        EXPECT_EQ(CParamRecorder::Format(c.expected),
                  CParamRecorder::Format(std::stof(dialog->GetEditBox().GetControl().GetValue())))
            << c.typed;
        // Whatever the closing left in the run loop gets its turn here; it must not write again or
        // end the gesture a second time.
        driver.PumpUntilIdle();
        EXPECT_EQ(c.log, recorder.Text()) << c.typed << ": nothing later";
        EXPECT_FALSE(param.IsCaptured());
    }
}

TEST_F(ParamFineEditTest, WholeNumberParametersShowNoDecimals)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kInteger, 0, 10, 0, "Steps", "", "");
    param.SetValue(3.0f);
    CGUISysParamFineEditDialog* dialog = Open();
    ASSERT_NE(nullptr, Panel());
    // The parameter's type decides the format: the same value 3 would read "3.000000" for a real
    // parameter.
    EXPECT_EQ("3", FieldOf(dialog->GetEditBox())->GetStringValueText());
}

TEST_F(ParamFineEditTest, EscapeClosesWithoutWritingAndEndsTheGestureOnce)
{
    CParamRecorder recorder(param);
    CGUISysParamFineEditDialog* dialog = Open();
    ASSERT_NE(nullptr, Panel());
    Type(Panel(), "12.5");
    // Only the key's down is sent, because the panel no longer exists when the key would come up.
    driver.KeyDown(Panel(), "\x1b");
    EXPECT_EQ(nullptr, Panel());
    EXPECT_TRUE(dialog->WasEscapeClosed());
    EXPECT_EQ(440.0f, param.GetValue());
    EXPECT_EQ("B E", recorder.Text());
    driver.PumpUntilIdle();
    EXPECT_EQ("B E", recorder.Text());
    EXPECT_FALSE(param.IsCaptured());
}

TEST_F(ParamFineEditTest, AnotherKeyWindowClosesThePanelOnceThePostedCloseRuns)
{
    CParamRecorder recorder(param);
    Open();
    ASSERT_NE(nullptr, Panel());
    // Making the host key takes that status from the panel, which answers by posting its close.
    // Until the run loop is pumped the panel has to stay, so the two checks around the pump pin
    // down both halves.
    host->window->MakeKeyWindow();
    EXPECT_NE(nullptr, Panel()) << "closed after the key-window change, not inside it";
    driver.PumpUntilIdle();
    EXPECT_EQ(nullptr, Panel());
    EXPECT_EQ("B E", recorder.Text());
}

TEST_F(ParamFineEditTest, TheFieldLosingTheFocusWritesAndCloses)
{
    CParamRecorder recorder(param);
    Open();
    ASSERT_NE(nullptr, Panel());
    Type(Panel(), "7");
    // The window takes the first responder from the field; it is held meanwhile, as the
    // platform's event dispatch holds it.
    Kit::CNSWindow* panel = Panel();
    // Losing the focus writes and closes at once, with no pump in between, so the window may be
    // released while MakeFirstResponder is still running on it. The extra reference keeps it alive
    // until that call has returned.
    Kit::Retain(panel);
    panel->MakeFirstResponder(nullptr);
    Kit::Release(panel);
    EXPECT_EQ(nullptr, Panel());
    EXPECT_EQ("B 7 E", recorder.Text());
}

TEST_F(ParamFineEditTest, ASecondOpenDeletesTheFirstPanel)
{
    CParamRecorder recorder(param);
    Open(C2DPoint(400, 300));
    Kit::CNSWindow* first = Panel();
    ASSERT_NE(nullptr, first);
    Open(C2DPoint(420, 320));
    ASSERT_NE(nullptr, Panel());
    EXPECT_NE(first, Panel());
    EXPECT_EQ(C2DPoint(420, 320), Dialog()->GetPosition());
    // The first panel's gesture ends before the second one's begins, so the two never nest on the
    // parameter. The last B stays open because the second panel is still up.
    EXPECT_EQ("B E B", recorder.Text());
    // A close posted for the first panel must not reach the second one.
    driver.PumpUntilIdle();
    EXPECT_NE(nullptr, Panel());
    EXPECT_EQ(1, PanelCount());
}

TEST_F(ParamFineEditTest, DeletingTheOpeningWidgetWithACloseQueuedEndsTheGestureOnce)
{
    CParamRecorder recorder(param);
    // Opened by a double click and not through Open, because the panel has to belong to the
    // widget's controller for the widget's deletion to take it along.
    DoubleClickWidget();
    ASSERT_NE(nullptr, PanelOf(WidgetsDialog()));
    // The double click's own button gestures are over; the typing is the panel's edit.
    recorder.Clear();
    Type(PanelOf(WidgetsDialog()), "5");
    host->window->MakeKeyWindow(); // a close is posted to the panel's invoker
    ASSERT_NE(nullptr, PanelOf(WidgetsDialog()));
    adapter.reset(); // the widget, its controller and the panel go
    // The log was cleared after the panel had opened, so its begin is missing and one end with no
    // begin is the right count.
    EXPECT_EQ(1, recorder.Ends()) << recorder.Text();
    EXPECT_EQ(0, recorder.Begins()) << recorder.Text();
    EXPECT_FALSE(param.IsCaptured());
    // The log is compared before and after the pump, so the close still queued for the deleted
    // panel must do nothing when its turn comes.
    const std::string after = recorder.Text();
    driver.PumpUntilIdle();
    EXPECT_EQ(after, recorder.Text());
    EXPECT_EQ(0, PanelCount());
}

TEST_F(ParamFineEditTest, DeletingAnOpenPanelEndsTheGestureWhileItsPartsAreAlive)
{
    CParamRecorder recorder(param);
    Open();
    ASSERT_NE(nullptr, Panel());
    Type(Panel(), "9");
    // Deleting the opener deletes the dialog with its window still open. The 9 has to be written
    // before the gesture ends, which is why the log must read "B 9 E" and not "B E".
    m_Opener.reset();
    // The field's edit ended with the window, as on the platform: the typed text is written.
    EXPECT_EQ("B 9 E", recorder.Text());
    driver.PumpUntilIdle();
    EXPECT_EQ("B 9 E", recorder.Text());
}

TEST_F(ParamFineEditTest, RebindingTheControlMovesFieldAndLabel)
{
    CCaptureParam gain;
    gain.GetInfo() = CParamInfo(IConstParamInfo::kReal, -24, 24, 0, "Gain", "dB", "");
    gain.SetValue(6.0f);
    CGUISysParamFineEditDialog* dialog = Open();
    ASSERT_NE(nullptr, Panel());
    // The panel is already open on the first parameter. It is bound to the widget's control and
    // not to the parameter, so it has to follow the control to the new one.
    widget->GetControl().Connect(gain);
    EXPECT_STREQ("dB", dialog->GetUnitLabel().GetTextViewer().GetValue());
    EXPECT_EQ("6.000000", FieldOf(dialog->GetEditBox())->GetStringValueText());
    CParamRecorder recorder(gain);
    // Selects the text explicitly, so that "-3" replaces "6.000000" instead of being inserted into
    // it.
    dialog->GetEditBox().SelectAll();
    Type(Panel(), "-3");
    Press(Panel(), "\r");
    EXPECT_EQ(-3.0f, gain.GetValue());
    EXPECT_EQ(440.0f, param.GetValue());
    // The local parameter is destroyed when the test returns, before TearDown deletes the widget
    // and the panel. Connecting back leaves neither bound to a dead object.
    widget->GetControl().Connect(param);
}

TEST_F(ParamFineEditTest, RebindingToAWholeNumberParameterDropsTheDecimals)
{
    CCaptureParam steps;
    steps.GetInfo() = CParamInfo(IConstParamInfo::kInteger, 0, 10, 0, "Steps", "", "");
    steps.SetValue(3.0f);
    CGUISysParamFineEditDialog* dialog = Open();
    ASSERT_NE(nullptr, Panel());
    widget->GetControl().Connect(steps);
    EXPECT_EQ("3", FieldOf(dialog->GetEditBox())->GetStringValueText());
    // Checks that the decimals come back, and also takes the control off the local parameter
    // before that goes out of scope.
    widget->GetControl().Connect(param);
    EXPECT_EQ("440.000000", FieldOf(dialog->GetEditBox())->GetStringValueText());
}

TEST_F(ParamFineEditTest, NoUnitGivesAnEmptyLabelInTheSameRow)
{
    param.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1000, 0, "Frequency", "", "");
    CGUISysParamFineEditDialog* dialog = Open();
    ASSERT_NE(nullptr, Panel());
    EXPECT_STREQ("", dialog->GetUnitLabel().GetTextViewer().GetValue());
    const int field = dialog->GetEditBox().GetSize().width;
    const C2DSize label = dialog->GetLabelHost().GetSize();
    const C2DSize content = dialog->GetContent()->GetSize();
    // The row is laid out by the same sums as with a unit: the 2-pixel gap stays, and the label
    // adds whatever width it has when empty.
    EXPECT_EQ(field + 2 + label.width, content.width);
    EXPECT_EQ(std::max(23, label.height), content.height);
    EXPECT_EQ(field + 2, dialog->GetLabelHost().GetPosition().x);
}

TEST_F(ParamFineEditTest, ADoubleClickOnTheWidgetOpensThePanelThere)
{
    DoubleClickWidget();
    CGUISysParamFineEditDialog* dialog = WidgetsDialog();
    ASSERT_NE(nullptr, dialog);
    EXPECT_NE(nullptr, PanelOf(dialog));
    // The click at (30, 15) in the window, less the widget's origin at (10, 10).
    C2DPoint point(20, 5);
    widget->ClientToScreen(point);
    EXPECT_EQ(point, dialog->GetPosition());
}

// The box is a pop-up: borderless, at the menus' level, on its own (no window manager frames
// it or moves it from where it was asked), its top-left corner at the point asked for, moved
// onto the screen where it would cross an edge.
TEST_F(ParamFineEditTest, TheBoxIsABorderlessPopUpShiftedOntoTheScreen)
{
    // A 1024 x 768 screen; framework points count from its top-left corner.
    Kit::CNSScreen::SetScreenFrames({Kit::NSMakeRect(0, 0, 1024, 768)});
    // What a display would be shown: the level of every window other than the host's each time
    // it is shown (a window shown before it is a pop-up would be framed on a desktop).
    struct CLevels : Kit::IKitPresenter
    {
        // The presenter is installed for the object's lifetime and removed by its destructor, so
        // Kit holds no pointer to it once the test body has ended.
        explicit CLevels(Kit::CNSWindow* host) : Host(host) { Kit::SetPresenter(this); }
        ~CLevels() override { Kit::SetPresenter(nullptr); }
        void OnWindowChanged(Kit::CNSWindow* window) override
        {
            // Every change to a visible panel is recorded, not just the last, so a panel that
            // appears at a lower level first and is raised afterwards is caught as well.
            if (window != Host && window->IsVisible())
                Shown.push_back(window->GetLevel());
        }
        void OnWindowDestroyed(Kit::CNSWindow*) override {}
        void OnWindowDisplayed(Kit::CNSWindow*, const std::vector<Kit::NSRect>&) override {}
        void OnCursorChanged(Kit::CNSCursor*) override {}
        Kit::CNSWindow* Host;
        std::vector<int> Shown;
    } levels(host->window);
    // On the screen, as an editor is: a window made its child would show with it at once.
    host->window->OrderFront(nullptr);
    const int popUpLevel =
        ::Platform::Quartz::WindowLevelForKey(::Platform::Quartz::kPopUpMenuWindowLevelKey);
    ASSERT_NE(nullptr, Open(C2DPoint(400, 300)));
    ASSERT_FALSE(levels.Shown.empty());
    for (int level : levels.Shown)
        EXPECT_GE(level, popUpLevel) << "shown before it was a pop-up";
    // Measured once and used for all the cases below, because the same parameter gives a panel of
    // the same size each time.
    const Kit::NSSize size = Panel()->GetFrame().size;
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    ASSERT_LT(0, w);
    ASSERT_LT(0, h);
    struct SCase
    {
        const char* where;
        C2DPoint asked, shown;
    };
    // A box 100 wide and 25 high, for example, asked for at (1020, 760) would end at (1120, 785).
    // It is moved to (924, 743), so that its far edges touch 1024 and 768. A negative point is
    // moved to 0.
    const SCase cases[] = {
        {"middle", C2DPoint(400, 300), C2DPoint(400, 300)},
        {"right edge", C2DPoint(1020, 300), C2DPoint(1024 - w, 300)},
        {"bottom edge", C2DPoint(400, 760), C2DPoint(400, 768 - h)},
        {"bottom-right corner", C2DPoint(1020, 760), C2DPoint(1024 - w, 768 - h)},
        {"past the top-left corner", C2DPoint(-30, -10), C2DPoint(0, 0)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.where);
        CGUISysParamFineEditDialog* dialog = Open(c.asked);
        ASSERT_NE(nullptr, dialog);
        Kit::CNSWindow* panel = Panel();
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(c.shown, dialog->GetPosition());
        const Kit::NSRect frame = panel->GetFrame();
        EXPECT_EQ(c.shown.x, frame.origin.x);
        // Kit frames count y from the bottom of the screen, while dialog positions count from the
        // top. A box asked for at y 300 has its top edge at 768 - 300 = 468 in Kit's terms.
        EXPECT_EQ(768 - c.shown.y, frame.origin.y + frame.size.height);
        EXPECT_EQ(Kit::kNSBorderlessWindowMask, panel->GetStyleMask());
        EXPECT_TRUE(Kit::NSEqualRects(frame, panel->GetContentRectForFrameRect(frame)))
            << "no title bar";
        EXPECT_GE(panel->GetLevel(), popUpLevel);
        EXPECT_EQ(nullptr, panel->GetParentWindow());
        EXPECT_TRUE(panel->IsKeyWindow());
        EXPECT_TRUE(FieldOf(dialog->GetEditBox())->IsEditing());
    }

    // As a user opens it: the editor flush at the screen's bottom-right corner, a double click
    // low on a control at its bottom-right: the box lies whole on the screen, by the click.
    m_Opener.reset();
    // At x 724 the 300-pixel window ends exactly at the screen's right edge, and y 0 puts it on
    // the bottom.
    host->window->SetFrameOrigin(Kit::NSMakePoint(1024 - 300, 0));
    adapter->SetPosition(C2DPoint(210, 170));
    // The click is at x 724 + 230 = 954 on the screen, 12 pixels above the bottom. A field at
    // least 75 wide and 23 high would cross both edges from there, so the box has to be shifted
    // both ways.
    driver.Click(host->window, 230, 188, 0, 0, 1);
    driver.Click(host->window, 230, 188, 0, 0, 2);
    CGUISysParamFineEditDialog* dialog = WidgetsDialog();
    ASSERT_NE(nullptr, dialog);
    Kit::CNSWindow* panel = PanelOf(dialog);
    ASSERT_NE(nullptr, panel);
    const Kit::NSRect frame = panel->GetFrame();
    EXPECT_EQ(1024 - w, frame.origin.x);
    EXPECT_EQ(0, frame.origin.y);
    EXPECT_EQ(C2DPoint(1024 - w, 768 - h), dialog->GetPosition());
}

// --- String panel and text widgets -----------------------------------------------------------

// A string that logs its writes and gestures.
class CLoggedString : public CCaptureString
{
public:
    // Each override logs before it forwards, so the entries stand in the order of the calls, ahead
    // of anything the base class sets off. A null text is logged as an empty one, since a
    // std::string can't be built from null.
    void SetValue(const char* text) override
    {
        log.push_back(std::string("set ") + (text ? text : ""));
        CCaptureString::SetValue(text);
    }
    void BeginCapture() override
    {
        log.push_back("begin");
        CCaptureString::BeginCapture();
    }
    void EndCapture() override
    {
        log.push_back("end");
        CCaptureString::EndCapture();
    }
    // Joins the entries with commas, for example "begin, set Init, end", so a test can compare a
    // whole sequence at once.
    std::string Text() const
    {
        std::string text;
        for (const std::string& entry : log)
            text += (text.empty() ? "" : ", ") + entry;
        return text;
    }
    std::vector<std::string> log;
};

class StringFineEditTest : public CDialogTest
{
protected:
    void SetUp() override
    {
        CDialogTest::SetUp();
        text.GetInfo() = CStringInfo("Preset name", "", "Init");
        text.SetValue("Bright");
        // The SetValue above logs itself; clearing here lets each test start from an empty log.
        text.log.clear();
        field = Host(new CGUIStringEditableViewer(text, true));
    }
    // No separate opener is needed here: the field's own mouse handler opens the panel, on a
    // single click. Like Panel, this must not be called once the adapter, and the field with it,
    // is gone.
    CGUISysStringFineEditDialog* Dialog()
    {
        return dynamic_cast<CGUISysStringFineEditDialog*>(field->GetMouseEvents().GetDialog());
    }
    Kit::CNSWindow* Panel() { return PanelOf(Dialog()); }
    void ClickField(int x = 30, int y = 15) { driver.Click(host->window, x, y); }
    void RightClickField(int x = 30, int y = 15)
    {
        // Button 1 is the right button.
        driver.MouseDown(host->window, x, y, 1);
        driver.MouseUp(host->window, x, y, 1);
    }

    CLoggedString text;
    CGUIStringEditableViewer* field = nullptr;
};

TEST_F(StringFineEditTest, TwoClicksLeaveOnePanelAtTheSecondClick)
{
    EXPECT_TRUE(field->IsMouseSensitive());
    ClickField(30, 15);
    ASSERT_NE(nullptr, Panel());
    Kit::CNSWindow* first = Panel();
    // Posts a close for the first panel, which is still waiting in the run loop when the second
    // click opens the next one.
    host->window->MakeKeyWindow();
    ClickField(50, 18);
    ASSERT_NE(nullptr, Panel());
    EXPECT_NE(first, Panel());
    // The second click at (50, 18), less the field's origin at (10, 10).
    C2DPoint point(40, 8);
    field->ClientToScreen(point);
    EXPECT_EQ(point, Dialog()->GetPosition());
    EXPECT_STREQ("Preset name", Dialog()->GetTitle());
    driver.PumpUntilIdle();
    ASSERT_NE(nullptr, Panel()) << "the first panel's posted close did not reach the second";
    EXPECT_EQ(1, PanelCount());
    EXPECT_EQ("begin, end, begin", text.Text());
    // The field alone: 75 x 23, its text selected.
    EXPECT_EQ(C2DSize(75, 23), Dialog()->GetContent()->GetSize());
    Kit::CNSTextField* box = FieldOf(Dialog()->GetEditBox());
    EXPECT_EQ("Bright", box->GetStringValueText());
    EXPECT_EQ(0u, box->GetSelectionStart());
    EXPECT_EQ(6u, box->GetSelectionEnd());
}

TEST_F(StringFineEditTest, EveryKeystrokeWritesAndReturnOrEscapeOnlyClose)
{
    // A second widget on the same string, to show that each keystroke reaches the other viewers
    // and not just the panel's own field.
    CGUIStringViewer viewer(text, true);
    // Escape stands last because its key is never let go here; a further press of it would count
    // as a repeat.
    for (const char* closer : {"\r", "\x1b"})
    {
        text.SetValue("Bright");
        ClickField();
        ASSERT_NE(nullptr, Panel());
        // Cleared after the panel has opened, so the count below covers the typing and the
        // closing, where exactly one end is due.
        text.log.clear();
        Type(Panel(), "D");
        EXPECT_STREQ("D", text.GetValue());
        EXPECT_STREQ("D", viewer.GetStringViewer().GetValue());
        Type(Panel(), "ark");
        EXPECT_STREQ("Dark", text.GetValue());
        EXPECT_STREQ("Dark", viewer.GetStringViewer().GetValue());
        if (closer[0] == '\r')
            Press(Panel(), closer);
        else
            driver.KeyDown(Panel(), closer); // the panel is gone at the key's down
        EXPECT_EQ(nullptr, Panel()) << (closer[0] == '\r' ? "Return" : "Escape");
        EXPECT_STREQ("Dark", text.GetValue()) << "nothing reverted";
        EXPECT_FALSE(text.IsCaptured());
        EXPECT_EQ(1, static_cast<int>(std::count(text.log.begin(), text.log.end(), "end")))
            << text.Text();
    }
}

TEST_F(StringFineEditTest, ARightClickSetsTheDefaultTextInOneGestureAlsoWithAPanelOpen)
{
    RightClickField();
    EXPECT_STREQ("Init", text.GetValue());
    EXPECT_EQ("begin, set Init, end", text.Text());

    text.SetValue("Bright");
    ClickField();
    ASSERT_NE(nullptr, Panel());
    text.log.clear();
    // The right button reaches the widget the way the host delivers it.
    field->GetMouseTarget().OnRightButtonDown(GUIWidgetsTest::CMouse(C2DPoint(5, 5)));
    EXPECT_STREQ("Init", text.GetValue());
    EXPECT_EQ("Init", FieldOf(Dialog()->GetEditBox())->GetStringValueText());
    // The open panel's field takes over the new text, and must not write it back to the string as
    // a second "set Init".
    EXPECT_EQ(1, static_cast<int>(std::count(text.log.begin(), text.log.end(), "set Init")))
        << text.Text();
    Press(Panel(), "\r");
    EXPECT_EQ(nullptr, Panel());
    EXPECT_FALSE(text.IsCaptured());
}

TEST_F(StringFineEditTest, AnotherKeyWindowClosesThePanelAfterThePostedClose)
{
    ClickField();
    ASSERT_NE(nullptr, Panel());
    host->window->MakeKeyWindow();
    EXPECT_NE(nullptr, Panel());
    driver.PumpUntilIdle();
    EXPECT_EQ(nullptr, Panel());
    EXPECT_EQ("begin, end", text.Text());
}

TEST_F(StringFineEditTest, DeletingTheFieldWithAPanelOpenEndsTheGestureOnce)
{
    ClickField();
    ASSERT_NE(nullptr, Panel());
    host->window->MakeKeyWindow();
    // Nothing was typed, so the log must hold the gesture alone, both right after the deletion and
    // after the queued close has had its turn.
    adapter.reset();
    EXPECT_EQ("begin, end", text.Text());
    driver.PumpUntilIdle();
    EXPECT_EQ("begin, end", text.Text());
}

TEST(StringViewerTest, ARebindFiresTheChangeEventOnlyWhenTheTextDiffers)
{
    CCaptureString first;
    first.SetValue("same");
    CCaptureString second;
    second.SetValue("same");
    CCaptureString third;
    third.SetValue("other");
    CGUIStringViewer viewer(first, false);
    int changes = 0;
    struct SCounter
    {
        int* count;
        void Count() { ++*count; }
    } counter{&changes};
    // The command holds plain pointers to the counter and its method, so it must be taken off the
    // event before either goes out of scope.
    Core::TCommand<SCounter> listener(&counter, &SCounter::Count);
    viewer.GetStringViewer().GetValueChangedEvent().AddListener(listener);
    // Both strings hold "same", so the viewer's text doesn't change and the count stays 0.
    // Connecting to "other" makes it 1, and the later write to that string makes it 2, which shows
    // that the viewer listens to its new string.
    viewer.GetStringViewer().Connect(second);
    EXPECT_EQ(0, changes);
    viewer.GetStringViewer().Connect(third);
    EXPECT_EQ(1, changes);
    EXPECT_STREQ("other", viewer.GetStringViewer().GetValue());
    third.SetValue("changed");
    EXPECT_EQ(2, changes);
    viewer.GetStringViewer().GetValueChangedEvent().RemoveListener(&listener);
}

} // namespace
