// The bundle as the lilv tools see it: valid by the LV2 schemas, listed, described as plughost
// lists the plug-in, relocatable, and the sound through each plug-in unchanged.

#include "Support/TempFolder.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>
#include <sstream>

using namespace LV2Testing;

namespace
{

TEST(LV2Bundle, ValidatesAgainstTheLV2Schemas)
{
    std::string output;
    const int status = RunCommand("lv2_validate " + Quote(LV2_BUNDLE) + "/*.ttl", output);
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("Found 0 errors")) << output;
}

TEST(LV2Bundle, ListsBothPlugInsFromLV2Path)
{
    std::string output;
    ASSERT_EQ(0, RunCommand(HostEnvironment() + " lv2ls", output)) << output;
    EXPECT_NE(std::string::npos, output.find(std::string(kMonoURI) + "\n")) << output;
    EXPECT_NE(std::string::npos, output.find(std::string(kStereoURI) + "\n")) << output;
}

// Every control plughost lists is a port lv2info shows, by its name, with its default; the
// bypass is the "enabled" port; each output value an output port.
TEST(LV2Bundle, InfoShowsTheControlsPlugHostLists)
{
    std::string listing;
    ASSERT_EQ(0, RunCommand(std::string("env -u DISPLAY ") + Quote(PLUGHOST_PROGRAM) + " --list " +
                                Quote(QUORVANE_MONO_MODULE),
                            listing))
        << listing;
    // With the LV2 specifications' own bundles, which name the plug-in classes.
    std::string info;
    const std::string folders =
        std::filesystem::path(LV2_BUNDLE).parent_path().string() + ":/usr/lib/lv2";
    ASSERT_EQ(0, RunCommand(HostEnvironment(folders) + " lv2info " + kMonoURI, info)) << info;
    const std::regex control("control \\d+ '[^']*' \"([^\"]*)\"");
    int seen = 0;
    for (std::sregex_iterator m(listing.begin(), listing.end(), control), end; m != end; ++m)
    {
        std::string name = (*m)[1];
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        if (name == "Bypass")
            name = "Enabled";
        if (name.compare(0, 4, "OUT:") == 0)
            name = name.substr(4);
        EXPECT_NE(std::string::npos, info.find("Name:        " + name + "\n"))
            << name << " is not among lv2info's ports";
        ++seen;
    }
    EXPECT_GT(seen, 20) << listing;
    EXPECT_NE(std::string::npos, info.find("http://lv2plug.in/ns/lv2core#enabled")) << info;
    EXPECT_NE(std::string::npos, info.find("Class:             Analyser")) << info;
    EXPECT_NE(std::string::npos, info.find("Has latency:       yes")) << info;
    EXPECT_NE(std::string::npos, info.find("Presets:")) << info;
}

struct SApplyCase
{
    const char* uri;
    int channels;
    bool noise;
    const char* controls; // lv2apply's -c options
};

// lv2apply runs a plug-in one sample at a time: each of its blocks is one frame long.
TEST(LV2Bundle, ApplyPassesTheSoundBitForBit)
{
    const SApplyCase cases[] = {
        {kMonoURI, 1, false, ""},
        {kMonoURI, 1, true, "-c precision 10 -c speed 200 -c offset 12"},
        {kMonoURI, 1, true, "-c enabled 0"},
        {kStereoURI, 2, true, ""},
        {kStereoURI, 2, false, "-c enabled 0 -c precision 3"},
    };
    Zephal::Testing::CTempFolder folder("lv2-apply");
    for (const SApplyCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.uri) + " " + c.controls);
        const std::string in = folder.GetPath() + "/in.wav";
        const std::string out = folder.GetPath() + "/out.wav";
        std::filesystem::remove(out);
        ASSERT_TRUE(WriteFloatWav(in, c.channels, 48000, TestSignal(c.channels, 12000, c.noise)));
        std::string output;
        ASSERT_EQ(0, RunCommand(HostEnvironment() + " lv2apply -i " + Quote(in) + " -o " +
                                    Quote(out) + " " + c.controls + " " + c.uri,
                                output))
            << output;
        const std::string expected = WavData(in);
        ASSERT_EQ(12000u * 4u * static_cast<unsigned>(c.channels), expected.size());
        EXPECT_TRUE(expected == WavData(out)) << "the output differs from the input";
    }
}

