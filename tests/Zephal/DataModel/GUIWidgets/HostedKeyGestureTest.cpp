// Key gestures through a Kit window: every widget that opens an edit gesture with a key (the
// scratch pad, the joystick, and the knob's keyboard controller in the knob, the linear slider
// and the text control) ends it with that key's release, whatever modifiers come and go between
// the key's press and its release, so that each key is one undo step and the host hears every
// touch released. A key held (its repeats) is one gesture, and the display taking the focus
// away ends every gesture, a key's or a drag's, at once; the next press starts a new one.
#include "KitHostedTree.h"
#include "ParamRecorder.h"
#include "UndoSteps.h"

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamJoystick.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamKnob.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/ParamScratchPad.h"
#include "Zephal/DataModel/GUIWidgets/SkinLinearParamSlider.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSWindow.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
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

// What the keyboard sends, key by key: a key's down and up carry the characters the modifiers
// held at that instant make of it, and the same key code (the key on the keyboard).
struct SInput
{
    // 'd' key down, 'u' key up, 'm' modifiers changed (Shift pressed or released); 'f' the
    // display took the focus away; 'p', 'g', 'r': the left button pressed at the widget's
    // centre, dragged 10 pixels up, released.
    char type;
    const char* characters;
    bool shift; // Shift held during the event (for 'm': from now on)
    unsigned short key;
    // After the input: the undo steps made so far, with no gesture open. -1: not checked.
    int steps;
};

const unsigned short kEqualsKey = 21;
const unsigned short kMinusKey = 20;
const unsigned short kUpKey = 111;
const char* const kUp = "\xEF\x9C\x80"; // U+F700

class HostedKeyGestureTest : public CKitHostedTest
{
protected:
    void SetUp() override
    {
        CKitHostedTest::SetUp();
        for (CCaptureParam* p : {&x, &y, &z})
        {
            p->GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0.5f, "p", "", "");
            p->SetValue(0.5f);
        }
    }
    void Send(const SInput& input)
    {
        const unsigned long modifiers = input.shift ? CKitHostedTree::kShift : 0;
        if (input.type == 'd')
            tree->KeyDown(input.characters, modifiers, input.key);
        else if (input.type == 'u')
            tree->KeyUp(input.characters, modifiers, input.key);
        else if (input.type == 'f')
            tree->driver.FocusLost();
        else if (input.type == 'p')
        {
            m_DragY = 40;
            tree->Move(50, m_DragY);
            tree->Down(50, m_DragY, modifiers);
        }
        else if (input.type == 'g')
            tree->Drag(50, m_DragY -= 10, modifiers);
        else if (input.type == 'r')
            tree->Up(50, m_DragY, modifiers);
        else
            tree->Modifiers(modifiers);
    }

    struct SWidget
    {
        const char* name;
        std::function<Zephal::GUI::CLightWidget*(CCaptureParam&, CCaptureParam&, CCaptureParam&)>
            make;
        // A press at its centre and a drag open a gesture (the knob and the slider need their
        // images for it, the joystick its handle; the text control drags as the knob does).
        bool drags;
    };
    static std::vector<SWidget> Widgets();

    struct SSequence
    {
        const char* name;
        std::vector<SInput> inputs;
        int steps; // at the end
        bool drag; // played only on the widgets that drag
    };
    // Plays each sequence on each widget, focused, checking the undo steps and that every touch
    // the host heard was released.
    void Play(const std::vector<SSequence>& sequences);

    CCaptureParam x, y, z;
    int m_DragY = 40;
};

void HostedKeyGestureTest::Play(const std::vector<SSequence>& sequences)
{
    for (const auto& w : Widgets())
        for (const auto& sequence : sequences)
        {
            if (sequence.drag && !w.drags)
                continue;
            SCOPED_TRACE(std::string(w.name) + ": " + sequence.name);
            for (CCaptureParam* p : {&x, &y, &z})
                p->SetValue(0.5f);
            Zephal::GUI::CLightWidget* widget = tree->Add(w.make(x, y, z), 10, 10);
            widget->SetSize(C2DSize(80, 60));
            widget->SetFocus(true);
            ASSERT_TRUE(widget->HasFocus());
            CParamRecorder rx(x), ry(y), rz(z);
            {
                CUndoSteps undo({&x, &y, &z});
                int at = 0;
                for (const SInput& input : sequence.inputs)
                {
                    Send(input);
                    ++at;
                    if (input.steps < 0)
                        continue;
                    EXPECT_EQ(input.steps, undo.steps) << "after input " << at;
                    EXPECT_EQ(0, undo.open) << "after input " << at;
                }
                EXPECT_EQ(sequence.steps, undo.steps);
            }
            for (CParamRecorder* r : {&rx, &ry, &rz})
                EXPECT_EQ(r->Begins(), r->Ends()) << "every touch is released: " << r->Text();
            EXPECT_FALSE(x.IsCaptured() || y.IsCaptured() || z.IsCaptured());
            EXPECT_TRUE(widget->HasFocus()) << "the focus comes back where it was";
            delete widget;
        }
}

