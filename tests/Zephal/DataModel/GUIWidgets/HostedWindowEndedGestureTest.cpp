// A gesture held as a window of the editor comes up ends there, without acting: an alert that
// comes by itself, a menu, the type-in box (a fine-edit panel that takes the keys with no modal
// session), a settings dialog, a file panel, and a text field that takes the keys. The host
// hears one touch and one release; a button held is not pressed (a click is a press and a
// release of the person's over it); the keyboard's repeats of a key held act nowhere, neither
// on the control behind the window nor in it, until the key is let go; and the next press is
// an undo step of its own, so that undoing and redoing the steps is exact.
#include "KitHostedTree.h"
#include "ParamRecorder.h"
#include "ParamWidgetTestSupport.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
#include "Zephal/DataModel/GUIWidgets/GUIImageParamButton.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamFineEditDialog.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WindowEndedGestureTest
{

using namespace GUIWidgetsTest;
using Zephal::Core::C2DPoint;
using Zephal::Core::C2DSize;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
using Zephal::Graphics::CColor;
namespace W = Zephal::DataModel::GUIWidgets;
namespace Kit = ::Platform::Kit;

const unsigned short kUpKey = 111;
const unsigned short kReturnKey = 36;
const char* const kUp = "\xEF\x9C\x80"; // U+F700

// The steps an undo history makes of the parameters' gestures, with the values each step goes
// from and to: a step runs from a gesture opening while none is open to the last one closing,
// and is kept when a value changed in it.
class CHistory
{
public:
    explicit CHistory(std::vector<CCaptureParam*> params)
        : m_Params(std::move(params)), m_Begin(this, &CHistory::OnBegin),
          m_End(this, &CHistory::OnEnd), m_Value(this, &CHistory::OnValue)
    {
        for (CCaptureParam* p : m_Params)
        {
            p->GetBeginCaptureEvent().AddListener(m_Begin);
            p->GetEndCaptureEvent().AddListener(m_End);
            p->GetValueChangedEvent().AddListener(m_Value);
        }
    }
    ~CHistory()
    {
        for (CCaptureParam* p : m_Params)
        {
            p->GetBeginCaptureEvent().RemoveListener(&m_Begin);
            p->GetEndCaptureEvent().RemoveListener(&m_End);
            p->GetValueChangedEvent().RemoveListener(&m_Value);
        }
    }
    CHistory(const CHistory&) = delete;
    CHistory& operator=(const CHistory&) = delete;

    struct SStep
    {
        std::vector<float> before, after;
    };
    std::vector<SStep> steps;
    int open = 0;
    // A value written with no gesture open: no step holds it, so undo could not restore it.
    int outside = 0;

    std::vector<float> Values() const
    {
        std::vector<float> values;
        for (CCaptureParam* p : m_Params)
            values.push_back(p->GetValue());
        return values;
    }
    // Undoes every step, checking each lands where the one before it ended, then redoes them.
    void CheckUndoRedo(const std::vector<float>& start)
    {
        std::vector<float> now = Values();
        for (size_t i = steps.size(); i-- > 0;)
        {
            EXPECT_EQ(steps[i].after, now) << "step " << i << " ends where the next begins";
            now = steps[i].before;
        }
        EXPECT_EQ(start, now) << "undoing every step is the start";
        for (const SStep& step : steps)
        {
            EXPECT_EQ(step.before, now);
            now = step.after;
        }
        EXPECT_EQ(Values(), now) << "redoing every step is the end";
    }

private:
    void OnBegin()
    {
        if (open++ == 0)
        {
            m_Before = Values();
            m_Changed = false;
        }
    }
    void OnEnd()
    {
        if (--open == 0 && m_Changed)
            steps.push_back(SStep{m_Before, Values()});
    }
    void OnValue()
    {
        if (open > 0)
            m_Changed = true;
        else
            ++outside;
    }

    std::vector<CCaptureParam*> m_Params;
    Zephal::Core::TCommand<CHistory> m_Begin;
    Zephal::Core::TCommand<CHistory> m_End;
    Zephal::Core::TCommand<CHistory> m_Value;
    std::vector<float> m_Before;
    bool m_Changed = false;
};

class HostedWindowEndedGestureTest : public CKitHostedTest
{
protected:
    void SetUp() override
    {
        CKitHostedTest::SetUp();
        W::CGUISysParamFineEditDialog::InstallFactory();
        x.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0.5f, "x", "", "");
        y.GetInfo() = CParamInfo(IConstParamInfo::kBoolean, 0, 1, 0, "y", "", "");
        z.GetInfo() = CParamInfo(IConstParamInfo::kReal, 0, 1, 0.5f, "z", "", "");
        // A control that turns as a knob does, by keys and by drags (as wide as its text).
        knob = tree->Add(new W::CGUIParamTextControl(x, false), 10, 10);
        button = tree->Add(new W::CGUIImageParamButton(y), 110, 10);
        button->GetKnobGraphics().SetImagesCount(2);
        for (int strip = 0; strip < 5; ++strip)
        {
            std::unique_ptr<Zephal::Graphics::ISharedImage> image(MakeStrip(
                C2DSize(20, 20), 2,
                [](int f) { return CColor(static_cast<unsigned char>(50 * f), 90, 90); }));
            button->GetKnobGraphics().SetStateImage(strip, image.get(), nullptr);
        }
        button->GetKnobGraphics().FitSizeToImages();
        other = tree->Add(new W::CGUIParamTextControl(z, false), 140, 10);
    }
    void TearDown() override
    {
        opener.reset();
        W::SetParamFineEditDialogFactory(nullptr);
        tree->driver.PumpUntilIdle(); // what the panels left to do when they closed
        CKitHostedTest::TearDown();
    }

    // Plays inputs: 'd' Up pressed (or repeated) and 'u' let go, to the window that has the
    // keys, as the display sends them; on the control ('k' the knob, 'b' the button): 'p' the
    // left button pressed at its centre, 'g' dragged 10 pixels up, 'r' released.
    void Play(const std::string& inputs, char on)
    {
        const int cx = on == 'b' ? 120 : 20;
        for (char c : inputs)
        {
            Kit::CNSWindow* key = Kit::CNSWindow::GetKeyWindow();
            if (!key)
                key = tree->host.window;
            if (c == 'd')
                tree->driver.KeyDown(key, kUp, 0, kUpKey);
            else if (c == 'u')
                tree->driver.KeyUp(key, kUp, 0, kUpKey);
            else if (c == 'p')
            {
                m_DragY = on == 'b' ? 20 : 15;
                tree->Move(cx, m_DragY);
                tree->Down(cx, m_DragY);
            }
            else if (c == 'g')
                tree->Drag(cx, m_DragY -= 10);
            else if (c == 'r')
                tree->Up(cx, m_DragY);
        }
    }

    // Opens the type-in box of the other control, as its double click does.
    Kit::CNSWindow* OpenTypeInBox()
    {
        if (!opener)
            opener.reset(new W::CFineEditOpener);
        Zephal::DataModel::Controls::IParamControl* control = &other->GetControl();
        opener->Open(*other, C2DPoint(300, 300),
                     [control]() { return W::CreateParamFineEditDialog(*control); });
        auto* dialog = dynamic_cast<Zephal::GUI::IWindow*>(opener->GetDialog());
        return dialog ? Zephal::GUI::OSXGUIUtils::AsNSWindow(
                            static_cast<Kit::id>(dialog->GetSystemHandle()))
                      : nullptr;
    }

    // How a window comes up, from no event (a timer, the opener failing later, a perform): the
    // body runs while it is up.
    struct SWindow
    {
        const char* name;
        std::function<void(const std::function<void()>&)> run;
    };
    std::vector<SWindow> Windows();

    CCaptureParam x, y, z;
    W::CGUIParamTextControl* knob = nullptr;
    W::CGUIImageParamButton* button = nullptr;
    W::CGUIParamTextControl* other = nullptr;
    std::unique_ptr<W::CFineEditOpener> opener;
    int m_DragY = 30;
};

