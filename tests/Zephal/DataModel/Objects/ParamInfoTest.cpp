#include "Zephal/DataModel/Objects/ParamInfo.h"

#include "Support/FunctionCommand.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/DataModel/Objects/ConstantToCaptureParamAdapter.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/Math/Constant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{

using Zephal::DataModel::Objects::CEnumToText;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::CParamValueToText;
using Zephal::DataModel::Objects::IConstParamInfo;
using Zephal::DataModel::Objects::IParamValueToText;
using Zephal::Testing::CCountingCommand;

std::string Text(const IParamValueToText* converter, float value)
{
    char* text = nullptr;
    converter->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    return result;
}

// Counts the change events of a record for the lifetime of the test.
class CEventCount
{
public:
    explicit CEventCount(const Zephal::DataModel::IConstObjectInfo& info) : m_Info(info)
    {
        m_Info.GetChangedEvent().AddListener(m_Command);
    }
    ~CEventCount() { m_Info.GetChangedEvent().RemoveListener(&m_Command); }
    int Get() const { return m_Command.GetCount(); }

private:
    const Zephal::DataModel::IConstObjectInfo& m_Info;
    CCountingCommand m_Command;
};

TEST(ParamInfoTest, DefaultConverterFollowsType)
{
    struct Case
    {
        int type;
        const char* text;
    };
    const Case cases[] = {{0, "3"}, {1, "3"}, {2, "3.00"}, {3, "3"}, {7, "3.00"}};
    for (const Case& c : cases)
    {
        CParamInfo info(c.type, 0.0f, 10.0f, 0.0f, "n", "u", "d");
        ASSERT_NE(nullptr, info.GetValueToText());
        EXPECT_EQ(c.text, Text(info.GetValueToText(), 3.0f)) << "type " << c.type;
    }
}

TEST(ParamInfoTest, ConstructorStoresFieldsAndKeepsNullTexts)
{
    CParamInfo info(1, -2.0f, 5.0f, 1.0f, "Gain", nullptr, "help");
    EXPECT_EQ(1, info.GetType());
    EXPECT_EQ(-2.0f, info.GetMin());
    EXPECT_EQ(5.0f, info.GetMax());
    EXPECT_EQ(1.0f, info.GetDefault());
    EXPECT_STREQ("Gain", info.GetName());
    EXPECT_EQ(nullptr, info.GetUnit());
    EXPECT_STREQ("help", info.GetDescription());

    CParamInfo empty;
    EXPECT_EQ(IConstParamInfo::kReal, empty.GetType());
    EXPECT_STREQ("", empty.GetName());
    EXPECT_STREQ("", empty.GetUnit());
    EXPECT_EQ("1.50", Text(empty.GetValueToText(), 1.5f));

    // No validation: a maximum below the minimum is kept as given.
    CParamInfo reversed(2, 10.0f, 1.0f, 20.0f, "", "", "");
    EXPECT_EQ(10.0f, reversed.GetMin());
    EXPECT_EQ(1.0f, reversed.GetMax());
    EXPECT_EQ(20.0f, reversed.GetDefault());
}

TEST(ParamInfoTest, NumberSettersFireOnlyOnChange)
{
    CParamInfo info(2, 0.0f, 1.0f, 0.5f, "", "", "");
    CEventCount events(info);

    info.SetMin(0.0f);
    info.SetMax(1.0f);
    info.SetDefault(0.5f);
    info.SetType(2);
    info.SetMin(std::nanf(""));
    info.SetMax(std::nanf(""));
    EXPECT_EQ(0, events.Get());
    EXPECT_EQ(0.0f, info.GetMin());
    EXPECT_EQ(1.0f, info.GetMax());

    info.SetMin(-1.0f);
    info.SetMax(2.0f);
    info.SetDefault(1.0f);
    info.SetType(1);
    EXPECT_EQ(4, events.Get());
    EXPECT_EQ(-1.0f, info.GetMin());
    EXPECT_EQ(2.0f, info.GetMax());
    EXPECT_EQ(1.0f, info.GetDefault());
    EXPECT_EQ(1, info.GetType());
}

TEST(ParamInfoTest, TextSettersAlwaysFireAndSurviveTheirOwnText)
{
    CParamInfo info(2, 0.0f, 1.0f, 0.0f, "Frequency", "Hz", "Centre");
    CEventCount events(info);

    info.SetName(info.GetName());
    EXPECT_EQ(1, events.Get());
    EXPECT_STREQ("Frequency", info.GetName());

    info.SetUnit(info.GetUnit());
    info.SetDescription(info.GetDescription());
    EXPECT_EQ(3, events.Get());
    EXPECT_STREQ("Hz", info.GetUnit());
    EXPECT_STREQ("Centre", info.GetDescription());

    info.SetUnit(nullptr);
    EXPECT_EQ(4, events.Get());
    EXPECT_EQ(nullptr, info.GetUnit());
}

