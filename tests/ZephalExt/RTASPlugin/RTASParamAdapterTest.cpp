#include "ZephalExt/RTASPlugin/RTASParamAdapter.h"
#include "ZephalExt/RTASPlugin/RTASParamsAdapter.h"

#include "Platform/HostSDK/PluginControl.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
using ZephalExt::RTASPlugin::CRTASParamAdapter;
using ZephalExt::RTASPlugin::CRTASParamsAdapter;

namespace
{

typedef Zephal::CoreUtilities::TCollection<CParamInfo, IConstParamInfo> CInfos;

// A process that records what reaches the host side of its controls.
class CRecordingProcess : public Platform::HostSDK::CEffectProcess
{
public:
    explicit CRecordingProcess(int controls)
    {
        for (int i = 0; i < controls; ++i)
            AddControl(new Platform::HostSDK::CPluginControl());
    }
    void ApplyHostControlValue(int32_t index, int32_t value) override
    {
        updates.push_back({index, value});
        if (echo)
            echo(index, value);
        CEffectProcess::ApplyHostControlValue(index, value);
    }
    std::vector<std::pair<int32_t, int32_t>> updates;
    std::function<void(int32_t, int32_t)> echo;
};

struct SCounter : Zephal::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

void SetRange(CParamInfo& info, float minimum, float maximum, float value)
{
    info.SetMin(minimum);
    info.SetMax(maximum);
    info.SetDefault(value);
}

} // namespace

TEST(RTASParamAdapterTest, ConversionTable)
{
    struct SCase
    {
        double value, minimum, maximum;
        int32_t control;
    } cases[] = {
        {0.0, 0.0, 100.0, INT32_MIN},   {100.0, 0.0, 100.0, INT32_MAX}, {50.0, 0.0, 100.0, 0},
        {150.0, 0.0, 100.0, INT32_MAX}, {10.0, 10.0, 0.0, INT32_MIN}, // a range written backwards
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.control, CRTASParamAdapter::ToControl(c.value, c.minimum, c.maximum))
            << c.value;
    EXPECT_NEAR(50.0f, CRTASParamAdapter::FromControl(0, 0.0, 100.0), 1e-4f);
}

TEST(RTASParamAdapterTest, FillBindsControlsAndDefaults)
{
    CInfos infos(3);
    SetRange(*dynamic_cast<CParamInfo*>(infos.Get(1)), 0.0f, 100.0f, 25.0f);
    CRecordingProcess process(5);
    CRTASParamsAdapter adapters;
    adapters.Fill(&process, infos, 3);
    ASSERT_EQ(3, adapters.GetCount());
    EXPECT_EQ(4, adapters.GetAdapter(1).GetControlNumber());
    EXPECT_EQ(1, adapters.GetAdapter(1).GetParamIndex());
    EXPECT_EQ(25.0f, adapters.Get(1)->GetValue());
    EXPECT_EQ(infos.Get(1), &adapters.Get(1)->GetInfo());
    EXPECT_TRUE(process.updates.empty());
}

TEST(RTASParamAdapterTest, SetValueSendsAnEditAndNotifiesOnce)
{
    CInfos infos(1);
    SetRange(*dynamic_cast<CParamInfo*>(infos.Get(0)), 0.0f, 100.0f, 0.0f);
    CRecordingProcess process(1);
    CRTASParamsAdapter adapters;
    adapters.Fill(&process, infos, 1);
    CRTASParamAdapter& adapter = adapters.GetAdapter(0);
    process.echo = [&](int32_t, int32_t value) { adapter.SetFromHost(value); };
    SCounter changed;
    adapter.GetValueChangedEvent().AddListener(changed);

    adapter.SetValue(50.0f);
    EXPECT_EQ(50.0f, adapter.GetValue());
    ASSERT_EQ(1u, process.updates.size()); // the host's echo, which finds no change
    EXPECT_EQ(0, process.updates[0].second);
    EXPECT_EQ(1, changed.count);
    EXPECT_EQ(0, process.GetTouchDepth(1));

    adapter.SetValue(50.0f); // unchanged
    adapter.SetValue(std::nanf(""));
    EXPECT_EQ(1, changed.count);
    EXPECT_EQ(1u, process.updates.size());

    adapter.SetValue(150.0f); // out of range: held at the end, as sent
    EXPECT_EQ(100.0f, adapter.GetValue());
    EXPECT_EQ(INT32_MAX, process.updates.back().second);

    // A measurement (an output) is held as given, and sent clamped.
    adapter.SetMeasurement(true);
    adapter.SetValue(-20.0f);
    EXPECT_EQ(-20.0f, adapter.GetValue());
    EXPECT_EQ(INT32_MIN, process.updates.back().second);
    adapter.GetValueChangedEvent().RemoveListener(&changed);
}