std::vector<HostedWindowEndedGestureTest::SWindow> HostedWindowEndedGestureTest::Windows()
{
    Kit::CKitDriver& driver = tree->driver;
    return {
        {"an alert that comes by itself",
         [&driver](const std::function<void()>& body) { RunInsideOpenersAlert(driver, body); }},
        {"a menu",
         [&driver](const std::function<void()>& body)
         {
             driver.ScriptModal(
                 [body]
                 {
                     body();
                     Kit::NSApp()->AbortModal();
                 });
             Kit::CNSMenu* menu = Kit::CNSMenu::New();
             menu->AddItemWithTitleText("About", nullptr);
             menu->AddItemWithTitleText("Global Settings...", nullptr);
             EXPECT_EQ(nullptr, menu->Track(Kit::NSMakeRect(0, 0, 10, 10), -1, "test"));
             Kit::Release(menu);
         }},
        {"the type-in box",
         [this](const std::function<void()>& body)
         {
             Kit::CNSWindow* box = OpenTypeInBox();
             ASSERT_NE(nullptr, box);
             ASSERT_TRUE(box->IsKeyWindow());
             body();
             opener.reset();
             tree->host.window->MakeKeyAndOrderFront(nullptr);
         }},
        {"a settings dialog",
         [&driver](const std::function<void()>& body)
         {
             Kit::CNSWindow* dialog =
                 Kit::CNSWindow::New(Kit::CNSWindow::GetNSWindowClass(),
                                     Kit::NSMakeRect(0, 0, 120, 80), Kit::kNSTitledWindowMask);
             Kit::CNSView* field = Kit::CNSView::New(Kit::CNSTextField::GetNSTextFieldClass(),
                                                     Kit::NSMakeRect(10, 10, 80, 20));
             dialog->GetContentView()->AddSubview(field);
             dialog->MakeFirstResponder(field);
             driver.ScriptModal(
                 [body]
                 {
                     body();
                     Kit::NSApp()->StopModal();
                 });
             Kit::NSApp()->RunModalForWindow(dialog);
             Kit::Release(field);
             dialog->Close();
         }},
        {"a file panel",
         [&driver](const std::function<void()>& body) { RunInsideFilePanel(driver, body); }},
        {"a text field that takes the keys",
         [this](const std::function<void()>& body)
         {
             Kit::CNSView* field = Kit::CNSView::New(Kit::CNSTextField::GetNSTextFieldClass(),
                                                     Kit::NSMakeRect(0, 60, 80, 20));
             tree->host.contentView->AddSubview(field);
             Kit::CNSResponder* before = tree->host.window->GetFirstResponder();
             ASSERT_TRUE(tree->host.window->MakeFirstResponder(field));
             body();
             // The controls have the keys again, the knob its focus.
             tree->host.window->MakeFirstResponder(before);
             knob->SetFocus(true);
             field->RemoveFromSuperview();
             Kit::Release(field);
         }},
    };
}

