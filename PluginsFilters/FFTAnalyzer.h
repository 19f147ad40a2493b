#pragma once
// The spectrum engine of the mono analyzer: a bank of staggered, Hann-windowed real FFTs over
// one input channel, a smoothed power spectrum (attack and release) and three curves built from
// it in dB over frequency: the instant spectrum, a peak hold that falls at a set rate and a
// running average since the last reset. It also finds the spectral centre of gravity and the
// lowest and highest frequency above the floor.
//
// Frames: nA analyzers share the N-sample frame length; analyzer k starts k * N / nA samples
// after analyzer 0, so a new frame completes every N / nA samples. After a size change or a
// Reset every frame is further delayed by N * phase samples, the phase being a fraction of a
// frame drawn at random by the owner (so that two analyzers do not compute in the same block).
// Each frame keeps its samples as they came: the transform of a completed frame applies the
// window as its first pass reads them and hands the bins' powers to the smoothing from its last
// pass, in one work array the analyzers share (the same bits as filling the frame with the
// windowed samples, transforming it and smoothing from the packed spectrum). Samples are floats
// (TSample documents the stream type); TValue is the type of the smoothed powers and TTable the
// lookup table of the curves.
//
// Levels are powers inside the engine; the tables hold 10 log10 of power. Table point i stands
// for FFT bin i; the tables span x = 0 .. M * fs / (N - 1), the same mapping the frequency
// detection uses.
//
// Curves nobody shows: the owner says whether anyone shows the curves (SetCurvesWanted). While
// nobody does, a curve update computes only what the output values read (the detection sums
// and the first and last point above the floor, the same numbers the full update gives, so the
// output values and their timing do not depend on it) and leaves the three tables as they
// were; the update's point powers are kept so that the instant table can still be brought to
// what it would be when it is read (UpdateFrequencies walking it, or whoever takes it to
// write). When the curves are wanted again, the next UpdateOutputCurves brings them at once:
// the instant curve of the spectrum as it is, and the peak hold and the average restarted from
// it (they cover the time the curves are shown).
//
// Everything here runs on the thread that processes the filter; nothing takes a lock and
// nothing allocates outside Setup and Reserve. Reserve, called off the audio thread, makes room
// for the largest sizes a host may ask for; Setup within that room allocates nothing. Reserve
// also does ahead of time the work a new size would otherwise bring to the audio thread: it
// takes the window and the FFT tables of every frame length up to the largest, builds the slope
// factors of every point, makes the room resident (written once a page, which a virtual machine
// may need besides the system's mapping) and runs the transform of every frame length and the
// passes of a frame and of a curve update once (their code is mapped at its first run), so that a
// new frame length (the first block applying the host's settings, or an automated change) only
// switches to prepared tables and meets no memory and no code touched for the first time. The
// windows and FFT tables depend on the frame length alone: they are built once per process, by the
// first Reserve that asks for them, and shared read-only by every engine and channel.
//
// Frames that start or restart (a new frame length, a Reset) give at least a frame's length of
// samples before the first of them completes, in blocks that do little more than copy samples.
// Those blocks read ahead the window and FFT tables the first transform reads (built on another
// thread, or last read before other work went through this thread's caches: a quarter of a
// megabyte at N = 16384), each a share in proportion to its samples of those left before the
// first frame, so that this transform costs what the next ones do rather than a multiple. The
// block in which the frames restart (a new length applied at its start, which has work of its
// own) leaves the reading to the next ones unless its first frame completes in it. The tables
// are only read: the analysis is the same bits.
//
// Threads: the thread that processes the filter; nothing is locked there. Reserve takes the
// lock of the shared tables (off the audio thread).

#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/FFT.h"
#include "Zephal/Audio/DSP/ParamsValues.h"
#include "Zephal/Audio/DSP/SharedTables.h"
#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Math/LUTFunction.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// The refresh's kernels are inlined into each instruction-set build of its passes.
#define ZEPHAL_ANALYZER_INLINE inline __attribute__((always_inline))
#if defined(__GNUC__) && defined(__x86_64__)
#define ZEPHAL_ANALYZER_AVX2 1
#else
#define ZEPHAL_ANALYZER_AVX2 0
#endif

