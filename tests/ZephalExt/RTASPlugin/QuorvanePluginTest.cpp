// The two built plug-in modules, loaded as a host loads them, and plughost running them.

#include "Host/PlugHostRunner.h"
#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/PluginModule.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(QUORVANE_STEREO_MODULE) && defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

using Platform::HostSDK::CPluginModule;
using Platform::HostSDK::MakeFourCharCode;

namespace
{

std::string PrivatePreferences()
{
    std::string folder = testing::TempDir() + "quorvane_prefs_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    return folder;
}

struct SModule
{
    SModule(const char* path)
    {
        PrivatePreferences();
        services.version = PLUGSDK_INTERFACE_VERSION;
        std::string error;
        loaded = module.Load(path, &services, &error);
        EXPECT_TRUE(loaded) << error;
    }
    PlugSDK_HostServices services = {};
    CPluginModule module;
    bool loaded = false;
};

int RunPlugHost(const std::string& arguments, std::string& output)
{
    return Testing::RunPlugHost(arguments, output,
                                "XDG_CONFIG_HOME='" + PrivatePreferences() + "'");
}

} // namespace

TEST(QuorvanePluginTest, IdentityOfBothBuilds)
{
    struct SCase
    {
        const char* path;
        const char* names;
        uint32_t type;
        int32_t format;
    } cases[] = {
        {QUORVANE_STEREO_MODULE, "Velmora's Quorvane Pro S\nVQQuorvanPr(Str)\nVQQnP(S)",
         MakeFourCharCode("qs7t"), 1},
        {QUORVANE_MONO_MODULE, "Velmora's Quorvane Pro M\nVQQuorvanePr(Mn)\nVQQnP(M)",
         MakeFourCharCode("qm4n"), 0},
    };
    for (const SCase& c : cases)
    {
        SModule m(c.path);
        ASSERT_TRUE(m.loaded);
        EXPECT_EQ(c.names, m.module.GetPluginNames());
        EXPECT_EQ("Velmora Audio\nVLM", m.module.GetManufacturerNames());
        uint32_t id = 0;
        char text[128];
        m.module.Api().PlugSDK_GetManufacturer(m.module.GetGroup(), text, sizeof(text), &id);
        EXPECT_EQ(MakeFourCharCode("kwtr"), id);
        ASSERT_EQ(1, m.module.Api().PlugSDK_GetEffectTypeCount(m.module.GetGroup()));
        PlugSDK_EffectTypeInfo info;
        ASSERT_EQ(0, m.module.Api().PlugSDK_GetEffectTypeInfo(m.module.GetGroup(), 0, &info));
        EXPECT_EQ(c.type, info.pluginTypeID);
        EXPECT_EQ(c.format, info.inputFormat);
        EXPECT_EQ(c.format, info.outputFormat);
        // The data folder beside the module.
        struct stat st;
        std::string data = std::string(c.path);
        data = data.substr(0, data.size() - 3) + " data/Presets";
        EXPECT_EQ(0, stat(data.c_str(), &st)) << data;
    }
}

TEST(QuorvanePluginTest, BothModulesLiveSideBySide)
{
    SModule stereo(QUORVANE_STEREO_MODULE);
    SModule mono(QUORVANE_MONO_MODULE);
    ASSERT_TRUE(stereo.loaded && mono.loaded);
    PlugSDK_InstanceSetup setup = {1, 44100, 1, 1, 1};
    const auto& api = mono.module.Api();
    PlugSDK_Instance* a = api.PlugSDK_CreateInstance(mono.module.GetGroup(), 0, &setup);
    PlugSDK_Instance* b = api.PlugSDK_CreateInstance(mono.module.GetGroup(), 0, &setup);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_NE(a, b);
    std::vector<float> in(1024), out(1024, 1.0f);
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = static_cast<float>(i % 17) / 17.0f - 0.5f;
    float* inputs[1] = {in.data()};
    float* outputs[1] = {out.data()};
    EXPECT_EQ(0, api.PlugSDK_Render(a, inputs, outputs, 1024));
    EXPECT_EQ(in, out);
    api.PlugSDK_DestroyInstance(a);
    api.PlugSDK_DestroyInstance(b);
}

TEST(QuorvanePluginTest, ATone440ReadsCentre440AndPitch69)
{
    std::string out;
    const std::string chunk =
        testing::TempDir() + "quorvane_" + std::to_string(getpid()) + ".chunk";
    ASSERT_EQ(0, RunPlugHost("--signal sine --frequency 440 --seconds 1 --print-every 0 "
                             "--save-chunk '" +
                                 chunk + "' '" QUORVANE_STEREO_MODULE "'",
                             out))
        << out;
    // With --print-every 0 the outputs are printed once, at the end of the run.
    EXPECT_NE(std::string::npos, out.find("OUT:Center Pitch (1)=69 ")) << out;
    size_t at = out.find("OUT:Center Freq (1)=");
    ASSERT_NE(std::string::npos, at) << out;
    double centre = std::atof(out.c_str() + at + std::strlen("OUT:Center Freq (1)="));
    EXPECT_NEAR(440.0, centre, 5.0) << out;
    EXPECT_NE(std::string::npos, out.find("saved chunk 'kwtr'")) << out;

    // The saved state loads back into a new run.
    ASSERT_EQ(0, RunPlugHost("--signal silence --seconds 0.1 --print-every 0 --load-chunk '" +
                                 chunk + "' '" QUORVANE_STEREO_MODULE "'",
                             out))
        << out;
    EXPECT_NE(std::string::npos, out.find("restored chunk 'kwtr'")) << out;
    std::remove(chunk.c_str());
}

#endif
