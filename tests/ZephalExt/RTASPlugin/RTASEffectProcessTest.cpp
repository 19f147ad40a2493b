#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"

#include "Platform/HostSDK/HostServices.h"
#include "Platform/HostSDK/PluginControl.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Support/FunctionCommand.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/Serialization/XmlInputGate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace ZephalExt::RTASPlugin;
using Zephal::DataModel::Objects::CProductInfo;

namespace
{

struct SHostCounts
{
    int touches = 0, changes = 0, releases = 0;
};
SHostCounts g_Host;

void OnTouched(void*, int32_t, int32_t)
{
    ++g_Host.touches;
}
void OnChanged(void*, int32_t, int32_t, int32_t)
{
    ++g_Host.changes;
}
void OnReleased(void*, int32_t, int32_t)
{
    ++g_Host.releases;
}

// The global settings of the test program live in a folder of their own.
void UsePrivatePreferences()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    std::string folder = testing::TempDir() + "rtas_prefs_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
}

class RTASEffectProcessTest : public testing::Test
{
protected:
    void SetUp() override
    {
        UsePrivatePreferences();
        PlugSDK_HostServices services = {};
        services.version = PLUGSDK_INTERFACE_VERSION;
        services.controlTouched = OnTouched;
        services.controlChanged = OnChanged;
        services.controlReleased = OnReleased;
        Platform::HostSDK::SetHostServices(&services);
        g_Host = SHostCounts();
    }
    void TearDown() override { Platform::HostSDK::SetHostServices(nullptr); }

    // A mono analyzer instance set up as the SDK does it, on a track of the given width.
    static std::unique_ptr<CRTASEffectProcess> NewInstance(int channels = 1, int midi = 1)
    {
        static const CProductInfo product("Velmora's Quorvane Pro (Mono)", "1.95", "", "");
        Platform::HostSDK::CEffectProcess* made =
            NewRTASEffectProcess(new PluginsFilters::CQuorvanePro(), 50.0,
                                 new Zephal::Audio::Plugin::CNullPluginGUI(), &product);
        std::unique_ptr<CRTASEffectProcess> process(dynamic_cast<CRTASEffectProcess*>(made));
        PlugSDK_InstanceSetup setup = {7, 44100, channels, channels, midi};
        process->HostSetup(nullptr, 0, setup);
        process->BuildHostControls();
        process->SyncInitialParameters();
        return process;
    }

    static void Render(CRTASEffectProcess& process, std::vector<float>& in, std::vector<float>& out)
    {
        float* inputs[1] = {in.data()};
        float* outputs[1] = {out.data()};
        process.HostRender(inputs, outputs, static_cast<int32_t>(in.size()));
    }

    // The next block of a sine at 44100 Hz, its phase carried over from block to block.
    static void FillTone(std::vector<float>& block, double& phase, double frequency, float level)
    {
        for (float& sample : block)
        {
            sample = level * static_cast<float>(std::sin(phase));
            phase += 6.283185307179586 * frequency / 44100.0;
        }
    }

    static std::vector<unsigned char> GetChunk(CRTASEffectProcess& process)
    {
        int32_t size = 0;
        EXPECT_EQ(0, process.HostQueryChunkSize(kStateChunkID, &size));
        std::vector<unsigned char> record(static_cast<size_t>(size));
        EXPECT_EQ(0, process.HostGetChunk(kStateChunkID, record.data(), size));
        return record;
    }
};

int32_t SizeOf(const std::vector<unsigned char>& record)
{
    int32_t size = 0;
    std::memcpy(&size, record.data(), sizeof(size));
    return size;
}

} // namespace

TEST_F(RTASEffectProcessTest, ControlsMirrorTheParameters)
{
    auto process = NewInstance();
    const int32_t n = 1 + PluginsFilters::CQuorvanePro::kInputsCount;
    const int32_t m = PluginsFilters::CQuorvanePro::kOutputsCount;
    ASSERT_EQ(n + m, process->GetControlCount());
    EXPECT_EQ(1, process->GetMasterBypassControlIndex());
    EXPECT_EQ(kBypassControlID, process->GetControl(1)->GetID());
    char name[64];
    process->GetControl(n + 1)->GetNameOfLength(name, sizeof(name));
    EXPECT_STREQ("OUT:Center Freq", name);
    process->GetControl(2)->GetNameOfLength(name, sizeof(name));
    EXPECT_STREQ("Precision", name);
    EXPECT_EQ(n, process->GetInputAdapters().GetCount());
    EXPECT_EQ(m, process->GetOutputAdapters().GetCount());
    EXPECT_EQ(n + 1, process->GetOutputAdapters().GetAdapter(0).GetControlNumber());
    EXPECT_EQ(process->GetCore().GetFilter().GetLatencySamples(),
              [&]()
              {
                  int32_t s = -1;
                  process->QueryLatency(&s);
                  return s;
              }());
}

