// Our analyzer against the FFTW reference analyzer: the largest difference of the curves in dB,
// CPU seconds per second of audio, the worst block time against its deadline and the heap
// allocations of steady-state blocks.

#include "Bench.h"
#include "ReferenceAnalyzer.h"

#include "PluginsFilters/QuorvanePro.h"
#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/ParamsValues.h"

#if __has_include("PluginsFilters/MSLRQuorvanePro.h")
#include "PluginsFilters/MSLRQuorvanePro.h"
// Set when the stereo filter's header exists at build time. Without it the benchmark still
// compiles, and RunStereo adds one placeholder row and measures nothing.
#define BENCH_HAS_STEREO 1
#endif

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace Bench
{
namespace
{
using PluginsFilters::CQuorvanePro;
using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;
using Zephal::Audio::DSP::CParamsValues;
using Zephal::Audio::DSP::CProcessBlock;

const double kPi = 3.14159265358979323846;
// The plug-in refreshes its outputs 50 times a second.
const double kRefreshRate = 50.0;

// ----------------------------------------------------------------------------------------------
// Our mono analyzer driven the way the plug-in drives it: blocks through Process, the curves
// rebuilt at each output refresh.
class COurs
{
public:
    // m_Block points at the stream lists inside this same object and m_Inputs at m_Stream, so a
    // COurs must stay where it was built: a moved one would still refer to the old object's
    // members. The output list is empty because the analyzer is judged by its curves, not by audio
    // it returns.
    COurs() : m_Inputs(1, &m_Stream), m_Outputs(0, nullptr)
    {
        m_Block.inputs = &m_Inputs;
        m_Block.outputs = &m_Outputs;
    }

    // Builds a new filter on every call, so no smoothing state or peak hold from an earlier run
    // carries over. Run calls this at the start of each round, and params must hold at least
    // kParamsCount values.
    void Setup(double fs, const float* params)
    {
        m_Analyzer.reset(new CQuorvanePro);
        m_Analyzer->SetFramePhase(0.0f);
        bool reset = true;
        m_Analyzer->Initialize(fs, reset);
        m_Analyzer->UpdateParameters(CParamsValues(CReferenceAnalyzer::kParamsCount, params));
        // The reset comes after the parameters, so the first block meets a cleared engine that
        // already has its final settings.
        m_Analyzer->GetEngine().Reset();
    }

    void Process(const float* x, int n)
    {
        // The stream takes a non-const pointer, yet the samples belong to the caller. CompareCase
        // hands the same buffer to the reference right afterwards, so the filter must not write to
        // its input, or the two would analyze different signals.
        m_Stream.Set(const_cast<float*>(x), n, 1);
        m_Block.samplesCount = n;
        m_Analyzer->Process(m_Block);
    }

    // The curves only (the engine's part of the refresh).
    void UpdateCurves() { m_Analyzer->GetEngine().UpdateOutputCurves(); }
    // The whole refresh of the filter: output values (frequency detection), then the curves.
    void UpdateOutputs() { m_Analyzer->UpdateOutputs(); }

    // Valid after Setup and until the next Setup, which replaces the filter that owns the engine.
    CQuorvanePro::CEngine& Engine() { return m_Analyzer->GetEngine(); }

private:
    // Null until Setup has run; the other methods dereference it unchecked, so Setup has to come
    // first.
    std::unique_ptr<CQuorvanePro> m_Analyzer;
    // Declared before m_Inputs, whose constructor receives its address, so that the stream already
    // exists by then.
    CAudioStream m_Stream;
    CAudioStreams m_Inputs;
    CAudioStreams m_Outputs;
    CProcessBlock m_Block;
};

// Every input parameter at its default.
std::vector<float> Defaults()
{
    const CQuorvanePro::CParamInfos& infos = CQuorvanePro::GetInputParamInfosTable();
    // One value per table entry, in table order. The CReferenceAnalyzer indices are used to
    // overwrite entries, and COurs::Setup reads kParamsCount values from the result, so the table
    // must be at least that long and agree with those indices.
    std::vector<float> values(infos.GetCount());
    for (int i = 0; i < infos.GetCount(); ++i)
        values[i] = infos.Get(i)->GetDefault();
    return values;
}

// ----------------------------------------------------------------------------------------------
// Signals
enum ESignal
{
    // The numeric values matter: besides choosing the signal they seed its generator and, in
    // RunAccuracy, help pick the sample rate, block size and preset. Inserting a signal in the
    // middle changes which combinations are tested.
    kBinSine,
    kOffBinSine,
    kMultiTone,
    kNoise,
    kSilence,
    kDC,
    // Must stay last, since it is the loop bound in RunAccuracy and the size of the name table.
    kSignalsCount
};

const char* const kSignalNames[kSignalsCount] = {"sine on bin", "sine off bin", "multi-tone",
                                                 "noise",       "silence",      "DC"};

// Makes the same samples for the same arguments, so a difference found once can be reproduced. n
// is the FFT size; the on-bin sine is the one signal that depends on it.
std::vector<float> MakeSignal(int signal, double fs, int n, int samples)
{
    std::vector<float> x(samples, 0.0f);
    CRandom random(4242 + signal);
    switch (signal)
    {
    case kBinSine:
    {
        // The bin nearest to 1 kHz. With n = 4096 at 44.1 kHz, 1000 * 4096 / 44100 = 92.9 rounds
        // to bin 93, about 1001.3 Hz. The lower limit of 1 keeps a very small FFT from rounding
        // down to bin 0, where the sine would be silent.
        const double bin = std::max(1.0, std::round(1000.0 * n / fs));
        // The sine makes a whole number of cycles in n samples, so wrapping j at n leaves no jump
        // and repeats the same values in each period instead of letting the argument of the sine
        // grow.
        for (int j = 0; j < samples; ++j)
            x[j] = static_cast<float>(0.7 * std::sin(2.0 * kPi * bin * (j % n) / n));
        break;
    }
    case kOffBinSine:
        // A frequency chosen to fall between bins: with n = 4096 at 44.1 kHz it lies near bin
        // 114.67, so its energy spreads over the neighbouring bins and the window's shape matters.
        for (int j = 0; j < samples; ++j)
            x[j] = static_cast<float>(0.7 * std::sin(2.0 * kPi * 1234.567 * j / fs));
        break;
    case kMultiTone:
    {
        // The highest tone stays below half of the lowest tested rate, 22,050 Hz at 44.1 kHz, so
        // none of the tones aliases.
        const double f[5] = {100.0, 440.0, 2500.0, 7000.0, 15000.0};
        // Levels from about -6 dB down to -60 dB, so that weak tones are compared beside strong
        // ones. The sum is 0.861, which keeps the mix inside full scale.
        const double g[5] = {0.5, 0.25, 0.1, 0.01, 0.001};
        for (int j = 0; j < samples; ++j)
        {
            // Summed in double and rounded to float once; the added t starts the tones one radian
            // apart rather than all at zero.
            double v = 0.0;
            for (int t = 0; t < 5; ++t)
                v += g[t] * std::sin(2.0 * kPi * f[t] * j / fs + t);
            x[j] = static_cast<float>(v);
        }
        break;
    }
    case kNoise:
        for (float& v : x)
            v = static_cast<float>(0.5 * random.Next());
        break;
    // The vector was already filled with zeros when it was created.
    case kSilence:
        break;
    case kDC:
        for (float& v : x)
            v = 0.25f;
        break;
    }
    return x;
}

// A few settings of the smoothing and display parameters.
struct SPreset
{
    const char* name;
    float speed, attack, release, peakReset, absThreshold, relThreshold, slope, offset;
};

// Each line fills SPreset by position, so the last one means speed 150, attack 0, release 200,
// peak reset 20, thresholds -60 and 30, slope -3 and offset 6. Reordering the fields of the struct
// would shift these numbers without a compile error.
const SPreset kPresets[] = {
    {"defaults", 100, 0, 300, 0, -120, 0, 0, 0},
    {"fast, attack 50 ms, release 1 s", 200, 50, 1000, 0, -120, 0, 0, 0},
    {"speed 0, no smoothing", 0, 0, 0, 0, -120, 0, 0, 0},
    {"slope +4.5, offset -12 dB", 100, 10, 300, 0, -120, 0, 4.5f, -12},
    {"thresholds -60 dB / 30 %, peak reset 20 dB/s", 150, 0, 200, 20, -60, 30, -3, 6},
};
// Follows the table's length; RunAccuracy takes its index modulo this count, so an added preset
// joins the rotation by itself.
const int kPresetsCount = sizeof(kPresets) / sizeof(kPresets[0]);

// Starts from the defaults and overwrites the nine settings under test, so parameters not named
// here keep their default value.
std::vector<float> Params(int precision, const SPreset& preset)
{
    std::vector<float> v = Defaults();
    v[CReferenceAnalyzer::kPrecision] = static_cast<float>(precision);
    v[CReferenceAnalyzer::kSpeed] = preset.speed;
    v[CReferenceAnalyzer::kAttack] = preset.attack;
    v[CReferenceAnalyzer::kRelease] = preset.release;
    v[CReferenceAnalyzer::kPeakReset] = preset.peakReset;
    v[CReferenceAnalyzer::kAbsThreshold] = preset.absThreshold;
    v[CReferenceAnalyzer::kRelThreshold] = preset.relThreshold;
    v[CReferenceAnalyzer::kSlope] = preset.slope;
    v[CReferenceAnalyzer::kOffset] = preset.offset;
    return v;
}

// ----------------------------------------------------------------------------------------------
// Accuracy: both analyzers on the same signal, blocks and refreshes; the curves compared at
// every refresh.
struct SDifference
{
    // Largest absolute differences in dB for the three curves, kept across all cases that share
    // the object.
    double instant = 0.0;
    double peak = 0.0;
    double average = 0.0;
    // Counts points of the instant curve where both sides were above the floor. It shows how much
    // the maxima rest on, since a maximum of 0 over no points would prove nothing.
    long compared = 0;
    long flips = 0; // points where one side is above the threshold and the other is not
    int mismatchedCases = 0;
};

// Feeds both analyzers identical blocks, refreshes both at the same sample and folds the
// differences into d. It adds to d and never clears it, so the caller passes one zeroed object
// through the whole series.
void CompareCase(int precision, int signal, double fs, int blockSize, const SPreset& preset,
                 SDifference& d)
{
    const std::vector<float> params = Params(precision, preset);
    COurs ours;
    ours.Setup(fs, params.data());
    CReferenceAnalyzer reference;
    reference.Setup(fs, params.data());
    const int n = reference.GetFFTSize();
    const int points = reference.GetPointsCount();
    // Curves of different length or layout can't be compared point by point, and indexing by the
    // reference's count could run past our tables. Such a case is counted and left.
    if (ours.Engine().GetFFTSize() != n || ours.Engine().GetPointsCount() != points ||
        ours.Engine().GetAnalyzersCount() != reference.GetAnalyzersCount())
    {
        ++d.mismatchedCases;
        return;
    }

    // At least one second and at least five FFT lengths, so large sizes also get several full
    // frames: n = 16384 at 44.1 kHz gives 81,920 samples, while n = 4096 stays at 44,100.
    const int samples = std::max(static_cast<int>(fs), 5 * n);
    const std::vector<float> x = MakeSignal(signal, fs, n, samples);
    // Samples between refreshes: 882 at 44.1 kHz, 960 at 48 kHz and 1,920 at 96 kHz.
    const int period = static_cast<int>(fs / kRefreshRate);
    const float floor = reference.GetFloor();
    // Marks points that have disagreed about the floor at some refresh of this case; a mark is not
    // cleared until the case ends.
    std::vector<char> flipped(points, 0);
    int sinceRefresh = 0;
    for (int j = 0; j < samples; j += blockSize)
    {
        // The last block may be shorter, so the signal is used to its end.
        const int count = std::min(blockSize, samples - j);
        ours.Process(x.data() + j, count);
        reference.Process(x.data() + j, count, 1);
        sinceRefresh += count;
        // A refresh can happen only between blocks. With blocks of 333 at 44.1 kHz it comes after
        // the third one, at 999 samples; with blocks of 4096 it follows every block.
        if (sinceRefresh < period)
            continue;
        sinceRefresh = 0;
        ours.UpdateCurves();
        reference.UpdateCurves();
        const auto& oi = ours.Engine().GetInstant().GetTable();
        const auto& op = ours.Engine().GetPeak().GetTable();
        const auto& oa = ours.Engine().GetAverage().GetTable();
        for (int i = 0; i < points; ++i)
        {
            const float a = oi.GetValue(i);
            const float b = reference.GetInstant()[i];
            // One side shows the point and the other hides it. A dB difference against a value at
            // the floor would say little, so this is counted separately. The same point counts
            // again at each refresh where it happens.
            if ((a > floor) != (b > floor))
            {
                flipped[i] = 1;
                ++d.flips;
            }
            // A point at or below the floor on both sides agrees and is neither compared nor
            // counted.
            if (a > floor && b > floor)
            {
                d.instant = std::max(d.instant, std::fabs(static_cast<double>(a) - b));
                ++d.compared;
            }
            // Peak and average carry earlier values forward, so one disagreement at the floor
            // could colour them long after. From the first flip on, the point is left out of both,
            // while its instant value is still compared.
            if (flipped[i])
                continue;
            const float pa = op.GetValue(i);
            const float pb = reference.GetPeak()[i];
            if (pa > floor && pb > floor)
                d.peak = std::max(d.peak, std::fabs(static_cast<double>(pa) - pb));
            const float aa = oa.GetValue(i);
            const float ab = reference.GetAverage()[i];
            if (aa > floor && ab > floor)
                d.average = std::max(d.average, std::fabs(static_cast<double>(aa) - ab));
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Speed
struct SRun
{
    double cpuPerSecond = 0.0; // CPU seconds per second of audio
    double worstBlock = 0.0;   // seconds
    // The highest average of any round, so allocations that occur in a single round still show.
    double allocationsPerBlock = 0.0;
};

// Runs a processor over the signal in blocks, refreshing 50 times a second; the best
// of `rounds` runs counts for the CPU time, the worst block of all runs for the block time.
// Allocations are counted over the blocks after the first second.
template <class FProcess, class FRefresh, class FSetup>
SRun Run(FSetup setup, FProcess process, FRefresh refresh, const std::vector<float>& x, double fs,
         int blockSize, int rounds)
{
    SRun run;
    // Larger than any real measurement, so the first round always replaces it.
    run.cpuPerSecond = 1e30;
    const int samples = static_cast<int>(x.size());
    const int period = static_cast<int>(fs / kRefreshRate);
    // One second of samples. Blocks that start earlier may still allocate on first use and are
    // left out of the allocation count. A signal no longer than this yields no counted blocks and
    // reports 0.
    const int warmup = static_cast<int>(fs);
    for (int round = 0; round < rounds; ++round)
    {
        // Runs before the clock is read, so building the processor isn't charged to the CPU time.
        setup();
        int sinceRefresh = 0;
        uint64_t allocations = 0;
        long blocks = 0;
        const double cpu0 = ThreadSeconds();
        // Only whole blocks are run, so each block time is measured against the same deadline. Of
        // 441,000 samples in blocks of 512, 861 blocks run and the last 168 samples are skipped.
        for (int j = 0; j + blockSize <= samples; j += blockSize)
        {
            const uint64_t a0 = AllocationCount();
            // Times the processing together with a refresh that falls due in this block, because
            // both have to fit in one block's deadline. This is the thread's CPU time, so waiting
            // while other threads run isn't counted.
            const double t0 = ThreadSeconds();
            process(x.data() + j, blockSize);
            sinceRefresh += blockSize;
            // The count restarts from zero, so the interval is a whole number of blocks: at 44.1
            // kHz with 512 samples the period of 882 is reached at every second block, 1,024
            // samples, or about 43 refreshes a second.
            if (sinceRefresh >= period)
            {
                sinceRefresh = 0;
                refresh();
            }
            const double t = ThreadSeconds() - t0;
            // Limits the allocation count only; the worst block time below also covers the first
            // second.
            if (j >= warmup)
            {
                allocations += AllocationCount() - a0;
                ++blocks;
            }
            run.worstBlock = std::max(run.worstBlock, t);
        }
        const double cpu = ThreadSeconds() - cpu0;
        // Divides by the length of the signal in seconds: 0.02 s of CPU for 10 s of audio gives
        // 0.002. The smallest round is the one least disturbed by the rest of the machine.
        run.cpuPerSecond = std::min(run.cpuPerSecond, cpu / (samples / fs));
        run.allocationsPerBlock =
            std::max(run.allocationsPerBlock, blocks > 0 ? double(allocations) / blocks : 0.0);
    }
    return run;
}

// A tone with noise, so the spectrum has content at all frequencies and not just near one peak.
// The fixed seed gives every processor the same input.
std::vector<float> SpeedSignal(double fs, int samples)
{
    std::vector<float> x(samples);
    CRandom random(99);
    for (int j = 0; j < samples; ++j)
        x[j] = static_cast<float>(0.3 * std::sin(2.0 * kPi * 440.0 * j / fs) + 0.1 * random.Next());
    return x;
}

// The stereo build's filter in mid/side mode (the whole filter: its refresh also detects the
// frequencies and builds the combined curves) against the mid/side matrix and two reference
// analyzers.
void RunStereo(CTable& table, const std::vector<float>& mono, double fs, int blockSize)
{
#ifdef BENCH_HAS_STEREO
    const int samples = static_cast<int>(mono.size());
    std::vector<float> left(samples);
    std::vector<float> right(samples);
    // The right channel is half the left plus noise of its own, so neither the mid nor the side
    // signal is empty.
    CRandom random(7);
    for (int j = 0; j < samples; ++j)
    {
        left[j] = mono[j];
        right[j] = static_cast<float>(0.5 * mono[j] + 0.1 * random.Next());
    }
    // Sample offsets into the channels, passed through the processors as a fake pointer base.
    std::vector<float> index(samples, 0.0f);
    const float speeds[2] = {100.0f, 200.0f};
    for (float speed : speeds)
    {
        std::vector<float> params = Defaults();
        params[CReferenceAnalyzer::kPrecision] = 10.0f;
        params[CReferenceAnalyzer::kSpeed] = speed;
        // The stereo filter takes the mono list with one more value at its end, while the two
        // reference analyzers read params without it. The new value must therefore be appended,
        // not inserted.
        std::vector<float> stereoParams = params;
        stereoParams.push_back(1.0f); // "Stereo Mode": mid-side

        std::unique_ptr<PluginsFilters::CMSLRQuorvanePro> filter;
        CAudioStream streams[2];
        CAudioStreams inputs(2, streams);
        CAudioStreams outputs(0, nullptr);
        CProcessBlock block;
        block.inputs = &inputs;
        block.outputs = &outputs;
        const SRun ours = Run(
            [&]
            {
                // A new filter per round, for the same fresh start as in COurs::Setup.
                filter.reset(new PluginsFilters::CMSLRQuorvanePro);
                bool reset = true;
                filter->Initialize(fs, reset);
                filter->UpdateParameters(
                    CParamsValues(static_cast<int>(stereoParams.size()), stereoParams.data()));
            },
            [&](const float* p, int n)
            {
                // Run passes a pointer into index, and its distance from the start is the sample
                // position in left and right. The values stored in index are never read.
                const std::ptrdiff_t j = p - index.data();
                streams[0].Set(left.data() + j, n, 1);
                streams[1].Set(right.data() + j, n, 1);
                block.samplesCount = n;
                filter->Process(block);
            },
            [&] { filter->UpdateOutputs(); }, index, fs, blockSize, 3);

        CReferenceAnalyzer mid;
        CReferenceAnalyzer side;
        // Allocated once outside the timed rounds, so the mid/side matrix adds no allocations of
        // its own to the reference's figures.
        std::vector<float> m(blockSize);
        std::vector<float> sd(blockSize);
        const SRun ref = Run(
            [&]
            {
                mid.Setup(fs, params.data());
                side.Setup(fs, params.data());
            },
            [&](const float* p, int n)
            {
                const std::ptrdiff_t j = p - index.data();
                for (int i = 0; i < n; ++i)
                {
                    const float x0 = left[j + i];
                    const float x1 = right[j + i];
                    // For left 0.8 and right 0.4 this gives mid 0.6 and, on the next line, side
                    // -0.2. The sign of the side signal doesn't change its magnitude spectrum.
                    m[i] = 0.5f * (x0 + x1);
                    sd[i] = 0.5f * (x1 - x0);
                }
                mid.Process(m.data(), n, 1);
                side.Process(sd.data(), n, 1);
            },
            [&]
            {
                mid.UpdateCurves();
                side.UpdateCurves();
            },
            index, fs, blockSize, 3);

        const std::string item = Format("stereo mid/side, P10, Speed %.0f, 44.1 kHz", speed);
        const double ratio = ours.cpuPerSecond / ref.cpuPerSecond;
        table.Add({"Analyzer CPU s / s audio", item + " (whole filter)",
                   Format("%.5f", ours.cpuPerSecond), Format("%.5f", ref.cpuPerSecond),
                   Format("%.2f", ratio), "<= 1.2", ratio <= 1.2 ? "yes" : "no"});
        // The time one block lasts when played: 512 samples at 44.1 kHz are about 11.6 ms.
        const double deadline = blockSize / fs;
        table.Add(
            {"Worst block time", item + ", 512 samples", Format("%.3f ms", ours.worstBlock * 1e3),
             Format("%.3f ms", ref.worstBlock * 1e3),
             Format("%.3f of deadline", ours.worstBlock / deadline),
             Format("<= %.1f ms", deadline * 1e3), ours.worstBlock <= deadline ? "yes" : "no"});
        // Comparing with exactly 0.0 is sound here, since the figure is a count divided by the
        // number of blocks and is zero only when nothing was counted.
        table.Add({"Heap allocations / block", item + ", steady state",
                   Format("%.3g", ours.allocationsPerBlock), "", "", "0",
                   ours.allocationsPerBlock == 0.0 ? "yes" : "no"});
    }
#else
    (void)mono;
    (void)fs;
    (void)blockSize;
    // Target and result stay empty, so the row reads as not measured rather than as passed or
    // failed.
    table.Add({"Analyzer CPU s / s audio", "stereo mid/side: not built yet", "", "", "", "", ""});
#endif
}

// Accuracy over signals, precisions, settings, rates and block sizes.
void RunAccuracy(CTable& table)
{
    const double rates[3] = {44100.0, 48000.0, 96000.0};
    const int blockSizes[5] = {1, 64, 333, 512, 4096};
    SDifference d;
    int cases = 0;
    // Ten precisions with six signals make 60 cases. Rate, block size and preset rotate with them
    // instead of being multiplied in, which would give 4,500.
    for (int precision = 1; precision <= 10; ++precision)
    {
        for (int signal = 0; signal < kSignalsCount; ++signal)
        {
            const double fs = rates[(precision + signal) % 3];
            const int blockSize = blockSizes[(2 * precision + signal) % 5];
            // For precision 1 and signal 2 the three indices are 3 % 3 = 0, 4 % 5 = 4 and 7 % 5 =
            // 2: 44.1 kHz, blocks of 4096 and the preset with speed 0.
            const SPreset& preset = kPresets[(precision + 3 * signal) % kPresetsCount];
            CompareCase(precision, signal, fs, blockSize, preset, d);
            ++cases;
        }
    }
    const std::string where = Format("%d cases, %ld points", cases, d.compared);
    const double worst = std::max(d.instant, std::max(d.peak, d.average));
    table.Add({"Analyzer max |dB diff|", "instant, " + where, Format("%.2e dB", d.instant), "", "",
               "<= 1e-3 dB", d.instant <= 1e-3 ? "yes" : "no"});
    table.Add({"Analyzer max |dB diff|", "peak hold", Format("%.2e dB", d.peak), "", "",
               "<= 1e-3 dB", d.peak <= 1e-3 ? "yes" : "no"});
    table.Add({"Analyzer max |dB diff|", "average", Format("%.2e dB", d.average), "", "",
               "<= 1e-3 dB", d.average <= 1e-3 ? "yes" : "no"});
    // A case left on a setup mismatch adds nothing to the dB maxima, so those rows could still say
    // yes. This row is what makes such a case visible.
    table.Add({"Analyzer max |dB diff|", "threshold flips / setup mismatches",
               Format("%ld / %d", d.flips, d.mismatchedCases), "", "", "0 / 0",
               d.flips == 0 && d.mismatchedCases == 0 ? "yes" : "no"});
    (void)worst;
}

// Best of 15 batches of refreshes of the curves (forced, without a new frame):
// seconds per refresh.
template <class F> double RefreshSeconds(F refresh)
{
    // One refresh is very short, so 200 are timed together to spread the cost and resolution of
    // the clock; the best batch is the least disturbed one.
    const int reps = 200;
    double best = 1e30;
    for (int b = 0; b < 15; ++b)
    {
        const double t0 = ThreadSeconds();
        for (int r = 0; r < reps; ++r)
            refresh();
        best = std::min(best, (ThreadSeconds() - t0) / reps);
    }
    return best;
}

// Ours against the minimal analyzer (FFTW's best plan, window, smoothing, one dB pass per
// refresh after a new frame): Precision 8 and 10, Speed 100 and 200, curves only and with the
// frequency detection; then the time of one refresh of the curves per point.
void RunLimit(CTable& table, const std::vector<float>& x, double fs, int blockSize)
{
    const int precisions[2] = {8, 10};
    const float speeds[2] = {100.0f, 200.0f};
    for (int precision : precisions)
    {
        for (float speed : speeds)
        {
            std::vector<float> params = Defaults();
            params[CReferenceAnalyzer::kPrecision] = static_cast<float>(precision);
            params[CReferenceAnalyzer::kSpeed] = speed;
            COurs ours;
            // The same object serves both runs, because Setup replaces the filter at the start of
            // every round.
            const SRun curves = Run([&] { ours.Setup(fs, params.data()); },
                                    [&](const float* p, int n) { ours.Process(p, n); },
                                    [&] { ours.UpdateCurves(); }, x, fs, blockSize, 3);
            const SRun detection = Run([&] { ours.Setup(fs, params.data()); },
                                       [&](const float* p, int n) { ours.Process(p, n); },
                                       [&] { ours.UpdateOutputs(); }, x, fs, blockSize, 3);
            CReferenceAnalyzer limit(true);
            const SRun ref = Run([&] { limit.Setup(fs, params.data()); },
                                 [&](const float* p, int n) { limit.Process(p, n, 1); },
                                 [&] { limit.UpdateCurves(); }, x, fs, blockSize, 3);
            const std::string item = Format("mono, P%d, Speed %.0f, 44.1 kHz", precision, speed);
            const double ratio = curves.cpuPerSecond / ref.cpuPerSecond;
            const double ratioDetection = detection.cpuPerSecond / ref.cpuPerSecond;
            table.Add({"Analyzer / limit CPU", item + ", curves only",
                       Format("%.5f", curves.cpuPerSecond), Format("%.5f", ref.cpuPerSecond),
                       Format("%.2f", ratio), "", ""});
            // Only the Speed 200 rows with frequency detection carry a target; the others are
            // printed for information with target and result empty.
            const bool targeted = speed == 200.0f;
            table.Add({"Analyzer / limit CPU", item + ", with freq. detection",
                       Format("%.5f", detection.cpuPerSecond), Format("%.5f", ref.cpuPerSecond),
                       Format("%.2f", ratioDetection), targeted ? "<= 1.5" : "",
                       targeted ? (ratioDetection <= 1.5 ? "yes" : "no") : ""});
            const double allocations =
                std::max(curves.allocationsPerBlock, detection.allocationsPerBlock);
            table.Add({"Heap allocations / block", item + ", steady state",
                       Format("%.3g", allocations), "", "", "0",
                       allocations == 0.0 ? "yes" : "no"});
        }
    }

    // One refresh of the curves, after a block of noise has filled the spectrum.
    for (int precision : precisions)
    {
        std::vector<float> params = Defaults();
        params[CReferenceAnalyzer::kPrecision] = static_cast<float>(precision);
        COurs ours;
        ours.Setup(fs, params.data());
        CReferenceAnalyzer limit(true);
        limit.Setup(fs, params.data());
        // Up to one second of signal, or 86 whole blocks of 512 at 44.1 kHz, so the refreshes
        // below work on a filled spectrum.
        const int warm = std::min(static_cast<int>(x.size()), static_cast<int>(fs));
        for (int j = 0; j + blockSize <= warm; j += blockSize)
        {
            ours.Process(x.data() + j, blockSize);
            limit.Process(x.data() + j, blockSize, 1);
        }
        const int points = ours.Engine().GetPointsCount();
        const double curves = RefreshSeconds(
            [&]
            {
                // No audio arrives between the repeated calls, so the mark is set again for each
                // one; otherwise the loop could time refreshes that have nothing to rebuild.
                ours.Engine().SetDirty();
                ours.Engine().UpdateOutputCurves();
            });
        const double detection = RefreshSeconds(
            [&]
            {
                // As at a refresh: the values of the curves the last refresh made, then the
                // curves.
                ours.Engine().SetDirty();
                ours.Engine().UpdateOutputCurves();
                ours.Engine().UpdateFrequencies();
            });
        const double reference = RefreshSeconds(
            [&]
            {
                // Marked on the same terms as our engine, so that the ratio compares two full
                // rebuilds.
                limit.MarkDirty();
                limit.UpdateCurves();
            });
        // Scales the time to a fixed number of points, so one target suits both precisions: 5 us
        // for 4,088 points counts as 2.5 us and meets the 3 us limit.
        const double per2044 = curves / points * 2044.0;
        table.Add({"Curve refresh", Format("P%d, %d points, per 2,044 points", precision, points),
                   Format("%.3f us", per2044 * 1e6),
                   Format("%.3f us", reference / points * 2044.0 * 1e6),
                   Format("%.2f", curves / reference), "<= 3 us", per2044 <= 3e-6 ? "yes" : "no"});
        table.Add({"Curve refresh", Format("P%d, per point", precision),
                   Format("%.2f ns", curves / points * 1e9),
                   Format("%.2f ns", reference / points * 1e9), Format("%.2f", curves / reference),
                   "", ""});
        table.Add({"Curve refresh", Format("P%d, per point, with freq. detection", precision),
                   Format("%.2f ns", detection / points * 1e9),
                   Format("%.2f ns", reference / points * 1e9),
                   Format("%.2f", detection / reference), "", ""});
    }
}

// CPU per second of audio, worst block, allocations: Precision 10 at 44.1 kHz, blocks of 512.
void RunSpeed(CTable& table)
{
    const double fs = 44100.0;
    const int blockSize = 512;
    const double deadline = blockSize / fs;
    // Ten seconds, of which nine remain for the allocation count after the warm-up. RunStereo and
    // RunLimit reuse this signal, so their rows can be set beside these.
    const std::vector<float> x = SpeedSignal(fs, static_cast<int>(fs * 10));
    const float speeds[2] = {100.0f, 200.0f};
    for (float speed : speeds)
    {
        std::vector<float> params = Defaults();
        params[CReferenceAnalyzer::kPrecision] = 10.0f;
        params[CReferenceAnalyzer::kSpeed] = speed;

        COurs ours;
        const SRun engine = Run([&] { ours.Setup(fs, params.data()); },
                                [&](const float* p, int n) { ours.Process(p, n); },
                                [&] { ours.UpdateCurves(); }, x, fs, blockSize, 3);
        const SRun filter = Run([&] { ours.Setup(fs, params.data()); },
                                [&](const float* p, int n) { ours.Process(p, n); },
                                [&] { ours.UpdateOutputs(); }, x, fs, blockSize, 3);
        CReferenceAnalyzer reference;
        const SRun ref = Run([&] { reference.Setup(fs, params.data()); },
                             [&](const float* p, int n) { reference.Process(p, n, 1); },
                             [&] { reference.UpdateCurves(); }, x, fs, blockSize, 3);

        const std::string item = Format("mono, P10, Speed %.0f, 44.1 kHz", speed);
        const double ratio = engine.cpuPerSecond / ref.cpuPerSecond;
        table.Add({"Analyzer CPU s / s audio", item, Format("%.5f", engine.cpuPerSecond),
                   Format("%.5f", ref.cpuPerSecond), Format("%.2f", ratio), "<= 1.2",
                   ratio <= 1.2 ? "yes" : "no"});
        table.Add({"Analyzer CPU s / s audio", item + ", with freq. detection",
                   Format("%.5f", filter.cpuPerSecond), Format("%.5f", ref.cpuPerSecond),
                   Format("%.2f", filter.cpuPerSecond / ref.cpuPerSecond), "", ""});
        // The row shows the slower of the two runs, with and without frequency detection, so
        // meeting the deadline means that both did.
        const double worstBlock = std::max(engine.worstBlock, filter.worstBlock);
        table.Add({"Worst block time", item + ", 512 samples", Format("%.3f ms", worstBlock * 1e3),
                   Format("%.3f ms", ref.worstBlock * 1e3),
                   Format("%.3f of deadline", worstBlock / deadline),
                   Format("<= %.1f ms", deadline * 1e3), worstBlock <= deadline ? "yes" : "no"});
        const double allocations = std::max(engine.allocationsPerBlock, filter.allocationsPerBlock);
        table.Add({"Heap allocations / block", item + ", steady state", Format("%.3g", allocations),
                   "", "", "0", allocations == 0.0 ? "yes" : "no"});
    }
    RunStereo(table, x, fs, blockSize);
    RunLimit(table, x, fs, blockSize);
}

} // namespace

void RunAnalyzerBenchmarks(CTable& table, bool accuracy)
{
    if (accuracy)
        RunAccuracy(table);
    // Also runs the stereo and limit sections, so these appear even when the accuracy comparison
    // is skipped.
    RunSpeed(table);
}

} // namespace Bench