namespace Zephal
{
namespace Audio
{
namespace DSP
{
namespace Algorithm
{

template <class TSample, class TValue, class TTable> class TFFTAnalyzer
{
public:
    typedef Math::TLUTFunction<TTable> CSpectrumFunction;

    // Frame sizes and analyzer counts the engine accepts.
    static constexpr int kMinFFTSize = 4;
    static constexpr int kMaxFFTSize = 1 << 16;
    static constexpr int kMaxAnalyzers = 64;
    // More points than a lookup table may hold are never made.
    static constexpr int kMaxPoints = Core::Limits::kMaxLookupTableValues;

    // One analysis frame: its samples as they came (the window is applied by the transform as
    // it reads them).
    class CFFTLocalData
    {
    public:
        typedef Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier> CFrame;

        CFFTLocalData() : position(0), data(nullptr) {}
        CFFTLocalData(const CFFTLocalData& other)
            : frame(other.frame), position(other.position), data(frame.GetData())
        {
        }
        CFFTLocalData& operator=(const CFFTLocalData& other)
        {
            if (this != &other)
            {
                frame = other.frame;
                position = other.position;
                data = frame.GetData();
            }
            return *this;
        }

        // Resizes the frame (releasing memory when it shrinks and allowShrink is true) and
        // refreshes the cached data.
        void SetSize(int n, bool allowShrink)
        {
            frame.SetSize(n, allowShrink);
            data = frame.GetData();
        }

        // Makes room for n samples without changing the size.
        void Reserve(int n)
        {
            ReserveRoom(frame, n);
            data = frame.GetData();
        }

        CFrame frame;
        // Next sample to write; negative while the frame waits for its first sample.
        int32_t position;
        float* data;
    };

    TFFTAnalyzer()
        : m_Shrink(true), m_Phase(0.0f), m_Spectrum(1), m_AverageCount(0), m_Attack(0.0f),
          m_Release(0.0f), m_ReleaseSamples(0.0f), m_Size(0), m_Floor(-120.0f),
          m_AbsoluteThreshold(1e-6f), m_RelativeThreshold(0.0f), m_PeakFall(0.0f),
          m_SlopeExponent(0.0f), m_OffsetGain(1.0f), m_AbsoluteThresholdOn(false),
          m_RelativeThresholdOn(false), m_CurvesDirty(true), m_ValuesDirty(true),
          m_FrequenciesCurrent(false), m_PassValid(false), m_PassWeights(0.0), m_PassMoments(0.0),
          m_PassFirst(-1), m_PassLast(-1), m_CurvesWanted(true), m_InstantBehind(false),
          m_HeldBehind(false), m_Behind(), m_Powers(1), m_SamplesSinceUpdate(0), m_TableLines(0),
          m_TableLinesRead(0), m_ReadAheadWaits(false), m_Analyzers(1), m_Transformed(1),
          m_FramePowers(1), m_Window(), m_WindowNormalizer(0.0), m_SlopeFactors(1),
          m_PowerScale(0.0), m_CenterFrequency(0.0f), m_MinFrequency(0.0f), m_MaxFrequency(0.0f)
    {
    }

    TFFTAnalyzer(const TFFTAnalyzer&) = delete;
    TFFTAnalyzer& operator=(const TFFTAnalyzer&) = delete;

    // Sizes the engine: sample rate, frame length N (a power of two), attack and release in
    // samples, analyzer count nA and the highest frequency shown. A rate that is not a finite
    // positive number or an N that is not a power of two in [kMinFFTSize, kMaxFFTSize] leaves
    // the engine as it is; nA is brought into [1, kMaxAnalyzers].
    void Setup(double sampleRate, int n, float attack, float release, int analyzers,
               float maxFrequency)
    {
        if (!Accepts(sampleRate, n, maxFrequency))
            return;
        LevelTables();
        // Asked here once, so that the audio thread never meets the answer's first computation.
        ChooseBuild();
        if (analyzers < 1)
            analyzers = 1;
        if (analyzers > kMaxAnalyzers)
            analyzers = kMaxAnalyzers;

        bool sizeChanged = false;
        if (analyzers != m_Analyzers.GetSize() || n != m_Size)
        {
            m_CurvesDirty = true;
            m_ValuesDirty = true;
            m_FrequenciesCurrent = false;
            m_PassValid = false;
            sizeChanged = n != m_Size;
            m_Size = n;
            m_Analyzers.SetSize(analyzers, m_Shrink);
            for (int k = 0; k < analyzers; ++k)
            {
                m_Analyzers[k].SetSize(n, m_Shrink);
                m_Analyzers[k].position = -static_cast<int32_t>(Stagger(k, n, analyzers));
            }
            if (n != m_Fft.GetCount())
                m_Fft.SetCount(n);
            m_Transformed.SetSize(n, m_Shrink);
            m_FramePowers.SetSize(n / 2 + 1, m_Shrink);
            if (n != m_Window.GetSize())
                BuildWindow(n);
        }

        const int count = PointsCount(sampleRate, n, maxFrequency);
        const float max = static_cast<float>(count) *
                          (static_cast<float>(sampleRate) / static_cast<float>(n - 1));
        if (count != m_Instant.GetTable().GetCount())
        {
            m_CurvesDirty = true;
            m_ValuesDirty = true;
            m_FrequenciesCurrent = false;
            m_PassValid = false;
            ResizeTable(m_Instant.GetTable(), count, max);
            ResizeTable(m_Peak.GetTable(), count, max);
            ResizeTable(m_Average.GetTable(), count, max);
            m_Spectrum.SetSize(count, m_Shrink);
            for (int i = 0; i < count; ++i)
                m_Spectrum[i] = TValue(0);
            m_Powers.SetSize(count, m_Shrink);
            m_AverageCount = 0;
            // The three tables start over at the floor, as they would with the curves shown.
            m_InstantBehind = false;
            m_HeldBehind = false;
            ExtendSlopeFactors(count);
            // Every point is at the floor: no point is above it, which is all the frequency
            // detection reads from such a table (the centre and the maximum go to the start of
            // the range, the minimum to point 0), so it needs no scan of the new table.
            m_PassValid = true;
            m_PassWeights = 0.0;
            m_PassMoments = 0.0;
            m_PassFirst = -1;
            m_PassLast = -1;
        }
        else if (max != m_Instant.GetTable().GetMax())
        {
            // A new rate with the same number of points still moves every point's frequency.
            m_Instant.GetTable().SetMax(max);
            m_Peak.GetTable().SetMax(max);
            m_Average.GetTable().SetMax(max);
            m_CurvesDirty = true;
            m_ValuesDirty = true;
            m_FrequenciesCurrent = false;
            m_PassValid = false;
        }

        m_ReleaseSamples = release;
        m_Release = Coefficient(n, release * 0.5f * static_cast<float>(analyzers));
        m_Attack = Coefficient(n, static_cast<float>(analyzers) * attack * 0.5f);

        if (sizeChanged)
        {
            ClearSpectrum();
            RestartFrames();
            m_SamplesSinceUpdate = 0;
            m_CurvesDirty = true;
            m_AverageCount = 0;
            CopyTable(m_Instant.GetTable(), m_Peak.GetTable());
        }
    }

    // Makes room, off the audio thread, for everything Setup may size at this rate: frames of
    // up to maxSize samples for up to maxAnalyzers analyzers, and the points such a frame gives
    // up to maxFrequency. From then on Setup within these bounds allocates nothing (memory is
    // no longer released when a size goes down). The settings and the analysis stay as they
    // are. The windows and FFT tables of every power-of-two frame length up to maxSize (shared,
    // built by the first engine to ask for them) and the slope factors of every point are taken
    // or built here, and the room is made resident, so that Setup within these bounds neither
    // builds tables nor touches memory for the first time. Bounds Setup would refuse leave the
    // engine as it is; the analyzer count is brought into [1, kMaxAnalyzers].
    void Reserve(double sampleRate, int maxSize, int maxAnalyzers, float maxFrequency)
    {
        if (!Accepts(sampleRate, maxSize, maxFrequency))
            return;
        if (maxAnalyzers < 1)
            maxAnalyzers = 1;
        if (maxAnalyzers > kMaxAnalyzers)
            maxAnalyzers = kMaxAnalyzers;
        m_Shrink = false;
        const int analyzers = m_Analyzers.GetSize();
        if (maxAnalyzers > analyzers)
            m_Analyzers.SetSize(maxAnalyzers, false);
        for (int k = 0; k < maxAnalyzers; ++k)
            m_Analyzers[k].Reserve(maxSize);
        m_Analyzers.SetSize(analyzers, false);
        m_Fft.Reserve(maxSize);
        ReserveRoom(m_Transformed, maxSize);
        ReserveRoom(m_FramePowers, maxSize / 2 + 1);
        m_Window.Reserve(maxSize);
        const int points = PointsCount(sampleRate, maxSize, maxFrequency);
        ReserveRoom(m_Spectrum, points);
        ReserveRoom(m_Powers, points);
        ReserveRoom(m_SlopeFactors, points);
        ExtendSlopeFactors(points);
        ReserveTable(m_Instant.GetTable(), points);
        ReserveTable(m_Peak.GetTable(), points);
        ReserveTable(m_Average.GetTable(), points);
        RunEveryTransform(maxSize);
        RunEveryPass();
    }

    // What Setup and Reserve take: a rate and a highest frequency that are finite positive
    // numbers, and a frame length that is a power of two in [kMinFFTSize, kMaxFFTSize].
    static bool Accepts(double sampleRate, int n, float maxFrequency)
    {
        return sampleRate > 0.0 && std::isfinite(sampleRate) && maxFrequency > 0.0f &&
               std::isfinite(maxFrequency) && n >= kMinFFTSize && n <= kMaxFFTSize &&
               (n & (n - 1)) == 0;
    }

    // The number of table points a frame of n samples gives at this rate up to maxFrequency:
    // one per bin up to it, at least 1 and at most kMaxPoints.
    static int PointsCount(double sampleRate, int n, float maxFrequency)
    {
        const double points = std::trunc(static_cast<double>(n) * maxFrequency / sampleRate + 0.5);
        if (!(points < static_cast<double>(kMaxPoints)))
            return kMaxPoints;
        return points > 0.0 ? static_cast<int>(points) + 1 : 1;
    }

    // Clears the spectrum and restarts every frame (staggered, then delayed by the phase).
    // The tables keep their points.
    void Reset()
    {
        ClearSpectrum();
        RestartFrames();
        m_SamplesSinceUpdate = 0;
        m_CurvesDirty = true;
        m_AverageCount = 0;
    }

    // Feeds the samples of input stream 0 to the analyzers; the outputs are not touched. A
    // stream shorter than the block is read up to its end; a stream without a buffer reads 0.
    void ProcessBlock(const IAudioStreams* inputs, IAudioStreams*, int32_t samplesCount,
                      const IParamsVariations*)
    {
        if (inputs == nullptr || inputs->GetCount() < 1 || samplesCount <= 0)
            return;
        const IAudioStream* stream = inputs->Get(0);
        if (stream == nullptr)
            return;
        int n = samplesCount;
        if (stream->GetSamplesCount() < n)
            n = stream->GetSamplesCount();
        if (n <= 0)
            return;
        AddSamplesSinceUpdate(n);
        const int analyzers = m_Analyzers.GetSize();
        if (analyzers == 0)
            return;
        if (m_TableLinesRead < m_TableLines)
            ReadTablesAhead(n, analyzers);
        const float* buffer = stream->GetBuffer();
        const std::ptrdiff_t stride = stream->GetStride();
        const int32_t size = m_Size;
        // The block goes in runs that end where the next frame completes, so that each
        // analyzer copies a whole run at once and the frames are still transformed in the
        // order the sample-by-sample feed would give (by time, then by analyzer).
        int j = 0;
        while (j < n)
        {
            int run = n - j;
            for (int k = 0; k < analyzers; ++k)
            {
                const int32_t left = size - m_Analyzers[k].position;
                if (left < run)
                    run = left;
            }
            for (int k = 0; k < analyzers; ++k)
            {
                CFFTLocalData& local = m_Analyzers[k];
                int32_t p = local.position;
                int count = run;
                int from = j;
                if (p < 0)
                {
                    const int skip = -p < count ? -p : count;
                    p += skip;
                    count -= skip;
                    from += skip;
                }
                if (count > 0)
                {
                    FillFrame(local.data + p, buffer, from, stride, count);
                    p += count;
                    if (p == size)
                    {
                        p = 0;
                        Analyze(local.data);
                    }
                }
                local.position = p;
            }
            j += run;
        }
    }

    // Rebuilds the three tables when the curves are dirty (and then marks the output values
    // for the next UpdateFrequencies); true when it did. While the curves are not wanted, only
    // what the output values read is computed, the tables stay as they were and the answer is
    // false. The first update after they are wanted again that follows one that left them
    // behind brings the tables (true), with or without a new frame.
    bool UpdateOutputCurves()
    {
        if (m_CurvesWanted && m_HeldBehind && !m_CurvesDirty)
        {
            // No new frame since: the instant curve of the last update, the held curves from it.
            CatchUpInstant();
            RestartHeld();
            return true;
        }
        if (!m_CurvesDirty)
            return false;
        m_CurvesDirty = false;

        const int count = m_Instant.GetTable().GetCount();
        const float floor = m_Floor;
        float threshold = Math::FunctionsLibrary::FromdB(2.0f * floor);
        if (m_AbsoluteThresholdOn && m_AbsoluteThreshold > threshold)
            threshold = m_AbsoluteThreshold;
        // A fraction of 0 puts the relative threshold on the floor's own (the loudest power is
        // finite and at least 1e-12, so its level times 0 adds nothing): no scan for it then.
        if (m_RelativeThresholdOn && m_RelativeThreshold != 0.0f)
        {
            const TValue loudest = Loudest(m_Spectrum.GetData(), count);
            const float level =
                2.0f * floor +
                (Math::FunctionsLibrary::TodB(loudest) - 2.0f * floor) * m_RelativeThreshold;
            const float relative = Math::FunctionsLibrary::FromdB(level);
            if (relative > threshold)
                threshold = relative;
        }

        TTable& instant = m_Instant.GetTable();
        TTable& peak = m_Peak.GetTable();
        TTable& average = m_Average.GetTable();
        const float fall = static_cast<float>(m_SamplesSinceUpdate) * m_PeakFall;
        const float weight = static_cast<float>(m_AverageCount);
        const float scale = 1.0f / static_cast<float>(static_cast<double>(m_AverageCount) + 1.0);
        m_PassValid = false;
        if (count > 0)
        {
            float* instantValues = instant.GetValues();
            SRefresh refresh = RefreshSettings(m_Spectrum.GetData(), m_SlopeFactors.GetData(),
                                               m_OffsetGain, threshold, floor);
            const bool sloped = m_SlopeExponent != 0.0f;
            if (!m_CurvesWanted)
            {
                // The sums the same way as below (the same lanes, so the same bits), the
                // powers kept instead of the levels, and the level computed only where the
                // search for the first and last point above the floor looks.
                float* powers = m_Powers.GetData();
                if (sloped)
                    RefreshInstant<true, false>(refresh, powers, count);
                else
                    RefreshInstant<false, false>(refresh, powers, count);
                FindAboveFloor(refresh, powers, count, m_PassFirst, m_PassLast);
                m_Behind = refresh;
                m_InstantBehind = true;
                m_HeldBehind = true;
            }
            else
            {
                const bool suspect =
                    sloped ? RefreshInstant<true, true>(refresh, instantValues, count)
                           : RefreshInstant<false, true>(refresh, instantValues, count);
                if (suspect)
                    RefreshExactly(refresh, instantValues, count, sloped);
                m_InstantBehind = false;
                instant.UpdateGuards();
                if (m_HeldBehind)
                {
                    RestartHeld();
                    m_AverageCount = 0; // this update, counted below
                }
                else
                {
                    RefreshHeld(instantValues, peak.GetValues(), average.GetValues(), count, fall,
                                weight, scale);
                    peak.UpdateGuards();
                    average.UpdateGuards();
                }
                FindAboveFloor(instantValues, count, floor, m_PassFirst, m_PassLast);
            }
            m_PassWeights = refresh.weights;
            m_PassMoments = refresh.moments;
        }

        m_SamplesSinceUpdate = 0;
        if (m_AverageCount < std::numeric_limits<int32_t>::max())
            ++m_AverageCount;
        // The output values are computed before the curves at each refresh: have them follow
        // these curves at the next one, even when no new frame comes.
        m_ValuesDirty = true;
        m_FrequenciesCurrent = false;
        m_PassValid = count > 0;
        return m_CurvesWanted;
    }

    // Whether anyone shows the curves (true until told otherwise); see the prose above.
    void SetCurvesWanted(bool wanted) { m_CurvesWanted = wanted; }
    bool IsCurvesWanted() const { return m_CurvesWanted; }

    // Samples after which silent input no longer changes the curves: two frames plus the
    // longer of six release times (the release brings the level down 120 dB) and the time the
    // peak needs to fall from 0 dB to the floor.
    int32_t GetTailSamples() const
    {
        const float absFloor = std::fabs(m_Floor);
        const double release = std::trunc(static_cast<double>(m_ReleaseSamples * absFloor * 0.05f));
        double fall = 0.0;
        if (m_PeakFall > 1e-5f)
            fall = std::trunc(static_cast<double>(absFloor / m_PeakFall));
        const double tail = 2.0 * m_Size + (release > fall ? release : fall);
        if (!(tail < static_cast<double>(std::numeric_limits<int32_t>::max())))
            return std::numeric_limits<int32_t>::max();
        return tail > 0.0 ? static_cast<int32_t>(tail) : 0;
    }

    // Recomputes the centre, minimum and maximum frequency from the instant table when the
    // values are dirty; true when they were. The frequencies depend on the instant table alone:
    // a new frame marks the values dirty but leaves the table as it was until the next curve
    // update, so when the table is the one the frequencies were last found from, they are
    // kept (the same numbers the scan would give) and the scan is skipped. When the table is
    // the one the last curve update wrote, the sums that update made while writing it are
    // used (the power of a point above the floor is the power its level was computed from,
    // within a float rounding of what the level gives back; the minimum and maximum are the
    // same points); only a table changed since (resized, or written by whoever took it)
    // is scanned.
    bool UpdateFrequencies()
    {
        if (!m_ValuesDirty)
            return false;
        m_ValuesDirty = false;
        if (m_FrequenciesCurrent)
            return true;
        m_FrequenciesCurrent = true;
        const TTable& table = m_Instant.GetTable();
        const int count = table.GetCount();
        const double xmin = table.GetMin();
        if (count < 1)
        {
            m_CenterFrequency = m_MinFrequency = m_MaxFrequency = static_cast<float>(xmin);
            return true;
        }
        double weights = 0.0;
        double moments = 0.0;
        int first = -1;
        int last = -1;
        const float* values = table.GetValues();
        const CLevelTables& tables = LevelTables();
        const float floor = m_Floor;
        if (m_PassValid)
        {
            // The curve update that wrote the table summed its powers as it went.
            weights = m_PassWeights;
            moments = m_PassMoments;
            first = m_PassFirst;
            last = m_PassLast;
        }
        else
        {
            CatchUpInstant();
            for (int i = 0; i < count; ++i)
            {
                const float v = values[i];
                const float power = dBToPower(2.0f * v, tables);
                weights += power;
                moments += static_cast<double>(i) * power;
                if (v > floor)
                {
                    if (first < 0)
                        first = i;
                    last = i;
                }
            }
        }
        const double center = weights != 0.0 ? moments / weights : 0.0;
        m_CenterFrequency = PositionToFrequency(center);
        m_MinFrequency = PositionToFrequency(first >= 0 ? first : 0);
        if (last >= 0)
        {
            m_MaxFrequency = PositionToFrequency(last);
        }
        else
        {
            m_MaxFrequency = static_cast<float>(xmin);
            m_CenterFrequency = static_cast<float>(xmin);
        }
        return true;
    }

    // The frequency of a (fractional) table position: j / (M - 1) of the table's range. A
    // table of fewer than two points maps every position to its start.
    float PositionToFrequency(double position) const
    {
        const TTable& table = m_Instant.GetTable();
        const double xmin = table.GetMin();
        const double xmax = table.GetMax();
        const int count = table.GetCount();
        if (count < 2)
            return static_cast<float>(xmin);
        return static_cast<float>(position / static_cast<double>(count - 1) * (xmax - xmin) + xmin);
    }

    // Settings. Each setter that changes a value marks what has to be recomputed.

    // Power below which a bin shows as the floor; switches the absolute threshold on.
    void SetAbsoluteThreshold(float power)
    {
        if (power != m_AbsoluteThreshold)
        {
            m_AbsoluteThreshold = power;
            SetDirty();
        }
        if (!m_AbsoluteThresholdOn)
        {
            m_AbsoluteThresholdOn = true;
            m_CurvesDirty = true;
        }
    }

    // Fraction of the way from the floor to the loudest bin (in dB) below which a bin shows
    // as the floor; switches the relative threshold on.
    void SetRelativeThreshold(float fraction)
    {
        if (fraction != m_RelativeThreshold)
        {
            m_RelativeThreshold = fraction;
            SetDirty();
        }
        if (!m_RelativeThresholdOn)
        {
            m_RelativeThresholdOn = true;
            m_CurvesDirty = true;
        }
    }

    // Bin i's power is multiplied by i to this exponent.
    void SetSlopeExponent(float exponent)
    {
        if (exponent != m_SlopeExponent)
        {
            m_SlopeExponent = exponent;
            BuildSlopeFactors();
            SetDirty();
        }
    }

    void SetOffsetGain(float gain)
    {
        if (gain != m_OffsetGain)
        {
            m_OffsetGain = gain;
            SetDirty();
        }
    }

    // dB per sample; takes effect at the next curve update.
    void SetPeakFall(float fall) { m_PeakFall = fall; }

    // The peak hold restarts from the instant values.
    void ResetPeak()
    {
        CopyTable(m_Instant.GetTable(), m_Peak.GetTable());
        m_CurvesDirty = true;
    }

    // The average restarts from the instant values, counting as one update.
    void ResetAverage()
    {
        CopyTable(m_Instant.GetTable(), m_Average.GetTable());
        m_AverageCount = 1;
        m_CurvesDirty = true;
    }

    // Marks the curves and the output values for recomputation.
    void SetDirty()
    {
        m_CurvesDirty = true;
        m_ValuesDirty = true;
        m_FrequenciesCurrent = false;
        m_PassValid = false;
    }

    // The frame offset as a fraction of a frame, limited to [0, 1] (NaN gives 0). It applies at
    // the next size change or Reset.
    void SetPhase(float phase)
    {
        if (!(phase > 0.0f))
            phase = 0.0f;
        if (phase > 1.0f)
            phase = 1.0f;
        m_Phase = phase;
    }
    float GetPhase() const { return m_Phase; }

    // Whoever takes the instant curve to write may change the table under the detected
    // frequencies: they are found again at the next UpdateFrequencies after SetDirty. The
    // table is brought to the last curve update first, if that update left it behind.
    CSpectrumFunction& GetInstant()
    {
        CatchUpInstant();
        m_FrequenciesCurrent = false;
        m_PassValid = false;
        return m_Instant;
    }
    const CSpectrumFunction& GetInstant() const { return m_Instant; }
    CSpectrumFunction& GetPeak() { return m_Peak; }
    const CSpectrumFunction& GetPeak() const { return m_Peak; }
    CSpectrumFunction& GetAverage() { return m_Average; }
    const CSpectrumFunction& GetAverage() const { return m_Average; }

    int GetFFTSize() const { return m_Size; }
    int GetAnalyzersCount() const { return m_Analyzers.GetSize(); }
    int GetPointsCount() const { return m_Instant.GetTable().GetCount(); }
    // Cache lines of the current frame length's window and FFT tables that the blocks before
    // the first frame (since the frames started or restarted) have yet to read ahead; 0 once
    // they are read.
    size_t GetTableLinesToRead() const { return m_TableLines - m_TableLinesRead; }
    // Write position of analyzer k (no bounds check).
    int32_t GetPosition(int k) const { return m_Analyzers[k].position; }
    // Smoothed power of bin i (no bounds check).
    TValue GetPower(int i) const { return m_Spectrum[i]; }
    int32_t GetAverageCount() const { return m_AverageCount; }
    float GetAttackCoefficient() const { return m_Attack; }
    float GetReleaseCoefficient() const { return m_Release; }
    float GetReleaseSamples() const { return m_ReleaseSamples; }
    float GetFloor() const { return m_Floor; }
    float GetAbsoluteThreshold() const { return m_AbsoluteThreshold; }
    float GetRelativeThreshold() const { return m_RelativeThreshold; }
    float GetSlopeExponent() const { return m_SlopeExponent; }
    float GetOffsetGain() const { return m_OffsetGain; }
    float GetPeakFall() const { return m_PeakFall; }
    bool IsCurvesDirty() const { return m_CurvesDirty; }
    bool IsValuesDirty() const { return m_ValuesDirty; }
    int32_t GetSamplesSinceUpdate() const { return m_SamplesSinceUpdate; }
    float GetCenterFrequency() const { return m_CenterFrequency; }
    float GetMinFrequency() const { return m_MinFrequency; }
    float GetMaxFrequency() const { return m_MaxFrequency; }

    // The per-sample and per-bin passes of a frame with the build the caller names, in place of
    // the one chosen for the machine: count samples x[i] times window[i] into a frame (the pass
    // the windowed transform spares the frames, which makes the same products: kept as the
    // reference the transform is checked and measured against), and the smoothing of a frame of
    // n samples transformed by rdft into the first `bins` (at most n / 2 + 1) smoothed powers.
    // The builds must give the same bits, and this lets that be checked. False, with nothing
    // written, when the machine cannot run that build.
    static bool FillRunWithBuild(ERDFTBuild build, double* frame, const double* window,
                                 const float* x, int count)
    {
        const CFillRun pass = PassesOf(build).fill;
        if (pass == nullptr)
            return false;
        pass(frame, window, x, count);
        return true;
    }
    static bool SmoothFrameWithBuild(ERDFTBuild build, TValue* spectrum, const double* a, int n,
                                     int bins, double powerScale, float attack, float release)
    {
        const CSmoothPairs pass = PassesOf(build).smooth;
        if (pass == nullptr)
            return false;
        SmoothFrame(spectrum, a, n, bins, powerScale, attack, release, pass);
        return true;
    }
    // The smoothing of `count` bins from their powers, as the windowed transform hands them
    // (rdftWindowedPowers), into the first `count` smoothed powers: the bits SmoothFrameWithBuild
    // gives from the packed spectrum.
    static bool SmoothPowersWithBuild(ERDFTBuild build, TValue* spectrum, const float* powers,
                                      int count, double powerScale, float attack, float release)
    {
        const CSmoothPowers pass = PassesOf(build).smoothPowers;
        if (pass == nullptr)
            return false;
        pass(spectrum, powers, count, powerScale, attack, release);
        return true;
    }
    // The instant curve's pass over `count` smoothed powers with the build the caller names, as
    // a curve update makes it at these settings (slopeFactors null: no slope): out gets the
    // levels (levels true) or the point powers, weights and moments the detection sums, suspect
    // whether a point needs the exact path. The builds must give the same bits. False, with
    // nothing written, when the machine cannot run that build.
    static bool RefreshInstantWithBuild(ERDFTBuild build, const TValue* spectrum,
                                        const double* slopeFactors, int count, float gain,
                                        float threshold, float floor, bool levels, float* out,
                                        double& weights, double& moments, bool& suspect)
    {
        if (!HasPassBuild(build))
            return false;
        SRefresh r = RefreshSettings(spectrum, slopeFactors, gain, threshold, floor);
        const bool sloped = slopeFactors != nullptr;
        if (levels)
            suspect = sloped ? RefreshInstantWith<true, true>(build, r, out, count)
                             : RefreshInstantWith<false, true>(build, r, out, count);
        else
            suspect = sloped ? RefreshInstantWith<true, false>(build, r, out, count)
                             : RefreshInstantWith<false, false>(build, r, out, count);
        weights = r.weights;
        moments = r.moments;
        return true;
    }
    // The same with the baseline build or the AVX2 one.
    static bool FillRunWithBuild(bool avx2, double* frame, const double* window, const float* x,
                                 int count)
    {
        return FillRunWithBuild(avx2 ? ERDFTBuild::AVX2 : ERDFTBuild::Baseline, frame, window, x,
                                count);
    }
    static bool SmoothFrameWithBuild(bool avx2, TValue* spectrum, const double* a, int n, int bins,
                                     double powerScale, float attack, float release)
    {
        return SmoothFrameWithBuild(avx2 ? ERDFTBuild::AVX2 : ERDFTBuild::Baseline, spectrum, a, n,
                                    bins, powerScale, attack, release);
    }

private:
    // The Hann window of the frames: the one of the current frame length, built when the length
    // changes, or (after Reserve) chosen among the windows of every power-of-two length up to
    // the reserved one, which are shared by every engine of the process (built by the first
    // Reserve to ask for them, never written after).
    class CWindows
    {
    public:
        CWindows() : m_Own(1), m_Prepared(), m_PreparedMax(0), m_Data(nullptr), m_Size(0) {}
        CWindows(const CWindows&) = delete;
        CWindows& operator=(const CWindows&) = delete;

        // Makes the window of n >= 2 samples the current one; built now unless Reserve took it
        // (the own window then releases memory when it shrinks and allowShrink is true).
        void Select(int n, bool allowShrink)
        {
            m_Size = n;
            if (IsPrepared(n))
            {
                m_Data = m_Prepared[Level(n)];
                return;
            }
            m_Own.SetSize(n, allowShrink);
            Fill(m_Own.GetData(), n);
            m_Data = m_Own.GetData();
        }

        // Takes the windows of every power-of-two length from kMinFFTSize up to maxSize.
        void Reserve(int maxSize)
        {
            for (int s = m_PreparedMax > 0 ? 2 * m_PreparedMax : kMinFFTSize;
                 s <= maxSize && s <= kMaxFFTSize; s *= 2)
            {
                const void* window =
                    CSharedTables::Get(FillShared, s, sizeof(double) * static_cast<size_t>(s));
                if (window == nullptr)
                    break;
                m_Prepared[Level(s)] = static_cast<const double*>(window);
                m_PreparedMax = s;
            }
            if (IsPrepared(m_Size))
                m_Data = m_Prepared[Level(m_Size)];
        }

        const double* GetData() const { return m_Data; }
        int GetSize() const { return m_Size; }
        // The largest length Reserve took a window of (0 for none), and that of length n when
        // Reserve took it (null otherwise).
        int GetPreparedMax() const { return m_PreparedMax; }
        const double* GetPrepared(int n) const
        {
            return IsPrepared(n) ? m_Prepared[Level(n)] : nullptr;
        }

    private:
        bool IsPrepared(int n) const
        {
            return n >= kMinFFTSize && n <= m_PreparedMax && (n & (n - 1)) == 0;
        }

        static int Level(int n)
        {
            int level = 0;
            while ((kMinFFTSize << level) < n)
                ++level;
            return level;
        }

        static void Fill(double* window, int n)
        {
            const double step = 2.0 * 3.14159265358979323846 / static_cast<double>(n - 1);
            for (int i = 0; i < n; ++i)
                window[i] = 0.5 - 0.5 * std::cos(static_cast<double>(i) * step);
        }

        static void FillShared(void* window, int n) { Fill(static_cast<double*>(window), n); }

        static constexpr int kLevels = 15; // kMinFFTSize to kMaxFFTSize
        static_assert((kMinFFTSize << (kLevels - 1)) == kMaxFFTSize, "a level for every length");

        Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Own;
        // The shared windows Reserve took (that of length kMinFFTSize << k at entry k).
        const double* m_Prepared[kLevels];
        int m_PreparedMax;
        const double* m_Data;
        int m_Size;
    };

    // Room for n elements in a vector, its size and elements kept. The room beyond the size is
    // made resident here, off the audio thread: fresh memory costs a page fault at its first
    // write (dear in a virtual machine), which would otherwise fall in the blocks after a size
    // grows into it. What the room holds is left unspecified, as SetSize leaves it.
    template <class V> static void ReserveRoom(V& vector, int n)
    {
        const int size = vector.GetSize();
        if (n <= size)
            return;
        vector.SetSize(n, false);
        MakeResident(vector.GetData() + size,
                     sizeof(*vector.GetData()) * static_cast<size_t>(n - size));
        vector.SetSize(size, false);
    }

    // Faults in the pages of [room, room + bytes) for writing: whole pages by one request to the
    // system where it takes one (far cheaper than a fault a page), the rest by writing zeros.
    static void MakeResident(void* room, size_t bytes)
    {
        char* from = static_cast<char*>(room);
#if defined(MADV_POPULATE_WRITE)
        // The smallest page there is: a start the system finds unaligned is refused, and then
        // everything is written.
        const uintptr_t page = 4096;
        const uintptr_t start = reinterpret_cast<uintptr_t>(from);
        const uintptr_t begin = (start + page - 1) & ~(page - 1);
        const uintptr_t end = (start + bytes) & ~(page - 1);
        if (end > begin + page &&
            madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE) == 0)
        {
            std::memset(from, 0, begin - start);
            std::memset(reinterpret_cast<char*>(end), 0, start + bytes - end);
            // Mapped is not yet backed everywhere: in a virtual machine whose host gives the
            // guest its memory lazily, the first write of the process to each page still costs
            // some 10 us, a fault of the host's that the guest's own fault counts never see (a
            // frame's room first met in the audio thread made those blocks ten times dearer).
            // One write a page takes it here.
            for (uintptr_t p = begin; p < end; p += page)
                *reinterpret_cast<volatile char*>(p) = 0;
            return;
        }
#endif
        std::memset(from, 0, bytes);
    }

