/*
 * Checks links that write into a text parameter: one formats a number with its unit, the other
 * copies a text. An enabled link writes when it is bound and whenever its source changes, and the
 * destination string drops a text equal to the one it holds. The formatting link takes a copy of
 * the source's info record at binding, so the range and unit have to be set before that. Gestures
 * on the source are passed on to the string.
 */
#include "Zephal/DataModel/Objects/CaptureParamToStringLink.h"

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/CaptureStringLink.h"

using namespace Zephal;
using namespace Zephal::DataModel::Objects;
using Zephal::Testing::SetRange;

namespace
{

typedef Testing::TEventRecorder<const char*, IConstStringInfo> CStringRecorder;

class CaptureParamToStringLinkTest : public ::testing::Test
{
protected:
    // The unit is set here, before a test builds its link, because a link does not pick up a later
    // change of it.
    CaptureParamToStringLinkTest()
    {
        SetRange(frequency, 20.0f, 20000.0f);
        frequency.GetInfo().SetUnit("Hz");
        frequency.SetValue(440.0f);
    }

    CCaptureParam frequency;
    CCaptureString text;
};

TEST_F(CaptureParamToStringLinkTest, FormatsTheValueWithItsUnit)
{
    CCaptureParamToStringLink link(&frequency, &text);
    // Binding both ends in the constructor writes nothing while the link is disabled; Enable does
    // the first write.
    EXPECT_STREQ("", text.GetValue());
    link.Enable(true);
    EXPECT_STREQ("440.00 Hz", text.GetValue());
    frequency.SetValue(1000.0f);
    EXPECT_STREQ("1000.00 Hz", text.GetValue());
}

TEST_F(CaptureParamToStringLinkTest, ConverterChangesRewriteAtOnceEvenWhenDisabled)
{
    CCaptureParamToStringLink link(nullptr, nullptr);
    link.SetSource(&frequency);
    link.SetDestination(&text);
    // Changing the converter writes straight away although the link was never enabled. The
    // template leaves out the unit, and the number now comes with one decimal.
    link.GetValueToText().SetTemplate("{value}");
    EXPECT_STREQ("440.0", text.GetValue());
}

TEST_F(CaptureParamToStringLinkTest, SameTextFiresNothing)
{
    CCaptureParamToStringLink link(&frequency, &text);
    link.Enable(true);
    CStringRecorder recorder(text);
    // 440.001 still formats as "440.00 Hz", so the number changes but the text does not, and the
    // string stays silent.
    frequency.SetValue(440.001f);
    EXPECT_TRUE(recorder.Events().empty());
}

TEST_F(CaptureParamToStringLinkTest, TriggerOnModifyWritesOnlyOnChange)
{
    CCaptureParamToStringLink link(nullptr, nullptr);
    // In this mode neither binding nor enabling writes the current 440; the text stays empty until
    // the source changes to 500.
    link.SetTriggerOnModify(true);
    link.SetSource(&frequency);
    link.SetDestination(&text);
    link.Enable(true);
    EXPECT_STREQ("", text.GetValue());
    frequency.SetValue(500.0f);
    EXPECT_STREQ("500.00 Hz", text.GetValue());
}

TEST_F(CaptureParamToStringLinkTest, RecordIsCopiedWhenTheSourceIsBound)
{
    CCaptureParam gain;
    SetRange(gain, -60.0f, 12.0f);
    gain.GetInfo().SetUnit("dB");
    gain.SetValue(-6.0f);
    CCaptureParamToStringLink link(&frequency, &text);
    link.Enable(true);
    // Binding a new source to an enabled link writes its value at once, with the new source's
    // unit.
    link.SetSource(&gain);
    EXPECT_STREQ("-6.00 dB", text.GetValue());
    // The link keeps the record it copied at binding, so the next text still ends in "dB". Binding
    // the source again would be the way to pick up "V".
    gain.GetInfo().SetUnit("V");
    gain.SetValue(-3.0f);
    EXPECT_STREQ("-3.00 dB", text.GetValue());
}

TEST_F(CaptureParamToStringLinkTest, SourceGestureReachesTheString)
{
    CCaptureParamToStringLink link(&frequency, &text);
    link.Enable(true);
    CStringRecorder recorder(text);
    frequency.BeginCapture();
    frequency.SetValue(441.0f);
    frequency.EndCapture();
    EXPECT_EQ("begin value end", recorder.Joined());
}

TEST(CaptureStringLinkTest, CopiesTheSourceText)
{
    CCaptureString source;
    CCaptureString destination;
    source.SetValue("hello");
    // There is no destination yet, so enabling has nothing to write to. The text is copied as soon
    // as a destination is set.
    CCaptureStringLink link(&source, nullptr);
    link.Enable(true);
    EXPECT_STREQ("", destination.GetValue());
    link.SetDestination(&destination);
    EXPECT_STREQ("hello", destination.GetValue());

    CStringRecorder recorder(destination);
    source.SetValue("world");
    EXPECT_STREQ("world", destination.GetValue());
    // Copies the same "world" again, which the string ignores, so the recorder still holds the one
    // event from the source's change.
    link.Refresh();
    EXPECT_EQ(1u, recorder.Events().size());

    // Unbinding leaves the last copied text in the destination and stops following the source.
    link.SetSource(nullptr);
    source.SetValue("gone");
    EXPECT_STREQ("world", destination.GetValue());
}

} // namespace
