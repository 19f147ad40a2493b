/*
 * Checks a text value object that keeps its own copy of the string and raises its event at each
 * write, even when the text is the same. The source of a write may point into the object's own
 * buffer, and null is stored as empty text.
 */
#include "Zephal/DataModel/Objects/CaptureText.h"

#include "GestureChecks.h"
#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Zephal::DataModel::CCaptureText;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

TEST(CaptureTextTest, EveryWriteFires)
{
    CCaptureText text("hello");
    EXPECT_STREQ("hello", text.GetValue());
    std::string seen;
    // Reading the text inside the listener shows that the new value is in place before the event
    // is raised.
    CFunctionCommand onChange([&] { seen = text.GetValue(); });
    CCountingCommand events;
    text.GetValueChangedEvent().AddListener(events);
    text.GetValueChangedEvent().AddListener(onChange);

    text.SetValue(text.GetValue());
    EXPECT_EQ(1, events.GetCount());
    EXPECT_STREQ("hello", text.GetValue());

    text.SetValue("a much longer text than before");
    EXPECT_EQ(2, events.GetCount());
    EXPECT_EQ("a much longer text than before", seen);

    // The source lies inside the buffer being replaced, so it must be copied before that buffer is
    // freed or overwritten.
    text.SetValue(text.GetValue() + 2); // a tail of its own text
    EXPECT_STREQ("much longer text than before", text.GetValue());

    // This is the fourth write, and it notifies like the others.
    text.SetValue(nullptr);
    EXPECT_EQ(4, events.GetCount());
    EXPECT_STREQ("", text.GetValue());

    text.GetValueChangedEvent().RemoveListener(&events);
    text.GetValueChangedEvent().RemoveListener(&onChange);

    CCaptureText empty;
    EXPECT_STREQ("", empty.GetValue());
}

TEST(CaptureTextTest, GestureActsOnTransitionsOnly)
{
    CCaptureText text;
    EXPECT_FALSE(text.IsCaptured());
    Zephal::Testing::ExpectGestureOnTransitionsOnly(text);
}

} // namespace
