/*
 * Checks a control that writes to a bound string and opens and closes that string's gesture along
 * with its own. Calls go in through the control, and the results are read on the string, by its
 * text, its captured state and counted events. Connect changes which string receives later writes,
 * so the cases also look at the string left behind.
 */
#include "Zephal/DataModel/Controls/StringControl.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureString.h"

#include <gtest/gtest.h>

using Zephal::DataModel::Controls::CStringControl;
using Zephal::DataModel::Objects::CCaptureString;
using Zephal::Testing::CCountingCommand;

TEST(CStringControlTest, WritesTheStringAndRelaysItsRule)
{
    CCaptureString string;
    CStringControl control(string);
    CCountingCommand changed;
    control.GetValueChangedEvent().AddListener(changed);
    control.SetValue("text");
    EXPECT_STREQ("text", string.GetValue());
    EXPECT_STREQ("text", control.GetValue());
    EXPECT_EQ(1, changed.GetCount());
    // The string notifies nothing for an equal text, and neither does the control.
    control.SetValue("text");
    EXPECT_EQ(1, changed.GetCount());
    control.GetValueChangedEvent().RemoveListener(&changed);
}

TEST(CStringControlTest, GestureOpensTheStringOnce)
{
    CCaptureString string;
    CStringControl control(string);
    CCountingCommand controlBegun, stringBegun, stringEnded;
    control.GetBeginCaptureEvent().AddListener(controlBegun);
    string.GetBeginCaptureEvent().AddListener(stringBegun);
    string.GetEndCaptureEvent().AddListener(stringEnded);

    // Begin and end are both repeated, yet each event may fire only once on the string, so one
    // gesture is never reported as two.
    control.BeginCapture();
    control.BeginCapture();
    EXPECT_TRUE(control.IsCaptured());
    EXPECT_TRUE(string.IsCaptured());
    control.EndCapture();
    control.EndCapture();
    EXPECT_FALSE(control.IsCaptured());
    EXPECT_EQ(1, controlBegun.GetCount());
    EXPECT_EQ(1, stringBegun.GetCount());
    EXPECT_EQ(1, stringEnded.GetCount());

    control.GetBeginCaptureEvent().RemoveListener(&controlBegun);
    string.GetBeginCaptureEvent().RemoveListener(&stringBegun);
    string.GetEndCaptureEvent().RemoveListener(&stringEnded);
}

TEST(CStringControlTest, ConnectWritesToTheNewString)
{
    CCaptureString first;
    CCaptureString second;
    second.SetValue("other");
    CStringControl control(first);
    control.Connect(second);
    // Connecting takes over the new string's text; nothing is written to either string until the
    // next SetValue.
    EXPECT_STREQ("other", control.GetValue());
    control.SetValue("new");
    EXPECT_STREQ("new", second.GetValue());
    EXPECT_STREQ("", first.GetValue());
    EXPECT_EQ(&second, &control.GetWritableString());
}

// The string's gesture ends on the string it began on: at once when Connect moves the control
// while it is open (the control's own gesture goes on until EndCapture, which ends nothing on
// the string followed), or when the control is destroyed while it is open.
TEST(CStringControlTest, AGestureEndsOnTheStringItBeganOn)
{
    for (bool destroyed : {false, true})
    {
        SCOPED_TRACE(destroyed ? "destroyed" : "moved");
        CCaptureString first;
        CCaptureString second;
        CCountingCommand begun, ended;
        first.GetBeginCaptureEvent().AddListener(begun);
        first.GetEndCaptureEvent().AddListener(ended);
        {
            // The inner scope destroys the control before the final checks. In the destroyed case
            // nothing else ends the gesture, so the single end event must come from the
            // destructor.
            CStringControl control(first);
            control.BeginCapture();
            EXPECT_TRUE(first.IsCaptured());
            if (!destroyed)
            {
                // The second string gets a gesture of its own, opened by the test. If the
                // control's EndCapture reached it, IsCaptured would turn false below.
                second.BeginCapture();
                control.Connect(second);
                EXPECT_FALSE(first.IsCaptured());
                EXPECT_TRUE(control.IsCaptured());
                control.EndCapture();
                EXPECT_TRUE(second.IsCaptured()) << "no stray end on the string followed";
                second.EndCapture();
                // Going back to the first string with no gesture open means the destructor must
                // not send it another end; the count stays at one.
                control.Connect(first);
            }
        }
        EXPECT_FALSE(first.IsCaptured());
        EXPECT_EQ(1, begun.GetCount());
        EXPECT_EQ(1, ended.GetCount());
        first.GetBeginCaptureEvent().RemoveListener(&begun);
        first.GetEndCaptureEvent().RemoveListener(&ended);
    }
}
