#pragma once
// A stereo filter S behind a 2 x 2 matrix: before S runs, its two input channels are mixed by
// a coefficient t taken per sample from the mode parameter's variations (t = -1 passes left
// and right through, t = 0 gives mid and side); after it, S's audio outputs, when it has any,
// pass through the inverse matrix so that audio leaves as left and right again. The mode
// parameter is the wrapper's own: it is removed from the values and variations S receives.
//
// S's output records are published with the channel labels "(L)" and "(R)" replaced, since in
// mid-side mode S's channels are no longer left and right. Everything else is S's.
//
// Derived classes give the own parameter its record and say, through SetMidSideTerm, how a
// value vector sets the mode terms.
//
// Blocks longer than the scratch inputs' room (kReservedBlock) go to an S without audio outputs
// in pieces of that room, one after the other, so that no block length allocates: the matrix
// runs on over the pieces as over one block, and S hears the block's variations with the first
// piece only (a block's values hold from its first sample; the pieces after it bring none, as
// a block in which nothing moved). S then analyses the block as it would have whole, provided
// it takes a block's values at its start. An S with audio outputs gets every block whole.
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "PluginsFilters/StereoToMidSideInfo.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Containers/VectorMux.h"
#include "Zephal/CoreUtilities/Collection.h"

#include <cstddef>
#include <cstdint>

// The matrix's loop is inlined into each instruction-set build of its runs.
#define ZEPHAL_MIDSIDE_INLINE inline __attribute__((always_inline))
#if defined(__GNUC__) && defined(__x86_64__)
#define ZEPHAL_MIDSIDE_AVX2 1
#else
#define ZEPHAL_MIDSIDE_AVX2 0
#endif