TEST_F(HostedWindowEndedGestureTest, AWindowEndsWhatIsHeldWithoutActingAndTheNextPressIsAStep)
{
    struct SHeld
    {
        const char* name;
        char on;            // 'k' the knob (x), 'b' the button (y)
        const char* press;  // before the window comes
        const char* during; // while it is up
        const char* after;  // once it went
        const char* again;  // the next press and its release
        int steps;          // undo steps of the held gesture
    };
    const SHeld inputs[] = {
        {"the mouse dragging a knob", 'k', "pg", "g", "r", "pgr", 1},
        {"a key", 'k', "d", "u", "", "du", 1},
        {"a key with repeats", 'k', "dd", "dd", "du", "du", 1},
        {"the mouse on a button", 'b', "p", "r", "", "pr", 0},
    };
    // A row that fails stops there, and the next row starts afresh.
    auto play = [this](const SWindow& window, const SHeld& held)
    {
        x.SetValue(0.5f);
        y.SetValue(0.0f);
        knob->SetFocus(true);
        CCaptureParam& param = held.on == 'b' ? y : x;
        CCaptureParam& rest = held.on == 'b' ? x : y;
        CParamRecorder recorder(param);
        CParamRecorder others(rest);
        CHistory history({&x, &y});
        const std::vector<float> start = history.Values();
        Play(held.press, held.on);
        ASSERT_TRUE(param.IsCaptured()) << recorder.Text() << " | " << others.Text();
        std::vector<float> atWindow;
        bool ran = false;
        window.run(
            [&]
            {
                ran = true;
                EXPECT_FALSE(param.IsCaptured()) << "released as the window came up";
                atWindow = history.Values();
                Play(held.during, held.on);
                EXPECT_EQ(atWindow, history.Values()) << "nothing acts while it is up";
            });
        ASSERT_TRUE(ran);
        Play(held.after, held.on);
        tree->driver.PumpUntilIdle();
        EXPECT_EQ(atWindow, history.Values()) << "nothing acts once it went";
        EXPECT_EQ(1, recorder.Begins()) << recorder.Text();
        EXPECT_EQ(1, recorder.Ends()) << recorder.Text();
        EXPECT_EQ(0, others.Begins()) << others.Text();
        EXPECT_EQ(0.0f, y.GetValue()) << "the button was not pressed";
        EXPECT_EQ(static_cast<size_t>(held.steps), history.steps.size());
        // The next press: a gesture and a step of its own.
        Play(held.again, held.on);
        EXPECT_EQ(2, recorder.Begins()) << recorder.Text();
        EXPECT_EQ(2, recorder.Ends()) << recorder.Text();
        ASSERT_EQ(static_cast<size_t>(held.steps + 1), history.steps.size());
        EXPECT_EQ(atWindow, history.steps.back().before);
        EXPECT_NE(atWindow, history.steps.back().after);
        EXPECT_EQ(0, history.open);
        EXPECT_EQ(0, history.outside);
        history.CheckUndoRedo(start);
        EXPECT_FALSE(x.IsCaptured() || y.IsCaptured());
    };
    for (const SWindow& window : Windows())
        for (const SHeld& held : inputs)
        {
            SCOPED_TRACE(std::string(window.name) + ", " + held.name);
            play(window, held);
            // What a failed row left held or open goes before the next.
            tree->driver.FocusLost();
            while (x.IsCaptured())
                x.EndCapture();
            while (y.IsCaptured())
                y.EndCapture();
        }
}

