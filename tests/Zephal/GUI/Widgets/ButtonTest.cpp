/*
 * Drives push buttons and check boxes in a hosted Kit window and compares the widget's state with
 * that of the native button behind it. Each test creates its widget under the fixture's parent,
 * then acts through the widget's own methods or through simulated clicks at window coordinates,
 * which are pumped until idle before anything is checked. Notifications are observed with a
 * counter or with a check box subclass that logs them in order. Several tests also call setters
 * before creation, when there is no native button to receive them.
 */
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/Widgets/Button.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using namespace Zephal::GUI::Widgets;
using Core::C2DPoint;
using Core::C2DSize;

// The cast gives null when the handle is not a native button. The pointer comes back without an
// extra retain, so a caller that uses it after the widget is gone must retain it first.
Kit::CNSButton* Native(IWidget& widget)
{
    return dynamic_cast<Kit::CNSButton*>(
        Kit::AsKitObject(static_cast<Kit::id>(widget.GetSystemHandle())));
}

// Logs each notification with the checked state the listener sees.
class CLoggingCheckBox : public CCheckBoxBase, public IButtonEventsHandler
{
public:
    explicit CLoggingCheckBox(std::vector<std::string>& log)
        : m_Log(log), m_Listener(this, &CLoggingCheckBox::OnEvent)
    {
        // One click reaches this object twice, through GetEventsHandler() and through this
        // listener, so the single log shows which of the two runs first.
        GetClickEvent().AddListener(m_Listener);
    }
    // m_Listener is destroyed before the base class that provides the event, so it has to be
    // unregistered here while both still exist.
    ~CLoggingCheckBox() override { GetClickEvent().RemoveListener(&m_Listener); }
    IButtonEventsHandler& GetEventsHandler() override { return *this; }
    void OnClick() override { m_Log.push_back(IsChecked() ? "handler on" : "handler off"); }
    void Invalidate() override
    {
        ++invalidations;
        CCheckBoxBase::Invalidate();
    }
    int invalidations = 0;

private:
    void OnEvent() { m_Log.push_back(IsChecked() ? "event on" : "event off"); }
    std::vector<std::string>& m_Log;
    Core::TCommand<CLoggingCheckBox> m_Listener;
};

class CCounter
{
public:
    void Count() { ++count; }
    int count = 0;
};

class ButtonTest : public GUITest::CKitHostTest
{
};

TEST_F(ButtonTest, CaptionIsShownOnlyWhenSetAfterCreation)
{
    CButton button;
    EXPECT_EQ(C2DSize(80, 25), button.GetSize());
    EXPECT_TRUE(button.IsFocusable());
    // Text given before creation is kept by the widget but does not reach the native title.
    // Setting the same "Ok" again after creation does, so the setter must not skip a text equal to
    // the stored one.
    button.SetText("Ok");
    ASSERT_TRUE(button.Create(*parent));
    Kit::CNSButton* native = Native(button);
    ASSERT_NE(nullptr, native);
    EXPECT_EQ("", native->GetTitleText());
    EXPECT_STREQ("Ok", button.GetText());
    button.SetText("Ok");
    EXPECT_EQ("Ok", native->GetTitleText());
    EXPECT_EQ(0, native->GetButtonType());
    EXPECT_EQ(1, native->GetBezelStyle());
    EXPECT_FALSE(native->GetAllowsMixedState());
}

TEST_F(ButtonTest, ClickFiresTheClickEventOnceAndUserClicksToo)
{
    CButton button;
    button.SetPosition(C2DPoint(10, 10));
    ASSERT_TRUE(button.Create(*parent));
    CCounter counter;
    Core::TCommand<CCounter> listener(&counter, &CCounter::Count);
    button.GetClickEvent().AddListener(listener);
    button.Click();
    EXPECT_EQ(1, counter.count);
    // The button sits at (10, 10) with its default size of 80 x 25, so it spans x 10 to 90 and y
    // 10 to 35, and (20, 20) falls inside.
    driver.Click(host->window, 20, 20);
    driver.PumpUntilIdle();
    EXPECT_EQ(2, counter.count);
    // The listener was declared after the button and is destroyed before it, so it must be
    // unregistered first.
    button.GetClickEvent().RemoveListener(&listener);
}

