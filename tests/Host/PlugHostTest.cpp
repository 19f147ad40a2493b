// The plughost program run as a user runs it.

#include "Host/PlugHostRunner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO) && defined(PLUGHOST_FIXTURE_STEREO)

namespace
{

using Testing::RunPlugHost;

std::string TempPath(const char* name)
{
    return testing::TempDir() + "plughost_" + std::to_string(getpid()) + "_" + name;
}

} // namespace

TEST(PlugHostTest, HelpDocumentsTheOptions)
{
    std::string out;
    EXPECT_EQ(0, RunPlugHost("--help", out));
    for (const char* option : {"Usage: plughost", "--list", "--input", "--signal", "--set", "--cc",
                               "--save-chunk", "--load-chunk", "--print-every"})
        EXPECT_NE(std::string::npos, out.find(option)) << option;
    EXPECT_EQ(2, RunPlugHost("", out));
    EXPECT_EQ(2, RunPlugHost("--block 0 x.so", out));
    EXPECT_EQ(1, RunPlugHost("/nonexistent/module.so", out));
}

TEST(PlugHostTest, RendersTwoModulesSavesAndRestoresTheChunk)
{
    std::string chunk = TempPath("state.chunk");
    std::string wav = TempPath("out.wav");
    std::string out;
    ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO + "' '" +
                                 PLUGHOST_FIXTURE_STEREO +
                                 "' --seconds 0.1 --cc 1:7:127 --print-every 4 --save-chunk '" +
                                 chunk + "' --output '" + wav + "'",
                             out))
        << out;
    EXPECT_NE(std::string::npos, out.find("names: Fixture Meter (Mono)")) << out;
    EXPECT_NE(std::string::npos, out.find("names: Fixture Meter (Stereo)")) << out;
    EXPECT_NE(std::string::npos, out.find("[2] block 4: OUT:Peak=")) << out;
    EXPECT_NE(std::string::npos, out.find("OUT:Peak=0.50 (end)")) << out; // CC 7 set full gain
    EXPECT_NE(std::string::npos, out.find("saved chunk 'fxst'")) << out;

    ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                 "' --seconds 0.02 --load-chunk '" + chunk + "' --print-every 0",
                             out))
        << out;
    EXPECT_NE(std::string::npos, out.find("restored chunk 'fxst'")) << out;
    EXPECT_NE(std::string::npos, out.find("OUT:Peak=0.50 (end)")) << out; // the gain came back
    std::remove(chunk.c_str());
    std::remove(wav.c_str());
}

#endif