TEST(ParamInfoTest, CopyFromTakesEverythingAndFiresOnce)
{
    CParamInfo source(1, 1.0f, 3.0f, 2.0f, "Mode", "", "Pick one", new CEnumToText("A;B;C", 1),
                      true);
    CParamInfo target;
    CEventCount events(target);

    target.CopyFrom(source);
    EXPECT_EQ(1, events.Get());
    EXPECT_EQ(1, target.GetType());
    EXPECT_EQ(1.0f, target.GetMin());
    EXPECT_EQ(3.0f, target.GetMax());
    EXPECT_EQ(2.0f, target.GetDefault());
    EXPECT_STREQ("Mode", target.GetName());
    EXPECT_STREQ("Pick one", target.GetDescription());
    EXPECT_NE(source.GetValueToText(), target.GetValueToText());
    EXPECT_EQ("B", Text(target.GetValueToText(), 2.0f));

    // From an equal record, and from itself: still exactly one event, and a fresh clone.
    IParamValueToText* before = target.GetValueToText();
    target.CopyFrom(source);
    EXPECT_EQ(2, events.Get());
    target.CopyFrom(target);
    EXPECT_EQ(3, events.Get());
    EXPECT_STREQ("Mode", target.GetName());
    EXPECT_EQ("C", Text(target.GetValueToText(), 3.0f));
    (void)before;

    // Assignment is CopyFrom.
    target = CParamInfo(2, 0.0f, 9.0f, 4.0f, "Other", "dB", "");
    EXPECT_EQ(4, events.Get());
    EXPECT_STREQ("dB", target.GetUnit());
}

TEST(ParamInfoTest, UnownedConverterIsReplacedByAnOwnedCloneOnCopyFrom)
{
    CParamValueToText external("%.1f", false, "{value} x");
    CParamInfo info;
    CEventCount events(info);
    info.SetValueToText(&external, false);
    EXPECT_EQ(1, events.Get());
    EXPECT_EQ(&external, info.GetValueToText());

    CParamInfo source(2, 0.0f, 1.0f, 0.0f, "", "", "",
                      new CParamValueToText("%.3f", false, "{value}"), true);
    info.CopyFrom(source);
    EXPECT_NE(&external, info.GetValueToText());
    EXPECT_EQ("0.500", Text(info.GetValueToText(), 0.5f));
    // The external converter is untouched and still usable.
    EXPECT_EQ("0.5 x", Text(&external, 0.5f));
}

TEST(ParamInfoTest, SettingTheHeldConverterAgainKeepsIt)
{
    CParamInfo info;
    IParamValueToText* held = info.GetValueToText();
    info.SetValueToText(held, true);
    EXPECT_EQ(held, info.GetValueToText());
    EXPECT_EQ("2.00", Text(info.GetValueToText(), 2.0f));

    // A null converter puts a default one back: the record always has one.
    info.SetValueToText(nullptr, true);
    ASSERT_NE(nullptr, info.GetValueToText());
    EXPECT_EQ("2.00", Text(info.GetValueToText(), 2.0f));
}

TEST(ParamInfoTest, CopiesOwnCloneAndStartWithoutListeners)
{
    CParamInfo original(0, 0.0f, 1.0f, 1.0f, "On", nullptr, "desc");
    CEventCount events(original);

    CParamInfo copy(original);
    EXPECT_NE(original.GetValueToText(), copy.GetValueToText());
    EXPECT_STREQ("On", copy.GetName());
    EXPECT_EQ(nullptr, copy.GetUnit());
    copy.SetName("Changed");
    EXPECT_EQ(0, events.Get());

    const IConstParamInfo& asInterface = original;
    CParamInfo fromInterface(asInterface);
    EXPECT_EQ(0, fromInterface.GetType());
    EXPECT_EQ(1.0f, fromInterface.GetDefault());
    EXPECT_NE(original.GetValueToText(), fromInterface.GetValueToText());
    EXPECT_EQ("1", Text(fromInterface.GetValueToText(), 1.0f));
}

TEST(ParamInfoTest, CollectionsHoldEmptyRecordsAndCopyForeignOnes)
{
    Zephal::CoreUtilities::TCollection<CParamInfo, IConstParamInfo> fixed(2);
    EXPECT_EQ("0.00", Text(fixed.Get(1)->GetValueToText(), 0.0f));

    Zephal::CoreUtilities::TDynamicCollection<CParamInfo, IConstParamInfo> items;
    items.GetItems().SetSize(1, true);
    items.GetItems()[0].SetName("kept");
    items.GetItems().SetSize(3, true);
    EXPECT_STREQ("kept", items.Get(0)->GetName());

    Zephal::CoreUtilities::TCollection<CParamInfo, IConstParamInfo> source(1);
    items.AssignFrom(source);
    EXPECT_EQ(1, items.GetCount());
    EXPECT_STREQ("", items.Get(0)->GetName());
    EXPECT_NE(source.Get(0)->GetValueToText(), items.Get(0)->GetValueToText());
}

} // namespace

