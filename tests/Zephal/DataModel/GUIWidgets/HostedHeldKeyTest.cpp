// A key held through a Kit window on every form of widget that takes keys: its press, the
// keyboard's repeats and its release are one gesture, whatever modifiers come and go meanwhile
// and whichever window has the keys (the fine-edit panel its press opened gets none of its
// repeats, nor its release). A repeat steps on where the key steps, and acts no more where a
// key acts once a press (a button's step, a reset, a panel). Two keys held at once stay two
// gestures.
#include "KitHostedTree.h"
#include "ParamRecorder.h"
#include "UndoSteps.h"

#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamToggleSwitch.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamFineEditDialog.h"
#include "Zephal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace GUIWidgetsTest;
using Zephal::Core::C2DSize;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
namespace W = Zephal::DataModel::GUIWidgets;
namespace Kit = ::Platform::Kit;

// Key codes of a keyboard (the X server's), so that a key's repeats and its release are known
// as that key whatever characters the modifiers make of it.
const unsigned short kMinusKey = 20;
const unsigned short kEqualsKey = 21;
const unsigned short kEKey = 26;
const unsigned short kDKey = 40;
const unsigned short kReturnKey = 36;
const unsigned short kUpKey = 111;
const unsigned short kEscapeKey = 9;
const char* const kUp = "\xEF\x9C\x80"; // U+F700

// A key down (the first of a key is its press, the next ones its repeats), a key up, or Shift
// pressed or released: the characters are those the modifiers held make of the key.
struct SInput
{
    char type; // 'd' down, 'u' up, 'm' modifiers changed
    const char* characters;
    bool shift; // Shift held during the event (for 'm': from now on)
    unsigned short key;
};

// What a key does on a widget form: the keys it is played with.
enum EKeys
{
    kSteps = 1,       // "+", "-" and the arrows step (knob, slider, text control, pad)
    kPushes = 2,      // Return presses (buttons, switches)
    kResets = 4,      // "d" resets
    kFineEdits = 8,   // "e" opens the fine-edit panel
    kTwoGestures = 16 // two keys held at once are two gestures (one control stepped by both)
};

struct SWidget
{
    const char* name;
    std::function<Zephal::GUI::CLightWidget*(CCaptureParam&, CCaptureParam&, CCaptureParam&)> make;
    int type; // of the parameters (IConstParamInfo::)
    int keys;
};

struct SSequence
{
    const char* name;
    int keys; // the widgets it is played on (any of these)
    std::vector<SInput> inputs;
    int gestures; // touches, releases, and undo steps
    float start;  // the parameters' value before it
};

const std::vector<SWidget>& Widgets()
{
    static const std::vector<SWidget> widgets = {
        {"knob",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CGUIImageParamKnob(a); },
         IConstParamInfo::kReal, kSteps | kResets | kFineEdits | kTwoGestures},
        {"linear slider",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CSkinLinearParamSlider(a); },
         IConstParamInfo::kReal, kSteps | kResets | kFineEdits | kTwoGestures},
        {"text control",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CGUIParamTextControl(a, false); },
         IConstParamInfo::kReal, kSteps | kResets | kFineEdits | kTwoGestures},
        {"scratch pad",
         [](CCaptureParam& a, CCaptureParam& b, CCaptureParam& c)
         { return new W::CParamScratchPad(a, b, c); },
         IConstParamInfo::kReal, kSteps | kResets | kFineEdits | kTwoGestures},
        {"joystick",
         [](CCaptureParam& a, CCaptureParam& b, CCaptureParam& c)
         { return new W::CGUIImageParamJoystick(a, b, c); },
         IConstParamInfo::kReal, kSteps | kResets | kFineEdits | kTwoGestures},
        {"button",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CGUIImageParamButton(a); },
         IConstParamInfo::kBoolean, kPushes | kResets},
        {"momentary switch",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CGUIImageParamToggleSwitch(a); },
         IConstParamInfo::kBoolean, kPushes},
        {"menu button",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CGUIImageParamDropDownList(a); },
         IConstParamInfo::kBoolean, kResets},
    };
    return widgets;
}