    // Runs the windowed transform of every frame length up to maxSize once, from the first
    // frame's room into the work arrays, with the shared tables. The code of a transform is
    // mapped into the process at its first run, a page fault for each page of it not run before
    // (the transform of each length takes its own path through large vector builds): it falls
    // here, off the audio thread, rather than in the block of a length's first frame. The work
    // arrays are written by every frame before they are read, and the frame is only read: the
    // analysis is the same bits.
    void RunEveryTransform(int maxSize)
    {
        // The first analyzer keeps its room when there is none yet (as Reserve leaves it).
        const int analyzers = m_Analyzers.GetSize();
        if (analyzers < 1)
            m_Analyzers.SetSize(1, false);
        const float* frame = m_Analyzers[0].frame.GetData();
        if (frame != nullptr && m_Analyzers[0].frame.GetCapacity() >= maxSize &&
            m_Transformed.GetCapacity() >= maxSize && m_FramePowers.GetCapacity() > maxSize / 2)
        {
            for (int s = kMinFFTSize; s <= maxSize && s <= m_Window.GetPreparedMax(); s *= 2)
            {
                const int* work = nullptr;
                const double* table = nullptr;
                if (!rdftSharedTables(s, &work, &table))
                    break;
                // The shared tables are never written by a transform of their own size.
                rdftWindowedPowers(s, frame, m_Window.GetPrepared(s), m_Transformed.GetData(),
                                   m_FramePowers.GetData(), const_cast<int*>(work),
                                   const_cast<double*>(table));
            }
        }
        m_Analyzers.SetSize(analyzers, false);
    }