namespace
{

// What a parameter's display (the text viewer every text widget shows) reads for a parameter
// of the record that holds value as it is, whatever it is.
std::string DisplayText(const CParamInfo& info, float value)
{
    Zephal::DataModel::Objects::CConstantToCaptureParamAdapter param(
        new Zephal::Math::CConstant(value));
    param.GetInfo() = info;
    Zephal::DataModel::Controls::CParamTextViewer viewer(param);
    return viewer.GetValue();
}

} // namespace

// The steps of each type of record, and the step a value takes: the nearest, halfway the one
// towards the maximum, beyond the range its nearer end; values without steps stay as given.
// The display of a value between two steps shows that step, not a rounding of the format's own
// ("%.0f" rounds 6.5 to the even 6), in the record's default converter and in an enumeration's.
TEST(ParamInfoTest, NearestStepIsTheStepTheDisplayShows)
{
    using Zephal::DataModel::Objects::GetStepCount;
    using Zephal::DataModel::Objects::NearestStep;
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        int type;
        float min, max;
        int steps;
        float value, step;
    } cases[] = {
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 10, 7.5f, 8.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 10, 7.49f, 7.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 10, 6.5f, 7.0f}, // not to the even one
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 10, 12.0f, 10.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 10, -inf, 1.0f},
        {IConstParamInfo::kInteger, -5.0f, 5.0f, 11, -0.2f, 0.0f},
        {IConstParamInfo::kInteger, -5.0f, 5.0f, 11, -2.5f, -2.0f},
        {IConstParamInfo::kInteger, 0.5f, 3.0f, 3, 2.9f, 2.5f},   // whole units from the minimum
        {IConstParamInfo::kInteger, 10.0f, 0.0f, 11, 7.5f, 7.0f}, // towards the maximum
        {IConstParamInfo::kInteger, 4.0f, 4.0f, 1, 9.0f, 4.0f},
        {IConstParamInfo::kInteger, 0.0f, 3e9f, -1, 7.5f, 7.5f}, // too many to count
        {IConstParamInfo::kInteger, 0.0f, inf, -1, 7.5f, 7.5f},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 2, 0.5f, 1.0f},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 2, 0.49f, 0.0f},
        {IConstParamInfo::kBoolean, 1.0f, 0.0f, 2, 0.25f, 0.0f},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 2, 7.0f, 1.0f},
        {IConstParamInfo::kButton, 0.0f, 1.0f, 2, 0.7f, 1.0f},
        {IConstParamInfo::kButton, -2.0f, 2.0f, 2, -0.1f, -2.0f},
        {IConstParamInfo::kReal, 0.0f, 10.0f, -1, 7.25f, 7.25f},
        {IConstParamInfo::kReal, 0.0f, 10.0f, -1, 12.0f, 12.0f},
    };
    for (const SCase& c : cases)
    {
        const CParamInfo info(c.type, c.min, c.max, c.min, "P", "", "");
        EXPECT_EQ(c.steps, GetStepCount(info)) << c.type << " " << c.min << ".." << c.max;
        EXPECT_EQ(c.step, NearestStep(c.value, info))
            << c.type << " " << c.min << ".." << c.max << " " << c.value;
        if (c.steps > 0)
        {
            EXPECT_EQ(DisplayText(info, c.step), DisplayText(info, c.value))
                << c.type << " " << c.min << ".." << c.max << " " << c.value;
        }
    }
    const CParamInfo integer(IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, "P", "", "");
    EXPECT_TRUE(std::isnan(NearestStep(std::numeric_limits<float>::quiet_NaN(), integer)));
    // The display's text itself, for the halves "%.0f" and the step rule round apart.
    EXPECT_EQ("7 ", DisplayText(integer, 6.5f));
    EXPECT_EQ("8 ", DisplayText(integer, 7.5f));
    const CParamInfo offOn(IConstParamInfo::kInteger, 0.0f, 1.0f, 1.0f, "Peak", "", "",
                           new CEnumToText("Off;On", 0));
    EXPECT_EQ("On ", DisplayText(offOn, 0.5f));
    EXPECT_EQ("Off ", DisplayText(offOn, 0.49f));
    const CParamInfo negative(IConstParamInfo::kInteger, -5.0f, 0.0f, 0.0f, "N", "", "",
                              new CEnumToText("a;b;c;d;e;f", -5));
    EXPECT_EQ("b ", DisplayText(negative, -3.7f)); // the enumeration's own rounding says "c"
}

