// run() under real hosts allocates nothing, makes no system call and waits on no lock, from the
// first block on: a counter preloaded into the host (AllocCounter.c) counts them inside the
// plug-ins' run() calls, a row of blocks at a time, with their call stacks (scripts/alloc-trace
// makes them readable). The lilv tools run blocks as they come; the tests' own lilv host
// (LV2RunHost.c) runs the blocks that size things: the first one, every control changed at
// every block, Precision automated for 3 s, a block of 1 frame and one longer than any before,
// with and without the host's maximum block length (16384 frames either way), at rates whose
// curves are longer than at the rate an instance is first made at. The counter also counts the
// page faults of run()'s thread: memory or code run() is the first to touch.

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

// One row of the counter's report.
struct SRow
{
    std::string name;
    long blocks = -1;
    long allocations = -1;
    long syscalls = -1;
    long locks = -1;
    long faults = -1;
};

std::vector<SRow> ReadRows(const std::string& text)
{
    std::vector<SRow> rows;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, 4, "row\t") != 0)
            continue;
        const size_t tab = line.find('\t', 4);
        if (tab == std::string::npos)
            continue;
        SRow row;
        row.name = line.substr(4, tab - 4);
        if (std::sscanf(line.c_str() + tab + 1,
                        "blocks %ld allocations %ld syscalls %ld locks %ld faults %ld", &row.blocks,
                        &row.allocations, &row.syscalls, &row.locks, &row.faults) >= 4)
            rows.push_back(row);
    }
    return rows;
}

// Runs a host's command ('@' standing for folder) with the counter preloaded and gives the rows
// of the counter's report (written to folder/trace.txt), its text in text; none when the command
// failed or wrote no report, and then text says why.
std::vector<SRow> RunCounted(const std::string& command, const std::string& folder,
                             std::string& text)
{
    const std::string trace = folder + "/trace.txt";
    std::remove(trace.c_str());
    // The sanitizer's runtime (where the modules have one) first, then the counter.
    const std::string preload = std::strlen(LV2_SANITIZER_RUNTIME) > 0
                                    ? std::string(LV2_SANITIZER_RUNTIME) + ":" + LV2_ALLOC_COUNTER
                                    : std::string(LV2_ALLOC_COUNTER);
    const std::string environment =
        std::string("timeout 120 env -u LD_LIBRARY_PATH LV2_PATH=") +
        Quote(std::filesystem::path(LV2_BUNDLE).parent_path().string()) +
        " LV2_ALLOC_TRACE=" + Quote(trace) + " LD_PRELOAD=" + Quote(preload) +
        " ASAN_OPTIONS=detect_leaks=0";
    std::string output;
    if (RunCommand(environment + " " + Expand(command, folder), output) != 0)
    {
        text = "the host failed:\n" + output;
        return {};
    }
    std::ifstream file(trace);
    std::stringstream report;
    report << file.rdbuf();
    text = report.str();
    const std::vector<SRow> rows = ReadRows(text);
    if (rows.empty())
        text = "no trace written:\n" + output;
    return rows;
}