// The master bypass is the host's on/off control 1 and the core's "Bypass" parameter at
// once: after a host set, a plug-in-side set and a chunk restore, the flag, the parameter and
// the control agree, and the saved state holds the bypass as 0 or 1.
TEST_F(RTASEffectProcessTest, MasterBypassFollowsControlOne)
{
    const int32_t cases[][2] = {{1, 1}, {0, 0}, {5000, 1}, {-5, 0}, {INT32_MAX, 1}};
    for (const auto& c : cases)
    {
        auto process = NewInstance();
        if (c[1] == 0)
            process->HostSetControlValue(1, 1); // so that the case is a change
        process->HostSetControlValue(1, c[0]);
        const bool on = c[1] != 0;
        EXPECT_EQ(on, process->IsMasterBypass()) << c[0];
        EXPECT_EQ(on ? 1.0f : 0.0f, process->GetInputAdapters().GetAdapter(0).GetValue()) << c[0];

        std::vector<unsigned char> record = GetChunk(*process);
        const std::string text(reinterpret_cast<const char*>(record.data()) + 56);
        EXPECT_NE(std::string::npos, text.find(on ? "<bypass>1</bypass>" : "<bypass>0</bypass>"))
            << c[0] << "\n"
            << text;

        auto restored = NewInstance();
        restored->HostSetControlValue(1, on ? 0 : 1); // the opposite before the restore
        ASSERT_EQ(0, restored->HostSetChunk(kStateChunkID, record.data(),
                                            static_cast<int32_t>(record.size())));
        EXPECT_EQ(on, restored->IsMasterBypass()) << c[0];
        EXPECT_EQ(on ? 1.0f : 0.0f, restored->GetInputAdapters().GetAdapter(0).GetValue());
        int32_t control = -1;
        restored->GetControlValue(1, &control);
        EXPECT_EQ(on ? 1 : 0, control) << c[0];
    }

    // From the plug-in side (a preset, MIDI): the host hears an edit of an on/off value and
    // its echo engages the bypass. A value nearer "on" is "on".
    auto process = NewInstance();
    g_Host = SHostCounts();
    CRTASParamAdapter& bypass = process->GetInputAdapters().GetAdapter(0);
    bypass.SetValue(0.75f);
    EXPECT_TRUE(process->IsMasterBypass());
    EXPECT_EQ(1.0f, bypass.GetValue());
    int32_t control = -1;
    process->GetControlValue(1, &control);
    EXPECT_EQ(1, control);
    EXPECT_EQ(1, g_Host.touches);
    EXPECT_EQ(1, g_Host.changes);
    EXPECT_EQ(1, g_Host.releases);
    bypass.SetValue(0.0f);
    EXPECT_FALSE(process->IsMasterBypass());
    process->GetControlValue(1, &control);
    EXPECT_EQ(0, control);
}

// What the bypass does to the analysis: a restored bypassed instance analyses silence, a
// restored active one the tone it is given. (Whether a first block of tone would show depends
// on where the analyzer's randomly phased frames fall: the bypass state after the first block
// tells it every time.)
TEST_F(RTASEffectProcessTest, RestoredBypassDecidesWhatIsAnalysed)
{
    for (int on = 0; on <= 1; ++on)
    {
        auto process = NewInstance();
        process->HostSetControlValue(1, on);
        std::vector<unsigned char> record = GetChunk(*process);

        auto restored = NewInstance();
        ASSERT_EQ(0, restored->HostSetChunk(kStateChunkID, record.data(),
                                            static_cast<int32_t>(record.size())));
        std::vector<float> in(512), out(512);
        for (int block = 0; block < 100; ++block)
        {
            for (size_t i = 0; i < in.size(); ++i)
                in[i] = 0.5f * static_cast<float>(
                                   std::sin(2.0 * M_PI * 1000.0 * (block * 512.0 + i) / 44100.0));
            Render(*restored, in, out);
            if (block == 0)
            {
                EXPECT_EQ(on ? 0.0f : 1.0f, restored->GetCore().GetBypassManager().GetPosition());
            }
        }
        restored->PublishOutputValues();
        const float centre = restored->GetOutputAdapters().GetAdapter(0).GetValue();
        if (on)
            EXPECT_EQ(0.0f, centre);
        else
            EXPECT_NEAR(1000.0f, centre, 50.0f);
    }
}

TEST_F(RTASEffectProcessTest, MonoOutputIsTheInputExactly)
{
    auto process = NewInstance();
    std::vector<float> in(512), out(512, 7.0f);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.01f * static_cast<float>(i)) * 0.5f + 1e-7f * static_cast<float>(i);
    Render(*process, in, out);
    EXPECT_EQ(0, std::memcmp(in.data(), out.data(), in.size() * sizeof(float)));
    // In place: the buffer stays as it is.
    std::vector<float> same = in;
    float* buffers[1] = {same.data()};
    process->HostRender(buffers, buffers, static_cast<int32_t>(same.size()));
    EXPECT_EQ(0, std::memcmp(in.data(), same.data(), in.size() * sizeof(float)));
}

