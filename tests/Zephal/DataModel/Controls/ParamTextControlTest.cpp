#include "Zephal/DataModel/Controls/ParamTextControl.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

#include <locale.h>

#include <string>
#include <vector>

using Zephal::DataModel::Controls::CParamTextControl;
using Zephal::DataModel::Objects::CCaptureParam;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::Testing::CFunctionCommand;

namespace
{
// A control over a frequency parameter 20..20000 Hz that records every text it notifies.
class CParamTextControlTest : public ::testing::Test
{
protected:
    CParamTextControlTest()
    {
        param.GetInfo() = CParamInfo(2, 20, 20000, 1000, "Frequency", "Hz", "");
        param.SetValue(1000.0f);
        control = new CParamTextControl(param);
        control->GetValueChangedEvent().AddListener(recorder);
    }
    ~CParamTextControlTest() override
    {
        control->GetValueChangedEvent().RemoveListener(&recorder);
        delete control;
    }

    CCaptureParam param;
    CParamTextControl* control = nullptr;
    std::vector<std::string> texts;
    CFunctionCommand recorder{[this] { texts.push_back(control->GetValue()); }};
};
} // namespace

TEST_F(CParamTextControlTest, NumberFollowedByAUnitSetsTheValue)
{
    std::string const before = control->GetValue();
    control->SetValue("250 Hz");
    EXPECT_EQ(250.0f, param.GetValue());
    EXPECT_NE(before, control->GetValue());
    EXPECT_NE(std::string::npos, std::string(control->GetValue()).find("Hz"));
}

TEST_F(CParamTextControlTest, TextWithoutANumberReverts)
{
    std::string const before = control->GetValue();
    control->SetValue("abc");
    EXPECT_EQ(1000.0f, param.GetValue());
    EXPECT_EQ(before, control->GetValue());
    // The entered text is notified first, then the parameter's own text.
    EXPECT_EQ((std::vector<std::string>{"abc", before}), texts);
}

// A number is decimal: "nan" is no number and leaves the value as it was.
TEST_F(CParamTextControlTest, OutOfRangeNumbersAreClamped)
{
    struct
    {
        const char* text;
        float value;
    } const cases[] = {{"1e9", 20000.0f}, {"1e400", 20000.0f}, {"-5", 20.0f},
                       {"nan", 20.0f},    {"  300", 300.0f},   {"", 300.0f}};
    for (auto const& c : cases)
    {
        control->SetValue(c.text);
        EXPECT_EQ(c.value, param.GetValue()) << c.text;
    }
    control->SetValue(nullptr);
    EXPECT_EQ(300.0f, param.GetValue());
}

TEST_F(CParamTextControlTest, ParsesInTheCLocaleWhateverTheThreadLocale)
{
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (german == static_cast<locale_t>(0))
    {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    param.GetInfo().SetMin(0.0f);
    locale_t const previous = uselocale(german);
    control->SetValue("1.5");
    std::string const shown = control->GetValue();
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(1.5f, param.GetValue());
    EXPECT_EQ(std::string::npos, shown.find(','));
}

TEST_F(CParamTextControlTest, EqualValueNotifiesRawThenRenderedText)
{
    std::string const current = control->GetValue();
    control->SetValue("1000");
    EXPECT_EQ((std::vector<std::string>{"1000", current}), texts);
}

TEST_F(CParamTextControlTest, GestureGoesToTheParameterAndIsRelayed)
{
    int begins = 0;
    int ends = 0;
    CFunctionCommand onBegin([&] { ++begins; });
    CFunctionCommand onEnd([&] { ++ends; });
    control->GetBeginCaptureEvent().AddListener(onBegin);
    control->GetEndCaptureEvent().AddListener(onEnd);
    control->BeginCapture();
    EXPECT_TRUE(param.IsCaptured());
    EXPECT_TRUE(control->IsCaptured());
    control->EndCapture();
    // A gesture driven elsewhere shows too.
    param.BeginCapture();
    param.EndCapture();
    EXPECT_EQ(2, begins);
    EXPECT_EQ(2, ends);
    EXPECT_FALSE(control->IsCaptured());
    control->GetBeginCaptureEvent().RemoveListener(&onBegin);
    control->GetEndCaptureEvent().RemoveListener(&onEnd);
}

TEST_F(CParamTextControlTest, ConnectWritesToTheNewParameter)
{
    CCaptureParam other;
    other.GetInfo() = CParamInfo(2, 0, 10, 0, "Gain", "dB", "");
    control->Connect(other);
    EXPECT_EQ(&other, &control->GetWritableParam());
    EXPECT_EQ(&other, &control->GetParam());
    control->SetValue("7");
    EXPECT_EQ(7.0f, other.GetValue());
    EXPECT_EQ(1000.0f, param.GetValue());
    EXPECT_NE(std::string::npos, std::string(control->GetValue()).find("dB"));
    // The fixture's parameter outlives this one.
    control->Connect(param);
}

// A box whose own edit takes it off its parameter (the text removed the box's item): the
// gesture it opened ends on the parameter it began on, and the box's end that follows is not a
// stray end on the parameter it moved to (whose own gesture, driven elsewhere, stays open).
TEST_F(CParamTextControlTest, AGestureOpenWhenConnectMovesTheControlEndsOnItsParameter)
{
    CCaptureParam other;
    other.GetInfo() = CParamInfo(2, 0, 10, 0, "Gain", "dB", "");
    control->BeginCapture();
    control->SetValue("250");
    other.BeginCapture();
    control->Connect(other);
    EXPECT_FALSE(param.IsCaptured()) << "the gesture ended on the parameter it began on";
    control->EndCapture();
    EXPECT_TRUE(other.IsCaptured());
    // The next gesture is the new parameter's, begun and ended as usual.
    other.EndCapture();
    control->BeginCapture();
    EXPECT_TRUE(other.IsCaptured());
    control->EndCapture();
    EXPECT_FALSE(other.IsCaptured());
    control->Connect(param);
    EXPECT_FALSE(param.IsCaptured());
}

// A box destroyed while its gesture is open (its widget went mid-edit) ends the gesture on the
// parameter it began on; an end without a begin still reaches the parameter followed.
TEST_F(CParamTextControlTest, AGestureOpenWhenTheControlGoesEndsOnItsParameter)
{
    control->BeginCapture();
    control->SetValue("250");
    control->GetValueChangedEvent().RemoveListener(&recorder);
    delete control;
    control = nullptr;
    EXPECT_FALSE(param.IsCaptured());
    control = new CParamTextControl(param);
    control->GetValueChangedEvent().AddListener(recorder);
    param.BeginCapture();
    control->EndCapture();
    EXPECT_FALSE(param.IsCaptured());
}