    // The machine's builds of the passes a frame and a curve update run (the smoothing, the
    // instant curve's pass in its four forms with the exact path after it, the peak hold and
    // the average, the search above the floor), once over a few points of the stack, for the
    // reason RunEveryTransform gives: their code is mapped here, not at the first frame or
    // refresh. Of the engine only the floor is read; nothing is written.
    void RunEveryPass() const
    {
        constexpr int kPoints = 4 * kLanes + 3; // the vector loops and their tails
        TValue spectrum[kPoints] = {};
        float powers[kPoints] = {};
        double slopeFactors[kPoints];
        float out[kPoints] = {};
        float peak[kPoints] = {};
        float average[kPoints] = {};
        for (int i = 0; i < kPoints; ++i)
            slopeFactors[i] = 1.0;
        SmoothPowers(spectrum, powers, kPoints, 1.0, 0.5f, 0.5f);
        for (int form = 0; form < 4; ++form)
        {
            const bool sloped = (form & 1) != 0;
            SRefresh r =
                RefreshSettings(spectrum, sloped ? slopeFactors : nullptr, 1.0f, 0.0f, m_Floor);
            if (form == 0)
                RefreshInstant<false, false>(r, out, kPoints);
            else if (form == 1)
                RefreshInstant<true, false>(r, out, kPoints);
            else if (form == 2)
                RefreshInstant<false, true>(r, out, kPoints);
            else
                RefreshInstant<true, true>(r, out, kPoints);
            RefreshExactly(r, out, kPoints, sloped);
        }
        RefreshHeld(out, peak, average, kPoints, 0.0f, 1.0f, 0.5f);
        int first = -1;
        int last = -1;
        FindAboveFloor(out, kPoints, m_Floor, first, last);
        FindAboveFloor(RefreshSettings(spectrum, nullptr, 1.0f, 0.0f, m_Floor), out, kPoints, first,
                       last);
    }

    // Room for count points in a table, its points kept (a table never gives memory back).
    static void ReserveTable(TTable& table, int count)
    {
        const int size = table.GetCount();
        if (count <= size)
            return;
        table.SetCount(count);
        table.SetCount(size);
    }

    static int Stagger(int k, int n, int analyzers)
    {
        return static_cast<int>(static_cast<int64_t>(k) * n / analyzers);
    }

    static double MinusLn10()
    {
        static const double value = -std::log(10.0);
        return value;
    }

    // Per-frame smoothing factor: after half the time the gap has shrunk to a tenth.
    static float Coefficient(int n, float divisor)
    {
        if (divisor == 0.0f)
            return 0.0f;
        const float c =
            static_cast<float>(std::exp(static_cast<double>(n) * MinusLn10() / divisor));
        // A negative or non-finite time would make the smoothing diverge: no smoothing then.
        return c >= 0.0f && c <= 1.0f ? c : 0.0f;
    }

    void BuildWindow(int n)
    {
        m_Window.Select(n, m_Shrink);
        // The sum of n ones: n itself.
        m_WindowNormalizer = static_cast<double>(n);
        m_PowerScale = 4.0 / (m_WindowNormalizer * m_WindowNormalizer);
    }

    // i to the slope exponent for every point, so that a curve update needs no pow. The factors
    // of a new exponent are computed for the points there are.
    void BuildSlopeFactors()
    {
        const int count = m_Instant.GetTable().GetCount();
        m_SlopeFactors.SetSize(count, m_Shrink);
        ComputeSlopeFactors(0, count);
    }

