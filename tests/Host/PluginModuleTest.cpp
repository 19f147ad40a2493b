// End to end: the fixture plug-in modules loaded the way plughost loads them.

#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/PluginModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using namespace Platform::HostSDK;

#if defined(PLUGHOST_FIXTURE_MONO) && defined(PLUGHOST_FIXTURE_STEREO)

namespace
{

// Drives real plug-in modules through their C interface and checks their answers, saved state,
// exported symbols and what they report back to the host. The callbacks turn each report into a
// line of text in one recorder, so a test can compare order and values as strings. The fixture
// loads the mono module, creates one instance wired to those callbacks and destroys it before the
// module goes; its helpers render, read controls and fetch the state. Two tests stand outside the
// fixture: one loads both modules together, the other reads their symbol tables through nm.
struct SRecorder
{
    std::vector<std::string> lines;
    // The callbacks are static because the C table takes plain function pointers; the context
    // pointer brings them back to their recorder.
    static SRecorder* Of(void* c) { return static_cast<SRecorder*>(c); }
    static void Touched(void* c, int32_t, int32_t i)
    {
        Of(c)->lines.push_back("touch " + std::to_string(i));
    }
    static void Changed(void* c, int32_t, int32_t i, int32_t v)
    {
        Of(c)->lines.push_back("value " + std::to_string(i) + " " + std::to_string(v));
    }
    static void Released(void* c, int32_t, int32_t i)
    {
        Of(c)->lines.push_back("release " + std::to_string(i));
    }
    // Keeps the module's text unchanged, so lines such as "echo 2 ..." and "midi 1024" come from
    // the plug-in, not from this recorder.
    static void Log(void* c, int32_t, const char* text) { Of(c)->lines.push_back(text); }

    // The table holds this recorder's address, so the recorder must stay in place and outlive
    // whatever calls through the table. Members not set here stay zero.
    PlugSDK_HostServices Services()
    {
        PlugSDK_HostServices s = {};
        s.version = PLUGSDK_INTERFACE_VERSION;
        s.context = this;
        s.controlTouched = Touched;
        s.controlChanged = Changed;
        s.controlReleased = Released;
        s.logMessage = Log;
        return s;
    }
    std::vector<std::string> Matching(const std::string& part) const
    {
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }
};

const uint32_t kStateChunk = MakeFourCharCode("fxst");

class PluginModuleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        services = recorder.Services();
        std::string error;
        ASSERT_TRUE(module.Load(PLUGHOST_FIXTURE_MONO, &services, &error)) << error;
        PlugSDK_InstanceSetup setup = {11, 48000, 1, 1, 1};
        instance = module.Api().PlugSDK_CreateInstance(module.GetGroup(), 0, &setup);
        ASSERT_NE(nullptr, instance);
    }
    // Runs even when an assertion in SetUp has failed, so instance may still be null here.
    void TearDown() override
    {
        if (instance)
            module.Api().PlugSDK_DestroyInstance(instance);
    }
    // Renders one block of a constant 0.25 on a single input and output channel, matching the mono
    // module. The assertion leaves only this helper, so a test goes on after a failed render.
    void Render(int32_t frames)
    {
        std::vector<float> in(static_cast<size_t>(frames), 0.25f), out(static_cast<size_t>(frames));
        float* ins[] = {in.data()};
        float* outs[] = {out.data()};
        ASSERT_EQ(PlugSDK_NoError, module.Api().PlugSDK_Render(instance, ins, outs, frames));
    }
    int32_t Control(int32_t index)
    {
        int32_t v = 0;
        EXPECT_EQ(PlugSDK_NoError, module.Api().PlugSDK_GetControlValue(instance, index, &v));
        return v;
    }
    // Asks for the size first, then fetches exactly that many bytes. A control set between the two
    // calls can change the size, which ChunkCallsStayWithinTheRecord relies on.
    std::vector<unsigned char> GetChunk()
    {
        int32_t size = 0;
        EXPECT_EQ(PlugSDK_NoError, module.Api().PlugSDK_GetChunkSize(instance, kStateChunk, &size));
        std::vector<unsigned char> record(static_cast<size_t>(size));
        EXPECT_EQ(PlugSDK_NoError,
                  module.Api().PlugSDK_GetChunk(instance, kStateChunk, record.data(), size));
        return record;
    }

    // Members are destroyed in reverse order: the module goes before the services table and the
    // recorder it was given. Keep the recorder first.
    SRecorder recorder;
    PlugSDK_HostServices services;
    CPluginModule module;
    PlugSDK_Instance* instance = nullptr;
};

// Builds a three-byte control change on the first MIDI channel (status 0xB0). Number and value
// must be 0 to 127 to be valid data bytes.
PlugSDK_MIDIEventRecord CC(int number, int value)
{
    PlugSDK_MIDIEventRecord e = {};
    e.length = 3;
    e.data[0] = 0xB0;
    e.data[1] = static_cast<uint8_t>(number);
    e.data[2] = static_cast<uint8_t>(value);
    return e;
}

} // namespace

