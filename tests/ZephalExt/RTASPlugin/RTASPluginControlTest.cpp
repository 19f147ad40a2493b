#include "ZephalExt/RTASPlugin/RTASPluginControl.h"
#include "ZephalExt/RTASPlugin/RTASParamAdapter.h"
#include "ZephalExt/RTASPlugin/RTASParamsAdapter.h"

#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/DataModel/Controls/ParamTextControl.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
using ZephalExt::RTASPlugin::CRTASParamAdapter;
using ZephalExt::RTASPlugin::CRTASParamsAdapter;
using ZephalExt::RTASPlugin::CRTASPluginControl;
using ZephalExt::RTASPlugin::LeadingNumberLength;

namespace
{

typedef Zephal::CoreUtilities::TCollection<CParamInfo, IConstParamInfo> CParamInfos;

CParamInfo MakeInfo(int type, float minimum, float maximum, float value, const char* name)
{
    CParamInfo info;
    info.SetType(type);
    info.SetMin(minimum);
    info.SetMax(maximum);
    info.SetDefault(value);
    info.SetName(name);
    return info;
}

} // namespace

TEST(RTASPluginControlTest, StepsByType)
{
    struct SCase
    {
        int type;
        float minimum, maximum;
        int32_t steps;
        bool continuous;
    } cases[] = {
        {IConstParamInfo::kInteger, -2.0f, 5.0f, 8, false},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 2, false},
        {IConstParamInfo::kButton, 0.0f, 1.0f, 2, false},
        {IConstParamInfo::kReal, 0.0f, 10.0f, -1, true},
    };
    for (const SCase& c : cases)
    {
        CParamInfo info = MakeInfo(c.type, c.minimum, c.maximum, c.minimum, "P");
        CRTASPluginControl control(&info, 2, false);
        EXPECT_EQ(c.steps, control.GetNumSteps()) << c.type;
        EXPECT_EQ(c.continuous, control.IsContinuous()) << c.type;
    }
}

TEST(RTASPluginControlTest, NamesIdAndDefault)
{
    CParamInfo info = MakeInfo(IConstParamInfo::kReal, 0.0f, 100.0f, 100.0f, "Center Freq");
    CRTASPluginControl input(&info, 3, false);
    CRTASPluginControl output(&info, 9, true);
    char name[64];
    input.GetNameOfLength(name, sizeof(name));
    EXPECT_STREQ("Center Freq", name);
    output.GetNameOfLength(name, sizeof(name));
    EXPECT_STREQ("OUT:Center Freq", name);
    output.GetNameOfLength(name, 7); // cut to length - 1
    EXPECT_STREQ("OUT:Ce", name);
    output.GetNameOfLength(nullptr, 10); // nothing to write into
    EXPECT_EQ(9u, output.GetID());
    EXPECT_EQ(INT32_MAX, input.GetDefaultValue());
    EXPECT_EQ(INT32_MAX, input.GetValue());
}

TEST(RTASPluginControlTest, TypedTextsReadTheLeadingNumber)
{
    CParamInfo info = MakeInfo(IConstParamInfo::kReal, 0.0f, 100.0f, 0.0f, "P");
    CRTASPluginControl control(&info, 2, false);
    EXPECT_EQ(INT32_MIN, control.ConvertStringToValue("not a number"));
    EXPECT_EQ(CRTASPluginControl(&info, 2, false).ConvertStringToValue("12"),
              control.ConvertStringToValue("12dB"));
    EXPECT_EQ(INT32_MAX, control.ConvertStringToValue("1e9"));
    EXPECT_EQ(INT32_MIN, control.ConvertStringToValue(nullptr));
    struct SCase
    {
        const char* text;
        int32_t length;
    } cases[] = {{"12abc", 2}, {"-3.5e2x", 6}, {"1e", 1}, {".5", 2},
                 {"nan", 0},   {"inf", 0},     {"+", 0},  {" 7", 2}};
    for (const SCase& c : cases)
        EXPECT_EQ(c.length, LeadingNumberLength(c.text)) << c.text;
}

