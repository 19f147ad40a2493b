// The benchmark program: our FFT and analyzer measured against references built on FFTW.
// It prints one table; the figures are measurements, not pass/fail tests.

#include "Bench.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <map>
#include <vector>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

// --------------------------------------------------------------------------------------------
// Every operator new of the program goes through here, so that the analyzer benchmark can
// count the heap allocations of its steady-state blocks.
namespace
{
std::atomic<uint64_t> g_allocations{0};

// The allocation trace (a profiling aid): the call stacks of the allocations made while it runs,
// kept in a buffer taken before it starts so that recording allocates nothing.
constexpr int kTraceDepth = 28;
constexpr std::size_t kTraceCapacity = 100000;
struct STraceEntry
{
    int depth;
    void* frames[kTraceDepth];
};
std::atomic<bool> g_tracing{false};
STraceEntry* g_trace = nullptr;
std::atomic<std::size_t> g_traced{0};
thread_local bool t_recording = false;

void Count()
{
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (g_tracing.load(std::memory_order_relaxed) && !t_recording)
    {
        t_recording = true;
        const std::size_t i = g_traced.fetch_add(1, std::memory_order_relaxed);
        if (i < kTraceCapacity)
            g_trace[i].depth = backtrace(g_trace[i].frames, kTraceDepth);
        t_recording = false;
    }
}

void* Allocate(std::size_t size)
{
    Count();
    void* p = std::malloc(size != 0 ? size : 1);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}

void* AllocateAligned(std::size_t size, std::size_t alignment)
{
    Count();
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, alignment, size != 0 ? size : 1) != 0)
        throw std::bad_alloc();
    return p;
}
} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size != 0 ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment)
{
    return AllocateAligned(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept
{
    std::free(p);
}

// --------------------------------------------------------------------------------------------
namespace Bench
{

uint64_t AllocationCount()
{
    return g_allocations.load(std::memory_order_relaxed);
}

void StartAllocationTrace()
{
    if (g_trace == nullptr)
    {
        g_trace = static_cast<STraceEntry*>(std::calloc(kTraceCapacity, sizeof(STraceEntry)));
        if (g_trace == nullptr)
            return;
        void* warm[2];
        backtrace(warm, 2); // the unwinder loads and allocates on its first use
    }
    g_tracing.store(true);
}

void StopAllocationTrace()
{
    g_tracing.store(false);
}

// Identical stacks counted together, the most frequent first; each frame as "file+0xoffset"
// (for addr2line -f -C -i -e file offset), the innermost first.
void WriteAllocationTrace(const char* path)
{
    FILE* out = std::fopen(path, "w");
    if (out == nullptr || g_trace == nullptr)
    {
        if (out != nullptr)
            std::fclose(out);
        return;
    }
    const std::size_t count = std::min(g_traced.load(), kTraceCapacity);
    std::map<std::vector<void*>, std::size_t> stacks;
    for (std::size_t i = 0; i < count; ++i)
        ++stacks[std::vector<void*>(g_trace[i].frames, g_trace[i].frames + g_trace[i].depth)];
    std::vector<std::pair<std::size_t, const std::vector<void*>*>> order;
    for (const auto& stack : stacks)
        order.emplace_back(stack.second, &stack.first);
    std::sort(order.begin(), order.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::fprintf(out, "%zu allocations traced\n", count);
    for (const auto& entry : order)
    {
        std::fprintf(out, "\n%zu\n", entry.first);
        for (void* frame : *entry.second)
        {
            Dl_info info;
            if (dladdr(frame, &info) != 0 && info.dli_fname != nullptr)
                std::fprintf(
                    out, "  %s+0x%zx\n", info.dli_fname,
                    std::size_t(static_cast<char*>(frame) - static_cast<char*>(info.dli_fbase)) -
                        1);
            else
                std::fprintf(out, "  ?%p\n", frame);
        }
    }
    std::fclose(out);
}

double ThreadSeconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

double WallSeconds()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

std::string Format(const char* format, ...)
{
    char buffer[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    return buffer;
}

void CTable::Print() const
{
    const SRow header = {"Group", "Case", "Ours", "Reference", "Ours/ref", "Target", "Met"};
    std::vector<SRow> rows;
    rows.push_back(header);
    rows.insert(rows.end(), m_Rows.begin(), m_Rows.end());
    std::size_t width[7] = {0, 0, 0, 0, 0, 0, 0};
    for (const SRow& row : rows)
    {
        const std::string* cells[7] = {&row.group, &row.item,   &row.ours, &row.reference,
                                       &row.ratio, &row.target, &row.met};
        for (int c = 0; c < 7; ++c)
            if (cells[c]->size() > width[c])
                width[c] = cells[c]->size();
    }
    for (std::size_t r = 0; r < rows.size(); ++r)
    {
        const SRow& row = rows[r];
        const std::string* cells[7] = {&row.group, &row.item,   &row.ours, &row.reference,
                                       &row.ratio, &row.target, &row.met};
        std::string line = "|";
        for (int c = 0; c < 7; ++c)
        {
            std::string cell = *cells[c];
            cell.resize(width[c], ' ');
            line += " " + cell + " |";
        }
        std::printf("%s\n", line.c_str());
        if (r == 0)
        {
            std::string rule = "|";
            for (int c = 0; c < 7; ++c)
                rule += std::string(width[c] + 2, '-') + "|";
            std::printf("%s\n", rule.c_str());
        }
    }
}

} // namespace Bench

// With an argument only a part runs, for profiling: "fft", "passes" (the analyzer's frame
// passes), "analyzer", "speed" (the
// analyzer's speed rows), "presets", "graph", "editor", "live" (the live editor
// on an Xvfb), "heavy", "skinstate", "costs" or "load" (the modules' load against a plain library)
// ("heavy-case <n>" is one heavy skin case, run by the heavy group in a process of its own).
int main(int argc, char** argv)
{
    const std::string only = argc > 1 ? argv[1] : "";
    if (only == "heavy-case" && argc > 2)
        return Bench::RunHeavySkinCase(std::atoi(argv[2]));
    const double start = Bench::WallSeconds();
    Bench::CTable table;
    if (only.empty() || only == "fft")
        Bench::RunFFTBenchmarks(table);
    if (only.empty() || only == "passes")
        Bench::RunFramePassBenchmarks(table);
    if (only.empty() || only == "analyzer" || only == "speed")
        Bench::RunAnalyzerBenchmarks(table, only != "speed");
    if (only.empty() || only == "presets")
        Bench::RunPresetBankBenchmarks(table);
    if (only.empty() || only == "graph")
        Bench::RunCurveGraphBenchmarks(table);
    if (only.empty() || only == "editor")
        Bench::RunEditorFrameBenchmarks(table);
    if (only.empty() || only == "live")
        Bench::RunLiveEditorBenchmarks(table);
    if (only.empty() || only == "heavy")
        Bench::RunHeavySkinBenchmarks(table);
    if (only.empty() || only == "skinstate")
        Bench::RunSkinStateBenchmarks(table);
    if (only.empty() || only == "costs")
        Bench::RunCostBenchmarks(table);
    if (only.empty() || only == "load")
        Bench::RunModuleLoadBenchmarks(table);
    table.Print();
    std::printf("\n(%.1f s)\n", Bench::WallSeconds() - start);
    return 0;
}
