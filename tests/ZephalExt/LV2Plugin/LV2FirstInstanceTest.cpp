// A host making the first instance of a plug-in in its process does not pay for the XML reader's
// start on its own thread: the reader starts on the plug-in's model thread, where the global
// settings file (when there is one) and the model are read, while the host's thread builds the
// instance; the factory preset bank is read only where it is used. The tests' own lilv host
// (LV2RunHost.c --idle) makes one instance on its main thread, with no display (so no editor's
// thread either), with the XML start probe (XmlStartProbe.c) preloaded to say on which thread
// the reader starts.
#include "Support/TempFolder.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace LV2Testing;

namespace
{

TEST(LV2FirstInstance, TheHostsThreadDoesNotStartTheXmlReader)
{
    const struct
    {
        const char* name;
        const char* uri;
        const char* module;
        bool settingsFile; // a global settings file is there to read
    } cases[] = {
        {"mono, no settings file", kMonoURI, "QuorvaneMono", false},
        {"mono, a settings file", kMonoURI, "QuorvaneMono", true},
        {"stereo, a settings file", kStereoURI, "QuorvaneStereo", true},
    };
    std::vector<std::unique_ptr<Zephal::Testing::CTempFolder>> homes;
    std::vector<std::string> outputs(std::size(cases));
    std::vector<int> statuses(std::size(cases), -1);
    std::vector<std::thread> runs;
    // The sanitizer's runtime (where the modules have one) first, then the probe.
    const std::string preload = std::strlen(LV2_SANITIZER_RUNTIME) > 0
                                    ? std::string(LV2_SANITIZER_RUNTIME) + ":" + LV2_XML_START_PROBE
                                    : std::string(LV2_XML_START_PROBE);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        homes.emplace_back(new Zephal::Testing::CTempFolder("lv2-first"));
        const std::string home = homes.back()->GetPath();
        ASSERT_FALSE(home.empty());
        if (cases[i].settingsFile)
        {
            const std::filesystem::path folder =
                std::filesystem::path(home) / "Velmora Audio" / cases[i].module;
            std::filesystem::create_directories(folder);
            std::ofstream(folder / "global.pref")
                << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<GlobalSettings>"
                   "<version>3</version><outputRefreshRate>25</outputRefreshRate>"
                   "</GlobalSettings>\n";
        }
        // The rows run side by side, each host in a process of its own.
        const std::string command =
            "timeout 60 env -u LD_LIBRARY_PATH -u DISPLAY -u WAYLAND_DISPLAY LV2_PATH=" +
            Quote(std::filesystem::path(LV2_BUNDLE).parent_path().string()) +
            " LD_PRELOAD=" + Quote(preload) +
            " ASAN_OPTIONS=detect_leaks=0 XDG_CONFIG_HOME=" + Quote(home) + " " +
            Quote(LV2_RUN_HOST) + " " + cases[i].uri + " --idle 0.1";
        runs.emplace_back([&, i, command] { statuses[i] = RunCommand(command, outputs[i]); });
    }
    for (std::thread& run : runs)
        run.join();
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        const std::string& output = outputs[i];
        ASSERT_EQ(0, statuses[i]) << output;
        // The reader did start (the model is read with it): the probe saw it, and not on the
        // host's thread.
        EXPECT_NE(std::string::npos, output.find("xml reader started on another thread")) << output;
        EXPECT_EQ(std::string::npos, output.find("xml reader started on the main thread"))
            << output;
    }
}

} // namespace