TEST_F(RTASEffectProcessTest, SilenceTest)
{
    auto process = NewInstance();
    std::vector<float> in(256, 1e-10f), out(256);
    in[3] = -1e-10f;
    Render(*process, in, out);
    EXPECT_TRUE(process->WasLastBlockSilent());
    in[100] = 2e-10f;
    Render(*process, in, out);
    EXPECT_FALSE(process->WasLastBlockSilent());
}

// One sample louder than the float nearest 1e-10 makes the block sound, wherever it lies and
// whatever the block's length (the others at the bound itself); a NaN is not louder.
TEST_F(RTASEffectProcessTest, OneLoudSampleAnywhereMakesTheBlockSound)
{
    const float bound = 1e-10f;
    const float above = std::nextafter(bound, 1.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        size_t length;
        size_t at;
        float value;
        bool silent;
    } cases[] = {{1, 0, above, false},    {1, 0, -above, false},      {1, 0, bound, true},
                 {1, 0, -bound, true},    {1, 0, nan, true},          {1, 0, inf, false},
                 {1, 0, -inf, false},     {2, 1, above, false},       {63, 62, -above, false},
                 {64, 63, above, false},  {65, 64, above, false},     {65, 1, -above, false},
                 {100, 70, 0.5f, false},  {100, 70, nan, true},       {128, 127, above, false},
                 {129, 128, -inf, false}, {4096, 4095, above, false}, {4096, 2049, -above, false},
                 {4096, 1, above, false}, {4096, 4095, -bound, true}, {4095, 4094, above, false},
                 {4095, 3000, nan, true}};
    auto process = NewInstance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.length << " samples, " << c.value << " at " << c.at);
        std::vector<float> in(c.length, bound), out(c.length);
        for (size_t i = 0; i < c.length; i += 3)
            in[i] = -bound;
        in[c.at] = c.value;
        Render(*process, in, out);
        EXPECT_EQ(c.silent, process->WasLastBlockSilent());
    }
}

TEST_F(RTASEffectProcessTest, ParameterChangesRampOverOneBlock)
{
    auto process = NewInstance();
    std::vector<float> in(256, 0.0f), out(256);
    Render(*process, in, out); // the first block passes the values
    Render(*process, in, out);
    EXPECT_EQ(0, process->GetVariations().GetCount());

    const int index = PluginsFilters::CQuorvanePro::kRelease;
    CRTASParamAdapter& adapter = process->GetInputAdapters().GetAdapter(index + 1);
    const float before = adapter.GetValue();
    const float after = before + 100.0f;
    adapter.SetValue(after);
    Render(*process, in, out);
    ASSERT_EQ(2, process->GetVariations().GetCount());
    EXPECT_EQ(before, process->GetVariations().Get(0).Get(index));
    EXPECT_EQ(static_cast<float>((static_cast<double>(after) - before) / 256.0),
              process->GetVariations().Get(1).Get(index));
    EXPECT_EQ(after, process->GetValues().Get(index));
    Render(*process, in, out);
    ASSERT_EQ(1, process->GetVariations().GetCount());
    EXPECT_EQ(after, process->GetVariations().Get(0).Get(index));
    Render(*process, in, out);
    EXPECT_EQ(0, process->GetVariations().GetCount());
}