TEST(LV2Allocation, RunAllocatesNothingCallsNothingAndWaitsForNothingUnderRealHosts)
{
    Zephal::Testing::CTempFolder folder("lv2-alloc");
    // lv2apply runs a noise file one sample at a time; lv2bench runs blocks of 512 and 333.
    const std::string in = folder.GetPath() + "/in.wav";
    ASSERT_TRUE(WriteFloatWav(in, 2, 48000, TestSignal(2, 24000, true)));
    const std::string host = Quote(LV2_RUN_HOST);
    const SHostRun runs[] = {
        {"lv2apply stereo",
         std::string("lv2apply -i @/in.wav -o @/out.wav -c precision 10 ") + kStereoURI},
        {"lv2bench mono 512", std::string("lv2bench -b 512 -n 48000 ") + kMonoURI},
        {"lv2bench stereo 333", std::string("lv2bench -b 333 -n 48000 ") + kStereoURI},
        {"own host mono, maximum 4096",
         host + " " + kMonoURI + " --max-block 4096 --flip precision"},
        {"own host stereo, maximum 4096",
         host + " " + kStereoURI + " --max-block 4096 --flip precision"},
        {"own host stereo, no maximum", host + " " + kStereoURI},
        // Below the rate the module first sizes an instance at, the largest curves are longer:
        // the copies handed to the editor must already have their room before the first block.
        {"own host mono at 22.05 kHz, maximum 16384",
         host + " " + kMonoURI + " --rate 22050 --max-block 16384 --flip precision"},
        // The host's maximum of 16384 frames is twice the block the stereo plug-in keeps
        // room for by itself.
        {"own host stereo at 32 kHz, maximum 16384",
         host + " " + kStereoURI + " --rate 32000 --max-block 16384 --flip precision"},
        // A host that names no maximum and still runs a block of 16384 frames.
        {"own host mono, no maximum, a block of 16384", host + " " + kMonoURI + " --longest 16384"},
        {"own host stereo, no maximum, a block of 16384",
         host + " " + kStereoURI + " --longest 16384"},
    };
    const std::string trace = folder.GetPath() + "/trace.txt";
    for (const SHostRun& run : runs)
    {
        SCOPED_TRACE(run.name);
        std::string text;
        const std::vector<SRow> rows = RunCounted(run.command, folder.GetPath(), text);
        ASSERT_FALSE(rows.empty()) << text;
        long blocks = 0;
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(row.name);
            blocks += row.blocks;
            EXPECT_GT(row.blocks, 0);
            // A kernel without seccomp's user notifications leaves system calls uncounted.
            if (row.syscalls < 0)
                std::printf("[ %s / %s: system calls not counted here ]\n", run.name,
                            row.name.c_str());
            EXPECT_EQ(0, row.allocations) << "scripts/alloc-trace " << trace << ":\n" << text;
            EXPECT_GE(0, row.syscalls) << "scripts/alloc-trace " << trace << ":\n" << text;
            EXPECT_EQ(0, row.locks) << "scripts/alloc-trace " << trace << ":\n" << text;
        }
        EXPECT_GT(blocks, 10) << text;
        EXPECT_EQ("first block", rows.front().name);
    }
}

// The first instance of a process meets no page fault in run(), from its first block through its
// first frames, the curves' first refreshes, every Precision up to the largest and Precision
// automated between its ends: what a block touches (the frames' room, the transform's work
// arrays and tables, the code of the transform of every frame length and of the frame's and the
// refresh's passes) was mapped when the instance was made. The tests' own host writes its
// buffers and its stack before the first block, so every fault the counter sees in run() is the
// plug-in's; `perf record -e page-faults -d -g` over the same command says where they fall.
TEST(LV2Allocation, RunMeetsNoPageFaultInTheFirstInstanceOfAProcess)
{
    Zephal::Testing::CTempFolder folder("lv2-faults");
    const std::string host = Quote(LV2_RUN_HOST);
    const SHostRun runs[] = {
        {"mono", host + " " + kMonoURI + " --max-block 4096 --flip precision"},
        {"stereo", host + " " + kStereoURI + " --max-block 4096 --flip precision"},
        // Fewer samples a second: the same sizes give more points, and frames come later.
        {"mono at 22.05 kHz", host + " " + kMonoURI + " --rate 22050 --flip precision"},
    };
    for (const SHostRun& run : runs)
    {
        SCOPED_TRACE(run.name);
        std::string text;
        const std::vector<SRow> rows = RunCounted(run.command, folder.GetPath(), text);
        ASSERT_FALSE(rows.empty()) << text;
        for (const SRow& row : rows)
        {
            SCOPED_TRACE(row.name);
            EXPECT_EQ(0, row.faults) << text;
        }
    }
}

} // namespace
