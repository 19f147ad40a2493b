// An instance a host has made and activated but never runs, with no editor open, leaves the
// process's threads asleep: the tests' own lilv hosts (LV2RunHost.c --idle; ExitingHost.cpp
// closed-idle, after an editor was opened and closed again) sleep for a fixed span of 2 s and
// count how often the other threads of their process woke meanwhile (their context switches).
// Nothing periodic may remain: a thread polling every 50 ms wakes 40 times in the span, one
// polling every half second 4 times, the editors' loop pumping on after the last editor closed
// some 200 times.
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/TempFolder.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace LV2Testing;

namespace
{

constexpr double kSpanSeconds = 2.0;
// A wake-up or two of what the instance started late (a page of the model loaded, the display's
// first events) is not a period.
constexpr long kMostWakeUps = 2;

TEST(LV2Idle, AnIdleInstanceWakesNoThreadOverTwoSeconds)
{
    Zephal::Testing::CTempFolder home("lv2-idle");
    ASSERT_FALSE(home.GetPath().empty());
    ::Testing::CXvfbServer xvfb;
    const bool display = xvfb.Start("640x480x24");
    const struct
    {
        const char* name;
        const char* uri;
        bool display; // the editor's thread runs (a display is there)
        bool closed;  // an editor was opened and closed again
    } cases[] = {
        {"mono, no display", kMonoURI, false, false},
        {"stereo, a display, no editor opened", kStereoURI, true, false},
        {"mono, an editor opened and closed", kMonoURI, true, true},
    };
    // The rows run side by side, each host in a process of its own.
    std::vector<std::string> outputs(std::size(cases));
    std::vector<int> statuses(std::size(cases), -1);
    std::vector<std::thread> runs;
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        if (cases[i].display && !display)
            continue;
        const std::string command =
            "timeout 60 " + HostEnvironment() + " XDG_CONFIG_HOME=" + Quote(home.GetPath()) +
            " DISPLAY=" + (cases[i].display ? Quote(xvfb.GetName()) : std::string()) + " " +
            (cases[i].closed ? Quote(LV2_EXITING_HOST) + " " + cases[i].uri + " closed-idle 0"
                             : Quote(LV2_RUN_HOST) + " " + cases[i].uri + " --idle " +
                                   std::to_string(kSpanSeconds));
        runs.emplace_back([&, i, command] { statuses[i] = RunCommand(command, outputs[i]); });
    }
    for (std::thread& run : runs)
        run.join();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.display && !display)
        {
            std::printf("skipped (no Xvfb): %s\n", c.name);
            continue;
        }
        const std::string& output = outputs[i];
        ASSERT_EQ(0, statuses[i]) << output;
        long wakeUps = -1;
        int threads = 0;
        const size_t at = output.find("idle wake-ups ");
        ASSERT_NE(std::string::npos, at) << output;
        ASSERT_EQ(
            2, std::sscanf(output.c_str() + at, "idle wake-ups %ld threads %d", &wakeUps, &threads))
            << output;
        // The instance's own threads are there to be counted (its model's loop, and the
        // editors' thread where there is a display).
        EXPECT_GE(threads, c.display ? 2 : 1) << output;
        EXPECT_LE(wakeUps, kMostWakeUps) << output;
    }
}

} // namespace