// Blocks in which no parameter changed skip reading them: a change made after any number of
// them, by whichever side, still ramps in the next block with samples, and a block without
// samples in between leaves it for that block.
TEST_F(RTASEffectProcessTest, AChangeAfterSteadyBlocksRampsInTheNextBlockWithSamples)
{
    const int index = PluginsFilters::CQuorvanePro::kRelease;
    typedef void (*FChange)(CRTASEffectProcess & process, float value);
    const FChange fromEditor = [](CRTASEffectProcess& p, float v)
    { p.GetInputAdapters().GetAdapter(index + 1).SetValue(v); };
    const FChange fromHostOnAudioThread = [](CRTASEffectProcess& p, float v)
    {
        const CRTASParamAdapter& adapter = p.GetInputAdapters().GetAdapter(index + 1);
        const IConstParamInfo& info = adapter.GetInfo();
        p.SetControlOnAudioThread(adapter.GetControlNumber(),
                                  CRTASParamAdapter::ToControl(v, info.GetMin(), info.GetMax()));
    };
    struct SCase
    {
        const char* name;
        FChange change;
        bool emptyBlockFirst;
    };
    const SCase cases[] = {
        {"editor", fromEditor, false},
        {"editor, then a block of 0 samples", fromEditor, true},
        {"host on the audio thread", fromHostOnAudioThread, false},
        {"host on the audio thread, then a block of 0 samples", fromHostOnAudioThread, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto process = NewInstance();
        std::vector<float> in(256, 0.0f), out(256), none;
        for (int block = 0; block < 4; ++block)
            Render(*process, in, out);
        ASSERT_EQ(0, process->GetVariations().GetCount());
        const float before = process->GetValues().Get(index);
        c.change(*process, 1000.0f);
        const float after = process->GetInputAdapters().GetAdapter(index + 1).GetValue();
        ASSERT_NE(before, after);
        if (c.emptyBlockFirst)
        {
            Render(*process, none, none);
            EXPECT_EQ(before, process->GetValues().Get(index));
        }
        Render(*process, in, out);
        ASSERT_EQ(2, process->GetVariations().GetCount());
        EXPECT_EQ(before, process->GetVariations().Get(0).Get(index));
        EXPECT_EQ(after, process->GetValues().Get(index));
        // The ramp ends, then the steady blocks again carry nothing.
        Render(*process, in, out);
        EXPECT_EQ(1, process->GetVariations().GetCount());
        Render(*process, in, out);
        EXPECT_EQ(0, process->GetVariations().GetCount());
    }
}

// Nothing was heard at the values before the first block: what was set by then holds from its
// first sample instead of ramping from the defaults over it.
TEST_F(RTASEffectProcessTest, ValuesSetBeforeTheFirstBlockHoldFromItsFirstSample)
{
    auto process = NewInstance();
    const int index = PluginsFilters::CQuorvanePro::kRelease;
    CRTASParamAdapter& adapter = process->GetInputAdapters().GetAdapter(index + 1);
    const float after = adapter.GetValue() + 100.0f;
    adapter.SetValue(after);
    std::vector<float> in(256, 0.0f), out(256);
    Render(*process, in, out);
    ASSERT_EQ(1, process->GetVariations().GetCount());
    EXPECT_EQ(after, process->GetVariations().Get(0).Get(index));
    EXPECT_EQ(after, process->GetValues().Get(index));
    Render(*process, in, out);
    EXPECT_EQ(0, process->GetVariations().GetCount());
}

TEST_F(RTASEffectProcessTest, AClickShorterThanABlockReachesTheAnalyzer)
{
    // Reset Peak and Reset Average pressed and released between two blocks, as a quick click
    // on the editor's button does: the analyzer sees the button down, then up again.
    for (int index :
         {PluginsFilters::CQuorvanePro::kResetPeak, PluginsFilters::CQuorvanePro::kResetAverage})
    {
        SCOPED_TRACE(index);
        auto process = NewInstance();
        std::vector<float> in(256, 0.0f), out(256);
        Render(*process, in, out);
        Render(*process, in, out);
        CRTASParamAdapter& button = process->GetInputAdapters().GetAdapter(index + 1);
        button.BeginCapture();
        button.SetValue(1.0f);
        button.SetValue(0.0f);
        button.EndCapture();
        // What the analyzer reads per block: the value at the block's first sample.
        std::vector<float> seen;
        float current = 0.0f;
        for (int block = 0; block < 4; ++block)
        {
            Render(*process, in, out);
            if (process->GetVariations().GetCount() > 0)
                current = process->GetVariations().Get(0).Get(index);
            seen.push_back(current);
        }
        EXPECT_EQ((std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f}), seen);
        EXPECT_EQ(0.0f, process->GetValues().Get(index));
    }
}

TEST_F(RTASEffectProcessTest, MIDIInputSetsParameters)
{
    struct SCase
    {
        int settingChannel;
        bool applies;
    } cases[] = {{0, true}, {3, true}, {2, false}};
    for (const SCase& c : cases)
    {
        auto process = NewInstance();
        ASSERT_NE(nullptr, process->GetMIDIInputNode());
        auto& settings = process->GetCore().GetMIDIController().GetInputCCSettings();
        for (int j = 0; j < settings.GetCount(); ++j)
            settings.Get(j)->Enable(false);
        Zephal::Audio::Plugin::IMIDICCSetting* setting = settings.Get(10);
        setting->SetChannel(c.settingChannel);
        setting->SetNumber(7);
        CRTASParamAdapter& adapter = process->GetInputAdapters().GetAdapter(10);
        const float low = adapter.GetInfo().GetMin();
        const float high = adapter.GetInfo().GetMax();
        ASSERT_LT(low, high);
        setting->SetMin(low);
        setting->SetMax(high);
        setting->SetCurve(6); // linear
        setting->Enable(true);
        const float before = adapter.GetValue();

        PlugSDK_MIDIEventRecord events[2] = {{0, 3, {0x92, 60, 100, 0}, 0}, // a note: skipped
                                             {0, 3, {0xB2, 7, 127, 0}, 0}};
        ASSERT_EQ(2, process->HostQueueMIDIInput(events, 2));
        std::vector<float> in(64, 0.0f), out(64);
        Render(*process, in, out);
        EXPECT_EQ(c.applies ? high : before, adapter.GetValue()) << c.settingChannel;
        auto& last = process->GetCore().GetMIDIController().GetLastMessage();
        EXPECT_EQ(3, last.GetChannel());
        EXPECT_EQ(7, last.GetNumber());
        EXPECT_EQ(127, last.GetValue());
    }
}

