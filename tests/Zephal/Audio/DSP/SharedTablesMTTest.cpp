#include "Zephal/Audio/DSP/SharedTables.h"

#include "PluginsFilters/FFTAnalyzer.h"
#include "Zephal/Audio/DSP/FFT.h"
#include "Zephal/Math/LUTFunction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

using Zephal::Audio::DSP::CSharedTables;
using Zephal::Audio::DSP::Algorithm::TFFT;

std::atomic<int> g_Builds[2];

// Two kinds of table, each counting its builds: n copies of n (or of -n).
template <int kKind> void Build(void* room, int n)
{
    g_Builds[kKind].fetch_add(1);
    int* table = static_cast<int*>(room);
    for (int i = 0; i < n; ++i)
        table[i] = kKind == 0 ? n : -n;
}

// Threads asking at once for the same tables (several Reserves of instances made together):
// each table is built once, every thread gets the same one, whole, and a builder or a length
// apart gets its own.
TEST(SharedTablesMTTest, TablesAskedForAtOnceAreBuiltOnceAndShared)
{
    struct SCase
    {
        const char* name;
        int threads;
        std::vector<int> lengths; // asked for by every thread in turn, of both kinds
    };
    const SCase cases[] = {
        {"two threads, one length", 2, {4096}},
        {"eight threads, several lengths", 8, {16, 4096, 16, 65536, 8}},
    };
    for (const SCase& c : cases)
    {
        g_Builds[0] = 0;
        g_Builds[1] = 0;
        const int before = CSharedTables::GetCount();
        std::vector<std::vector<const void*>> got(c.threads);
        std::atomic<int> ready(0);
        std::vector<std::thread> threads;
        for (int t = 0; t < c.threads; ++t)
            threads.emplace_back(
                [&, t]
                {
                    ready.fetch_add(1);
                    while (ready.load() < c.threads)
                        std::this_thread::yield();
                    for (int n : c.lengths)
                    {
                        // The lengths are made apart from every case's by the case's threads.
                        const int length = n + c.threads;
                        got[t].push_back(
                            CSharedTables::Get(Build<0>, length, sizeof(int) * length));
                        got[t].push_back(
                            CSharedTables::Get(Build<1>, length, sizeof(int) * length));
                    }
                });
        for (std::thread& thread : threads)
            thread.join();

        std::vector<int> distinct;
        for (int n : c.lengths)
            if (std::find(distinct.begin(), distinct.end(), n) == distinct.end())
                distinct.push_back(n);
        const int tables = 2 * static_cast<int>(distinct.size());
        EXPECT_EQ(tables / 2, g_Builds[0].load()) << c.name;
        EXPECT_EQ(tables / 2, g_Builds[1].load()) << c.name;
        EXPECT_EQ(before + tables, CSharedTables::GetCount()) << c.name;
        for (int t = 0; t < c.threads; ++t)
            EXPECT_EQ(got[0], got[t]) << c.name << ", thread " << t;
        for (size_t i = 0; i < got[0].size(); ++i)
        {
            const int length = c.lengths[i / 2] + c.threads;
            const int* table = static_cast<const int*>(got[0][i]);
            ASSERT_NE(nullptr, table) << c.name;
            EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(table) % 64) << c.name;
            const int value = i % 2 == 0 ? length : -length;
            int wrong = 0;
            for (int j = 0; j < length; ++j)
                wrong += table[j] != value;
            EXPECT_EQ(0, wrong) << c.name << ", length " << length;
            if (i % 2 == 1)
            {
                EXPECT_NE(got[0][i - 1], got[0][i]) << c.name;
            }
        }
    }
}

typedef Zephal::Audio::DSP::Algorithm::TFFTAnalyzer<float, float,
                                                    Zephal::Math::CConstrainedSplineLookupTable>
    CEngine;

// Transforms and engines reserved on several threads at once (instances made together) share
// one set of tables and transform with them as a transform alone does.
TEST(SharedTablesMTTest, TransformsAndEnginesReservedAtOnceShareTheirTables)
{
    const int threads = 6;
    const int bound = 8192;
    std::vector<TFFT<double>> ffts(threads);
    std::vector<CEngine> engines(threads);
    std::atomic<int> ready(0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(
            [&, t]
            {
                ready.fetch_add(1);
                while (ready.load() < threads)
                    std::this_thread::yield();
                ffts[t].Reserve(bound);
                engines[t].Reserve(48000.0, bound, 2, 22000.0f);
            });
    for (std::thread& worker : workers)
        worker.join();

    std::vector<double> x(bound);
    for (int i = 0; i < bound; ++i)
        x[i] = std::sin(0.01 * i * i);
    TFFT<double> alone;
    for (int n = 4; n <= bound; n *= 2)
    {
        alone.SetCount(n);
        std::vector<double> expected(x.begin(), x.begin() + n);
        alone.Forward(expected.data());
        for (int t = 0; t < threads; ++t)
        {
            ffts[t].SetCount(n);
            EXPECT_EQ(ffts[0].GetTable(), ffts[t].GetTable()) << n;
            std::vector<double> a(x.begin(), x.begin() + n);
            ffts[t].Forward(a.data());
            EXPECT_EQ(0, std::memcmp(expected.data(), a.data(), n * sizeof(double))) << n;
        }
    }
}

} // namespace