// A host's typed text is a value name of a stepped control (as its value text shows it, in any
// case) or a number, followed by nothing but the parameter's unit; anything else is refused and
// the value given is left alone.
TEST(RTASPluginControlTest, TypedTextsAreValueNamesOrNumbers)
{
    CParamInfo mode(IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, "Stereo Mode", "", "",
                    new Zephal::DataModel::Objects::CEnumToText("Stereo;Mid-Side", 0), true);
    CParamInfo level = MakeInfo(IConstParamInfo::kReal, 0.0f, 100.0f, 0.0f, "Level");
    level.SetUnit("dB");
    CParamInfo precision = MakeInfo(IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, "Precision");
    CRTASPluginControl stepped(&mode, 22, false);
    CRTASPluginControl continuous(&level, 2, false);
    CRTASPluginControl integer(&precision, 3, false);
    const int32_t twelve = continuous.ConvertStringToValue("12");
    const int32_t untouched = 12345;
    struct SCase
    {
        const CRTASPluginControl* control;
        const char* text;
        bool read;
        int32_t value;
    } cases[] = {
        {&stepped, "Mid-Side", true, INT32_MAX},
        {&stepped, "mid-side", true, INT32_MAX},
        {&stepped, "STEREO", true, INT32_MIN},
        {&stepped, "1", true, INT32_MAX},
        {&stepped, "abc", false, untouched},
        {&stepped, "Mid", false, untouched},
        {&stepped, "", false, untouched},
        {&stepped, nullptr, false, untouched},
        {&continuous, "12 dB", true, twelve},
        {&continuous, "abc", false, untouched},
        {&continuous, "nan", false, untouched},
        {&continuous, "-", false, untouched},
        // After the number: the unit (in any case, blanks around it) or nothing.
        {&continuous, "12dB", true, twelve},
        {&continuous, " 12 db ", true, twelve},
        {&continuous, "12 ", true, twelve},
        {&continuous, "12 ms", false, untouched},
        {&continuous, "12 dBs", false, untouched},
        {&continuous, "12 d", false, untouched},
        {&continuous, "12 dB dB", false, untouched},
        {&integer, "0x5", false, untouched},
        {&integer, "5x", false, untouched},
        {&integer, "5 dB", false, untouched}, // no unit: nothing may follow
        // A number between two steps reads as the step it rounds to (halfway, the upper one).
        {&stepped, "0.5", true, INT32_MAX},
        {&stepped, "0.3", true, INT32_MIN},
        {&integer, "7.5", true, CRTASParamAdapter::ToControl(8.0, 1.0, 10.0)},
        {&integer, "7.2", true, CRTASParamAdapter::ToControl(7.0, 1.0, 10.0)},
    };
    for (const SCase& c : cases)
    {
        int32_t value = untouched;
        EXPECT_EQ(c.read, c.control->ReadValueText(c.text, &value)) << (c.text ? c.text : "null");
        EXPECT_EQ(c.value, value) << (c.text ? c.text : "null");
    }
}