TEST_F(RTASEffectProcessTest, OutputValuesToMIDI)
{
    struct SCase
    {
        float x, minimum, maximum;
        int32_t expected;
    } cases[] = {
        {0.0f, 0.0f, 100.0f, 0},  {100.0f, 0.0f, 100.0f, 127},      {500.0f, 0.0f, 100.0f, 127},
        {-5.0f, 0.0f, 100.0f, 0}, {50.0f, 0.0f, 100.0f, 64},        {5.5f, 5.0f, 5.0f, 64},
        {9.0f, 5.0f, 5.0f, 127},  {std::nanf(""), -1.0f, 1.0f, 64}, {INFINITY, 0.0f, 1.0f, 127},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.expected, OutputValueToMIDI(c.x, c.minimum, c.maximum, 6)) << c.x;
}

TEST_F(RTASEffectProcessTest, OutputStepSendsCCOnValidChannelsOnly)
{
    struct SCase
    {
        int channel;
        bool sent;
    } cases[] = {{16, true}, {1, true}, {0, false}, {17, false}};
    for (const SCase& c : cases)
    {
        auto process = NewInstance();
        ASSERT_NE(nullptr, process->GetMIDIOutputNode());
        auto& settings = process->GetCore().GetMIDIController().GetOutputCCSettings();
        for (int j = 0; j < settings.GetCount(); ++j)
            settings.Get(j)->Enable(false);
        settings.Get(0)->SetChannel(c.channel);
        settings.Get(0)->SetNumber(20);
        settings.Get(0)->Enable(true);
        process->PublishOutputValues();
        PlugSDK_MIDIEventRecord events[8];
        int32_t read = process->HostReadMIDIOutput(events, 8);
        if (settings.Get(0)->GetChannel() != c.channel)
            continue; // the setting refused the channel itself
        ASSERT_EQ(c.sent ? 1 : 0, read) << c.channel;
        if (c.sent)
        {
            EXPECT_EQ(0xB0 + c.channel - 1, events[0].data[0]);
            EXPECT_EQ(20, events[0].data[1]);
            EXPECT_LE(events[0].data[2], 127);
        }
    }
}

TEST_F(RTASEffectProcessTest, StateChunkRoundTrip)
{
    auto process = NewInstance();
    std::vector<unsigned char> record = GetChunk(*process);
    const int32_t size = SizeOf(record);
    ASSERT_GT(size, 57);
    EXPECT_EQ(static_cast<size_t>(size), record.size());
    const char* text = reinterpret_cast<const char*>(record.data()) + 56;
    EXPECT_EQ(static_cast<size_t>(size - 57), std::strlen(text));
    EXPECT_EQ(0, record[static_cast<size_t>(size - 1)]);
    EXPECT_EQ(0, std::strncmp(text, "<?xml", 5));

    // A changed instance, then the chunk restored into a fresh one.
    CRTASParamAdapter& release =
        process->GetInputAdapters().GetAdapter(1 + PluginsFilters::CQuorvanePro::kRelease);
    release.SetValue(release.GetValue() + 50.0f);
    record = GetChunk(*process);
    auto other = NewInstance();
    uint8_t equal = 1;
    EXPECT_EQ(0,
              other->HostCompareChunk(record.data(), static_cast<int32_t>(record.size()), &equal));
    EXPECT_EQ(0, equal);
    EXPECT_EQ(
        0, other->HostSetChunk(kStateChunkID, record.data(), static_cast<int32_t>(record.size())));
    EXPECT_EQ(release.GetValue(), other->GetInputAdapters()
                                      .GetAdapter(1 + PluginsFilters::CQuorvanePro::kRelease)
                                      .GetValue());
    EXPECT_EQ(0,
              other->HostCompareChunk(record.data(), static_cast<int32_t>(record.size()), &equal));
    EXPECT_EQ(1, equal);
    other->GetInputAdapters().GetAdapter(2).SetValue(
        other->GetInputAdapters().GetAdapter(2).GetValue() + 1.0f);
    other->HostCompareChunk(record.data(), static_cast<int32_t>(record.size()), &equal);
    EXPECT_EQ(0, equal);
}