    // Factors up to point count. Once Reserve has kept the memory, factors already computed for
    // more points than the table has are kept for a table that grows back to them (they depend
    // on the exponent alone), so that Reserve computes them off the audio thread.
    void ExtendSlopeFactors(int count)
    {
        const int built = m_SlopeFactors.GetSize();
        if (m_Shrink || count > built)
        {
            m_SlopeFactors.SetSize(count, m_Shrink);
            ComputeSlopeFactors(m_Shrink ? 0 : built, count);
        }
    }

    void ComputeSlopeFactors(int from, int to)
    {
        const double exponent = m_SlopeExponent;
        // No slope (the default, which every Reserve meets first): pow(i, 0) is 1 for every i.
        if (exponent == 0.0)
        {
            for (int i = from; i < to; ++i)
                m_SlopeFactors[i] = 1.0;
            return;
        }
        for (int i = from; i < to; ++i)
            m_SlopeFactors[i] = i > 0 ? std::pow(static_cast<double>(i), exponent) : 1.0;
    }

    void ResizeTable(TTable& table, int count, float max)
    {
        table.SetCount(count);
        table.SetMin(0.0f);
        table.SetMax(max);
        float* values = table.GetValues();
        for (int i = 0; i < count; ++i)
            values[i] = m_Floor;
        table.UpdateGuards();
    }

    static void CopyTable(const TTable& from, TTable& to)
    {
        const int count = from.GetCount() < to.GetCount() ? from.GetCount() : to.GetCount();
        if (count <= 0)
            return;
        std::memcpy(to.GetValues(), from.GetValues(), sizeof(*from.GetValues()) * count);
        to.UpdateGuards();
    }

    void ClearSpectrum()
    {
        const int count = m_Spectrum.GetSize();
        for (int i = 0; i < count; ++i)
            m_Spectrum[i] = TValue(0);
    }

    void RestartFrames()
    {
        m_TableLines = m_Size > 0
                           ? LinesOf(sizeof(double) * static_cast<size_t>(m_Size)) * 2 +
                                 LinesOf(sizeof(int) * static_cast<size_t>(rdftWorkSize(m_Size)))
                           : 0;
        m_TableLinesRead = 0;
        m_ReadAheadWaits = true;
        const int analyzers = m_Analyzers.GetSize();
        for (int k = 0; k < analyzers; ++k)
        {
            const int length = m_Analyzers[k].frame.GetSize();
            const int delay = static_cast<int>(static_cast<float>(length) * m_Phase);
            m_Analyzers[k].position = -static_cast<int32_t>(Stagger(k, length, analyzers)) - delay;
        }
    }

    static constexpr size_t kLineBytes = 64;

    static size_t LinesOf(size_t bytes)
    {
        return (bytes + kLineBytes - 1) / kLineBytes;
    }

    // Reads the lines [from, to) of the line-numbered region [begin, begin + lines) of data,
    // one byte a line.
    static void ReadLines(const void* data, size_t begin, size_t lines, size_t from, size_t to)
    {
        if (data == nullptr || to <= begin || from >= begin + lines)
            return;
        const size_t first = from > begin ? from - begin : 0;
        const size_t last = to - begin < lines ? to - begin : lines;
        const volatile unsigned char* bytes = static_cast<const volatile unsigned char*>(data);
        for (size_t line = first; line < last; ++line)
            (void)bytes[line * kLineBytes];
    }

    // The share of the tables the first transform reads that a block of `samples` reads ahead:
    // the lines left in proportion to the block's part of the samples before the first frame
    // completes, all of them in the block where it does, none in the block that restarted the
    // frames otherwise (see the prose above).
    void ReadTablesAhead(int samples, int analyzers)
    {
        int64_t until = std::numeric_limits<int64_t>::max();
        for (int k = 0; k < analyzers; ++k)
        {
            const int64_t left = static_cast<int64_t>(m_Size) - m_Analyzers[k].position;
            if (left < until)
                until = left;
        }
        const bool waits = m_ReadAheadWaits;
        m_ReadAheadWaits = false;
        const size_t from = m_TableLinesRead;
        size_t to = m_TableLines;
        if (until > samples)
        {
            if (waits)
                return;
            const size_t share = static_cast<size_t>(
                (static_cast<uint64_t>(m_TableLines - from) * static_cast<uint64_t>(samples) +
                 static_cast<uint64_t>(until) - 1) /
                static_cast<uint64_t>(until));
            if (share < to - from)
                to = from + share;
        }
        const size_t tableLines = LinesOf(sizeof(double) * static_cast<size_t>(m_Size));
        ReadLines(m_Window.GetData(), 0, tableLines, from, to);
        ReadLines(m_Fft.GetTable(), tableLines, tableLines, from, to);
        ReadLines(m_Fft.GetWorkArea(), 2 * tableLines, m_TableLines - 2 * tableLines, from, to);
        m_TableLinesRead = to;
    }

    void AddSamplesSinceUpdate(int n)
    {
        if (m_SamplesSinceUpdate < std::numeric_limits<int32_t>::max() - n)
            m_SamplesSinceUpdate += n;
        else
            m_SamplesSinceUpdate = std::numeric_limits<int32_t>::max();
    }

    // count samples into a frame, from sample `from` of the stream (0 without a buffer).
    static void FillFrame(float* frame, const float* buffer, int from, std::ptrdiff_t stride,
                          int count)
    {
        if (buffer == nullptr)
        {
            std::memset(frame, 0, sizeof(*frame) * static_cast<size_t>(count));
        }
        else if (stride == 1)
        {
            std::memcpy(frame, buffer + from, sizeof(*frame) * static_cast<size_t>(count));
        }
        else
        {
            const float* x = buffer + static_cast<std::ptrdiff_t>(from) * stride;
            for (int i = 0; i < count; ++i)
                frame[i] = x[static_cast<std::ptrdiff_t>(i) * stride];
        }
    }

    // One completed frame: transform it, windowed, and fold its power into the smoothed
    // spectrum. The products of the samples and the window are those a pass filling the frame
    // with them would make (FillRunWithBuild), and the bins' powers those the smoothing of the
    // packed spectrum takes (SmoothFrameWithBuild), so the bits are the same; the transform's
    // last pass hands the powers over, which spares writing the spectrum and reading it again.
    void Analyze(const float* frame)
    {
        m_CurvesDirty = true;
        m_ValuesDirty = true;
        float* powers = m_FramePowers.GetData();
        m_Fft.ForwardWindowedPowers(frame, m_Window.GetData(), m_Transformed.GetData(), powers);
        int bins = m_Size / 2 + 1;
        if (m_Spectrum.GetSize() < bins)
            bins = m_Spectrum.GetSize();
        SmoothPowers(m_Spectrum.GetData(), powers, bins, m_PowerScale, m_Attack, m_Release);
    }

    // The smoothing of one transformed frame of n samples (packed as rdft leaves it) into the
    // first `bins` smoothed powers (at most n / 2 + 1).
    typedef void (*CSmoothPairs)(TValue* spectrum, const double* pairs, int count,
                                 double powerScale, float attack, float release);
    static void SmoothFrame(TValue* spectrum, const double* a, int n, int bins, double powerScale,
                            float attack, float release, CSmoothPairs pairsPass)
    {
        const int half = n / 2;
        // Bins 0 and N/2 are packed in a[0] and a[1]; the rest is (re, im) pairs, taken in a
        // pass of their own that the compiler turns into vector code.
        if (bins > 0)
            spectrum[0] =
                Smooth(spectrum[0], static_cast<float>(a[0] * a[0]), powerScale, attack, release);
        const int inner = bins < half ? bins : half;
        if (inner > 1)
            pairsPass(spectrum + 1, a + 2, inner - 1, powerScale, attack, release);
        if (bins > half && half > 0)
            spectrum[half] = Smooth(spectrum[half], static_cast<float>(a[1] * a[1]), powerScale,
                                    attack, release);
    }

    // The frame's samples and its bins are where the time per sample goes: the loops are built
    // for the baseline instruction set and, on x86, for AVX2, and the smoothings for AVX-512F
    // with VL too (no FMA: the tree is built without contraction, so every lane does the
    // operations the scalar code does, rounded the same way, and all builds give the same bits).
    // The fastest build the machine runs is chosen at set-up, as the curve update's passes are;
    // AVX-512 halves the smoothing's time (its comparisons and selections go to mask registers).
    ZEPHAL_ANALYZER_INLINE static void FillRunKernel(double* __restrict frame,
                                                     const double* __restrict window,
                                                     const float* __restrict x, int count)
    {
        for (int i = 0; i < count; ++i)
            frame[i] = static_cast<double>(x[i]) * window[i];
    }
    // A bin's new squared magnitude, from its (re, im) pair or from its power (as the windowed
    // transform hands it: the same rounding to float).
    ZEPHAL_ANALYZER_INLINE static float BinSquares(const double* pairs, int i)
    {
        const double re = pairs[2 * i];
        const double im = pairs[2 * i + 1];
        return static_cast<float>(re * re + im * im);
    }
    ZEPHAL_ANALYZER_INLINE static float BinSquares(const float* powers, int i)
    {
        return powers[i];
    }
    // count bins from their (re, im) pairs (In = double) or their powers (In = float).
    template <class In>
    ZEPHAL_ANALYZER_INLINE static void
    SmoothBinsKernel(TValue* __restrict spectrum, const In* __restrict bins, int count,
                     double powerScale, float attack, float release)
    {
        for (int i = 0; i < count; ++i)
            spectrum[i] = Smooth(spectrum[i], BinSquares(bins, i), powerScale, attack, release);
    }
    typedef void (*CFillRun)(double* frame, const double* window, const float* x, int count);
    static void FillRunDefault(double* frame, const double* window, const float* x, int count)
    {
        FillRunKernel(frame, window, x, count);
    }
    typedef void (*CSmoothPowers)(TValue* spectrum, const float* powers, int count,
                                  double powerScale, float attack, float release);
    template <class In>
    static void SmoothBinsDefault(TValue* spectrum, const In* bins, int count, double powerScale,
                                  float attack, float release)
    {
        SmoothBinsKernel(spectrum, bins, count, powerScale, attack, release);
    }
#if ZEPHAL_ANALYZER_AVX2
    __attribute__((target("avx2"))) static void FillRunAVX2(double* frame, const double* window,
                                                            const float* x, int count)
    {
        FillRunKernel(frame, window, x, count);
    }
    template <class In>
    __attribute__((target("avx2"))) static void SmoothBinsAVX2(TValue* spectrum, const In* bins,
                                                               int count, double powerScale,
                                                               float attack, float release)
    {
        SmoothBinsKernel(spectrum, bins, count, powerScale, attack, release);
    }
    template <class In>
    __attribute__((target("avx512f,avx512vl"))) static void
    SmoothBinsAVX512(TValue* spectrum, const In* bins, int count, double powerScale, float attack,
                     float release)
    {
        SmoothBinsKernel(spectrum, bins, count, powerScale, attack, release);
    }
#endif

