/*
 * Counts how often a message's changed event fires, using a listener that increments a local
 * counter. Setters fire when the stored value differs, whereas CopyFrom turns several field
 * changes into a single event, and its second argument makes it fire even when nothing differs.
 */
#include "Zephal/Audio/Plugin/MIDICCMessage.h"

#include <gtest/gtest.h>

#include "Support/FunctionCommand.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

TEST(MIDICCMessageTest, SettersFireOnChangeOnly)
{
    CMIDICCMessage message;
    EXPECT_EQ(0, message.GetChannel());
    EXPECT_EQ(0, message.GetNumber());
    EXPECT_EQ(0, message.GetValue());
    int fired = 0;
    Testing::CFunctionCommand listener([&fired] { ++fired; });
    message.GetChangedEvent().AddListener(listener);
    // The fields already hold 0, so setting 0 again must stay silent.
    message.SetChannel(0);
    message.SetValue(0);
    EXPECT_EQ(0, fired);
    message.SetChannel(3);
    message.SetNumber(7);
    message.SetValue(100);
    EXPECT_EQ(3, fired);
    message.GetChangedEvent().RemoveListener(&listener);
}

TEST(MIDICCMessageTest, CopyFromFiresOnceOrWhenForced)
{
    CMIDICCMessage source;
    source.SetChannel(2);
    source.SetNumber(11);
    source.SetValue(64);
    CMIDICCMessage target;
    int fired = 0;
    Testing::CFunctionCommand listener([&fired] { ++fired; });
    target.GetChangedEvent().AddListener(listener);

    target.CopyFrom(source, false);
    EXPECT_EQ(1, fired);
    EXPECT_EQ(2, target.GetChannel());
    EXPECT_EQ(11, target.GetNumber());
    EXPECT_EQ(64, target.GetValue());
    target.CopyFrom(source, false);
    EXPECT_EQ(1, fired);
    // The values still match the source, so this second event comes from the force flag alone.
    target.CopyFrom(source, true);
    EXPECT_EQ(2, fired);
    target.GetChangedEvent().RemoveListener(&listener);
}