// A chunk whose text is not a whole, acceptable document is refused whole: the host hears
// so, and the instance keeps every value it had (nothing read up to the damage).
TEST_F(RTASEffectProcessTest, DamagedChunksAreRefusedWhole)
{
    auto process = NewInstance();
    auto& adapter = process->GetInputAdapters().GetAdapter(2);
    adapter.SetValue(adapter.GetValue() + 1.0f);
    const std::vector<unsigned char> good = GetChunk(*process);
    const std::string text(reinterpret_cast<const char*>(good.data()) + 56, good.size() - 57);
    const size_t param2 = text.find("</param2>");
    ASSERT_NE(std::string::npos, param2) << text;

    // The record of a text: the good record's header, the text, its NUL when asked for, and
    // a size field that matches.
    const auto makeRecord = [&](const std::string& data, bool nul)
    {
        std::vector<unsigned char> record(56 + data.size() + (nul ? 1 : 0), 0);
        std::memcpy(record.data(), good.data(), 56);
        std::memcpy(record.data() + 56, data.data(), data.size());
        const int32_t size = static_cast<int32_t>(record.size());
        std::memcpy(record.data(), &size, sizeof(size));
        return record;
    };
    const auto repeat = [](const std::string& piece, int count)
    {
        std::string result;
        for (int i = 0; i < count; ++i)
            result += piece;
        return result;
    };
    std::string nulInside = text;
    nulInside[param2] = '\0';
    const struct
    {
        const char* name;
        std::string data;
        bool nul;
    } cases[] = {
        {"header only", "", false},
        {"only the NUL", "", true},
        {"cut after param2", text.substr(0, param2 + 9), true},
        {"cut after param2, no NUL", text.substr(0, param2 + 9), false},
        {"NUL inside the text", nulInside, true},
        {"no root element", std::string(text.size(), 'x'), true},
        {"something after the root", text + "<Preset>", true},
        {"cut-off end tag into CDATA", "<a></<![CDATA[", false},
        {"NUL after a start tag", std::string("<a>\0", 4), false},
        {"0x7F element names", "<Preset>" + repeat("<\x7f>", 100000), true},
        {"unterminated quote", "<a q=\"" + repeat("<a>", 100000), true},
        {"quoted '>' in a declaration", repeat("<a><?xml version=\"></a>\"?>", 100000), true},
        {"entity declaration", "<!DOCTYPE Preset [<!ENTITY e \"1\">]><Preset>&e;</Preset>", true},
    };
    for (const auto& c : cases)
    {
        std::vector<unsigned char> record = makeRecord(c.data, c.nul);
        EXPECT_EQ(PlugSDK_ErrChunkNotApplied,
                  process->HostSetChunk(kStateChunkID, record.data(),
                                        static_cast<int32_t>(record.size())))
            << c.name;
        EXPECT_EQ(good, GetChunk(*process)) << c.name;
    }

    // The whole text is taken with or without its NUL; compared, a record without its final
    // NUL is never equal.
    for (bool nul : {true, false})
    {
        std::vector<unsigned char> record = makeRecord(text, nul);
        EXPECT_EQ(PlugSDK_NoError, process->HostSetChunk(kStateChunkID, record.data(),
                                                         static_cast<int32_t>(record.size())))
            << nul;
        uint8_t equal = 2;
        process->HostCompareChunk(record.data(), static_cast<int32_t>(record.size()), &equal);
        EXPECT_EQ(nul ? 1 : 0, equal);
    }
    EXPECT_EQ(good, GetChunk(*process));
}

// Called directly, not through the SDK, a hook does not know the record's length: it reads
// nothing of it, whatever its size field says.
TEST_F(RTASEffectProcessTest, HooksReadNoRecordWhoseLengthIsUnknown)
{
    auto process = NewInstance();
    const std::vector<unsigned char> before = GetChunk(*process);
    for (int32_t size : {0x7FFFFFF0, 98})
    {
        std::vector<unsigned char> bytes(98, 0);
        std::string text = "<Preset><version>1</version></Preset>";
        std::memcpy(bytes.data() + 56, text.c_str(), text.size() + 1);
        auto* record = reinterpret_cast<Platform::HostSDK::SFicPlugInChunk*>(bytes.data());
        record->fSize = size;
        record->fChunkID = kStateChunkID;
        EXPECT_EQ(0, process->ReadStateChunk(kStateChunkID, record)) << size;
        uint8_t equal = 1;
        EXPECT_EQ(0, process->CompareStateChunk(record, &equal)) << size;
        EXPECT_EQ(0, equal) << size;
    }
    EXPECT_EQ(before, GetChunk(*process));
}