    // Whether the machine runs a build of the two passes (the baseline always).
    static bool HasPassBuild(ERDFTBuild build)
    {
        switch (build)
        {
        case ERDFTBuild::Baseline:
            return true;
#if ZEPHAL_ANALYZER_AVX2
        case ERDFTBuild::AVX2:
            return HasAVX2();
        case ERDFTBuild::AVX512:
            return HasAVX512();
#else
        default:
            break;
#endif
        }
        return false;
    }

    // The passes of a build; all null when the machine cannot run it.
    struct SPassBuild
    {
        CFillRun fill;
        CSmoothPairs smooth;
        CSmoothPowers smoothPowers;
    };
    static SPassBuild PassesOf(ERDFTBuild build)
    {
        if (!HasPassBuild(build))
            return SPassBuild{nullptr, nullptr, nullptr};
#if ZEPHAL_ANALYZER_AVX2
        // The fill has no AVX-512 build: it is bound by memory, and vectors of eight doubles
        // (a cache line each, split across two where the stream's samples are not aligned to
        // it) made it slower in the plug-in, not faster.
        if (build == ERDFTBuild::AVX512)
            return SPassBuild{FillRunAVX2, SmoothBinsAVX512<double>, SmoothBinsAVX512<float>};
        if (build == ERDFTBuild::AVX2)
            return SPassBuild{FillRunAVX2, SmoothBinsAVX2<double>, SmoothBinsAVX2<float>};
#endif
        return SPassBuild{FillRunDefault, SmoothBinsDefault<double>, SmoothBinsDefault<float>};
    }

    // count bins from their powers into the smoothed powers.
    static void SmoothPowers(TValue* spectrum, const float* powers, int count, double powerScale,
                             float attack, float release)
    {
#if ZEPHAL_ANALYZER_AVX2
        if (HasAVX512())
        {
            SmoothBinsAVX512(spectrum, powers, count, powerScale, attack, release);
            return;
        }
        if (HasAVX2())
        {
            SmoothBinsAVX2(spectrum, powers, count, powerScale, attack, release);
            return;
        }
#endif
        SmoothBinsDefault(spectrum, powers, count, powerScale, attack, release);
    }

    // A bin's smoothed power from its last value s and the squared magnitude of a new frame.
    ZEPHAL_ANALYZER_INLINE static TValue Smooth(TValue s, float squares, double powerScale,
                                                float attack, float release)
    {
        const TValue power = static_cast<TValue>(static_cast<double>(squares) * powerScale);
        const float c = power < s ? release : attack;
        const TValue smoothed = static_cast<TValue>((s - power) * c + power);
        // Subnormals cost time and mean nothing here; a value that is not finite (from a NaN
        // or infinite input sample) would never leave the bin again. (Both tests on every
        // point, with no branch between them, so that the loop stays vector code.)
        const TValue magnitude = std::fabs(smoothed);
        const int kept = static_cast<int>(magnitude >= std::numeric_limits<TValue>::min()) &
                         static_cast<int>(magnitude <= std::numeric_limits<TValue>::max());
        return kept != 0 ? smoothed : TValue(0);
    }

    // Points per step of the refresh loops: the compiler turns the steps into vector code, and
    // sums over a step are kept per lane (floating-point sums are never reordered for us).
    static constexpr int kLanes = 8;

    // What one curve update reads, and the sums of the powers behind the instant curve it
    // makes for the frequency detection.
    struct SRefresh
    {
        const TValue* spectrum;
        const double* slopeFactors;
        float gain;
        float threshold;
        float floor;
        float nearFloor;
        float floorPower;
        double weights;
        double moments;
    };

    // What a curve update reads, from the engine's settings.
    static SRefresh RefreshSettings(const TValue* spectrum, const double* slopeFactors, float gain,
                                    float threshold, float floor)
    {
        // A fast level this close to the floor, or of a power the fast path does not take, is
        // computed again the exact way.
        const float nearFloor = floor + (1e-3f + std::fabs(floor) * 1e-5f);
        return SRefresh{spectrum,
                        slopeFactors,
                        gain,
                        threshold,
                        floor,
                        nearFloor,
                        dBToPower(2.0f * floor, LevelTables()),
                        0.0,
                        0.0};
    }

    // The loudest smoothed power, at least 1e-12 (the powers are finite and not negative, so the
    // order of the comparisons does not matter).
    static TValue Loudest(const TValue* spectrum, int count)
    {
        TValue best[kLanes];
        for (int j = 0; j < kLanes; ++j)
            best[j] = TValue(1e-12f);
        int i = 0;
        for (; i + kLanes <= count; i += kLanes)
            for (int j = 0; j < kLanes; ++j)
                best[j] = spectrum[i + j] > best[j] ? spectrum[i + j] : best[j];
        for (; i < count; ++i)
            best[0] = spectrum[i] > best[0] ? spectrum[i] : best[0];
        TValue loudest = best[0];
        for (int j = 1; j < kLanes; ++j)
            if (best[j] > loudest)
                loudest = best[j];
        return loudest;
    }

    // Point i's power after the offset gain and the slope (the slope factor of point 0 is 1).
    template <bool kSloped> ZEPHAL_ANALYZER_INLINE static float PointPower(const SRefresh& r, int i)
    {
        float p = static_cast<float>(r.spectrum[i]) * r.gain;
        if (kSloped)
            p = static_cast<float>(static_cast<double>(p) * r.slopeFactors[i]);
        return p;
    }

    // 10 log10 of a positive normal float from its bits, in float arithmetic with no table:
    // x = 2^e m, m in [sqrt(1/2), sqrt(2)), ln m from the usual rational series in
    // s = (m - 1) / (m + 1); e times 10 log10 2 is split so that its large part is exact. Within
    // a float rounding of PowerTodB / 2 (one unit in the last place at most). Any other input
    // gives an unspecified number.
    ZEPHAL_ANALYZER_INLINE static float FastLevel(uint32_t bits)
    {
        const int32_t e = static_cast<int32_t>(bits - 0x3F3504F3u) >> 23;
        const uint32_t mantissaBits = bits - (static_cast<uint32_t>(e) << 23);
        float m;
        std::memcpy(&m, &mantissaBits, sizeof(m));
        float level;
        LevelOf(m - 1.0f, static_cast<float>(e), level);
        return level;
    }

    // FastLevel's arithmetic from f = m - 1 and the exponent, for a float or a vector of them
    // (lane by lane the same operations, so the same bits). By reference: a vector passed by
    // value would take a different calling convention in the two builds.
    template <class F>
    ZEPHAL_ANALYZER_INLINE static void LevelOf(const F& f, const F& exponent, F& level)
    {
        const F s = f / (2.0f + f);
        const F z = s * s;
        const F w = z * z;
        const F odd = w * (0.40000972152f + w * 0.24279078841f);
        const F even = z * (0.66666662693f + w * 0.28498786688f);
        const F halfSquare = 0.5f * f * f;
        const F ln = f - (halfSquare - s * (halfSquare + (even + odd)));
        level = exponent * 3.01025390625f +
                (exponent * 4.60503898120912e-05f + ln * 4.3429448190325175f);
    }

    // c ? a : b on the bits, so that both sides are computed for every point and the loop has
    // no branch (a division the compiler moved into a branch would keep it scalar).
    ZEPHAL_ANALYZER_INLINE static float Select(bool c, float a, float b)
    {
        uint32_t aBits;
        uint32_t bBits;
        std::memcpy(&aBits, &a, sizeof(aBits));
        std::memcpy(&bBits, &b, sizeof(bBits));
        const uint32_t mask = 0u - (c ? 1u : 0u);
        const uint32_t bits = (aBits & mask) | (bBits & ~mask);
        float v;
        std::memcpy(&v, &bits, sizeof(v));
        return v;
    }

    // One point of the instant curve: its level (the floor below the threshold), its power
    // added to the detection sums (the floor's power below the threshold), and a mark when the
    // fast level needs the exact path (a power that is not a positive normal float, or a
    // level so close to the floor that a rounding could move it across). Without kLevels the
    // point's power is written instead of its level, and nothing is marked.
    template <bool kSloped, bool kLevels>
    ZEPHAL_ANALYZER_INLINE static void RefreshPoint(const SRefresh& r, float* __restrict out, int i,
                                                    double& weights, double& moments,
                                                    uint32_t& suspect)
    {
        const float p = PointPower<kSloped>(r, i);
        uint32_t bits;
        std::memcpy(&bits, &p, sizeof(bits));
        const bool above = p >= r.threshold;
        if (kLevels)
        {
            const float v = Select(above, FastLevel(bits), r.floor);
            const uint32_t special = (bits >> 23) - 1u >= 254u ? 1u : 0u;
            const uint32_t close = v <= r.nearFloor ? 1u : 0u;
            suspect |= (above ? 1u : 0u) & (special | close);
            out[i] = v;
        }
        else
        {
            out[i] = p;
        }
        const float power = Select(above, p, r.floorPower);
        weights += power;
        moments += static_cast<double>(i) * power;
    }

    // Eight points as one vector of floats (two of doubles for the sums), for powers held as
    // floats: lane j does what RefreshPoint does for point i + j, operation for operation, so
    // the levels, the marks and the per-lane sums are the same bits; written out because the
    // compiler does not turn the point-by-point steps into vector code well. Returns the
    // points done (count rounded down to a multiple of eight). Without kLevels the powers are
    // written instead of the levels, and nothing is marked.
    typedef float CFloats8 __attribute__((vector_size(32)));
    typedef float CFloats4 __attribute__((vector_size(16)));
    typedef int32_t CInts8 __attribute__((vector_size(32)));
    typedef uint32_t CBits8 __attribute__((vector_size(32)));
    typedef double CDoubles4 __attribute__((vector_size(32)));
    typedef double CDoubles8 __attribute__((vector_size(64)));

    // The per-lane detection sums of the eight lanes: in two vectors of four doubles, or in one of
    // eight (the AVX-512 build); lane by lane the same additions, so the same bits.
    struct SLaneSums4
    {
        CDoubles4 weightsLow = {0.0, 0.0, 0.0, 0.0};
        CDoubles4 weightsHigh = {0.0, 0.0, 0.0, 0.0};
        CDoubles4 momentsLow = {0.0, 0.0, 0.0, 0.0};
        CDoubles4 momentsHigh = {0.0, 0.0, 0.0, 0.0};
        CDoubles4 indexLow = {0.0, 1.0, 2.0, 3.0};
        CDoubles4 indexHigh = {4.0, 5.0, 6.0, 7.0};