TEST(RTASParamAdapterTest, SetFromHostIgnoresTheSameControlValue)
{
    CInfos infos(1);
    SetRange(*dynamic_cast<CParamInfo*>(infos.Get(0)), 0.0f, 100.0f, 50.0f);
    CRTASParamsAdapter adapters;
    adapters.Fill(nullptr, infos, 1);
    CRTASParamAdapter& adapter = adapters.GetAdapter(0);
    SCounter changed;
    adapter.GetValueChangedEvent().AddListener(changed);
    adapter.SetFromHost(0);
    EXPECT_EQ(0, changed.count);
    adapter.SetFromHost(INT32_MAX);
    EXPECT_EQ(1, changed.count);
    EXPECT_FLOAT_EQ(100.0f, adapter.GetValue());
    adapter.GetValueChangedEvent().RemoveListener(&changed);
}

// A stepped parameter holds one of its steps whether the plug-in side sets it (the editor, a
// typed text, a preset, the state, a MIDI controller) or the host does (a control value
// between two positions): the host is told that step, and a value that rounds to the step
// held changes nothing.
TEST(RTASParamAdapterTest, ASteppedParameterHoldsItsNearestStep)
{
    const struct
    {
        int type;
        float min, max;
        bool fromHost;
        float value, step;
        int changes;
    } cases[] = {
        {IConstParamInfo::kInteger, 1.0f, 10.0f, false, 7.5f, 8.0f, 1},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, false, 7.2f, 7.0f, 0},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, false, 40.0f, 10.0f, 1},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, true, 7.5f, 8.0f, 1},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, true, 7.2f, 7.0f, 0},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, false, 0.5f, 1.0f, 1},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, true, 0.5f, 1.0f, 1},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, true, 0.3f, 0.0f, 0},
        {IConstParamInfo::kReal, 1.0f, 10.0f, false, 7.5f, 7.5f, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + (c.fromHost ? " from the host " : " ") +
                     std::to_string(c.value));
        CInfos infos(1);
        CParamInfo& info = *dynamic_cast<CParamInfo*>(infos.Get(0));
        info.SetType(c.type);
        SetRange(info, c.min, c.max, c.type == IConstParamInfo::kBoolean ? 0.0f : 7.0f);
        CRecordingProcess process(1);
        CRTASParamsAdapter adapters;
        adapters.Fill(&process, infos, 1);
        CRTASParamAdapter& adapter = adapters.GetAdapter(0);
        SCounter changed;
        adapter.GetValueChangedEvent().AddListener(changed);
        if (c.fromHost)
            adapter.SetFromHost(CRTASParamAdapter::ToControl(c.value, c.min, c.max));
        else
            adapter.SetValue(c.value);
        EXPECT_EQ(c.step, adapter.GetValue());
        EXPECT_EQ(CRTASParamAdapter::ToControl(c.step, c.min, c.max), adapter.GetControlValue());
        EXPECT_EQ(c.changes, changed.count);
        if (!c.fromHost && c.changes > 0)
        {
            ASSERT_FALSE(process.updates.empty());
            EXPECT_EQ(CRTASParamAdapter::ToControl(c.step, c.min, c.max),
                      process.updates.back().second);
        }
        adapter.GetValueChangedEvent().RemoveListener(&changed);
    }
}

