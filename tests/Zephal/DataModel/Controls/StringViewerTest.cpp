/*
 * Checks a read-only view of a string: text, record and change events come through, the gesture
 * does not. Changes are made on the string and observed on the viewer, before and after it is
 * bound elsewhere.
 */
#include "Zephal/DataModel/Controls/StringViewer.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureString.h"

#include <gtest/gtest.h>

using Zephal::DataModel::Controls::CStringViewer;
using Zephal::DataModel::Objects::CCaptureString;
using Zephal::Testing::CCountingCommand;

TEST(CStringViewerTest, ForwardsTextInfoAndChanges)
{
    CCaptureString string;
    string.SetValue("hello");
    string.GetInfo().SetDefault("default");
    CStringViewer viewer(string);
    EXPECT_STREQ("hello", viewer.GetValue());
    EXPECT_STREQ("default", viewer.GetInfo().GetDefault());

    CCountingCommand changed;
    viewer.GetValueChangedEvent().AddListener(changed);
    string.SetValue("world");
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_STREQ("world", viewer.GetValue());
    // The string's gesture is not the viewer's.
    string.BeginCapture();
    EXPECT_FALSE(viewer.IsCaptured());
    string.EndCapture();
    viewer.GetValueChangedEvent().RemoveListener(&changed);
}

TEST(CStringViewerTest, RebindingNotifiesOnlyADifferentText)
{
    CCaptureString first;
    first.SetValue("same");
    CCaptureString second;
    second.SetValue("same");
    CCaptureString empty;
    CStringViewer viewer(first);
    CCountingCommand changed;
    viewer.GetValueChangedEvent().AddListener(changed);

    // Connect compares texts, not string objects: moving between two strings that both hold "same"
    // is silent, while moving on to one with a different text counts one change. Listeners
    // therefore can't use this event to detect a rebinding.
    viewer.Connect(second);
    EXPECT_EQ(0, changed.GetCount());
    viewer.Connect(empty);
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_STREQ("", viewer.GetValue());

    // The old strings no longer reach the viewer.
    first.SetValue("a");
    second.SetValue("b");
    EXPECT_EQ(1, changed.GetCount());
    viewer.GetValueChangedEvent().RemoveListener(&changed);
}