        ZEPHAL_ANALYZER_INLINE void Add(const CFloats8& power)
        {
            CFloats4 powerLow;
            CFloats4 powerHigh;
            std::memcpy(&powerLow, &power, sizeof(powerLow));
            std::memcpy(&powerHigh, reinterpret_cast<const char*>(&power) + sizeof(powerLow),
                        sizeof(powerHigh));
            const CDoubles4 low = __builtin_convertvector(powerLow, CDoubles4);
            const CDoubles4 high = __builtin_convertvector(powerHigh, CDoubles4);
            weightsLow += low;
            weightsHigh += high;
            momentsLow += indexLow * low;
            momentsHigh += indexHigh * high;
            indexLow += 8.0;
            indexHigh += 8.0;
        }
        ZEPHAL_ANALYZER_INLINE void Store(double* weights, double* moments) const
        {
            for (int j = 0; j < 4; ++j)
            {
                weights[j] = weightsLow[j];
                weights[j + 4] = weightsHigh[j];
                moments[j] = momentsLow[j];
                moments[j + 4] = momentsHigh[j];
            }
        }
    };
    struct SLaneSums8
    {
        CDoubles8 weights = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        CDoubles8 moments = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
        CDoubles8 index = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0};

        ZEPHAL_ANALYZER_INLINE void Add(const CFloats8& p)
        {
            // Widened lane by lane, which the compiler makes one instruction.
            const CDoubles8 all = {p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]};
            weights += all;
            moments += index * all;
            index += 8.0;
        }
        ZEPHAL_ANALYZER_INLINE void Store(double* weightsOut, double* momentsOut) const
        {
            for (int j = 0; j < 8; ++j)
            {
                weightsOut[j] = weights[j];
                momentsOut[j] = moments[j];
            }
        }
    };

    template <bool kSloped, bool kLevels, bool kWide>
    ZEPHAL_ANALYZER_INLINE static int RefreshEights(const SRefresh& r, float* __restrict out,
                                                    int count, double* weights, double* moments,
                                                    uint32_t* suspect)
    {
        const float* spectrum = reinterpret_cast<const float*>(r.spectrum);
        typename std::conditional<kWide, SLaneSums8, SLaneSums4>::type sums;
        CInts8 marks = {0, 0, 0, 0, 0, 0, 0, 0};
        const CBits8 floorBits = CBits8{} + Bits(r.floor);
        const CBits8 floorPowerBits = CBits8{} + Bits(r.floorPower);
        int i = 0;
        for (; i + 8 <= count; i += 8)
        {
            CFloats8 p;
            std::memcpy(&p, spectrum + i, sizeof(p));
            p = p * r.gain;
            if (kSloped)
            {
                CFloats4 low;
                CFloats4 high;
                std::memcpy(&low, &p, sizeof(low));
                std::memcpy(&high, reinterpret_cast<const char*>(&p) + sizeof(low), sizeof(high));
                CDoubles4 slopeLow;
                CDoubles4 slopeHigh;
                std::memcpy(&slopeLow, r.slopeFactors + i, sizeof(slopeLow));
                std::memcpy(&slopeHigh, r.slopeFactors + i + 4, sizeof(slopeHigh));
                low = __builtin_convertvector(__builtin_convertvector(low, CDoubles4) * slopeLow,
                                              CFloats4);
                high = __builtin_convertvector(__builtin_convertvector(high, CDoubles4) * slopeHigh,
                                               CFloats4);
                std::memcpy(&p, &low, sizeof(low));
                std::memcpy(reinterpret_cast<char*>(&p) + sizeof(low), &high, sizeof(high));
            }
            CBits8 bits;
            std::memcpy(&bits, &p, sizeof(bits));
            const CInts8 above = p >= r.threshold;
            const CBits8 aboveBits = reinterpret_cast<CBits8>(above);
            if (kLevels)
            {
                // FastLevel, lane by lane.
                const CInts8 e = reinterpret_cast<CInts8>(bits - 0x3F3504F3u) >> 23;
                const CBits8 mantissaBits = bits - (reinterpret_cast<CBits8>(e) << 23);
                CFloats8 m;
                std::memcpy(&m, &mantissaBits, sizeof(m));
                const CFloats8 f = m - 1.0f;
                const CFloats8 exponent = __builtin_convertvector(e, CFloats8);
                CFloats8 level;
                LevelOf(f, exponent, level);
                // RefreshPoint's selections and marks.
                CBits8 levelBits;
                std::memcpy(&levelBits, &level, sizeof(levelBits));
                const CBits8 vBits = (levelBits & aboveBits) | (floorBits & ~aboveBits);
                CFloats8 v;
                std::memcpy(&v, &vBits, sizeof(v));
                const CInts8 special = (bits >> 23) - 1u >= 254u;
                const CInts8 close = v <= r.nearFloor;
                marks |= above & (special | close);
                std::memcpy(out + i, &v, sizeof(v));
            }
            else
            {
                std::memcpy(out + i, &p, sizeof(p));
            }
            const CBits8 powerBits = (bits & aboveBits) | (floorPowerBits & ~aboveBits);
            CFloats8 power;
            std::memcpy(&power, &powerBits, sizeof(power));
            sums.Add(power);
        }
        sums.Store(weights, moments);
        for (int j = 0; j < 8; ++j)
            suspect[j] = marks[j] != 0 ? 1u : 0u;
        return i;
    }

    ZEPHAL_ANALYZER_INLINE static uint32_t Bits(float x)
    {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof(bits));
        return bits;
    }

    // The instant curve in one pass (the point powers without kLevels); true when a point
    // needs the exact path.
    template <bool kSloped, bool kLevels, bool kWide = false>
    ZEPHAL_ANALYZER_INLINE static bool RefreshInstantKernel(SRefresh& r, float* __restrict out,
                                                            int count)
    {
        // The settings copied where the stores to out cannot reach them (out holds floats, as
        // the settings do), so that they stay in registers through the pass.
        const SRefresh settings = r;
        double weights[kLanes] = {};
        double moments[kLanes] = {};
        uint32_t suspect[kLanes] = {};
        int i = 0;
        if (std::is_same<TValue, float>::value)
            i = RefreshEights<kSloped, kLevels, kWide>(settings, out, count, weights, moments,
                                                       suspect);
        for (; i + kLanes <= count; i += kLanes)
            for (int j = 0; j < kLanes; ++j)
                RefreshPoint<kSloped, kLevels>(settings, out, i + j, weights[j], moments[j],
                                               suspect[j]);
        for (; i < count; ++i)
            RefreshPoint<kSloped, kLevels>(settings, out, i, weights[0], moments[0], suspect[0]);
        uint32_t any = 0;
        r.weights = 0.0;
        r.moments = 0.0;
        for (int j = 0; j < kLanes; ++j)
        {
            r.weights += weights[j];
            r.moments += moments[j];
            any |= suspect[j];
        }
        return any != 0;
    }

    // The points RefreshPoint marked, through the exact conversion (rare: a level within a
    // thousandth of a dB of the floor, or a power of 0, a subnormal or an infinity).
    static void RefreshExactly(const SRefresh& r, float* out, int count, bool sloped)
    {
        const CLevelTables& tables = LevelTables();
        for (int i = 0; i < count; ++i)
        {
            const float p = sloped ? PointPower<true>(r, i) : PointPower<false>(r, i);
            if (!(p >= r.threshold))
                continue;
            uint32_t bits;
            std::memcpy(&bits, &p, sizeof(bits));
            if ((bits >> 23) - 1u >= 254u || out[i] <= r.nearFloor)
                out[i] = PowerTodB(p, tables) * 0.5f;
        }
    }

    // The peak hold and the average from the new instant curve.
    ZEPHAL_ANALYZER_INLINE static void RefreshHeldKernel(const float* __restrict instant,
                                                         float* __restrict peak,
                                                         float* __restrict average, int count,
                                                         float fall, float weight, float scale)
    {
        for (int i = 0; i < count; ++i)
        {
            const float v = instant[i];
            const float held = peak[i] - fall;
            peak[i] = v > held || held != held ? v : held;
            average[i] = (weight * average[i] + v) * scale;
        }
    }

    // The two passes are built for the baseline instruction set and, on x86, for AVX2 too
    // (no FMA: every lane does the same separately rounded operations, and the per-lane sums
    // are the same whatever the vector width, so both builds give the same bits); the build
    // for the machine is chosen on first use.
    template <bool kSloped, bool kLevels>
    static bool RefreshInstantDefault(SRefresh& r, float* out, int count)
    {
        return RefreshInstantKernel<kSloped, kLevels>(r, out, count);
    }
    static void RefreshHeldDefault(const float* instant, float* peak, float* average, int count,
                                   float fall, float weight, float scale)
    {
        RefreshHeldKernel(instant, peak, average, count, fall, weight, scale);
    }
#if ZEPHAL_ANALYZER_AVX2
    template <bool kSloped, bool kLevels>
    __attribute__((target("avx2"))) static bool RefreshInstantAVX2(SRefresh& r, float* out,
                                                                   int count)
    {
        return RefreshInstantKernel<kSloped, kLevels>(r, out, count);
    }
    // The AVX-512 build keeps the eight lanes' sums in one vector.
    template <bool kSloped, bool kLevels>
    __attribute__((target("avx512f,avx512vl"))) static bool
    RefreshInstantAVX512(SRefresh& r, float* out, int count)
    {
        return RefreshInstantKernel<kSloped, kLevels, true>(r, out, count);
    }
    __attribute__((target("avx2"))) static void RefreshHeldAVX2(const float* instant, float* peak,
                                                                float* average, int count,
                                                                float fall, float weight,
                                                                float scale)
    {
        RefreshHeldKernel(instant, peak, average, count, fall, weight, scale);
    }
    static bool HasAVX2()
    {
        static const bool has = []
        {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx2") != 0;
        }();
        return has;
    }
    static bool HasAVX512()
    {
        static const bool has = []
        {
            __builtin_cpu_init();
            return __builtin_cpu_supports("avx512f") != 0 &&
                   __builtin_cpu_supports("avx512vl") != 0;
        }();
        return has;
    }
    static void ChooseBuild()
    {
        HasAVX2();
        HasAVX512();
    }
#else
    static void ChooseBuild() {}
#endif

    template <bool kSloped, bool kLevels>
    static bool RefreshInstant(SRefresh& r, float* out, int count)
    {
        return RefreshInstantWith<kSloped, kLevels>(MachinePassBuild(), r, out, count);
    }

    // The fastest build of the passes the machine runs.
    static ERDFTBuild MachinePassBuild()
    {
#if ZEPHAL_ANALYZER_AVX2
        if (HasAVX512())
            return ERDFTBuild::AVX512;
        if (HasAVX2())
            return ERDFTBuild::AVX2;
#endif
        return ERDFTBuild::Baseline;
    }

    // The instant curve's pass with a build the machine runs.
    template <bool kSloped, bool kLevels>
    static bool RefreshInstantWith(ERDFTBuild build, SRefresh& r, float* out, int count)
    {
#if ZEPHAL_ANALYZER_AVX2
        if (build == ERDFTBuild::AVX512)
            return RefreshInstantAVX512<kSloped, kLevels>(r, out, count);
        if (build == ERDFTBuild::AVX2)
            return RefreshInstantAVX2<kSloped, kLevels>(r, out, count);
#endif
        return RefreshInstantDefault<kSloped, kLevels>(r, out, count);
    }