TEST_F(PluginModuleTest, PluginSideSetTellsTouchValueReleaseAndIsEchoed)
{
    PlugSDK_MIDIEventRecord event = CC(7, 127); // the fixture maps CC 7 onto its gain
    ASSERT_EQ(1, module.Api().PlugSDK_QueueMIDIInput(instance, &event, 1));
    Render(64);
    const std::vector<std::string> expected = {"touch 2", "value 2 2147483647", "echo 2 2147483647",
                                               "release 2"};
    // Picks out control 2's lines in the order they came, since control 3 reports in the same
    // block. "value 2 ..." and "echo 2 ..." contain " 2 ", but "touch 2" and "release 2" end at
    // the digit and need an exact match.
    std::vector<std::string> gain;
    for (const std::string& line : recorder.lines)
        if (line == "touch 2" || line.find(" 2 ") != std::string::npos || line == "release 2")
            gain.push_back(line);
    EXPECT_EQ(expected, gain);
    EXPECT_EQ(INT32_MAX, Control(2));
    // The output control moved too (peak of 0.25 at full gain), with its own gesture.
    EXPECT_EQ(1u, recorder.Matching("touch 3").size());
    EXPECT_EQ(1u, recorder.Matching("release 3").size());
}

// The C interface reads a text as the control does: its value names (in any case) or a
// number. Other text is refused and the value given is left alone.
TEST_F(PluginModuleTest, ControlTextIsAValueNameOrANumber)
{
    const auto& api = module.Api();
    const int32_t untouched = 777;
    int32_t half = 0;
    // The plug-in's own reading of "50" is the reference, so the "50 %" case checks that the unit
    // changes nothing, without fixing the number here.
    ASSERT_EQ(PlugSDK_NoError, api.PlugSDK_GetControlValueFromText(instance, 2, "50", &half));
    struct SCase
    {
        int32_t index;
        const char* text;
        int32_t status;
        int32_t value;
    } cases[] = {
        {1, "ON", PlugSDK_NoError, 1},
        {1, "Off", PlugSDK_NoError, 0},
        {1, "maybe", PlugSDK_ErrBadArgument, untouched},
        {2, "50 %", PlugSDK_NoError, half},
        {2, "abc", PlugSDK_ErrBadArgument, untouched},
        {2, "", PlugSDK_ErrBadArgument, untouched},
        {9, "1", PlugSDK_ErrUnknownControl, untouched},
    };
    for (const SCase& c : cases)
    {
        // Set afresh for each case, so a refused text that still wrote a value would show as
        // something other than 777.
        int32_t value = untouched;
        EXPECT_EQ(c.status, api.PlugSDK_GetControlValueFromText(instance, c.index, c.text, &value))
            << c.index << " " << c.text;
        EXPECT_EQ(c.value, value) << c.index << " " << c.text;
    }
}

TEST_F(PluginModuleTest, QueuedMIDIArrivesAtMostABufferFullPerBlock)
{
    // 2000 events exceed one buffer: the first block takes 1024, the second the remaining 976, and
    // the third finds none and logs no line.
    std::vector<PlugSDK_MIDIEventRecord> events(2000, CC(1, 64));
    ASSERT_EQ(2000, module.Api().PlugSDK_QueueMIDIInput(instance, events.data(), 2000));
    for (int block = 0; block < 3; ++block)
        Render(32);
    // The fixture's event buffer holds 1024 records.
    EXPECT_EQ((std::vector<std::string>{"midi 1024", "midi 976"}), recorder.Matching("midi "));
    EXPECT_EQ(0, module.Api().PlugSDK_GetQueuedMIDIInputCount(instance));
}

TEST_F(PluginModuleTest, StateChunkRoundTrips)
{
    const auto& api = module.Api();
    ASSERT_EQ(PlugSDK_NoError, api.PlugSDK_SetControlValue(instance, 2, 123456));
    std::vector<unsigned char> saved = GetChunk();
    int32_t size = 0;
    // The record starts with its own total size, header included, so it must equal the byte count
    // fetched. The state's text begins at byte 56 and ends with a null.
    std::memcpy(&size, saved.data(), 4);
    EXPECT_EQ(static_cast<int32_t>(saved.size()), size);
    EXPECT_STREQ("gain=123456", reinterpret_cast<const char*>(saved.data()) + 56);

    uint8_t equal = 0;
    EXPECT_EQ(PlugSDK_NoError, api.PlugSDK_CompareChunk(instance, saved.data(), size, &equal));
    EXPECT_EQ(1, equal);
    // A differing state is a successful comparison with equal at 0, not an error status. Setting
    // the saved chunk then has to bring back 123456.
    ASSERT_EQ(PlugSDK_NoError, api.PlugSDK_SetControlValue(instance, 2, -5));
    EXPECT_EQ(PlugSDK_NoError, api.PlugSDK_CompareChunk(instance, saved.data(), size, &equal));
    EXPECT_EQ(0, equal);
    EXPECT_EQ(PlugSDK_NoError, api.PlugSDK_SetChunk(instance, kStateChunk, saved.data(), size));
    EXPECT_EQ(123456, Control(2));
    EXPECT_EQ(PlugSDK_NoError, api.PlugSDK_CompareChunk(instance, saved.data(), size, &equal));
    EXPECT_EQ(1, equal);
}