// The size bound of XML texts admits a factory bank of the largest count of presets, each a
// full state document (every settings list written) in the indented file form.
TEST_F(RTASEffectProcessTest, AFullPresetBankFitsTheXmlSizeBound)
{
    auto process = NewInstance(2);
    auto& core = process->GetCore();
    core.GetMIDIInputDefault().SetValue(false);
    core.GetMIDIOutputDefault().SetValue(false);
    core.GetAutomationOutputDefault().SetValue(false);
    core.SetProgramName("A preset name of some length, as users give them");
    Zephal::Serialization::CXmlDataObject preset("Preset", 0);
    ASSERT_TRUE(core.Serialize(preset));
    char* text = nullptr;
    ASSERT_TRUE(preset.SaveToString(text));
    // One preset of the bank: its own lines nested one level deeper than in a file of its own.
    Zephal::Serialization::CXmlDataObject bank("Presets", 0);
    ASSERT_TRUE(bank.LoadFromMemory(text, static_cast<int>(std::strlen(text))));
    delete[] text;
    char folder[] = "/tmp/fullbank-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(folder));
    const std::string path = std::string(folder) + "/one.presets";
    ASSERT_TRUE(bank.SaveToFile(path.c_str()));
    struct stat info;
    ASSERT_EQ(0, stat(path.c_str(), &info));
    std::remove(path.c_str());
    rmdir(folder);
    const size_t lines = 200; // at most this many elements per preset
    const size_t perPreset = static_cast<size_t>(info.st_size) + lines * 4 + 32;
    const size_t presets = static_cast<size_t>(Zephal::Core::Limits::kMaxStoredItems);
    EXPECT_LE(presets * perPreset, Zephal::Serialization::CXmlInputGate::kMaxDocumentSize);
}

TEST_F(RTASEffectProcessTest, WithoutMIDIThereAreNoNodes)
{
    auto process = NewInstance(1, 0);
    EXPECT_EQ(nullptr, process->GetMIDIInputNode());
    EXPECT_EQ(nullptr, process->GetMIDIOutputNode());
    std::vector<float> in(64, 0.25f), out(64);
    Render(*process, in, out);
    EXPECT_EQ(in, out);
}

TEST_F(RTASEffectProcessTest, OutputStepMasksTheDataBytesAndSendsTheScaledValue)
{
    struct SCase
    {
        int number;
        float minimum, maximum;
        int expectedNumber, expectedValue;
    } cases[] = {
        {200, 10.0f, 22000.0f, 72, 0},  // number masked to 7 bits; 0 Hz is below the minimum
        {127, -100.0f, 0.0f, 127, 127}, // 0 Hz at the maximum
        {5, -1.0f, 1.0f, 5, 64},        // 0 half way: 63.5 + 0.5
    };
    for (const SCase& c : cases)
    {
        auto process = NewInstance();
        auto& settings = process->GetCore().GetMIDIController().GetOutputCCSettings();
        for (int j = 0; j < settings.GetCount(); ++j)
            settings.Get(j)->Enable(false);
        Zephal::Audio::Plugin::IMIDICCSetting* setting = settings.Get(0); // "Center Freq"
        setting->SetChannel(2);
        setting->SetNumber(c.number);
        setting->SetMin(c.minimum);
        setting->SetMax(c.maximum);
        setting->SetCurve(6);
        setting->Enable(true);
        process->PublishOutputValues(); // silence so far: the centre frequency reads 0 Hz
        ASSERT_EQ(0.0f, process->GetCore().GetFilter().GetOutputParamValues().Get(0));
        PlugSDK_MIDIEventRecord events[8];
        ASSERT_EQ(1, process->HostReadMIDIOutput(events, 8)) << c.number;
        EXPECT_EQ(3, events[0].length);
        EXPECT_EQ(0xB1, events[0].data[0]);
        EXPECT_EQ(c.expectedNumber, events[0].data[1]) << c.number;
        EXPECT_EQ(c.expectedValue, events[0].data[2]) << c.number;
    }
}