// The default a record gives is held by the rule every value is held by: a default between two
// steps is the step it stands for, one beyond the range the range's end, as if it were set.
TEST(RTASParamAdapterTest, BindHoldsTheDefaultAsAValueOfTheDomain)
{
    const float nan = std::nanf("");
    const struct
    {
        int type;
        float min, max, defaultValue, held;
    } cases[] = {
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 7.5f, 8.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 12.0f, 10.0f},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.5f, 1.0f},
        {IConstParamInfo::kBoolean, -1.0f, 1.0f, 0.0f, 1.0f},
        {IConstParamInfo::kBoolean, 10.0f, 20.0f, 14.0f, 10.0f},
        {IConstParamInfo::kReal, 0.0f, 10.0f, 12.0f, 10.0f},
        {IConstParamInfo::kReal, 0.0f, 10.0f, nan, 0.0f},
        {IConstParamInfo::kReal, 0.0f, 10.0f, 7.25f, 7.25f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.defaultValue));
        CInfos infos(1);
        CParamInfo& info = *dynamic_cast<CParamInfo*>(infos.Get(0));
        info.SetType(c.type);
        SetRange(info, c.min, c.max, c.defaultValue);
        CRecordingProcess process(1);
        CRTASParamsAdapter adapters;
        adapters.Fill(&process, infos, 1);
        CRTASParamAdapter& adapter = adapters.GetAdapter(0);
        EXPECT_EQ(c.held, adapter.GetValue());
        EXPECT_TRUE(Zephal::DataModel::Objects::IsInDomain(adapter.GetValue(), info));
        // Setting the default changes nothing: it is the value held already.
        SCounter changed;
        adapter.GetValueChangedEvent().AddListener(changed);
        adapter.SetValue(c.defaultValue);
        EXPECT_EQ(0, changed.count);
        adapter.GetValueChangedEvent().RemoveListener(&changed);
    }
}

// An on/off control (the master bypass) takes the end its on/off reading names, by the rule
// every parameter is read by: halfway is on, wherever the range lies.
TEST(RTASParamAdapterTest, AnOnOffControlTakesTheEndItsReadingNames)
{
    const struct
    {
        float min, max, value, held;
    } cases[] = {
        {0.0f, 1.0f, 0.5f, 1.0f},    {0.0f, 1.0f, 0.49f, 0.0f},    {-1.0f, 1.0f, 0.0f, 1.0f},
        {-1.0f, 1.0f, -0.1f, -1.0f}, {10.0f, 20.0f, 14.0f, 10.0f}, {10.0f, 20.0f, 15.0f, 20.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + " " +
                     std::to_string(c.value));
        CInfos infos(1);
        CParamInfo& info = *dynamic_cast<CParamInfo*>(infos.Get(0));
        info.SetType(IConstParamInfo::kBoolean);
        SetRange(info, c.min, c.max, c.min);
        CRTASParamsAdapter adapters;
        adapters.Fill(nullptr, infos, 1);
        CRTASParamAdapter& adapter = adapters.GetAdapter(0);
        adapter.SetOnOff(true);
        adapter.SetValue(c.value);
        EXPECT_EQ(c.held, adapter.GetValue());
        EXPECT_EQ(c.held == c.max ? 1 : 0, adapter.GetControlValue());
    }
}

TEST(RTASParamAdapterTest, WithoutAutomationUpdatesTheControlSilently)
{
    CInfos infos(1);
    SetRange(*dynamic_cast<CParamInfo*>(infos.Get(0)), 0.0f, 1.0f, 0.0f);
    CRecordingProcess process(1);
    CRTASParamsAdapter adapters;
    adapters.Fill(&process, infos, 1);
    adapters.GetAdapter(0).SetValueWithoutAutomation(1.0f);
    ASSERT_EQ(1u, process.updates.size());
    EXPECT_EQ(INT32_MAX, process.updates[0].second);
    int32_t value = 0;
    process.GetControlValue(1, &value);
    EXPECT_EQ(INT32_MAX, value);
}