TEST_F(PluginModuleTest, ChunkCallsStayWithinTheRecord)
{
    const auto& api = module.Api();
    std::vector<unsigned char> saved = GetChunk();
    int32_t size = static_cast<int32_t>(saved.size());
    // The state grew after the size query: the write does not fit and is an error.
    ASSERT_EQ(PlugSDK_NoError, api.PlugSDK_SetControlValue(instance, 2, INT32_MIN));
    std::vector<unsigned char> small(static_cast<size_t>(size), 0);
    EXPECT_EQ(PlugSDK_ErrChunkWrite,
              api.PlugSDK_GetChunk(instance, kStateChunk, small.data(), size));
    // A size field claiming more than the record holds is refused; the state stays.
    EXPECT_EQ(PlugSDK_ErrChunkRefused,
              api.PlugSDK_SetChunk(instance, kStateChunk, saved.data(), size - 1));
    EXPECT_EQ(INT32_MIN, Control(2));
    // Starts at 1 to show that a refused comparison still writes 0.
    uint8_t equal = 1;
    EXPECT_EQ(PlugSDK_ErrChunkRefused,
              api.PlugSDK_CompareChunk(instance, saved.data(), size - 1, &equal));
    EXPECT_EQ(0, equal);
    EXPECT_EQ(PlugSDK_ErrUnknownChunk,
              api.PlugSDK_GetChunkSize(instance, MakeFourCharCode("none"), &size));
}

TEST(PluginModuleSideBySideTest, TwoModulesLoadIntoOneProcess)
{
    SRecorder recorder;
    PlugSDK_HostServices services = recorder.Services();
    CPluginModule mono, stereo;
    std::string error;
    ASSERT_TRUE(mono.Load(PLUGHOST_FIXTURE_MONO, &services, &error)) << error;
    ASSERT_TRUE(stereo.Load(PLUGHOST_FIXTURE_STEREO, &services, &error)) << error;
    EXPECT_EQ("Fixture Meter (Mono)\nFixMeter(M)\nFxM(M)", mono.GetPluginNames());
    EXPECT_EQ("Fixture Meter (Stereo)\nFixMeter(S)\nFxM(S)", stereo.GetPluginNames());
    PlugSDK_EffectTypeInfo a, b;
    ASSERT_EQ(PlugSDK_NoError, mono.Api().PlugSDK_GetEffectTypeInfo(mono.GetGroup(), 0, &a));
    ASSERT_EQ(PlugSDK_NoError, stereo.Api().PlugSDK_GetEffectTypeInfo(stereo.GetGroup(), 0, &b));
    EXPECT_EQ(MakeFourCharCode("fxm1"), a.pluginTypeID);
    EXPECT_EQ(MakeFourCharCode("fxm2"), b.pluginTypeID);
    EXPECT_EQ(0, a.inputFormat);
    EXPECT_EQ(1, b.outputFormat);
    EXPECT_EQ(4, b.capabilityCount);
    // Both modules export the same names, so different addresses show that each one resolved to
    // its own code rather than to the module loaded first.
    EXPECT_NE(mono.Api().PlugSDK_CreateInstance, stereo.Api().PlugSDK_CreateInstance);

    CPluginModule missing;
    EXPECT_FALSE(missing.Load("/nonexistent/module.so", &services, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(missing.IsLoaded());
}

TEST(PluginModuleExportsTest, OnlyTheEntryPointsAndTheCInterfaceAreVisible)
{
    for (const char* path : {PLUGHOST_FIXTURE_MONO, PLUGHOST_FIXTURE_STEREO})
    {
        std::string command = std::string("nm -D --defined-only '") + path + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        std::set<std::string> names;
        char line[1024];
        while (std::fgets(line, sizeof(line), pipe))
        {
            char address[64], type[8], name[900];
            // nm prints address, type and name for a defined symbol. Each width is one less than
            // its array, leaving room for the null.
            if (std::sscanf(line, "%63s %7s %899s", address, type, name) == 3)
                names.insert(name);
        }
        ASSERT_EQ(0, pclose(pipe)) << "nm failed on " << path;
        EXPECT_EQ(1u, names.count("NewMachOPlugIn"));
        EXPECT_EQ(1u, names.count("CloseMachOPlugIn"));
        for (const std::string& name : names)
            EXPECT_TRUE(name == "NewMachOPlugIn" || name == "CloseMachOPlugIn" ||
                        name.compare(0, 8, "PlugSDK_") == 0)
                << path << " shows " << name;
        // Guards against an interface that went hidden: at least 21 names, less the two entry
        // points, leaves 19 or more PlugSDK_ functions.
        EXPECT_GT(names.size(), 20u);
    }
}

#endif