// The bundle needs nothing of the build tree: copied elsewhere, its modules find the project's
// libraries beside them, and it runs.
TEST(LV2Bundle, RunsFromACopyElsewhere)
{
    Zephal::Testing::CTempFolder folder("lv2-copy");
    const std::string copy = folder.GetPath() + "/Quorvane.lv2";
    std::filesystem::copy(LV2_BUNDLE, copy, std::filesystem::copy_options::recursive);
    std::string output;
    ASSERT_EQ(0, RunCommand("ldd " + Quote(copy + "/QuorvaneStereo.so"), output));
    for (const char* library : {"libplatform_kit.so", "libplatform_quartz.so"})
        EXPECT_NE(std::string::npos, output.find(std::string(library) + " => " + copy + "/"))
            << library << " is not found in the copy:\n"
            << output;
    EXPECT_EQ(std::string::npos, output.find("not found")) << output;
    const std::string in = folder.GetPath() + "/in.wav";
    ASSERT_TRUE(WriteFloatWav(in, 2, 48000, TestSignal(2, 4800, true)));
    ASSERT_EQ(0, RunCommand(HostEnvironment(folder.GetPath()) + " lv2apply -i " + Quote(in) +
                                " -o " + Quote(folder.GetPath() + "/out.wav") + " " + kStereoURI,
                            output))
        << output;
    EXPECT_TRUE(WavData(in) == WavData(folder.GetPath() + "/out.wav"));
}

// `make install-lv2` into a folder users share: the bundle's folder takes the mode a folder made
// under the installing user's umask has (0755 under 022), not that of the private folder it is
// staged in, and what it holds the modes of the build's files under that umask (0755 and 0644).
TEST(LV2Bundle, InstallTakesTheModesOfTheUmask)
{
    namespace fs = std::filesystem;
    for (const unsigned mask : {022u, 077u})
    {
        SCOPED_TRACE(mask);
        Zephal::Testing::CTempFolder folder("lv2-install");
        const std::string shared = folder.GetPath() + "/shared";
        char umaskText[8];
        std::snprintf(umaskText, sizeof(umaskText), "%03o", mask);
        std::string output;
        ASSERT_EQ(0, RunCommand(std::string("umask ") + umaskText + " && bash " +
                                    Quote(LV2_INSTALL_SCRIPT) + " " + Quote(LV2_BUNDLE) + " " +
                                    Quote(shared),
                                output))
            << output;
        const fs::path installed = fs::path(shared) / fs::path(LV2_BUNDLE).filename();
        auto modeOf = [](const fs::path& path)
        { return static_cast<unsigned>(fs::status(path).permissions() & fs::perms::all); };
        EXPECT_EQ(0777u & ~mask, modeOf(installed)) << installed;
        int files = 0;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(installed))
        {
            const fs::path source = fs::path(LV2_BUNDLE) / fs::relative(entry.path(), installed);
            const unsigned expected = modeOf(source) & ~mask;
            EXPECT_EQ(expected, modeOf(entry.path())) << entry.path();
            files += entry.is_regular_file() ? 1 : 0;
        }
        EXPECT_GT(files, 2);
    }
}

// A rate the analyzer does not take is refused when the host makes the instance, with a line
// that says why (lv2apply, which has no log, shows it on standard error).
TEST(LV2Bundle, RefusesARateItDoesNotTake)
{
    Zephal::Testing::CTempFolder folder("lv2-rate");
    for (uint32_t rate : {500u, 1000000u})
    {
        const std::string in = folder.GetPath() + "/in.wav";
        ASSERT_TRUE(WriteFloatWav(in, 1, rate, TestSignal(1, 100, true)));
        std::string output;
        RunCommand(HostEnvironment() + " lv2apply -i " + Quote(in) + " -o " +
                       Quote(folder.GetPath() + "/out.wav") + " " + kMonoURI,
                   output);
        std::ostringstream expected;
        expected << "cannot run at a sample rate of " << rate
                 << " Hz: it takes whole rates from 1000 to 768000 Hz: not loaded";
        EXPECT_NE(std::string::npos, output.find(expected.str())) << output;
    }
}

} // namespace