const std::vector<SSequence>& Sequences()
{
    static const std::vector<SSequence> sequences = {
        {"\"-\" held",
         kSteps,
         {{'d', "-", false, kMinusKey},
          {'d', "-", false, kMinusKey},
          {'d', "-", false, kMinusKey},
          {'u', "-", false, kMinusKey}},
         1,
         0.5f},
        // Fine steps while Shift is down, and the key still held after it is let go.
        {"\"-\" held, Shift pressed and let go meanwhile",
         kSteps,
         {{'d', "-", false, kMinusKey},
          {'d', "-", false, kMinusKey},
          {'m', "", true, 0},
          {'d', "_", true, kMinusKey},
          {'m', "", false, 0},
          {'d', "-", false, kMinusKey},
          {'d', "-", false, kMinusKey},
          {'u', "-", false, kMinusKey}},
         1,
         0.5f},
        {"Up held, Shift pressed and let go meanwhile",
         kSteps,
         {{'d', kUp, false, kUpKey},
          {'m', "", true, 0},
          {'d', kUp, true, kUpKey},
          {'m', "", false, 0},
          {'d', kUp, false, kUpKey},
          {'u', kUp, false, kUpKey}},
         1,
         0.5f},
        // The keyboard repeats "+" as "=" once Shift is up.
        {"\"+\" typed with Shift, Shift let go while it repeats",
         kSteps,
         {{'m', "", true, 0},
          {'d', "+", true, kEqualsKey},
          {'d', "+", true, kEqualsKey},
          {'m', "", false, 0},
          {'d', "=", false, kEqualsKey},
          {'d', "=", false, kEqualsKey},
          {'u', "=", false, kEqualsKey}},
         1,
         0.5f},
        {"Return held",
         kPushes,
         {{'d', "\r", false, kReturnKey},
          {'d', "\r", false, kReturnKey},
          {'d', "\r", false, kReturnKey},
          {'u', "\r", false, kReturnKey}},
         1,
         0},
        {"Return held, Shift pressed and let go meanwhile",
         kPushes,
         {{'d', "\r", false, kReturnKey},
          {'m', "", true, 0},
          {'d', "\r", true, kReturnKey},
          {'m', "", false, 0},
          {'d', "\r", false, kReturnKey},
          {'u', "\r", false, kReturnKey}},
         1,
         0},
        {"\"d\" held",
         kResets,
         {{'d', "d", false, kDKey},
          {'d', "d", false, kDKey},
          {'d', "d", false, kDKey},
          {'d', "d", false, kDKey},
          {'u', "d", false, kDKey}},
         1,
         1},
        {"\"d\" held, Shift pressed and let go meanwhile",
         kResets,
         {{'d', "d", false, kDKey},
          {'m', "", true, 0},
          {'d', "D", true, kDKey},
          {'m', "", false, 0},
          {'d', "d", false, kDKey},
          {'u', "d", false, kDKey}},
         1,
         1},
        // The panel the press opens takes the keys: the repeats and the release are not its.
        // Escape closes it then, writing nothing (its gesture is one, with no step).
        {"\"e\" held, then Escape",
         kFineEdits,
         {{'d', "e", false, kEKey},
          {'d', "e", false, kEKey},
          {'d', "e", false, kEKey},
          {'d', "e", false, kEKey},
          {'u', "e", false, kEKey},
          {'d', "\x1b", false, kEscapeKey},
          {'u', "\x1b", false, kEscapeKey}},
         0,
         0.5f},
        // The second key's release ends the gesture both were in; the first, still held, goes
        // on in a gesture of its own.
        {"\"-\" held, Up pressed and let go meanwhile",
         kTwoGestures,
         {{'d', "-", false, kMinusKey},
          {'d', "-", false, kMinusKey},
          {'d', kUp, false, kUpKey},
          {'d', kUp, false, kUpKey},
          {'u', kUp, false, kUpKey},
          {'d', "-", false, kMinusKey},
          {'u', "-", false, kMinusKey}},
         2,
         0.5f},
    };
    return sequences;
}

