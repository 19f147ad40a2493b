/*
 * Checks which button CDefaultButtonManager treats as the default, which buttons it tells about a
 * change, and when it subscribes to and leaves their events. The buttons write each SetDefault
 * call to a shared log, and the listener counts of their event providers show the subscriptions.
 * Most tests set up a default, clear the log and then compare only what the next step adds.
 */
#include "GUITestObjects.h"

#include "Zephal/GUI/DefaultButtonManager.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Zephal;
using namespace Zephal::GUI;
using GUITest::CTestButton;

namespace
{

// Each entry is a button and the flag its SetDefault received, in call order, so comparing logs
// checks the order as well as the values.
typedef std::vector<std::pair<CTestButton*, bool>> Log;

class DefaultButtonManagerTest : public ::testing::Test
{
protected:
};

TEST_F(DefaultButtonManagerTest, ANewDefaultTakesOverFromTheOldOne)
{
    // The log is declared before the buttons because they keep a pointer to it.
    Log log;
    CTestButton a(&log);
    CTestButton b(&log);
    {
        CDefaultButtonManager manager;
        manager.SetDefaultButton(&a);
        log.clear();
        manager.SetDefaultButton(&b);
        EXPECT_EQ((Log{{&a, false}, {&b, true}}), log);
        EXPECT_EQ(&b, manager.GetDefaultButton());
        // A stays subscribed after losing the default; that is how its focus change can bring it
        // back below.
        EXPECT_EQ(1, GUITest::Listeners(a.GetFocusEvents()));
        EXPECT_EQ(1, GUITest::Listeners(b.GetFocusEvents()));

        // A focus change of A makes A the default again.
        log.clear();
        a.NotifyFocus();
        EXPECT_EQ((Log{{&b, false}, {&a, true}}), log);
        EXPECT_EQ(&a, manager.GetDefaultButton());
        EXPECT_EQ(1, GUITest::Listeners(a.GetFocusEvents()));
    }
    // The manager's destructor unsubscribed from both and told neither.
    EXPECT_EQ(0, GUITest::Listeners(a.GetFocusEvents()));
    // The buttons live outside the manager's scope so that their listeners can still be counted
    // here.
    EXPECT_EQ(0, GUITest::Listeners(b.GetFocusEvents()));
    EXPECT_EQ(0, GUITest::Listeners(a.GetDestroyEvents()));
}

TEST_F(DefaultButtonManagerTest, TheSameButtonTwiceIsRegisteredOnceAndToldAgain)
{
    Log log;
    CTestButton a(&log);
    CDefaultButtonManager manager;
    manager.SetDefaultButton(&a);
    log.clear();
    manager.SetDefaultButton(&a);
    // The button is told false and then true even though the default stays the same.
    EXPECT_EQ((Log{{&a, false}, {&a, true}}), log);
    EXPECT_EQ(1, GUITest::Listeners(a.GetFocusEvents()));
}

TEST_F(DefaultButtonManagerTest, NullClearsTheDefaultWithoutTellingAnyButton)
{
    Log log;
    CTestButton a(&log);
    CDefaultButtonManager manager;
    manager.SetDefaultButton(nullptr);
    EXPECT_EQ(nullptr, manager.GetDefaultButton());
    manager.SetDefaultButton(&a);
    log.clear();
    manager.SetDefaultButton(nullptr);
    EXPECT_EQ(nullptr, manager.GetDefaultButton());
    // A was the default but does not hear false when null replaces it.
    EXPECT_TRUE(log.empty());
}

TEST_F(DefaultButtonManagerTest, AButtonDestroyedFirstIsForgotten)
{
    Log log;
    // A is on the heap so that it can be destroyed while the manager still lives.
    CTestButton* a = new CTestButton(&log);
    CTestButton b(&log);
    CDefaultButtonManager* manager = new CDefaultButtonManager;
    manager->SetDefaultButton(&b);
    manager->SetDefaultButton(a);
    delete a;
    EXPECT_EQ(nullptr, manager->GetDefaultButton());
    EXPECT_TRUE(manager->IsRegistered(&b));
    log.clear();
    manager->SetDefaultButton(&b);
    // There is no entry for A: its destruction already cleared the default, so only B is told.
    EXPECT_EQ((Log{{&b, true}}), log);
    delete manager; // ASan: nothing of A is touched
    EXPECT_EQ(0, GUITest::Listeners(b.GetFocusEvents()));
}

TEST_F(DefaultButtonManagerTest, RemoveButtonForgetsOnlyThatButton)
{
    Log log;
    CTestButton a(&log);
    CTestButton b(&log);
    CDefaultButtonManager manager;
    manager.SetDefaultButton(&a);
    manager.SetDefaultButton(&b);
    log.clear();
    // A is registered but not the default, so removing it leaves B in place. Removing null does
    // nothing.
    manager.RemoveButton(&a);
    manager.RemoveButton(nullptr);
    EXPECT_EQ(&b, manager.GetDefaultButton());
    EXPECT_FALSE(manager.IsRegistered(&a));
    EXPECT_EQ(0, GUITest::Listeners(a.GetFocusEvents()));
    // The manager no longer listens to A, so this focus change does not make it the default.
    a.NotifyFocus();
    EXPECT_EQ(&b, manager.GetDefaultButton());
    manager.RemoveButton(&b);
    EXPECT_EQ(nullptr, manager.GetDefaultButton());
    EXPECT_TRUE(log.empty());
}

TEST_F(DefaultButtonManagerTest, AWindowOwnsOneManager)
{
    Log log;
    CTestButton a(&log);
    {
        GUITest::CTestWindow window;
        window.GetDefaultButtonManager().SetDefaultButton(&a);
        EXPECT_EQ(&a, window.GetDefaultButtonManager().GetDefaultButton());
    }
    // The window went first and took its manager along, which ended the subscription to A.
    EXPECT_EQ(0, GUITest::Listeners(a.GetFocusEvents()));
}

} // namespace