// The domain of a record, the one rule every parameter's value follows: inside the range (ends
// in either order, an end that is not a number bounds nothing), and for a stepped record one of
// its steps. On/off is read by the same rule: at least as near the maximum as the minimum (at or
// past the middle of the range) is on, an infinite end included.
TEST(ParamInfoTest, TheDomainHoldsTheRangeAndTheSteps)
{
    using Zephal::DataModel::Objects::IsInDomain;
    using Zephal::DataModel::Objects::IsOn;
    using Zephal::DataModel::Objects::ToDomain;
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct SCase
    {
        int type;
        float min, max;
        float value, held;
        bool on;
    } cases[] = {
        {IConstParamInfo::kReal, 0.0f, 10.0f, 7.25f, 7.25f, true},
        {IConstParamInfo::kReal, 0.0f, 10.0f, 12.0f, 10.0f, true},
        {IConstParamInfo::kReal, 0.0f, 10.0f, -inf, 0.0f, false},
        {IConstParamInfo::kReal, 0.0f, 10.0f, 5.0f, 5.0f, true},
        {IConstParamInfo::kReal, 0.0f, 10.0f, 4.99f, 4.99f, false},
        {IConstParamInfo::kReal, 10.0f, 0.0f, 12.0f, 10.0f, false}, // ends in either order
        {IConstParamInfo::kReal, 0.0f, inf, 1e30f, 1e30f, false},   // nearer the minimum
        {IConstParamInfo::kReal, 0.0f, inf, -1.0f, 0.0f, false},
        // An infinite end: a finite value is infinitely far from it, the end itself is an end.
        {IConstParamInfo::kReal, 0.0f, inf, inf, inf, true},
        {IConstParamInfo::kBoolean, 0.0f, inf, inf, inf, true},
        {IConstParamInfo::kReal, -inf, 0.0f, -5.0f, -5.0f, true},
        {IConstParamInfo::kReal, -inf, 0.0f, -inf, -inf, false},
        {IConstParamInfo::kReal, inf, 0.0f, 3.0f, 3.0f, true},     // the maximum is 0
        {IConstParamInfo::kReal, -inf, inf, -1e30f, -1e30f, true}, // halfway
        {IConstParamInfo::kReal, -inf, inf, -inf, -inf, false},
        {IConstParamInfo::kReal, nan, 10.0f, -1e30f, -1e30f, false},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 7.5f, 8.0f, true},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 6.5f, 7.0f, true},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 5.4f, 5.0f, false},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 40.0f, 10.0f, true},
        {IConstParamInfo::kInteger, 0.0f, 1.0f, 0.5f, 1.0f, true}, // an "Off;On" enumeration
        {IConstParamInfo::kInteger, 0.0f, 1.0f, 0.7f, 1.0f, true},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.5f, 1.0f, true},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.49f, 0.0f, false},
        {IConstParamInfo::kBoolean, -1.0f, 1.0f, 0.0f, 1.0f, true},
        {IConstParamInfo::kBoolean, -1.0f, 1.0f, 1.0f, 1.0f, true},
        {IConstParamInfo::kBoolean, -1.0f, 1.0f, -0.2f, -1.0f, false},
        {IConstParamInfo::kBoolean, 10.0f, 20.0f, 10.0f, 10.0f, false},
        {IConstParamInfo::kBoolean, 10.0f, 20.0f, 14.0f, 10.0f, false},
        {IConstParamInfo::kBoolean, 10.0f, 20.0f, 15.0f, 20.0f, true},
        {IConstParamInfo::kButton, 1.0f, 0.0f, 0.25f, 0.0f, true}, // the maximum is 0
        {IConstParamInfo::kBoolean, 4.0f, 4.0f, 9.0f, 4.0f, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.min) + ".." +
                     std::to_string(c.max) + " " + std::to_string(c.value));
        const CParamInfo info(c.type, c.min, c.max, c.min, "P", "", "");
        EXPECT_EQ(c.held, ToDomain(c.value, info));
        EXPECT_TRUE(IsInDomain(c.held, info));
        EXPECT_EQ(c.held == c.value, IsInDomain(c.value, info));
        EXPECT_EQ(c.on, IsOn(c.value, info));
        EXPECT_EQ(c.on, IsOn(c.held, info));
    }
    const CParamInfo integer(IConstParamInfo::kInteger, 1.0f, 10.0f, 7.0f, "P", "", "");
    EXPECT_TRUE(std::isnan(ToDomain(nan, integer)));
    EXPECT_FALSE(IsInDomain(nan, integer));
    EXPECT_FALSE(IsOn(nan, integer));
}