// The text of the first text field in a view's tree, or "(none)".
std::string FieldText(Kit::CNSView* view)
{
    if (!view)
        return "(none)";
    if (auto* field = dynamic_cast<Kit::CNSTextField*>(view))
        return field->GetStringValueText();
    for (Kit::CNSView* sub : view->GetSubviewList())
    {
        const std::string text = FieldText(sub);
        if (text != "(none)")
            return text;
    }
    return "(none)";
}

class HostedHeldKeyTest : public CKitHostedTest
{
protected:
    void SetUp() override
    {
        CKitHostedTest::SetUp();
        W::CGUISysParamFineEditDialog::InstallFactory();
    }
    void TearDown() override
    {
        W::SetParamFineEditDialogFactory(nullptr);
        tree->driver.PumpUntilIdle(); // what the panels left to do when they closed
        CKitHostedTest::TearDown();
    }

    // To the key window, as the display sends keys to the window that has the focus.
    void Send(const SInput& input)
    {
        const unsigned long modifiers = input.shift ? CKitHostedTree::kShift : 0;
        Kit::CNSWindow* key = Kit::CNSWindow::GetKeyWindow();
        if (!key)
            key = tree->host.window;
        if (input.type == 'd')
            tree->driver.KeyDown(key, input.characters, modifiers, input.key);
        else if (input.type == 'u')
            tree->driver.KeyUp(key, input.characters, modifiers, input.key);
        else
            tree->driver.FlagsChanged(key, modifiers);
    }

    // The windows shown other than the tree's.
    std::vector<Kit::CNSWindow*> Panels() const
    {
        std::vector<Kit::CNSWindow*> panels;
        for (Kit::CNSWindow* w : Kit::CNSWindow::GetOrderedWindows())
            if (w != tree->host.window)
                panels.push_back(w);
        return panels;
    }

    CCaptureParam x, y, z;
};

TEST_F(HostedHeldKeyTest, AKeyHeldIsOneGestureOnEveryWidgetWhateverElseHappens)
{
    for (const SWidget& w : Widgets())
        for (const SSequence& sequence : Sequences())
        {
            if (!(w.keys & sequence.keys))
                continue;
            SCOPED_TRACE(std::string(w.name) + ": " + sequence.name);
            for (CCaptureParam* p : {&x, &y, &z})
            {
                p->GetInfo() = CParamInfo(w.type, 0, 1, 0, "p", "", "");
                p->SetValue(sequence.start);
            }
            Zephal::GUI::CLightWidget* widget = tree->Add(w.make(x, y, z), 10, 10);
            widget->SetSize(C2DSize(80, 60));
            widget->SetFocus(true);
            ASSERT_TRUE(widget->HasFocus());
            CParamRecorder rx(x), ry(y), rz(z);
            const bool fineEdit = sequence.keys == kFineEdits;
            {
                CUndoSteps undo({&x, &y, &z});
                for (size_t i = 0; i < sequence.inputs.size(); ++i)
                {
                    if (fineEdit && i == sequence.inputs.size() - 2)
                    {
                        // Before Escape: one panel, where no "e" was typed.
                        const std::vector<Kit::CNSWindow*> panels = Panels();
                        ASSERT_EQ(1u, panels.size()) << "one panel a press";
                        EXPECT_TRUE(panels[0]->IsKeyWindow());
                        EXPECT_EQ("0.500000", FieldText(panels[0]->GetContentView()));
                    }
                    Send(sequence.inputs[i]);
                }
                EXPECT_EQ(sequence.gestures, undo.steps) << "undo steps";
            }
            // The touches the host hears of the control touched most.
            int touches = 0;
            for (CParamRecorder* r : {&rx, &ry, &rz})
            {
                touches = std::max(touches, r->Begins());
                EXPECT_EQ(r->Begins(), r->Ends()) << "every touch is released: " << r->Text();
            }
            EXPECT_EQ(fineEdit ? 1 : sequence.gestures, touches)
                << rx.Text() << " | " << ry.Text() << " | " << rz.Text();
            EXPECT_FALSE(x.IsCaptured() || y.IsCaptured() || z.IsCaptured());
            EXPECT_TRUE(Panels().empty());
            delete widget;
        }
}

} // namespace
