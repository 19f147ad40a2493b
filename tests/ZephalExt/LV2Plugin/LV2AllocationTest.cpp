// run() under real hosts allocates nothing: a counter preloaded into the host (AllocCounter.c)
// counts the heap allocations inside the plug-ins' run() calls after each instance's first
// block, with their call stacks (scripts/alloc-trace makes them readable).

#include "Support/TempFolder.h"
#include "ZephalExt/LV2Plugin/LV2Programs.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace LV2Testing;

namespace
{

struct SHostRun
{
    const char* name;
    std::string command; // after the environment; '@' is the test's folder
};

std::string Expand(const std::string& text, const std::string& folder)
{
    std::string out;
    for (char c : text)
        out += c == '@' ? folder : std::string(1, c);
    return out;
}

TEST(LV2Allocation, RunAllocatesNothingUnderRealHosts)
{
    Zephal::Testing::CTempFolder folder("lv2-alloc");
    // lv2apply runs a noise file one sample at a time; lv2bench runs blocks of 512 and 333.
    const std::string in = folder.GetPath() + "/in.wav";
    ASSERT_TRUE(WriteFloatWav(in, 2, 48000, TestSignal(2, 24000, true)));
    const SHostRun runs[] = {
        {"lv2apply stereo",
         std::string("lv2apply -i @/in.wav -o @/out.wav -c precision 10 ") + kStereoURI},
        {"lv2bench mono 512", std::string("lv2bench -b 512 -n 48000 ") + kMonoURI},
        {"lv2bench stereo 333", std::string("lv2bench -b 333 -n 48000 ") + kStereoURI},
    };
    for (const SHostRun& run : runs)
    {
        SCOPED_TRACE(run.name);
        const std::string trace = folder.GetPath() + "/trace.txt";
        std::remove(trace.c_str());
        // The sanitizer's runtime (where the modules have one) first, then the counter.
        const std::string preload =
            std::strlen(LV2_SANITIZER_RUNTIME) > 0
                ? std::string(LV2_SANITIZER_RUNTIME) + ":" + LV2_ALLOC_COUNTER
                : std::string(LV2_ALLOC_COUNTER);
        const std::string environment =
            std::string("timeout 60 env -u LD_LIBRARY_PATH LV2_PATH=") +
            Quote(std::filesystem::path(LV2_BUNDLE).parent_path().string()) +
            " LV2_ALLOC_TRACE=" + Quote(trace) + " LD_PRELOAD=" + Quote(preload) +
            " ASAN_OPTIONS=detect_leaks=0";
        std::string output;
        ASSERT_EQ(0, RunCommand(environment + " " + Expand(run.command, folder.GetPath()), output))
            << output;
        std::ifstream file(trace);
        std::stringstream text;
        text << file.rdbuf();
        long blocks = -1;
        long allocations = -1;
        ASSERT_EQ(
            2, std::sscanf(text.str().c_str(), "blocks %ld allocations %ld", &blocks, &allocations))
            << "no trace written:\n"
            << output;
        EXPECT_GT(blocks, 10) << text.str();
        EXPECT_EQ(0, allocations) << "allocations in run() (scripts/alloc-trace " << trace
                                  << " names them):\n"
                                  << text.str();
    }
}

} // namespace