// A publication leaves every output's adapter holding the filter's value bit for bit, and its
// host control that value in control units, whatever the sound was.
TEST_F(RTASEffectProcessTest, APublicationHandsEveryOutputItsValueBitForBit)
{
    const struct
    {
        const char* name;
        double frequency;
        float level;
    } cases[] = {
        {"silence", 1000.0, 0.0f},
        {"a loud low tone", 200.0, 0.9f},
        {"a quiet high tone", 9000.0, 0.01f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto process = NewInstance();
        std::vector<float> in(1024), out(1024);
        double phase = 0.0;
        for (int block = 0; block < 12; ++block)
        {
            FillTone(in, phase, c.frequency, c.level);
            Render(*process, in, out);
        }
        process->PublishOutputValues();
        const auto& values = process->GetCore().GetFilter().GetOutputParamValues();
        const auto& adapters = process->GetOutputAdapters();
        ASSERT_EQ(values.GetCount(), adapters.GetCount());
        for (int i = 0; i < adapters.GetCount(); ++i)
        {
            const float expected = values.Get(i);
            if (std::isnan(expected))
                continue; // a NaN changes nothing
            const CRTASParamAdapter& adapter = adapters.GetAdapter(i);
            const float held = adapter.GetValue();
            EXPECT_EQ(0, std::memcmp(&held, &expected, sizeof(held)))
                << i << ": " << held << " for " << expected;
            int32_t control = 0;
            process->GetControlValue(adapter.GetControlNumber(), &control);
            EXPECT_EQ(CRTASParamAdapter::ToControl(expected, adapter.GetInfo().GetMin(),
                                                   adapter.GetInfo().GetMax()),
                      control)
                << i;
        }
    }
}

// Each publication takes an output's automation and controller settings as they are then: a
// setting changed between two publications (by the editor, or a state load) holds from the
// next one, whichever way it went.
TEST_F(RTASEffectProcessTest, EachPublicationTakesTheOutputSettingsAsTheyAreThen)
{
    struct SCase
    {
        const char* name;
        bool automation[2]; // of the centre frequency, before and after the change
        bool controller[2];
    } cases[] = {
        {"both set on", {false, true}, {false, true}},
        {"both set off", {true, false}, {true, false}},
        {"automation off, the controller on", {true, false}, {false, true}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto process = NewInstance();
        ASSERT_NE(nullptr, process->GetMIDIOutputNode());
        auto& controller = process->GetCore().GetMIDIController();
        auto& automation = controller.GetAutomationSettings();
        auto& settings = controller.GetOutputCCSettings();
        settings.Get(0)->SetChannel(1); // "Center Freq"
        settings.Get(0)->SetNumber(20);
        std::vector<float> in(1024), out(1024);
        double phase = 0.0;
        for (int step = 0; step < 2; ++step)
        {
            for (int j = 0; j < settings.GetCount(); ++j)
            {
                automation.Get(j)->Enable(j == 0 && c.automation[step]);
                settings.Get(j)->Enable(j == 0 && c.controller[step]);
            }
            // A tone of another pitch at each step: the centre frequency moves.
            g_Host = SHostCounts();
            int32_t sent = 0;
            for (int block = 0; block < 20; ++block)
            {
                FillTone(in, phase, step == 0 ? 1000.0 : 3000.0, 0.5f);
                Render(*process, in, out);
                PlugSDK_MIDIEventRecord events[16];
                sent += process->HostReadMIDIOutput(events, 16);
            }
            EXPECT_EQ(c.automation[step], g_Host.changes > 0) << "step " << step;
            EXPECT_EQ(g_Host.touches, g_Host.releases) << "step " << step;
            EXPECT_EQ(c.controller[step], sent > 0) << "step " << step;
        }
    }
}

// No editor shows the curves: the analysis builds no curve level (the engine's tables stay at the
// floor) while the output values follow the sound. A reader of any one curve brings them all,
// right at the next publication.
TEST_F(RTASEffectProcessTest, CurvesNobodyShowsAreNotBuiltUntilAReaderComes)
{
    auto process = NewInstance();
    const auto& filter =
        dynamic_cast<const PluginsFilters::CQuorvanePro&>(process->GetCore().GetFilter());
    const PluginsFilters::CQuorvanePro::CEngine& engine = filter.GetEngine();
    std::vector<float> in(512), out(512);
    for (int block = 0; block < 40; ++block)
    {
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = 0.5f * static_cast<float>(
                               std::sin(2.0 * M_PI * 1000.0 * (block * 512.0 + i) / 44100.0));
        Render(*process, in, out);
        process->PublishOutputValues();
    }
    EXPECT_NEAR(1000.0f, process->GetOutputAdapters().GetAdapter(0).GetValue(), 50.0f);
    const float floor = engine.GetFloor();
    for (const auto* curve : {&engine.GetInstant(), &engine.GetPeak(), &engine.GetAverage()})
        for (int i = 0; i < engine.GetPointsCount(); ++i)
            ASSERT_EQ(floor, curve->GetTable().GetValue(i)) << i;

    auto& peak =
        process->GetCore().GetOutputCurves().GetHolder(PluginsFilters::CQuorvanePro::kMaxSpectrum);
    int notes = 0;
    Zephal::Testing::CFunctionCommand onPeak([&] { ++notes; });
    peak.GetValueChangedEvent().AddListener(onPeak);
    process->PublishOutputValues();
    EXPECT_EQ(1, notes);
    std::unique_ptr<Zephal::Math::IFunction> copy(peak.GetValue());
    const float tone = engine.GetInstant().Evaluate(1000.0f);
    EXPECT_GT(tone, -30.0f);
    EXPECT_EQ(tone, copy->Evaluate(1000.0f));
    peak.GetValueChangedEvent().RemoveListener(&onPeak);
}