std::vector<HostedKeyGestureTest::SWidget> HostedKeyGestureTest::Widgets()
{
    return {
        {"scratch pad",
         [](CCaptureParam& a, CCaptureParam& b, CCaptureParam& c)
         { return new W::CParamScratchPad(a, b, c); },
         true},
        {"joystick",
         [](CCaptureParam& a, CCaptureParam& b, CCaptureParam& c)
         { return new W::CGUIImageParamJoystick(a, b, c); },
         false},
        {"knob",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CGUIImageParamKnob(a); },
         false},
        {"linear slider",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CSkinLinearParamSlider(a); },
         false},
        {"text control",
         [](CCaptureParam& a, CCaptureParam&, CCaptureParam&)
         { return new W::CGUIParamTextControl(a, false); },
         true},
    };
}

TEST_F(HostedKeyGestureTest, EveryKeyGestureEndsWithItsKeyWhateverTheModifiersDo)
{
    Play({
        // As `xdotool key plus` types it, and many people: Shift comes up before "=".
        {"\"+\" with Shift released before the key, then Up",
         {{'m', "", true, 0, -1},
          {'d', "+", true, kEqualsKey, -1},
          {'m', "", false, 0, -1},
          {'u', "=", false, kEqualsKey, 1},
          {'d', kUp, false, kUpKey, -1},
          {'u', kUp, false, kUpKey, 2}},
         2,
         false},
        {"\"+\" with Shift released before the key, then \"-\"",
         {{'m', "", true, 0, -1},
          {'d', "+", true, kEqualsKey, -1},
          {'m', "", false, 0, -1},
          {'u', "=", false, kEqualsKey, 1},
          {'d', "-", false, kMinusKey, -1},
          {'u', "-", false, kMinusKey, 2}},
         2,
         false},
        // Shift pressed while "-" is held makes its release "_"; "+" follows with Shift still
        // held.
        {"\"-\" with Shift pressed after it, then \"+\"",
         {{'d', "-", false, kMinusKey, -1},
          {'m', "", true, 0, -1},
          {'u', "_", true, kMinusKey, 1},
          {'d', "+", true, kEqualsKey, -1},
          {'u', "+", true, kEqualsKey, 2},
          {'m', "", false, 0, -1}},
         2,
         false},
    });
}

TEST_F(HostedKeyGestureTest, LosingTheFocusEndsEveryGestureAndTheNextPressStartsANewOne)
{
    Play({
        // The key's release went to the program that took the focus: pressed again after
        // coming back, it is a gesture of its own, not a part of the first.
        {"\"-\" held (repeating) as the focus goes, then \"+\" and \"-\" after it came back",
         {{'d', "-", false, kMinusKey, -1},
          {'d', "-", false, kMinusKey, -1},
          {'f', "", false, 0, 1},
          {'d', "+", true, kEqualsKey, -1},
          {'u', "+", true, kEqualsKey, 2},
          {'d', "-", false, kMinusKey, -1},
          {'u', "-", false, kMinusKey, 3}},
         3,
         false},
        // The release comes back late, while another key is held: it ends nothing, the other
        // key's repeats stay in its one gesture.
        {"\"-\" held as the focus goes, its release late during Up",
         {{'d', "-", false, kMinusKey, -1},
          {'f', "", false, 0, 1},
          {'d', kUp, false, kUpKey, -1},
          {'u', "-", false, kMinusKey, -1},
          {'d', kUp, false, kUpKey, -1},
          {'u', kUp, false, kUpKey, 2}},
         2,
         false},
        // A drag: the button's release goes elsewhere or comes late; the drags and the
        // release that follow the loss move and end nothing.
        {"a drag as the focus goes, then \"-\"",
         {{'p', "", false, 0, -1},
          {'g', "", false, 0, -1},
          {'f', "", false, 0, 1},
          {'g', "", false, 0, 1},
          {'r', "", false, 0, 1},
          {'d', "-", false, kMinusKey, -1},
          {'u', "-", false, kMinusKey, 2}},
         2,
         true},
    });
}

// --- A window of the editor's own coming up -------------------------------------------------
// An alert (as the opener's comes, by itself), a menu, a dialog or a file panel of the editor
// takes the keys and the pointer as another program's window does: a key held on the knob or
// a drag on the scratch pad ends as it comes up (the host hears the release while it is up),
// letting go over it is no second release, and the next press on the control is a step of its
// own, not a part of the first.

// How a window comes up, as a timer or a perform brings it (from no event): the body runs
// while it is up (in its session's first pass), or after it went where no session runs.
struct SEditorWindow
{
    const char* name;
    std::function<void(::Platform::Kit::CKitDriver&, const std::function<void()>&)> run;
};

