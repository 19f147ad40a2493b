/*
 * Checks a viewer that turns a parameter's value into display text and keeps that text current. A
 * change of the value, the record's unit or the formatter's settings makes it render again, and
 * listeners hear of it when the resulting text differs. Expected texts come from the record's own
 * converter, so the tests do not depend on how it writes numbers. Connecting to another parameter
 * cuts off the old one's values, gestures and record changes.
 */
#include "Zephal/DataModel/Controls/ParamTextViewer.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

#include <string>

using Zephal::DataModel::Controls::CParamTextViewer;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IParamValueToText;
using Zephal::Testing::CCountingCommand;

namespace
{
// Renders a value with the record's converter alone, without the unit that the viewer appends.
std::string InfoText(const CCaptureParam& param, float value)
{
    char* text = nullptr;
    param.GetInfo().GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "";
    // The converter hands over an array that the caller must release, so the text is copied into
    // the string first.
    delete[] text;
    return result;
}
} // namespace

TEST(CParamTextViewerTest, RendersValueTextAndUnit)
{
    CCaptureParam param;
    param.GetInfo() = CParamInfo(2, 0, 100, 0, "Level", "dB", "");
    param.SetValue(12.5f);
    CParamTextViewer viewer(param);
    // With the default template the text is the value, a space and the unit.
    EXPECT_EQ(InfoText(param, 12.5f) + " dB", viewer.GetValue());

    CCountingCommand changed;
    viewer.GetValueChangedEvent().AddListener(changed);
    param.SetValue(40.0f);
    EXPECT_EQ(1, changed.GetCount());
    EXPECT_EQ(InfoText(param, 40.0f) + " dB", viewer.GetValue());

    // A change of the record's unit renders the text again.
    param.GetInfo().SetUnit("Hz");
    EXPECT_EQ(InfoText(param, 40.0f) + " Hz", viewer.GetValue());
    EXPECT_EQ(2, changed.GetCount());

    // So does a change of the converter's settings.
    viewer.GetFormatter().SetTemplate("{unit}");
    // Without the value placeholder, the unit alone remains.
    EXPECT_STREQ("Hz", viewer.GetValue());
    viewer.GetValueChangedEvent().RemoveListener(&changed);
}

// The viewer renders into storage it keeps: longer and shorter texts in turn must come out
// whole, and a value whose text is unchanged notifies nobody.
TEST(CParamTextViewerTest, TextFollowsEveryValueAndChangesOnlyWithIt)
{
    CCaptureParam param;
    param.GetInfo() = CParamInfo(2, -1000, 100000, 0, "Frequency", "Hz", "");
    CParamTextViewer viewer(param);
    CCountingCommand changed;
    viewer.GetValueChangedEvent().AddListener(changed);
    struct Step
    {
        float value;
        // With one decimal, 1 and 1.001 both read 1.0, so the second step changes the value but
        // not the text.
        bool changes;
    } const steps[] = {{1.0f, true},     {1.001f, false}, {99999.5f, true}, {-5.0f, true},
                       {-5.001f, false}, {1.0f, true},    {12345.6f, true}, {0.0f, true}};
    int expected = 0;
    for (const Step& step : steps)
    {
        param.SetValue(step.value);
        expected += step.changes ? 1 : 0;
        // The text is checked on silent steps too, so a skipped notification cannot hide a stale
        // text.
        EXPECT_EQ(InfoText(param, step.value) + " Hz", viewer.GetValue()) << step.value;
        EXPECT_EQ(expected, changed.GetCount()) << step.value;
    }
    viewer.GetValueChangedEvent().RemoveListener(&changed);
}

TEST(CParamTextViewerTest, WholeNumberTypesUseNoDecimals)
{
    CCaptureParam real;
    real.GetInfo() = CParamInfo(2, 0, 10, 0, "Real", "", "");
    real.SetValue(2.5f);
    CCaptureParam integer;
    integer.GetInfo() = CParamInfo(1, 0, 10, 0, "Steps", "", "");
    integer.SetValue(3.0f);
    CParamTextViewer viewer(integer);
    // The type of the parameter given to the constructor picks the format: no decimals for type 1,
    // one decimal for type 2.
    EXPECT_STREQ("%.0f", viewer.GetFormatter().GetFormat());
    viewer.GetFormatter().SetTemplate("{value}");
    EXPECT_STREQ("3", viewer.GetValue());

    // The format chosen at construction stays when connected to a real parameter.
    viewer.Connect(real);
    EXPECT_STREQ("%.0f", viewer.GetFormatter().GetFormat());
    EXPECT_EQ(&real, &viewer.GetParam());

    CCaptureParam other;
    other.GetInfo() = CParamInfo(2, 0, 10, 0, "Other", "", "");
    CParamTextViewer realViewer(other);
    EXPECT_STREQ("%.1f", realViewer.GetFormatter().GetFormat());
}

TEST(CParamTextViewerTest, OldParameterNoLongerReachesTheViewer)
{
    CCaptureParam first;
    first.GetInfo() = CParamInfo(2, 0, 10, 0, "A", "", "");
    CCaptureParam second;
    second.GetInfo() = CParamInfo(2, 0, 10, 0, "B", "", "");
    CParamTextViewer viewer(first);
    // The viewer is moved before the listeners are added, so the counts below cover the old
    // parameter's events and not the move itself.
    viewer.Connect(second);
    CCountingCommand changed;
    CCountingCommand begun;
    viewer.GetValueChangedEvent().AddListener(changed);
    viewer.GetBeginCaptureEvent().AddListener(begun);
    first.SetValue(5.0f);
    first.BeginCapture();
    // The record has its own change event, so the viewer must drop that listener as well as those
    // on the parameter.
    first.GetInfo().SetUnit("x");
    EXPECT_EQ(0, changed.GetCount());
    EXPECT_EQ(0, begun.GetCount());
    EXPECT_FALSE(viewer.IsCaptured());
    first.EndCapture();
    viewer.GetValueChangedEvent().RemoveListener(&changed);
    viewer.GetBeginCaptureEvent().RemoveListener(&begun);
}
