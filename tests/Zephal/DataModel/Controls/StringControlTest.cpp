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
    EXPECT_STREQ("other", control.GetValue());
    control.SetValue("new");
    EXPECT_STREQ("new", second.GetValue());
    EXPECT_STREQ("", first.GetValue());
    EXPECT_EQ(&second, &control.GetWritableString());
}
