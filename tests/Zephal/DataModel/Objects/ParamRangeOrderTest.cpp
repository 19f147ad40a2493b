// A range written maximum first is the same range: every place that holds a value to a
// parameter's range (the parameter itself, typed text, an animation, a time link) holds it
// where the domain rule does, whichever order the ends are written in.
#include "Zephal/DataModel/Controls/ParamTextControl.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureParamAnimation.h"
#include "Zephal/DataModel/Objects/CaptureParamTimeLink.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include "LinkTestSupport.h"
#include "Platform/System/Clock.h"
#include "Support/ManualTimerProvider.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

using namespace Zephal;
using namespace Zephal::DataModel::Objects;
using Zephal::DataModel::Controls::CParamTextControl;
using Zephal::Testing::SetRange;

namespace
{

struct SRangeCase
{
    int type;
    float min, max;
    float value, held;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();

const SRangeCase kRangeCases[] = {
    {IConstParamInfo::kReal, 1.0f, 5.0f, 7.0f, 5.0f},
    {IConstParamInfo::kReal, 5.0f, 1.0f, 3.0f, 3.0f},
    {IConstParamInfo::kReal, 5.0f, 1.0f, 7.0f, 5.0f},
    {IConstParamInfo::kReal, 5.0f, 1.0f, -2.0f, 1.0f},
    {IConstParamInfo::kInteger, 5.0f, 1.0f, 5.0f, 5.0f}, // a default at the minimum
    {IConstParamInfo::kInteger, 5.0f, 1.0f, 2.4f, 2.0f},
    {IConstParamInfo::kBoolean, 20.0f, 10.0f, 20.0f, 20.0f},
    {IConstParamInfo::kBoolean, 20.0f, 10.0f, 12.0f, 10.0f},
    {IConstParamInfo::kReal, kNaN, 10.0f, -7.0f, -7.0f}, // an end that is not a number
};

std::string Trace(const SRangeCase& c)
{
    return std::to_string(c.type) + " " + std::to_string(c.min) + ".." + std::to_string(c.max) +
           " " + std::to_string(c.value);
}

// The whole record at once: a setter keeps the end it has when given a NaN.
void SetRecord(CCaptureParam& param, const SRangeCase& c)
{
    param.GetInfo() = CParamInfo(c.type, c.min, c.max, c.max, "P", "", "");
}

class ParamRangeOrderTest : public ::testing::Test
{
protected:
    ParamRangeOrderTest() : scopedClock(clock) {}

    Platform::System::CFakeClock clock{1000000000ull};
    Platform::System::CScopedClock scopedClock;
    Testing::CManualTimerProvider timer;
};

TEST_F(ParamRangeOrderTest, EveryWriterHoldsTheValueWhereTheDomainRuleDoes)
{
    for (const SRangeCase& c : kRangeCases)
    {
        SCOPED_TRACE(Trace(c));
        CCaptureParam param;
        SetRecord(param, c);
        EXPECT_EQ(c.held, ToDomain(c.value, param.GetInfo()));
        param.SetValue(c.value);
        EXPECT_EQ(c.held, param.GetValue()) << "SetValue";

        CCaptureParam typed;
        SetRecord(typed, c);
        CParamTextControl control(typed);
        char text[32];
        std::snprintf(text, sizeof(text), "%g", static_cast<double>(c.value));
        control.SetValue(text);
        EXPECT_EQ(c.held, typed.GetValue()) << "typed " << text;

        CCaptureParam animated;
        SetRecord(animated, c);
        CCaptureParamAnimation animation(timer, &animated);
        animation.Enable(false);
        animation.SetValue(c.value);
        EXPECT_EQ(c.held, ToDomain(animation.GetValue(), animated.GetInfo())) << "animation";
        EXPECT_EQ(c.held, animated.GetValue()) << "animation's target";

        CCaptureParam source;
        CCaptureParam destination;
        SetRange(source, -100.0f, 100.0f);
        SetRecord(destination, c);
        CCaptureParamTimeLink link(timer, &source, &destination);
        link.SetDuration(0);
        link.Enable(true);
        source.SetValue(c.value);
        EXPECT_EQ(c.held, destination.GetValue()) << "time link";
    }
}

} // namespace