// An output's measurement, published without automation at every refresh, reaches its host
// control directly: the process's control-update hook (the host's echo, which would find the
// adapter holding the value already) does not run. A parameter that is no measurement still
// goes through the hook, which may act on it (the master bypass does).
TEST(RTASParamAdapterTest, AMeasurementReachesItsControlWithoutTheUpdateHook)
{
    const struct
    {
        const char* name;
        bool measurement;
        bool stepped;
        float value;
        float held;      // the adapter's value after it
        int32_t control; // the control's value after it
        size_t hooks;    // control-update hooks run
    } cases[] = {
        {"a measurement in range", true, false, 25.0f, 25.0f, 0, 0},
        {"a measurement past the range: held as given, sent clamped", true, false, 150.0f, 150.0f,
         INT32_MAX, 0},
        {"a stepped measurement between two steps", true, true, 30.5f, 30.5f,
         CRTASParamAdapter::ToControl(30.5, -25.0, 75.0), 0},
        {"a NaN: nothing", true, false, std::nanf(""), 0.0f, INT32_MIN, 0},
        {"an unchanged value: nothing", true, false, 0.0f, 0.0f, INT32_MIN, 0},
        {"a parameter: the hook runs", false, false, 25.0f, 25.0f, 0, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInfos infos(1);
        CParamInfo& info = *dynamic_cast<CParamInfo*>(infos.Get(0));
        SetRange(info, -25.0f, 75.0f, 0.0f);
        if (c.stepped)
            info.SetType(IConstParamInfo::kInteger);
        CRecordingProcess process(1);
        CRTASParamsAdapter adapters;
        adapters.Fill(&process, infos, 1);
        CRTASParamAdapter& adapter = adapters.GetAdapter(0);
        adapter.SetMeasurement(c.measurement);
        process.StoreControlValue(1, INT32_MIN);
        SCounter changed;
        adapter.GetValueChangedEvent().AddListener(changed);

        adapter.SetValueWithoutAutomation(c.value);
        EXPECT_EQ(c.held, adapter.GetValue());
        int32_t control = 0;
        process.GetControlValue(1, &control);
        EXPECT_EQ(c.control, control);
        EXPECT_EQ(c.hooks, process.updates.size());
        EXPECT_EQ(c.held != 0.0f ? 1 : 0, changed.count);
        adapter.GetValueChangedEvent().RemoveListener(&changed);
    }
}

// A measurement keeps what it needs of its record when it becomes one (the outputs change at
// every refresh): each change reaches the control, the store count, a held press and the
// listeners as the record says, whatever the record, for an edit as for an update.
TEST(RTASParamAdapterTest, AMeasurementFollowsItsRecordOnEveryPath)
{
    const struct
    {
        const char* name;
        float minimum, maximum;
        int type;
        bool onOff;
        bool edit; // SetValue (an edit the host records), else SetValueWithoutAutomation
        float value;
        int32_t control; // the control's value after it
        bool pressHeld;  // the next block takes the value though it went back to the default
    } cases[] = {
        {"a range's middle", -25.0f, 75.0f, IConstParamInfo::kReal, false, false, 25.0f, 0, false},
        {"past a range's end: sent clamped", -25.0f, 75.0f, IConstParamInfo::kReal, false, false,
         500.0f, INT32_MAX, false},
        {"a range written backwards", 10.0f, 0.0f, IConstParamInfo::kReal, false, false, 0.0f,
         INT32_MAX, false},
        {"an empty range", 5.0f, 5.0f, IConstParamInfo::kReal, false, false, 7.0f,
         CRTASParamAdapter::ToControl(7.0, 5.0, 5.0), false},
        {"an edit", 0.0f, 100.0f, IConstParamInfo::kReal, false, true, 100.0f, INT32_MAX, false},
        {"a button: its press is held for the next block", 0.0f, 1.0f, IConstParamInfo::kButton,
         false, false, 1.0f, INT32_MAX, true},
        {"an on/off measurement at its end", 0.0f, 1.0f, IConstParamInfo::kBoolean, true, false,
         1.0f, 1, false},
        {"an on/off measurement between its ends", 0.0f, 1.0f, IConstParamInfo::kBoolean, true,
         false, 0.75f, 0, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInfos infos(1);
        CParamInfo& info = *dynamic_cast<CParamInfo*>(infos.Get(0));
        SetRange(info, c.minimum, c.maximum, c.minimum);
        info.SetType(c.type);
        CRecordingProcess process(1);
        CRTASParamsAdapter adapters;
        adapters.Fill(&process, infos, 1);
        CRTASParamAdapter& adapter = adapters.GetAdapter(0);
        adapter.SetOnOff(c.onOff);
        adapter.SetMeasurement(true);
        std::atomic<uint32_t> stores{0};
        adapter.SetStoreCounter(&stores);
        process.StoreControlValue(1, 12345);
        SCounter changed;
        adapter.GetValueChangedEvent().AddListener(changed);

        if (c.edit)
            adapter.SetValue(c.value);
        else
            adapter.SetValueWithoutAutomation(c.value);
        const float held = adapter.GetValue();
        EXPECT_EQ(0, std::memcmp(&held, &c.value, sizeof(held))) << held; // held as given
        int32_t control = 0;
        process.GetControlValue(1, &control);
        EXPECT_EQ(c.control, control);
        EXPECT_EQ(1u, stores.load());
        EXPECT_EQ(1, changed.count);
        // An edit is told to the host, whose echo runs the update hook; an update is not.
        EXPECT_EQ(c.edit ? 1u : 0u, process.updates.size());
        EXPECT_EQ(0, process.GetTouchDepth(1));

        adapter.SetValueWithoutAutomation(c.minimum);
        EXPECT_EQ(c.pressHeld ? c.value : c.minimum, adapter.TakeBlockValue());
        EXPECT_EQ(2u, stores.load());
        EXPECT_EQ(2, changed.count);
        adapter.GetValueChangedEvent().RemoveListener(&changed);
    }
}

TEST(RTASParamAdapterTest, CaptureTouchesOnTransitionsOnly)
{
    CInfos infos(1);
    CRecordingProcess process(1);
    CRTASParamsAdapter adapters;
    adapters.Fill(&process, infos, 1);
    CRTASParamAdapter& adapter = adapters.GetAdapter(0);
    SCounter begun, ended;
    adapter.GetBeginCaptureEvent().AddListener(begun);
    adapter.GetEndCaptureEvent().AddListener(ended);
    adapter.EndCapture(); // without a begin: nothing
    EXPECT_EQ(0, ended.count);
    adapter.BeginCapture();
    adapter.BeginCapture();
    EXPECT_TRUE(adapter.IsCaptured());
    EXPECT_EQ(1, process.GetTouchDepth(1));
    EXPECT_EQ(1, begun.count);
    adapter.EndCapture();
    EXPECT_EQ(0, process.GetTouchDepth(1));
    EXPECT_EQ(1, ended.count);
    adapter.GetBeginCaptureEvent().RemoveListener(&begun);
    adapter.GetEndCaptureEvent().RemoveListener(&ended);
}

TEST(RTASParamAdapterTest, AMomentaryPressIsTakenByTheNextBlockHoweverShort)
{
    // What happens between two blocks, and the values the next blocks take.
    struct SCase
    {
        const char* name;
        int type;
        std::function<void(CRTASParamAdapter&)> between;
        std::vector<float> blocks;
    };
    const SCase cases[] = {
        {"a click inside one block",
         IConstParamInfo::kButton,
         [](CRTASParamAdapter& a)
         {
             a.SetValue(1.0f);
             a.SetValue(0.0f);
         },
         {1.0f, 0.0f, 0.0f}},
        {"a click from the host inside one block",
         IConstParamInfo::kButton,
         [](CRTASParamAdapter& a)
         {
             a.SetFromHost(INT32_MAX);
             a.SetFromHost(INT32_MIN);
         },
         {1.0f, 0.0f}},
        {"a press held over blocks",
         IConstParamInfo::kButton,
         [](CRTASParamAdapter& a) { a.SetValue(1.0f); },
         {1.0f, 1.0f}},
        {"two clicks inside one block",
         IConstParamInfo::kButton,
         [](CRTASParamAdapter& a)
         {
             for (int i = 0; i < 2; ++i)
             {
                 a.SetValue(1.0f);
                 a.SetValue(0.0f);
             }
         },
         {1.0f, 0.0f}},
        {"a release alone",
         IConstParamInfo::kButton,
         [](CRTASParamAdapter& a) { a.SetValue(0.0f); },
         {0.0f}},
        // Other parameters take the value the block finds.
        {"an on/off parameter",
         IConstParamInfo::kBoolean,
         [](CRTASParamAdapter& a)
         {
             a.SetValue(1.0f);
             a.SetValue(0.0f);
         },
         {0.0f}},
        {"a real parameter",
         IConstParamInfo::kReal,
         [](CRTASParamAdapter& a)
         {
             a.SetValue(0.75f);
             a.SetValue(0.25f);
         },
         {0.25f, 0.25f}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInfos infos(1);
        CParamInfo& info = *dynamic_cast<CParamInfo*>(infos.Get(0));
        info.SetType(c.type);
        SetRange(info, 0.0f, 1.0f, 0.0f);
        CRTASParamsAdapter adapters;
        adapters.Fill(nullptr, infos, 1);
        CRTASParamAdapter& adapter = adapters.GetAdapter(0);
        EXPECT_EQ(0.0f, adapter.TakeBlockValue());
        c.between(adapter);
        std::vector<float> taken;
        for (size_t i = 0; i < c.blocks.size(); ++i)
            taken.push_back(adapter.TakeBlockValue());
        EXPECT_EQ(c.blocks, taken);
    }
}