std::vector<SEditorWindow> EditorWindows()
{
    namespace Kit = ::Platform::Kit;
    return {
        {"the opener's alert", RunInsideOpenersAlert},
        {"a menu",
         [](Kit::CKitDriver& driver, const std::function<void()>& body)
         {
             driver.ScriptModal(
                 [body]
                 {
                     body();
                     Kit::NSApp()->AbortModal();
                 });
             Kit::CNSMenu* menu = Kit::CNSMenu::New();
             menu->AddItemWithTitleText("Global Settings...", nullptr);
             menu->Track(Kit::NSMakeRect(0, 0, 10, 10), -1, "test");
             Kit::Release(menu);
         }},
        {"a dialog",
         [](Kit::CKitDriver& driver, const std::function<void()>& body)
         {
             Kit::CNSWindow* dialog =
                 Kit::CNSWindow::New(Kit::CNSWindow::GetNSWindowClass(),
                                     Kit::NSMakeRect(0, 0, 100, 80), Kit::kNSTitledWindowMask);
             driver.ScriptModal(
                 [body]
                 {
                     body();
                     Kit::NSApp()->StopModal();
                 });
             Kit::NSApp()->RunModalForWindow(dialog);
             dialog->Close();
         }},
        {"a file panel", RunInsideFilePanel},
        {"a menu answered by a script",
         [](Kit::CKitDriver& driver, const std::function<void()>& body)
         {
             driver.ScriptMenuDismiss();
             Kit::CNSMenu* menu = Kit::CNSMenu::New();
             menu->AddItemWithTitleText("Global Settings...", nullptr);
             menu->Track(Kit::NSMakeRect(0, 0, 10, 10), -1, "test");
             Kit::Release(menu);
             body();
         }},
        {"another program's window",
         [](Kit::CKitDriver& driver, const std::function<void()>& body)
         {
             driver.FocusLost();
             body();
         }},
    };
}

TEST_F(HostedKeyGestureTest, AWindowOfTheEditorComingUpEndsEveryGesture)
{
    struct SGesture
    {
        const char* name;
        std::function<Zephal::GUI::CLightWidget*(CCaptureParam&)> make;
        std::vector<SInput> press;   // held as the window comes up
        std::vector<SInput> release; // let go over the window
    };
    const SGesture gestures[] = {
        {"\"-\" held (repeating) on the knob",
         [](CCaptureParam& p) { return new W::CGUIImageParamKnob(p); },
         {{'d', "-", false, kMinusKey, -1}, {'d', "-", false, kMinusKey, -1}},
         {{'u', "-", false, kMinusKey, -1}}},
        {"a drag on the scratch pad",
         [this](CCaptureParam& p) { return new W::CParamScratchPad(p, y, z); },
         {{'p', "", false, 0, -1}, {'g', "", false, 0, -1}},
         {{'g', "", false, 0, -1}, {'r', "", false, 0, -1}}},
    };
    for (const SEditorWindow& window : EditorWindows())
        for (const SGesture& g : gestures)
        {
            SCOPED_TRACE(std::string(window.name) + ": " + g.name);
            for (CCaptureParam* p : {&x, &y, &z})
                p->SetValue(0.5f);
            Zephal::GUI::CLightWidget* widget = tree->Add(g.make(x), 10, 10);
            widget->SetSize(C2DSize(80, 60));
            widget->SetFocus(true);
            CParamRecorder recorder(x);
            {
                CUndoSteps undo({&x, &y, &z});
                for (const SInput& input : g.press)
                    Send(input);
                ASSERT_TRUE(x.IsCaptured());
                bool ran = false;
                window.run(tree->driver,
                           [&]
                           {
                               ran = true;
                               EXPECT_FALSE(x.IsCaptured()) << "released as the window came up";
                               EXPECT_EQ(1, undo.steps);
                               for (const SInput& input : g.release)
                                   Send(input);
                           });
                EXPECT_TRUE(ran);
                tree->driver.PumpUntilIdle();
                EXPECT_EQ(1, undo.steps);
                EXPECT_EQ(1, recorder.Begins()) << recorder.Text();
                EXPECT_EQ(1, recorder.Ends()) << recorder.Text();
                // Pressed again (tapped): a step of its own.
                x.SetValue(0.5f);
                for (const SInput& input : g.press)
                    Send(input);
                for (const SInput& input : g.release)
                    Send(input);
                EXPECT_EQ(2, undo.steps) << recorder.Text();
                EXPECT_EQ(0, undo.open);
            }
            EXPECT_EQ(recorder.Begins(), recorder.Ends()) << recorder.Text();
            EXPECT_FALSE(x.IsCaptured());
            delete widget;
        }
}

} // namespace
