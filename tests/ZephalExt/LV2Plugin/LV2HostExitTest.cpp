// A host that ends the process while the editor is open, as hosts may: a small host on lilv
// (ExitingHost.cpp) instantiates the mono plug-in and its X11 UI on an Xvfb of the test's own,
// opens something in the editor and calls exit() from main, cleaning up nothing. The editor's
// thread must not run against the statics the exit handlers destroy: the process ends with the
// host's status.
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/TempFolder.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <thread>
#include <vector>

using namespace LV2Testing;

namespace
{

// Each case opens its thing (nothing but the editor, the menu, the settings dialog, the About
// alert) and exits with a status of its own. Before the editor's thread stopped at the host's
// exit, each run ended in a use of freed memory on that thread. "unload-other" first loads and
// unloads the bundle's other module, which makes no instance, and then opens the menu: the
// editor thread the two modules share lives on for the editor that uses it (it used to be
// stopped with the unloaded module, and the menu never came). The cases run side by side,
// each on a display of its own (the host looks for the windows the editor shows on the root).
TEST(LV2HostExit, ExitFromMainWithTheEditorOpenEndsWithTheHostsStatus)
{
    SKIP_WITHOUT_XVFB();
    const struct
    {
        const char* What;
        int ExitStatus;
    } cases[] = {{"editor", 3}, {"menu", 4}, {"settings", 5}, {"alert", 6}, {"unload-other", 7}};
    constexpr int kRounds = 1;
    Zephal::Testing::CTempFolder home("lv2-host-exit");
    ASSERT_FALSE(home.GetPath().empty());
    struct SLane
    {
        ::Testing::CXvfbServer Xvfb;
        bool Started = false;
        std::vector<int> Statuses;
        std::vector<std::string> Outputs;
    };
    std::vector<SLane> lanes(std::size(cases));
    std::vector<std::thread> threads;
    for (size_t i = 0; i < lanes.size(); ++i)
        threads.emplace_back(
            [&, i]
            {
                SLane& lane = lanes[i];
                lane.Started = lane.Xvfb.Start("1024x768x24");
                const std::string command =
                    HostEnvironment() + " XDG_CONFIG_HOME=" + Quote(home.GetPath()) +
                    " DISPLAY=" + Quote(lane.Xvfb.GetName()) + " " + Quote(LV2_EXITING_HOST) + " " +
                    kMonoURI + " " + cases[i].What + " " + std::to_string(cases[i].ExitStatus);
                for (int round = 0; lane.Started && round < kRounds; ++round)
                {
                    std::string output;
                    lane.Statuses.push_back(RunCommand(command, output));
                    lane.Outputs.push_back(output);
                }
            });
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < lanes.size(); ++i)
    {
        SCOPED_TRACE(cases[i].What);
        ASSERT_TRUE(lanes[i].Started) << "Xvfb did not start";
        for (size_t round = 0; round < lanes[i].Statuses.size(); ++round)
        {
            const std::string& output = lanes[i].Outputs[round];
            EXPECT_NE(std::string::npos, output.find(std::string("open: ") + cases[i].What))
                << output;
            EXPECT_EQ(cases[i].ExitStatus, lanes[i].Statuses[round]) << output;
            EXPECT_EQ(std::string::npos, output.find("ERROR: AddressSanitizer")) << output;
        }
    }
}

} // namespace