TEST_F(ButtonTest, DefaultButtonIsSetAndClearedOnlyByItsOwnButton)
{
    CButton ok, cancel;
    cancel.SetPosition(C2DPoint(90, 0));
    // Without a native button (no window) nothing happens.
    ok.SetDefault(true);
    ASSERT_TRUE(ok.Create(*parent));
    ASSERT_TRUE(cancel.Create(*parent));
    ok.SetDefault(true);
    EXPECT_EQ(static_cast<Kit::id>(Native(ok)->GetCell()), host->window->GetDefaultButtonCell());
    // Clearing the default on a button that is not the default leaves the window's cell alone;
    // only the button that owns the cell resets it to null.
    cancel.SetDefault(false);
    EXPECT_EQ(static_cast<Kit::id>(Native(ok)->GetCell()), host->window->GetDefaultButtonCell());
    ok.SetDefault(false);
    EXPECT_EQ(nullptr, host->window->GetDefaultButtonCell());
}

TEST_F(ButtonTest, AViewOutlivingItsButtonSendsNoClick)
{
    Kit::CNSButton* native = nullptr;
    {
        CButton button;
        ASSERT_TRUE(button.Create(*parent));
        native = Native(button);
        // This reference keeps the native view alive past the end of the button's scope; the
        // Release at the end of the test balances it.
        Kit::Retain(native);
    }
    // Destroying the widget clears the view's target, so the click below has no freed button to
    // call.
    EXPECT_EQ(nullptr, native->GetTarget());
    native->PerformClick(nullptr);
    native->RemoveFromSuperview();
    Kit::Release(native);
}

TEST_F(ButtonTest, CheckBoxClicksReachTheHandlerBeforeTheListeners)
{
    std::vector<std::string> log;
    CLoggingCheckBox box(log);
    EXPECT_EQ(C2DSize(18, 18), box.GetSize());
    box.SetPosition(C2DPoint(10, 10));
    box.SetChecked(true); // no native button yet: nothing
    EXPECT_FALSE(box.IsChecked());
    ASSERT_TRUE(box.Create(*parent));
    EXPECT_GE(box.invalidations, 1);
    EXPECT_EQ(3, Native(box)->GetButtonType());
    // The box covers 10 to 28 on both axes, so (15, 15) hits it.
    driver.Click(host->window, 15, 15);
    driver.PumpUntilIdle();
    // Both entries say "on", which shows that the checked state changes before either notification
    // goes out.
    EXPECT_EQ((std::vector<std::string>{"handler on", "event on"}), log);
    log.clear();
    driver.Click(host->window, 15, 15);
    driver.PumpUntilIdle();
    EXPECT_EQ((std::vector<std::string>{"handler off", "event off"}), log);
    box.SetChecked(true);
    EXPECT_TRUE(box.IsChecked());
}

TEST_F(ButtonTest, CheckBoxStyleSwitchesAtOnce)
{
    std::vector<std::string> log;
    CLoggingCheckBox box(log);
    // The style chosen before creation is remembered and used by Create, giving button type 1.
    // Changing it later turns the type into 3 without another Create.
    box.SetPushButtonStyle(true);
    ASSERT_TRUE(box.Create(*parent));
    EXPECT_EQ(1, Native(box)->GetButtonType());
    EXPECT_EQ(1, Native(box)->GetBezelStyle());
    box.SetPushButtonStyle(false);
    EXPECT_EQ(3, Native(box)->GetButtonType());
    box.SetText("Label");
    EXPECT_EQ("Label", Native(box)->GetTitleText());
}

} // namespace
