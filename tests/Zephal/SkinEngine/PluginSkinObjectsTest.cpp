// The plug-in's defines and exposed objects, over a small plug-in record: three input
// parameters ("Bypass", "Gain" and a two-position "Mode"), three outputs, one output curve and a
// MIDI controller, on a manual timer provider.
#include "Support/ManualTimerProvider.h"
#include "Zephal/Audio/DSP/ProcessInfo.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Audio/Plugin/MTCaptureObjectFactory.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/PluginSkinObjects.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace Zephal
{
namespace
{

using SkinEngine::CSkinModel;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureParam;
using SkinEngine::TIConstCaptureParam;

// Each parameter lives in its own heap object behind a unique_ptr, so its address stays the same
// while the vector grows and Get can hand out plain pointers. Get shows the parameter through the
// interface I, while Param gives the tests the concrete object to set values on. No index is
// checked, so callers must stay below GetCount.
template <class I> class CParamVector : public Containers::IVector<I>
{
public:
    // The default of -1 matches no index, because i starts at 0, and so leaves every parameter
    // with its initial type. With {"Bypass", "Gain", "Mode"} and 2, just "Mode" gets type 3.
    explicit CParamVector(const std::vector<std::string>& names, int twoPositionIndex = -1)
    {
        for (size_t i = 0; i < names.size(); ++i)
        {
            m_Params.emplace_back(new DataModel::Objects::CCaptureParam());
            DataModel::Objects::CParamInfo& info = m_Params.back()->GetInfo();
            info.SetName(names[i].c_str());
            info.SetMax(1.0f);
            if (static_cast<int>(i) == twoPositionIndex)
                info.SetType(3);
        }
    }
    int GetCount() const override { return static_cast<int>(m_Params.size()); }
    const I* Get(int index) const override { return m_Params[index].get(); }
    I* Get(int index) override { return m_Params[index].get(); }
    DataModel::Objects::CCaptureParam& Param(int index) { return *m_Params[index]; }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_Params;
};

typedef Audio::Plugin::TMTCaptureObjectFactory<const Math::IFunction&,
                                               DataModel::Objects::IConstCurveInfo>
    CCurveHolder;

// Answers each index with the same curve, which is enough because GetCount reports 1. The curve is
// a plain member, so pointers from Get are valid as long as this vector lives.
class CCurveVector : public Containers::IVector<Audio::Plugin::IOutputCurve>
{
public:
    int GetCount() const override { return 1; }
    const Audio::Plugin::IOutputCurve* Get(int) const override { return &m_Curve; }
    Audio::Plugin::IOutputCurve* Get(int) override { return &m_Curve; }
    CCurveHolder m_Curve;
};

// Counts its calls and never resets, so the tests compare running totals: a number that stays the
// same after a step shows that the listener was not called.
class CCountingCommand : public Core::ICommand
{
public:
    void Execute() override { ++m_Count; }
    int m_Count = 0;
};

class PluginSkinObjectsTest : public ::testing::Test
{
protected:
    // The connections receive addresses of the fixture's own members, so those members have to
    // stay in place while a model built from the connections is in use.
    PluginSkinObjectsTest()
        : m_Inputs({"Bypass", "Gain", "Mode"}, 2), m_Outputs({"Out A", "Out B", "Out C"}),
          m_MIDI(3, 3), m_Process(2, 0), m_Product("Quorvane", "1.0", "Velmora Audio", ""),
          m_Model(new CSkinModel(&m_Timers, nullptr, &m_Log))
    {
        m_Connections.SetInputParams(&m_Inputs);
        m_Connections.SetOutputParams(&m_Outputs);
        m_Connections.SetOutputCurves(&m_Curves);
        m_Connections.SetMIDIController(&m_MIDI);
        m_Connections.SetProcessInfo(&m_Process);
        m_Connections.SetProductInfo(&m_Product);
    }

    // Declarations add up in m_Filter, so a second call would widen the used set rather than
    // replace it. With withFilter false a null filter is passed and the used list has no effect,
    // which the tests use to get all identifiers.
    void Expose(const std::vector<std::string>& used, bool withFilter = true)
    {
        for (const std::string& id : used)
            m_Filter.DeclareUsed(id.c_str());
        const SkinEngine::ISkinModelExposure* filter = nullptr;
        if (withFilter)
            filter = &m_Filter;
        SkinEngine::ExposePluginObjects(m_Connections, *m_Model, filter, &m_Listener1, &m_Listener2,
                                        &m_Listener3, &m_Listener4);
    }

    // Collects the names into a set so that comparisons do not depend on the order in which the
    // model lists them. The iterator comes from a New method and is held in a unique_ptr, which
    // frees it on return.
    std::set<std::string> Ids()
    {
        std::set<std::string> ids;
        std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
            m_Model->GetAllObjects().NewNamesIterator());
        for (names->First(); !names->IsDone(); names->Next())
            ids.insert(names->Get());
        return ids;
    }

    // The last argument turns logging off, so a test can probe for a missing object and simply get
    // null.
    TIConstCaptureParam* Param(const char* id)
    {
        return FindDynamicObject<TIConstCaptureParam>(m_Model->GetAllObjects(), id, false);
    }
    // Null here can also mean that the identifier exists but has no writable face. The tests rely
    // on that to show that an object is read-only.
    TICaptureParam* WritableParam(const char* id)
    {
        return FindDynamicObject<TICaptureParam>(m_Model->GetAllObjects(), id, false);
    }

    Testing::CManualTimerProvider m_Timers;
    CoreUtilities::CMemMessageLog m_Log;
    CParamVector<Audio::Plugin::IInputParam> m_Inputs;
    CParamVector<Audio::Plugin::IOutputParam> m_Outputs;
    CCurveVector m_Curves;
    Audio::Plugin::CMIDIController m_MIDI;
    Audio::DSP::CProcessInfo m_Process;
    DataModel::Objects::CProductInfo m_Product;
    Audio::Plugin::CGUIConnections m_Connections;
    SkinEngine::CSkinModelExposure m_Filter;
    CCountingCommand m_Listener1, m_Listener2, m_Listener3, m_Listener4;
    // Declared last, so it is destroyed first, while the timers, log, parameters, MIDI controller
    // and listeners it was given still exist. Moving it up would let those go before the model
    // does.
    std::unique_ptr<CSkinModel> m_Model;
};

// The audio counts come from m_Process(2, 0), hence "2" and "0". Both parameter counts are 3, and
// the input count includes "Bypass".
TEST_F(PluginSkinObjectsTest, DefinesCountInputsOutputsAndParametersWithTheBypass)
{
    Containers::CNamedAttributes defines;
    SkinEngine::SetPluginSkinDefines(m_Connections, defines);
    EXPECT_STREQ("2", defines.GetValue("PLUGIN_AUDIO_INPUTS_COUNT"));
    EXPECT_STREQ("0", defines.GetValue("PLUGIN_AUDIO_OUTPUTS_COUNT"));
    EXPECT_STREQ("Quorvane", defines.GetValue("PLUGIN_NAME"));
    EXPECT_STREQ("3", defines.GetValue("PLUGIN_INPUT_PARAMS_COUNT"));
    EXPECT_STREQ("3", defines.GetValue("PLUGIN_OUTPUT_PARAMS_COUNT"));

    // With nothing connected the name and parameter count entries are absent, not "0" or an empty
    // text, so GetValue returns null.
    Audio::Plugin::CGUIConnections empty;
    Containers::CNamedAttributes none;
    SkinEngine::SetPluginSkinDefines(empty, none);
    EXPECT_EQ(nullptr, none.GetValue("PLUGIN_NAME"));
    EXPECT_EQ(nullptr, none.GetValue("PLUGIN_INPUT_PARAMS_COUNT"));
}

TEST_F(PluginSkinObjectsTest, WithoutAFilterEveryIdentifierIsEnteredWithItsCompanions)
{
    Expose({}, false);
    const std::set<std::string> ids = Ids();
    for (const char* id :
         {"dsp.input0", "dsp.input2.paused", "dsp.input1.info", "dsp.input1.default", "dsp.output2",
          "dsp.output0.paused", "dsp.output_curve0", "dsp.output_curve0.paused",
          "midi.last_message", "midi.last_message.channel", "midi.last_message.cc",
          "midi.input0.channel", "midi.input1.cc", "midi.input2.min", "midi.input2.max",
          "midi.input0.enabled", "midi.output2.enabled", "midi.output1.cc"})
        EXPECT_EQ(1u, ids.count(id)) << id;
    // The controller has three settings per direction, so index 2 is the last one and input3 must
    // not appear.
    EXPECT_EQ(0u, ids.count("midi.input3.cc"));
    EXPECT_NE(nullptr, WritableParam("dsp.input1"));
    // Output parameters are entered with a read-only face, unlike the input parameter checked just
    // above.
    EXPECT_EQ(nullptr, WritableParam("dsp.output1"));
}

TEST_F(PluginSkinObjectsTest, OnlyTheUsedIdentifiersAndTheLastMessageAreEntered)
{
    Expose({"dsp.output2", "midi.input0.cc"});
    // The last message is entered although nobody declared it. The companions of dsp.output2, such
    // as its paused switch, stay out because they were not declared themselves.
    EXPECT_EQ((std::set<std::string>{"dsp.output2", "midi.input0.cc", "midi.last_message"}), Ids());
}

TEST_F(PluginSkinObjectsTest, PausedSwitchFreezesAndResumesTheOutput)
{
    Expose({"dsp.output0", "dsp.output0.paused"});
    TIConstCaptureParam* output = Param("dsp.output0");
    TICaptureParam* paused = WritableParam("dsp.output0.paused");
    ASSERT_NE(nullptr, output);
    ASSERT_NE(nullptr, paused);
    EXPECT_EQ(0.0f, paused->GetValue());

    // A value set on the source reaches the exposed object through the timers, so each step below
    // has to advance them before it reads the output.
    m_Outputs.Param(0).SetValue(0.5f);
    m_Timers.Advance(50);
    EXPECT_EQ(0.5f, output->GetValue());

    paused->SetValue(1.0f);
    EXPECT_EQ(1.0f, paused->GetValue());
    m_Outputs.Param(0).SetValue(0.8f);
    // Added after the 0.5 has already arrived, so the count covers just what happens during and
    // after the pause.
    CCountingCommand seen;
    output->GetValueChangedEvent().AddListener(&seen);
    m_Timers.Advance(200);
    EXPECT_EQ(0, seen.m_Count); // no change reaches the model while paused

    paused->SetValue(0.0f);
    m_Timers.Advance(50);
    // The 0.8 set during the pause is not lost: it arrives as a single change once the switch is
    // back at 0.
    EXPECT_EQ(1, seen.m_Count);
    EXPECT_EQ(0.8f, output->GetValue());
    // The command is a local, while the output belongs to the model, which outlives the test body.
    // Left registered, it would leave the event pointing to a dead object.
    output->GetValueChangedEvent().RemoveListener(&seen);
}

TEST_F(PluginSkinObjectsTest, APausedSwitchAloneKeepsItsProxyAlive)
{
    // Neither dsp.output0 nor dsp.input1 is declared, so the switches have to work although the
    // objects they pause are not in the model's dictionary.
    Expose({"dsp.output0.paused", "dsp.input1.paused"});
    EXPECT_EQ(
        (std::set<std::string>{"dsp.output0.paused", "dsp.input1.paused", "midi.last_message"}),
        Ids());
    TICaptureParam* paused = WritableParam("dsp.output0.paused");
    ASSERT_NE(nullptr, paused);
    paused->SetValue(1.0f);
    EXPECT_EQ(1.0f, paused->GetValue());
    m_Outputs.Param(0).SetValue(0.3f);
    m_Timers.Advance(100);
    paused->SetValue(0.0f);
    EXPECT_EQ(0.0f, paused->GetValue());
    // The unregistered input proxy still passes changes on to the listeners.
    m_Inputs.Param(1).SetValue(0.25f);
    m_Timers.Advance(50);
    EXPECT_EQ(1, m_Listener1.m_Count);
    // Destroys the model inside the test body, with the parameters and listeners still alive, so
    // that taking down the unregistered proxies is part of what is tested.
    m_Model.reset();
}

TEST_F(PluginSkinObjectsTest, ListenersFollowInputParametersAndMIDISettings)
{
    Expose({"dsp.input1", "dsp.input2", "midi.input0.cc", "midi.output0.cc"});
    m_Inputs.Param(1).SetValue(0.5f);
    m_Timers.Advance(50);
    EXPECT_EQ(1, m_Listener1.m_Count);
    EXPECT_EQ(1, m_Listener2.m_Count);

    // Parameter 2 is the one made with type 3. Listener 1 goes from 1 to 2 while listener 2 stays
    // at 1.
    m_Inputs.Param(2).SetValue(1.0f); // two-position: not for listener 2
    m_Timers.Advance(50);
    EXPECT_EQ(2, m_Listener1.m_Count);
    EXPECT_EQ(1, m_Listener2.m_Count);

    // An input setting reaches listener 1 as well as listener 3, which is why the first total
    // rises to 3.
    m_MIDI.GetInputCCSettings().Get(0)->SetNumber(12);
    m_Timers.Advance(50);
    EXPECT_EQ(3, m_Listener1.m_Count);
    EXPECT_EQ(1, m_Listener3.m_Count);
    EXPECT_EQ(0, m_Listener4.m_Count);

    m_MIDI.GetOutputCCSettings().Get(0)->SetNumber(13);
    m_Timers.Advance(50);
    EXPECT_EQ(1, m_Listener3.m_Count);
    EXPECT_EQ(1, m_Listener4.m_Count);
}

TEST_F(PluginSkinObjectsTest, MIDIValuesReadAndWriteTheSettings)
{
    Expose({"midi.input1.cc", "midi.input1.channel", "midi.input1.max", "midi.input1.enabled",
            "midi.last_message.channel"});
    Audio::Plugin::IMIDICCSetting& setting = *m_MIDI.GetInputCCSettings().Get(1);
    setting.SetNumber(7);
    m_Timers.Advance(50);

    TICaptureParam* cc = WritableParam("midi.input1.cc");
    ASSERT_NE(nullptr, cc);
    // The default of 65 stays apart from the current number: the setting was moved to 7 above, and
    // just the value follows it.
    EXPECT_EQ(65.0f, cc->GetInfo().GetDefault());
    EXPECT_EQ(127.0f, cc->GetInfo().GetMax());
    // The shown name is built from the input parameter with the same index, here "Gain" at 1, plus
    // a suffix for the kind of value.
    EXPECT_STREQ("Gain CC", cc->GetInfo().GetName());
    EXPECT_EQ(7.0f, cc->GetValue());

    // Writing works in the other direction without advancing the timers: the setting already holds
    // 20 on the next line.
    cc->SetValue(20.0f);
    EXPECT_EQ(20, setting.GetNumber());

    TICaptureParam* enabled = WritableParam("midi.input1.enabled");
    ASSERT_NE(nullptr, enabled);
    EXPECT_STREQ("Gain Enabled", enabled->GetInfo().GetName());
    // Writes the opposite of the present state, so the test need not know whether a new setting
    // starts enabled. The parameter is then compared with what the setting itself reports.
    enabled->SetValue(setting.IsEnabled() ? 0.0f : 1.0f);
    const bool now = setting.IsEnabled();
    EXPECT_EQ(now ? 1.0f : 0.0f, enabled->GetValue());

    TICaptureParam* max = WritableParam("midi.input1.max");
    ASSERT_NE(nullptr, max);
    EXPECT_STREQ("Gain max", max->GetInfo().GetName());

    TIConstCaptureParam* channel = Param("midi.last_message.channel");
    ASSERT_NE(nullptr, channel);
    EXPECT_STREQ("Channel", channel->GetInfo().GetName());
    EXPECT_EQ(16.0f, channel->GetInfo().GetMax());
    // The channel of the last message can be read but has no writable face, unlike the values of
    // the settings.
    EXPECT_EQ(nullptr, WritableParam("midi.last_message.channel"));
}

// Five input settings meet three input parameters, so the entries end at index 2. With no output
// settings, not even midi.output0.cc appears.
TEST_F(PluginSkinObjectsTest, MoreMIDISettingsThanParametersStopAtTheParameters)
{
    Audio::Plugin::CMIDIController wide(5, 0);
    m_Connections.SetMIDIController(&wide);
    Expose({}, false);
    const std::set<std::string> ids = Ids();
    EXPECT_EQ(1u, ids.count("midi.input2.cc"));
    EXPECT_EQ(0u, ids.count("midi.input3.cc"));
    EXPECT_EQ(0u, ids.count("midi.output0.cc"));
    // The controller is a local that dies at the end of this body, before the fixture's members.
    // The model was built on it and so has to go first.
    m_Model.reset();
}

} // namespace
} // namespace Zephal