// Up held on a control, its own type-in box opened by a double click: the key's gesture ends as
// the box comes, its repeats turn nothing (the control behind the box stays, the box's text
// too), and the value typed into the box is a step of its own: undo goes back through the
// typed value and the key's step to the start, and redo ends at the typed value.
TEST_F(HostedWindowEndedGestureTest, AKeyHeldAsTheControlsTypeInBoxOpensLeavesTheTypedValueItsStep)
{
    x.SetValue(0.5f);
    knob->SetFocus(true);
    CHistory history({&x});
    const std::vector<float> start = history.Values();
    Play("ddd", 'k');
    const float turned = x.GetValue();
    ASSERT_GT(turned, 0.5f);
    tree->DoubleClick(20, 15);
    Kit::CNSWindow* box = Kit::CNSWindow::GetKeyWindow();
    ASSERT_NE(tree->host.window, box);
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(x.IsCaptured() && history.open > 1) << "the key's gesture ended";
    Play("dddd", 'k');
    EXPECT_EQ(turned, x.GetValue()) << "the repeats turn nothing behind the box";
    for (char c : std::string("0.25"))
    {
        tree->driver.KeyDown(box, std::string(1, c));
        tree->driver.KeyUp(box, std::string(1, c));
    }
    tree->driver.KeyDown(box, "\r", 0, kReturnKey);
    tree->driver.KeyUp(box, "\r", 0, kReturnKey);
    Play("u", 'k');
    tree->driver.PumpUntilIdle();
    EXPECT_EQ(0.25f, x.GetValue());
    ASSERT_EQ(2u, history.steps.size());
    EXPECT_EQ(std::vector<float>{turned}, history.steps[0].after);
    EXPECT_EQ(std::vector<float>{0.25f}, history.steps[1].after);
    history.CheckUndoRedo(start);
    EXPECT_FALSE(x.IsCaptured());
}

} // namespace WindowEndedGestureTest
