#pragma once
// Shared pieces of the benchmark program: the result table, clocks, the heap-allocation
// counter and deterministic test signals.
//
// Threads: the benchmark's thread; the allocation counter counts every thread's allocations.

#include <cstdint>
#include <string>
#include <vector>

namespace Bench
{

// One line of the result table.
struct SRow
{
    std::string group;
    std::string item;
    std::string ours;
    std::string reference;
    std::string ratio;
    std::string target;
    std::string met; // "yes", "no" or empty when the line has no target
};

class CTable
{
public:
    void Add(const SRow& row) { m_Rows.push_back(row); }
    // Prints the table as Markdown, columns padded to their widest cell.
    void Print() const;

private:
    std::vector<SRow> m_Rows;
};

// printf into a std::string.
std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Seconds of CPU time of the calling thread, and of the monotonic wall clock.
double ThreadSeconds();
double WallSeconds();

// Heap allocations made through operator new since the program started (the bench program
// replaces the global operator new to count them).
uint64_t AllocationCount();

// A trace of where the allocations happen, for finding them: the call stacks of the allocations
// between start and stop, written grouped and counted (see Main.cpp for the format).
void StartAllocationTrace();
void StopAllocationTrace();
void WriteAllocationTrace(const char* path);

// A small deterministic generator (64-bit linear congruential, high bits): the same numbers on
// every platform and library.
class CRandom
{
public:
    explicit CRandom(uint64_t seed)
        : m_State(seed * 6364136223846793005ULL + 1442695040888963407ULL)
    {
    }
    // Uniform in [-1, 1).
    double Next()
    {
        m_State = m_State * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(m_State >> 11) * (2.0 / 9007199254740992.0) - 1.0;
    }

private:
    uint64_t m_State;
};

// The table sections, each adding its lines.
void RunFFTBenchmarks(CTable& table);
// The analyzer's frame fill and smoothing, the machine's build against the AVX2 one.
void RunFramePassBenchmarks(CTable& table);
// accuracy = false skips the comparison of the curves (speed rows only).
void RunAnalyzerBenchmarks(CTable& table, bool accuracy = true);
void RunPresetBankBenchmarks(CTable& table);
void RunCurveGraphBenchmarks(CTable& table);
void RunEditorFrameBenchmarks(CTable& table);
// plughost --show on an Xvfb of its own with a voice looping, with and without the editor.
void RunLiveEditorBenchmarks(CTable& table);
// The heavy skins, each case in a process of its own: RunHeavySkinCase is what such a process
// runs (this program with the arguments "heavy-case <n>").
void RunHeavySkinBenchmarks(CTable& table);
int RunHeavySkinCase(int index);
void RunSkinStateBenchmarks(CTable& table);
// Costs judged by how they grow: a small and a large size in one run.
void RunCostBenchmarks(CTable& table);
// A plug-in module's load (dlopen in a bare process) against a plain library's, in one run.
void RunModuleLoadBenchmarks(CTable& table);

} // namespace Bench