// One rule for a value given as text, whoever gives it: a host (plughost's --set) and a user
// typing or pasting into the editor's box read the same texts as the same value and refuse
// the same texts: a number followed by nothing but blanks (line breaks included) and the
// unit. Two pasted lines are two numbers, not the first one.
TEST(RTASPluginControlTest, AHostAndATypeInBoxReadTheSameTexts)
{
    CParamInfo level = MakeInfo(IConstParamInfo::kReal, -20.0f, 100.0f, 0.0f, "Level");
    level.SetUnit("dB");
    CRTASPluginControl control(&level, 2, false);
    Zephal::DataModel::Objects::CCaptureParam param;
    param.GetInfo() = level;
    Zephal::DataModel::Controls::CParamTextControl box(param);
    const struct
    {
        const char* text;
        float value; // NAN: refused
    } cases[] = {
        {"12", 12.0f},      {" 12 dB ", 12.0f},  {"12dB", 12.0f}, {"12 DB", 12.0f},
        {"12\n", 12.0f},    {"\t12\r\n", 12.0f}, {"-5", -5.0f},   {".5", 0.5f},
        {"5.", 5.0f},       {"+3", 3.0f},        {"1e1", 10.0f},  {"1e400", 100.0f},
        {"-1e400", -20.0f}, {"12\n34", NAN},     {"12 34", NAN},  {"12 abc", NAN},
        {"12 dB x", NAN},   {"12 dB dB", NAN},   {"12 s", NAN},   {"0x5", NAN},
        {"nan", NAN},       {"inf", NAN},        {"", NAN},       {" ", NAN},
        {"abc", NAN},       {"-", NAN},          {"dB", NAN},     {"12,5", NAN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        const bool read = !std::isnan(c.value);
        const int32_t untouched = 12345;
        int32_t value = untouched;
        EXPECT_EQ(read, control.ReadValueText(c.text, &value));
        EXPECT_EQ(read ? CRTASParamAdapter::ToControl(c.value, -20.0, 100.0) : untouched, value);
        param.SetValue(50.0f);
        box.SetValue(c.text);
        EXPECT_EQ(read ? c.value : 50.0f, param.GetValue());
    }
}

// The text the host shows for a control value is the text of the value the parameter holds for
// it: the step a stepped parameter takes, not the converter's own rounding of a value between
// two steps (an enumeration rounds -3.7 up to -3, where the parameter holds -4).
TEST(RTASPluginControlTest, TheValueTextIsTheTextOfTheStepHeld)
{
    CParamInfos infos(1);
    CParamInfo& info = *dynamic_cast<CParamInfo*>(infos.Get(0));
    info = MakeInfo(IConstParamInfo::kInteger, -5.0f, 0.0f, 0.0f, "Mode");
    info.SetValueToText(new Zephal::DataModel::Objects::CEnumToText("a;b;c;d;e;f", -5), true);
    CRTASPluginControl control(&info, 2, false);
    for (const float between : {-3.7f, -3.5f, -0.4f, -4.6f})
    {
        SCOPED_TRACE(between);
        const int32_t value = CRTASParamAdapter::ToControl(between, -5.0, 0.0);
        CRTASParamsAdapter adapters;
        adapters.Fill(nullptr, infos, 1);
        adapters.GetAdapter(0).SetFromHost(value);
        char* held = nullptr;
        info.GetValueToText()->ValueToText(adapters.GetAdapter(0).GetValue(), &held);
        char shown[32];
        control.GetValueString(shown, sizeof(shown), value);
        EXPECT_STREQ(held, shown);
        delete[] held;
        // And a typed number between two steps is that step's control value.
        char typed[32];
        std::snprintf(typed, sizeof(typed), "%g", static_cast<double>(between));
        EXPECT_EQ(adapters.GetAdapter(0).GetControlValue(), control.ConvertStringToValue(typed));
    }
}

TEST(RTASPluginControlTest, ValueTextUsesTheInfo)
{
    CParamInfo info = MakeInfo(IConstParamInfo::kReal, 0.0f, 100.0f, 0.0f, "P");
    CRTASPluginControl control(&info, 2, false);
    char text[32];
    control.GetValueString(text, sizeof(text), INT32_MAX);
    EXPECT_NE(nullptr, std::strstr(text, "100"));
    control.GetValueString(text, 1, INT32_MAX);
    EXPECT_STREQ("", text);
}

// An output control shows what the plug-in measured, as it is: an integer output between two
// steps is not shown as a step it never took. An input control of the same record shows the
// step it holds.
TEST(RTASPluginControlTest, AnOutputShowsTheValueMeasured)
{
    struct SCase
    {
        int type;
        float measured;
        const char* output;
        const char* input;
    } cases[] = {
        {IConstParamInfo::kInteger, 3.4f, "3.40", "3.00"},
        {IConstParamInfo::kInteger, 7.5f, "7.50", "8.00"},
        {IConstParamInfo::kBoolean, 7.5f, "7.50", "10.00"},
        {IConstParamInfo::kReal, 3.4f, "3.40", "3.40"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.measured));
        CParamInfo info(
            c.type, 0.0f, 10.0f, 0.0f, "Measure", "", "",
            new Zephal::DataModel::Objects::CParamValueToText("%.2f", false, "{value}"));
        const int32_t value = CRTASParamAdapter::ToControl(c.measured, 0.0, 10.0);
        char text[32];
        CRTASPluginControl(&info, 2, true).GetValueString(text, sizeof(text), value);
        EXPECT_STREQ(c.output, text);
        CRTASPluginControl(&info, 2, false).GetValueString(text, sizeof(text), value);
        EXPECT_STREQ(c.input, text);
    }
}