    static void RefreshHeld(const float* instant, float* peak, float* average, int count,
                            float fall, float weight, float scale)
    {
#if ZEPHAL_ANALYZER_AVX2
        if (HasAVX2())
        {
            RefreshHeldAVX2(instant, peak, average, count, fall, weight, scale);
            return;
        }
#endif
        RefreshHeldDefault(instant, peak, average, count, fall, weight, scale);
    }

    // The first and the last point above the floor (-1 for none), a step at a time from
    // either end.
    static void FindAboveFloor(const float* values, int count, float floor, int& first, int& last)
    {
        first = -1;
        last = -1;
        int i = 0;
        for (; i + kLanes <= count && first < 0; i += kLanes)
        {
            uint32_t any = 0;
            for (int j = 0; j < kLanes; ++j)
                any |= values[i + j] > floor ? 1u : 0u;
            if (any != 0)
                for (int j = kLanes - 1; j >= 0; --j)
                    if (values[i + j] > floor)
                        first = i + j;
        }
        for (; i < count && first < 0; ++i)
            if (values[i] > floor)
                first = i;
        if (first < 0)
            return;
        int end = count;
        for (; end - kLanes >= first && last < 0; end -= kLanes)
        {
            uint32_t any = 0;
            for (int j = 0; j < kLanes; ++j)
                any |= values[end - kLanes + j] > floor ? 1u : 0u;
            if (any != 0)
                for (int j = 0; j < kLanes; ++j)
                    if (values[end - kLanes + j] > floor)
                        last = end - kLanes + j;
        }
        for (; end > first && last < 0; --end)
            if (values[end - 1] > floor)
                last = end - 1;
        if (last < 0)
            last = first;
    }

    struct CLevelTables
    {
        CLevelTables()
        {
            for (int i = 0; i < 256; ++i)
            {
                const double c = 1.0 + i / 256.0;
                inverse[i] = 1.0 / c;
                logarithm[i] = std::log(c);
                power[i] = std::exp2(i / 256.0);
            }
        }
        double inverse[256];
        double logarithm[256];
        double power[256];
    };

    // Built on first use (Setup makes that first use).
    static const CLevelTables& LevelTables()
    {
        static const CLevelTables tables;
        return tables;
    }

    // 20 log10(x) rounded to float, as FunctionsLibrary::TodB gives it, from a table of the
    // logarithms of 256 mantissa steps and a short series instead of a call to log10.
    static float PowerTodB(float x, const CLevelTables& tables)
    {
        uint32_t bits;
        std::memcpy(&bits, &x, sizeof(bits));
        const uint32_t exponentBits = bits >> 23;
        // Zero, subnormal, negative, infinite and NaN: the library call.
        if (exponentBits == 0 || exponentBits >= 255)
            return Math::FunctionsLibrary::TodB(x);
        const int index = static_cast<int>((bits >> 15) & 255);
        const int e = static_cast<int>(exponentBits) - 127;
        // x = 2^e (c + d), c = 1 + index / 256, d exact; ln x = e ln 2 + ln c + ln(1 + r),
        // 0 <= r < 2^-8, where the series to r^6 is exact to double rounding.
        const double r = static_cast<double>(bits & 0x7FFF) * 0x1p-23 * tables.inverse[index];
        const double r2 = r * r;
        const double series = (r + r2 * (-1.0 / 2 + r * (1.0 / 3))) +
                              (r2 * r2) * ((-1.0 / 4 + r * (1.0 / 5)) + r2 * (-1.0 / 6));
        const double ln = (e * kLn2High + tables.logarithm[index]) + (series + e * kLn2Low);
        return static_cast<float>(ln * (20.0 / 2.30258509299404568402));
    }

    // FunctionsLibrary::FromdB (10 to the x / 20, rounded to float) from a table of 256
    // fractional powers of two and a short series instead of a call to powf. Computed in
    // double, so results below the normal floats and above them (0, subnormals, infinity)
    // come out of the final rounding as from powf; NaN stays NaN.
    static float dBToPower(float x, const CLevelTables& tables)
    {
        const float exponent = x * 0.05f;
        // Far enough out that the float result is 0 or infinity, and inside the range of the
        // scale built below.
        float y = exponent;
        if (y < -300.0f)
            y = -300.0f;
        if (y > 300.0f)
            y = 300.0f;
        // 10^y = 2^(y log2 10); y times the high part is exact (y has 24 bits, the high part
        // 22).
        const double high = static_cast<double>(y) * kLog2Of10High;
        const double low = static_cast<double>(y) * kLog2Of10Low;
        // Rounded to the nearest 1/256 by the usual add and subtract of 1.5 * 2^52; then
        // 2^f = e^(f ln 2), |f ln 2| < 0.0014, where the series to the 4th power is exact to
        // double rounding.
        const double scaled = (high * 256.0 + 0x1.8p52) - 0x1.8p52;
        const int k = static_cast<int>(scaled);
        const double f = ((high - scaled * (1.0 / 256.0)) + low) * 0.69314718055994530942;
        const double f2 = f * f;
        const double series = (1.0 + f) + f2 * ((1.0 / 2 + f * (1.0 / 6)) + f2 * (1.0 / 24));
        // 2^floor(k / 256) built from its bits (a normal double for |y| <= 300).
        const uint64_t scaleBits = static_cast<uint64_t>((k >> 8) + 1023) << 52;
        double scale;
        std::memcpy(&scale, &scaleBits, sizeof(scale));
        const float power = static_cast<float>(tables.power[k & 255] * series * scale);
        return exponent == exponent ? power : exponent;
    }

    // The level of the instant curve at a point of power p, as the curve update writes it (the
    // fast level and, where it marks the point, the exact one; the floor below the threshold).
    static float InstantLevel(const SRefresh& r, float p, const CLevelTables& tables)
    {
        if (!(p >= r.threshold))
            return r.floor;
        const uint32_t bits = Bits(p);
        const float v = FastLevel(bits);
        if ((bits >> 23) - 1u >= 254u || v <= r.nearFloor)
            return PowerTodB(p, tables) * 0.5f;
        return v;
    }

    // The first and the last point above the floor (-1 for none) from the point powers: the
    // level is computed only at the points met from either end until one is above (a point
    // below the threshold is at the floor without it).
    static void FindAboveFloor(const SRefresh& r, const float* powers, int count, int& first,
                               int& last)
    {
        const CLevelTables& tables = LevelTables();
        first = -1;
        last = -1;
        for (int i = 0; i < count && first < 0; ++i)
            if (powers[i] >= r.threshold && InstantLevel(r, powers[i], tables) > r.floor)
                first = i;
        if (first < 0)
            return;
        for (int i = count - 1; i > first && last < 0; --i)
            if (powers[i] >= r.threshold && InstantLevel(r, powers[i], tables) > r.floor)
                last = i;
        if (last < 0)
            last = first;
    }

    // The instant table as the last curve update would have written it, when that update left
    // it behind (the curves were not wanted): its levels from the powers it kept.
    void CatchUpInstant()
    {
        if (!m_InstantBehind)
            return;
        m_InstantBehind = false;
        TTable& instant = m_Instant.GetTable();
        const int count =
            instant.GetCount() < m_Powers.GetSize() ? instant.GetCount() : m_Powers.GetSize();
        float* values = instant.GetValues();
        const CLevelTables& tables = LevelTables();
        for (int i = 0; i < count; ++i)
            values[i] = InstantLevel(m_Behind, m_Powers[i], tables);
        instant.UpdateGuards();
    }

    // The peak hold and the average start again from the instant curve (counting as one
    // update), after updates that left them behind.
    void RestartHeld()
    {
        CopyTable(m_Instant.GetTable(), m_Peak.GetTable());
        CopyTable(m_Instant.GetTable(), m_Average.GetTable());
        m_AverageCount = 1;
        m_HeldBehind = false;
    }

    // ln 2 and log2 10 split so that a small integer or a float times the high part is exact.
    static constexpr double kLn2High = 0x1.62e42fefa3800p-1;
    static constexpr double kLn2Low = 0x1.ef35793c76730p-45;
    static constexpr double kLog2Of10High = 0x1.a934f0p+1;
    static constexpr double kLog2Of10Low = 0x1.2f346e2bf924bp-24;

    bool m_Shrink;
    float m_Phase;
    Core::TDynamicVector<TValue, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Spectrum;
    CSpectrumFunction m_Instant;
    CSpectrumFunction m_Peak;
    CSpectrumFunction m_Average;
    int32_t m_AverageCount;
    float m_Attack;
    float m_Release;
    float m_ReleaseSamples;
    int32_t m_Size;
    float m_Floor;
    float m_AbsoluteThreshold;
    float m_RelativeThreshold;
    float m_PeakFall;
    float m_SlopeExponent;
    float m_OffsetGain;
    bool m_AbsoluteThresholdOn;
    bool m_RelativeThresholdOn;
    bool m_CurvesDirty;
    bool m_ValuesDirty;
    // The detected frequencies are those of the instant table as it is (no curve update, size
    // change, SetDirty or writable access to the instant curve since they were found).
    bool m_FrequenciesCurrent;
    // The detection sums of the instant table as the last curve update wrote it (its powers,
    // their moments about point 0, the first and last point above the floor); valid until the
    // table changes otherwise.
    bool m_PassValid;
    double m_PassWeights;
    double m_PassMoments;
    int m_PassFirst;
    int m_PassLast;
    // Whether anyone shows the curves; whether the instant table lags the last curve update
    // (which kept its point powers in m_Powers, under the settings in m_Behind); whether the
    // peak hold and the average missed updates (they restart when the curves are wanted).
    bool m_CurvesWanted;
    bool m_InstantBehind;
    bool m_HeldBehind;
    SRefresh m_Behind;
    Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Powers;
    int32_t m_SamplesSinceUpdate;
    // The lines of the current frame length's window and FFT tables (the window, the transform's
    // table, its work area), and how many of them the blocks since the frames started or
    // restarted have read ahead; whether no block has come since they restarted (the block that
    // restarts them with a new length comes next).
    size_t m_TableLines;
    size_t m_TableLinesRead;
    bool m_ReadAheadWaits;
    Core::TDynamicVector<CFFTLocalData, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>
        m_Analyzers;
    TFFT<double> m_Fft;
    // The work array of the transform of the last completed frame and the powers of its bins
    // (one frame's room, shared by the analyzers).
    Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_Transformed;
    Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_FramePowers;
    CWindows m_Window;
    double m_WindowNormalizer;
    // Precomputed: i to the slope exponent, and 4 / N^2 of the window normaliser.
    Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_SlopeFactors;
    double m_PowerScale;
    // Detected frequencies, in Hz.
    float m_CenterFrequency;
    float m_MinFrequency;
    float m_MaxFrequency;
};

} // namespace Algorithm
} // namespace DSP
} // namespace Audio
} // namespace Zephal