namespace Zephal
{
namespace Audio
{
namespace DSP
{

template <class S> class TMidSideFromStereoFilterBase : public virtual IFilter
{
public:
    typedef TStereoToMidSideInfo<DataModel::Objects::CParamInfo,
                                 DataModel::Objects::IConstParamInfo, IParamInfos>
        CMSParamInfos;
    typedef TStereoToMidSideInfo<DataModel::Objects::CStringInfo,
                                 DataModel::Objects::IConstStringInfo, IStringInfos>
        CMSStringInfos;
    typedef TStereoToMidSideInfo<DataModel::Objects::CCurveInfo,
                                 DataModel::Objects::IConstCurveInfo, ICurveInfos>
        CMSCurveInfos;
    typedef TStereoToMidSideInfo<DataModel::Objects::CSurfaceInfo,
                                 DataModel::Objects::IConstSurfaceInfo, ISurfaceInfos>
        CMSSurfaceInfos;
    typedef Containers::TVectorMux<DataModel::Objects::IConstParamInfo, IParamInfos> CInputsMux;
    typedef CoreUtilities::TCollection<DataModel::Objects::CParamInfo,
                                       DataModel::Objects::IConstParamInfo, IParamInfos>
        COwnParams;

    // modeLast: the own parameter comes after S's parameters (else before them).
    TMidSideFromStereoFilterBase(const char* firstSuffix, const char* secondSuffix, bool modeLast)
        : m_ModeIndex(0), m_Inner(),
          m_InputInfos(AsConst(m_Inner).GetInputParamInfos(), firstSuffix, secondSuffix),
          m_OutputParamInfos(AsConst(m_Inner).GetOutputParamInfos(), firstSuffix, secondSuffix),
          m_OutputStringInfos(AsConst(m_Inner).GetOutputStringInfos(), firstSuffix, secondSuffix),
          m_OutputCurveInfos(AsConst(m_Inner).GetOutputCurveInfos(), firstSuffix, secondSuffix),
          m_OutputSurfaceInfos(AsConst(m_Inner).GetOutputSurfaceInfos(), firstSuffix, secondSuffix),
          m_AllInputs(&m_OwnParams, &m_InputInfos), m_OwnParams(1),
          m_InnerVariations(), m_ModeTerms{-1.0f, 0.0f, 0.0f}, m_ModeLast(modeLast), m_AVX2(false)
    {
        Finish();
    }

    // The inner filter is copied; the records are rebuilt from the copy with the source's
    // suffixes. The mode terms start at left-right until Initialize or UpdateParameters.
    TMidSideFromStereoFilterBase(const TMidSideFromStereoFilterBase& other)
        : IFilter(), m_ModeIndex(0), m_Inner(other.m_Inner),
          m_InputInfos(AsConst(m_Inner).GetInputParamInfos(), other.FirstSuffix(),
                       other.SecondSuffix()),
          m_OutputParamInfos(AsConst(m_Inner).GetOutputParamInfos(), other.FirstSuffix(),
                             other.SecondSuffix()),
          m_OutputStringInfos(AsConst(m_Inner).GetOutputStringInfos(), other.FirstSuffix(),
                              other.SecondSuffix()),
          m_OutputCurveInfos(AsConst(m_Inner).GetOutputCurveInfos(), other.FirstSuffix(),
                             other.SecondSuffix()),
          m_OutputSurfaceInfos(AsConst(m_Inner).GetOutputSurfaceInfos(), other.FirstSuffix(),
                               other.SecondSuffix()),
          m_AllInputs(&m_OwnParams, &m_InputInfos), m_OwnParams(1),
          m_InnerVariations(), m_ModeTerms{-1.0f, 0.0f, 0.0f}, m_ModeLast(other.m_ModeLast),
          m_AVX2(false)
    {
        Finish();
    }

    TMidSideFromStereoFilterBase& operator=(const TMidSideFromStereoFilterBase&) = delete;
    ~TMidSideFromStereoFilterBase() override {}

    const DataModel::Objects::IConstProductInfo& GetProductInfo() const override
    {
        return m_Inner.GetProductInfo();
    }

    // The scratch inputs get room for blocks of up to kReservedBlock samples here, off the
    // audio thread: a block up to that long never grows them while it is processed, and a
    // longer one goes to S in pieces of that length (see above).
    static constexpr int kReservedBlock = 8192;

    void Initialize(double sampleRate, bool& resetParameters) override
    {
        for (int k = 0; k < m_ScratchInputs.GetCount(); ++k)
        {
            CDynamicAudioStream& scratch = m_ScratchInputs.GetItems()[k];
            const int samples = scratch.GetSamplesCount();
            if (samples < kReservedBlock)
            {
                scratch.SetSamplesCount(kReservedBlock);
                scratch.SetSamplesCount(samples);
            }
        }
        m_Inner.Initialize(sampleRate, resetParameters);
        if (!resetParameters)
            return;
        const int count = m_AllInputs.GetCount();
        CParamsValues defaults(count);
        for (int i = 0; i < count; ++i)
            defaults.SetValue(i, AsConstInputs().Get(i)->GetDefault());
        UpdateParameters(defaults);
    }

    void ReleaseResources() override
    {
        for (int k = 0; k < m_ScratchInputs.GetCount(); ++k)
            m_ScratchInputs.GetItems()[k].SetSamplesCount(0, true);
        m_Inner.ReleaseResources();
    }

    const IConstParamInfos& GetInputParamInfos() const override { return m_AllInputs; }
    IParamInfos& GetInputParamInfos() override { return m_AllInputs; }

    // S gets the values without the mode; the mode sets mode term 0.
    void UpdateParameters(const IConstParamsValues& values) override
    {
        const int n = values.GetCount();
        CConstParamsValuesDeMux inner(values, m_ModeLast ? 0 : 1, m_ModeLast ? n - 2 : n - 1);
        m_Inner.UpdateParameters(inner);
        SetMidSideTerm(values, 0);
    }

    const IProcessInfo& GetProcessInfo() const override { return m_Inner.GetProcessInfo(); }
    int32_t GetTailSamples() const override { return m_Inner.GetTailSamples(); }
    int32_t GetLatencySamples() const override { return m_Inner.GetLatencySamples(); }

    void Process(const CProcessBlock& block) override
    {
        const int innerInputs = m_Inner.GetProcessInfo().GetInputs().GetCount();
        const int innerOutputs = m_Inner.GetProcessInfo().GetOutputs().GetCount();
        if (CountOf(block.inputs) < innerInputs || CountOf(block.outputs) < innerOutputs)
            return;
        const int n = block.samplesCount > 0 ? block.samplesCount : 0;
        if (innerInputs > 0 && innerOutputs == 0 && PassesThrough(block))
        {
            // Left and right through, the mode held over the block: S reads the block's own
            // channels, with no matrix and no copy (the matrix would only have added a zero
            // from the other channel, or a NaN from an infinite sample there).
            BuildInnerVariations(block.variations);
            CProcessBlock inner;
            inner.inputs = block.inputs;
            inner.outputs = block.outputs;
            inner.samplesCount = n;
            inner.variations = &m_InnerVariations;
            inner.passThrough = block.passThrough;
            m_Inner.Process(inner);
            return;
        }
        if (innerInputs > 0 && innerOutputs == 0 && n > kReservedBlock)
        {
            ProcessInPieces(block, n);
            return;
        }
        SizeScratch(n);
        if (innerInputs > 0)
        {
            SStereo in;
            SStereo out;
            const int a = TakeModeTerms(block.variations);
            if (View(block.inputs, 0, in))
                MatrixOver(a, in, ScratchView(out), n, false);
            else
                StepModeTerms(a, n);
        }
        else if (innerOutputs == 0)
            FollowModeTerms(n, block.variations);
        BuildInnerVariations(block.variations);

        CProcessBlock inner;
        inner.inputs = &m_ScratchInputs;
        inner.outputs = block.outputs;
        inner.samplesCount = n;
        inner.variations = &m_InnerVariations;
        inner.passThrough = block.passThrough;
        m_Inner.Process(inner);

        if (innerOutputs > 0)
            DecodeMidSide(block.outputs, block.outputs, n, block.variations);
    }

    // The silent input needs no matrix; the outputs are decoded as in Process. Without
    // outputs to decode, the mode terms still follow the block: a mode changed during silence
    // (or while bypassed) holds for the blocks after it.
    bool ProcessSilence(const CProcessBlock& block) override
    {
        const int innerOutputs = m_Inner.GetProcessInfo().GetOutputs().GetCount();
        if (CountOf(block.outputs) < innerOutputs)
            return false;
        if (innerOutputs == 0)
            FollowModeTerms(block.samplesCount, block.variations);
        BuildInnerVariations(block.variations);
        CProcessBlock inner;
        inner.inputs = block.inputs;
        inner.outputs = block.outputs;
        inner.samplesCount = block.samplesCount;
        inner.variations = &m_InnerVariations;
        inner.passThrough = block.passThrough;
        const bool result = m_Inner.ProcessSilence(inner);
        if (innerOutputs > 0)
            DecodeMidSide(block.outputs, block.outputs, block.samplesCount, block.variations);
        return result;
    }

    IOutputDataSync* GetOutputDataSync() override { return m_Inner.GetOutputDataSync(); }
    void SetOutputCurvesWanted(bool wanted) override { m_Inner.SetOutputCurvesWanted(wanted); }
    void UpdateOutputs() override { m_Inner.UpdateOutputs(); }

    const IConstParamInfos& GetOutputParamInfos() const override { return m_OutputParamInfos; }
    IParamInfos& GetOutputParamInfos() override { return m_OutputParamInfos; }
    const IParamsValues& GetOutputParamValues() const override
    {
        return m_Inner.GetOutputParamValues();
    }
    const IConstStringInfos& GetOutputStringInfos() const override { return m_OutputStringInfos; }
    IStringInfos& GetOutputStringInfos() override { return m_OutputStringInfos; }
    const IStringValues& GetOutputStringValues() const override
    {
        return m_Inner.GetOutputStringValues();
    }
    const IConstCurveInfos& GetOutputCurveInfos() const override { return m_OutputCurveInfos; }
    ICurveInfos& GetOutputCurveInfos() override { return m_OutputCurveInfos; }
    const ICurves& GetOutputCurves() const override { return m_Inner.GetOutputCurves(); }
    IDirtyFlags& GetOutputCurvesDirty() override { return m_Inner.GetOutputCurvesDirty(); }
    const IConstSurfaceInfos& GetOutputSurfaceInfos() const override
    {
        return m_OutputSurfaceInfos;
    }
    ISurfaceInfos& GetOutputSurfaceInfos() override { return m_OutputSurfaceInfos; }
    const ISurfaces& GetOutputSurfaces() const override { return m_Inner.GetOutputSurfaces(); }
    IDirtyFlags& GetOutputSurfacesDirty() override { return m_Inner.GetOutputSurfacesDirty(); }
    const ILegacyPresets& GetLegacyPresets() const override { return m_Inner.GetLegacyPresets(); }

    // Sets mode term k (0 to 2) from a value vector laid out like the wrapper's inputs.
    virtual void SetMidSideTerm(const IConstParamsValues& values, int k) = 0;

    // The matrix of the mode, per sample, from channels 0 and 1 of inputs to channels 0 and 1
    // of outputs (the same vector for in place). With variations the mode terms are taken
    // from them first; without, the terms in place are used. Vectors with fewer than two
    // channels are left alone; an output channel that cannot be written is skipped.
    void EncodeMidSide(const IAudioStreams* inputs, IAudioStreams* outputs, int samplesCount,
                       const IParamsVariations* variations)
    {
        Matrix(inputs, outputs, samplesCount, variations, false);
    }
    // The exact inverse of EncodeMidSide for every mode.
    void DecodeMidSide(const IAudioStreams* inputs, IAudioStreams* outputs, int samplesCount,
                       const IParamsVariations* variations)
    {
        Matrix(inputs, outputs, samplesCount, variations, true);
    }

    S& GetInner() { return m_Inner; }
    const S& GetInner() const { return m_Inner; }
    int GetModeIndex() const { return m_ModeIndex; }
    bool IsModeLast() const { return m_ModeLast; }
    // Term 0 is the mode minus 1 (the coefficient t of the next sample), term 1 its step per
    // sample, term 2 the step's step.
    float GetModeTerm(int k) const { return m_ModeTerms[k]; }

protected:
    void SetModeTerm(int k, float value) { m_ModeTerms[k] = value; }
    // Replaces the own parameter's record (by a copy).
    void SetOwnParamInfo(const DataModel::Objects::CParamInfo& info)
    {
        m_OwnParams.SetItem(0, info);
    }
    const DataModel::Objects::IConstParamInfo& GetOwnParamInfo() const
    {
        return *AsConstOwn().Get(0);
    }

private:
    static const IFilter& AsConst(const S& filter) { return filter; }
    const IConstParamInfos& AsConstInputs() const { return m_AllInputs; }
    const IConstParamInfos& AsConstOwn() const { return m_OwnParams; }
    const char* FirstSuffix() const { return m_InputInfos.GetFirstSuffix(); }
    const char* SecondSuffix() const { return m_InputInfos.GetSecondSuffix(); }

    template <class V> static int CountOf(const V* streams)
    {
        return streams != nullptr ? streams->GetCount() : 0;
    }

    void Finish()
    {
#if ZEPHAL_MIDSIDE_AVX2
        __builtin_cpu_init();
        m_AVX2 = __builtin_cpu_supports("avx2") != 0;
#else
        m_AVX2 = false;
#endif
        m_ScratchInputs.GetItems().SetSize(2, true);
        // Room for every term of S's parameters (a block carries up to three): the first block
        // that changes a control fills it on the audio thread.
        m_InnerVariations.Reserve(3, AsConst(m_Inner).GetInputParamInfos().GetCount());
        if (m_ModeLast)
        {
            m_AllInputs.Swap();
            m_ModeIndex = m_AllInputs.GetCount() - 1;
        }
    }

    // S's variations: the block's without the mode parameter; none when the block has none
    // or its terms carry no values.
    void BuildInnerVariations(const IParamsVariations* variations)
    {
        if (m_InnerVariations.GetCount() != 0)
            m_InnerVariations.SetCount(0);
        if (variations == nullptr || variations->GetCount() < 1)
            return;
        const int count = variations->Get(0).GetCount();
        if (count < 1)
            return;
        m_InnerVariations.AssignFrom(variations, m_ModeLast ? 0 : 1, count - 1, false);
        m_InnerVariations.Trim();
    }

    // A block longer than the scratch's room, through S in pieces no longer than the room (S
    // with inputs and without audio outputs): the mode's terms are taken once and run on over
    // the pieces; S gets the block's variations with the first piece and none after it.
    void ProcessInPieces(const CProcessBlock& block, int n)
    {
        const int a = TakeModeTerms(block.variations);
        BuildInnerVariations(block.variations);
        for (int from = 0; from < n; from += kReservedBlock)
        {
            const int count = n - from < kReservedBlock ? n - from : kReservedBlock;
            SizeScratch(count);
            MatrixFrom(a, block.inputs, from, &m_ScratchInputs, count, false);
            CProcessBlock inner;
            inner.inputs = &m_ScratchInputs;
            inner.outputs = block.outputs;
            inner.samplesCount = count;
            inner.variations = from == 0 ? &m_InnerVariations : nullptr;
            inner.passThrough = block.passThrough;
            m_Inner.Process(inner);
        }
    }

    // Takes the block's mode terms and answers whether its samples all pass left and right
    // through (t = -1 for each: no ramp), stepping the terms over the block when they do.
    bool PassesThrough(const CProcessBlock& block)
    {
        const int a = TakeModeTerms(block.variations);
        const bool ramp = a >= 2 && !(m_ModeTerms[1] == 0.0f && (a < 3 || m_ModeTerms[2] == 0.0f));
        if (ramp || m_ModeTerms[0] != -1.0f)
            return false;
        StepModeTerms(a, block.samplesCount);
        return true;
    }

    // Takes the mode terms of a block from its variations (at most three; none keeps the
    // terms in place) and answers how many were taken.
    int TakeModeTerms(const IParamsVariations* variations)
    {
        int a = variations != nullptr ? variations->GetCount() : 0;
        if (a > 3)
            a = 3;
        for (int k = 0; k < a; ++k)
            SetMidSideTerm(variations->Get(k), k);
        return a;
    }

    // Steps a terms of the mode over n samples, as the matrix does sample by sample.
    void StepModeTerms(int a, int n)
    {
        if (a < 2)
            return;
        if (m_ModeTerms[1] == 0.0f && (a < 3 || m_ModeTerms[2] == 0.0f))
            n = n > 0 ? 1 : 0; // adding zero steps again changes nothing
        for (int s = 0; s < n; ++s)
            for (int k = a - 2; k >= 0; --k)
                m_ModeTerms[k] += m_ModeTerms[k + 1];
    }

    // A block that goes through no matrix: the mode terms follow it all the same.
    void FollowModeTerms(int samplesCount, const IParamsVariations* variations)
    {
        StepModeTerms(TakeModeTerms(variations), samplesCount);
    }

    void Matrix(const IAudioStreams* inputs, IAudioStreams* outputs, int samplesCount,
                const IParamsVariations* variations, bool decode)
    {
        MatrixFrom(TakeModeTerms(variations), inputs, 0, outputs, samplesCount, decode);
    }

    // Channels 0 and 1 of a stream vector as plain pointers: a missing buffer is null, a
    // stride-0 stream repeats its one sample; reach is the number of samples every buffer there
    // can give or take (INT32_MAX when none limits it).
    struct SStereo
    {
        float* p[2];
        int stride[2];
        int reach;
    };

    // The view of channels 0 and 1 of streams from sample from on; false with fewer than two
    // channels. A buffer that holds nothing past from is not moved (reach is 0 then).
    static bool View(const IAudioStreams* streams, int from, SStereo& view)
    {
        if (CountOf(streams) < 2)
            return false;
        view.reach = INT32_MAX;
        for (int c = 0; c < 2; ++c)
        {
            IAudioStream& stream = *const_cast<IAudioStream*>(streams->Get(c));
            float* p = stream.GetBuffer();
            const int stride = stream.GetStride();
            if (p != nullptr && stride != 0)
            {
                const int count = stream.GetSamplesCount();
                const int reach = count > from ? count - from : 0;
                if (reach > 0)
                    p += static_cast<std::ptrdiff_t>(from) * stride;
                if (reach < view.reach)
                    view.reach = reach;
            }
            view.p[c] = p;
            view.stride[c] = stride;
        }
        return true;
    }

    // The scratch inputs as a view (their buffers are contiguous, and there are two).
    SStereo& ScratchView(SStereo& view)
    {
        view.reach = INT32_MAX;
        for (int c = 0; c < 2; ++c)
        {
            CDynamicAudioStream& scratch = m_ScratchInputs.GetItems()[c];
            view.p[c] = scratch.CDynamicAudioStream::GetBuffer();
            view.stride[c] = 1;
            const int count = scratch.CDynamicAudioStream::GetSamplesCount();
            if (view.p[c] != nullptr && count < view.reach)
                view.reach = count;
        }
        return view;
    }

    // Every scratch input to n samples; a length they have already is left alone.
    void SizeScratch(int n)
    {
        for (int k = 0; k < m_ScratchInputs.GetCount(); ++k)
        {
            CDynamicAudioStream& scratch = m_ScratchInputs.GetItems()[k];
            if (scratch.CDynamicAudioStream::GetSamplesCount() != n)
                scratch.SetSamplesCount(n);
        }
    }

    // samplesCount samples through the matrix of the a mode terms in place, from sample from of
    // the inputs to sample 0 of the outputs; the terms step once per sample.
    void MatrixFrom(int a, const IAudioStreams* inputs, int from, IAudioStreams* outputs,
                    int samplesCount, bool decode)
    {
        SStereo in;
        SStereo out;
        if (samplesCount <= 0 || !View(inputs, from, in) || !View(outputs, 0, out))
        {
            StepModeTerms(a, samplesCount);
            return;
        }
        MatrixOver(a, in, out, samplesCount, decode);
    }

    // The matrix from one view to another (the same buffers for in place).
    void MatrixOver(int a, const SStereo& in, const SStereo& out, int samplesCount, bool decode)
    {
        if (samplesCount <= 0)
        {
            StepModeTerms(a, samplesCount);
            return;
        }
        const float* x0 = in.p[0];
        const float* x1 = in.p[1];
        float* y0 = out.p[0];
        float* y1 = out.p[1];
        const int sx0 = in.stride[0];
        const int sx1 = in.stride[1];
        const int sy0 = out.stride[0];
        const int sy1 = out.stride[1];
        int n = samplesCount;
        if (in.reach < n)
            n = in.reach;
        if (out.reach < n)
            n = out.reach;

        // Without a ramp (no step terms given, or all of them zero) t is the same for every
        // sample: the block goes in one run with the coefficients computed once. The terms
        // still take their one step (adding a zero step again changes nothing).
        const bool ramp = a >= 2 && !(m_ModeTerms[1] == 0.0f && (a < 3 || m_ModeTerms[2] == 0.0f));
        if (!ramp)
        {
            const float t = m_ModeTerms[0];
            for (int k = a - 2; k >= 0; --k)
                m_ModeTerms[k] += m_ModeTerms[k + 1];
            if (decode)
                MatrixRun<true>(m_AVX2, t, x0, sx0, x1, sx1, y0, sy0, y1, sy1, n);
            else
                MatrixRun<false>(m_AVX2, t, x0, sx0, x1, sx1, y0, sy0, y1, sy1, n);
            return;
        }

        for (int s = 0; s < n; ++s)
        {
            const float t = m_ModeTerms[0];
            for (int k = a - 2; k >= 0; --k)
                m_ModeTerms[k] += m_ModeTerms[k + 1];
            MatrixSample(decode, t, x0, sx0, x1, sx1, y0, sy0, y1, sy1, s);
        }
        // Samples no stream could give or take still move the mode.
        StepModeTerms(a, samplesCount - n);
    }

    // Sample s through the matrix of coefficient t: a missing input reads 0, a missing output
    // is skipped.
    static void MatrixSample(bool decode, float t, const float* x0, int sx0, const float* x1,
                             int sx1, float* y0, int sy0, float* y1, int sy1, int s)
    {
        const float a0 = x0 != nullptr ? x0[s * sx0] : 0.0f;
        const float a1 = x1 != nullptr ? x1[s * sx1] : 0.0f;
        float b0;
        float b1;
        if (decode)
        {
            const float d = 1.0f / (t * t + 1.0f);
            b0 = (a0 * (1.0f - t) - a1 * (1.0f + t)) * d;
            b1 = (a0 * (1.0f + t) + a1 * (1.0f - t)) * d;
        }
        else
        {
            b0 = 0.5f * (a0 * (1.0f - t) + a1 * (1.0f + t));
            b1 = 0.5f * (a1 * (1.0f - t) - a0 * (1.0f + t));
        }
        if (y0 != nullptr)
            y0[s * sy0] = b0;
        if (y1 != nullptr)
            y1[s * sy1] = b1;
    }

    // The coefficients of one t: the arithmetic of MatrixSample, operation for operation, so
    // that a run gives the same bits as the samples one by one.
    struct SCoefficients
    {
        float minus;
        float plus;
        float d;
    };

    // n contiguous samples through the matrix, eight at a time: each eight are read whole
    // before any of them is written. Outputs are the inputs themselves or lie apart from them
    // (the caller sees to it), which gives the bits of the samples one by one.
    template <bool decode>
    ZEPHAL_MIDSIDE_INLINE static void RunKernel(SCoefficients c, const float* x0, const float* x1,
                                                float* y0, float* y1, int n)
    {
        int s = 0;
        for (; s + 8 <= n; s += 8)
        {
            float a0[8];
            float a1[8];
            float b0[8];
            float b1[8];
            for (int i = 0; i < 8; ++i)
            {
                a0[i] = x0[s + i];
                a1[i] = x1[s + i];
            }
            for (int i = 0; i < 8; ++i)
                MatrixPair<decode>(c, a0[i], a1[i], b0[i], b1[i]);
            for (int i = 0; i < 8; ++i)
                y0[s + i] = b0[i];
            for (int i = 0; i < 8; ++i)
                y1[s + i] = b1[i];
        }
        for (; s < n; ++s)
        {
            float b0;
            float b1;
            MatrixPair<decode>(c, x0[s], x1[s], b0, b1);
            y0[s] = b0;
            y1[s] = b1;
        }
    }
    template <bool decode>
    ZEPHAL_MIDSIDE_INLINE static void MatrixPair(SCoefficients c, float a0, float a1, float& b0,
                                                 float& b1)
    {
        if (decode)
        {
            b0 = (a0 * c.minus - a1 * c.plus) * c.d;
            b1 = (a0 * c.plus + a1 * c.minus) * c.d;
        }
        else
        {
            b0 = 0.5f * (a0 * c.minus + a1 * c.plus);
            b1 = 0.5f * (a1 * c.minus - a0 * c.plus);
        }
    }
    // Whether a run of n samples may go eight at a time: every output either is an input or
    // shares no sample with it, and the two outputs are one or apart.
    ZEPHAL_MIDSIDE_INLINE static bool Separate(const float* x0, const float* x1, const float* y0,
                                               const float* y1, int n)
    {
        const std::uintptr_t bytes = static_cast<std::uintptr_t>(n) * sizeof(float);
        const auto apart = [bytes](const float* a, const float* b)
        {
            const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(a);
            const std::uintptr_t q = reinterpret_cast<std::uintptr_t>(b);
            return p == q || p + bytes <= q || q + bytes <= p;
        };
        return apart(y0, x0) && apart(y0, x1) && apart(y1, x0) && apart(y1, x1) && apart(y0, y1);
    }
    template <bool decode>
    static void RunDefault(SCoefficients c, const float* x0, const float* x1, float* y0, float* y1,
                           int n)
    {
        RunKernel<decode>(c, x0, x1, y0, y1, n);
    }
#if ZEPHAL_MIDSIDE_AVX2
    // Without FMA contraction (the build keeps every product rounded): the same bits.
    template <bool decode>
    __attribute__((target("avx2"))) static void
    RunAVX2(SCoefficients c, const float* x0, const float* x1, float* y0, float* y1, int n)
    {
        RunKernel<decode>(c, x0, x1, y0, y1, n);
    }
#endif

    // n samples through the matrix of one coefficient t; the same arithmetic as MatrixSample,
    // with the contiguous case (both inputs there, every stride 1) in a loop of its own (its
    // AVX2 build where avx2 says the processor has it).
    template <bool decode>
    static void MatrixRun(bool avx2, float t, const float* x0, int sx0, const float* x1, int sx1,
                          float* y0, int sy0, float* y1, int sy1, int n)
    {
        const SCoefficients c = {1.0f - t, 1.0f + t, 1.0f / (t * t + 1.0f)};
        if (x0 != nullptr && x1 != nullptr && y0 != nullptr && y1 != nullptr && sx0 == 1 &&
            sx1 == 1 && sy0 == 1 && sy1 == 1 && Separate(x0, x1, y0, y1, n))
        {
#if ZEPHAL_MIDSIDE_AVX2
            if (avx2 && n >= 8)
            {
                RunAVX2<decode>(c, x0, x1, y0, y1, n);
                return;
            }
#endif
            RunDefault<decode>(c, x0, x1, y0, y1, n);
            return;
        }
        for (int s = 0; s < n; ++s)
            MatrixSample(decode, t, x0, sx0, x1, sx1, y0, sy0, y1, sy1, s);
    }

    int m_ModeIndex;
    S m_Inner;
    CMSParamInfos m_InputInfos;
    CMSParamInfos m_OutputParamInfos;
    CMSStringInfos m_OutputStringInfos;
    CMSCurveInfos m_OutputCurveInfos;
    CMSSurfaceInfos m_OutputSurfaceInfos;
    CInputsMux m_AllInputs;
    COwnParams m_OwnParams;
    CDynamicParamsVariations m_InnerVariations;
    float m_ModeTerms[3];
    CDynamicAudioStreams m_ScratchInputs;
    bool m_ModeLast;
    // The processor runs the AVX2 build of the matrix (asked here, not on the audio thread).
    bool m_AVX2;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
