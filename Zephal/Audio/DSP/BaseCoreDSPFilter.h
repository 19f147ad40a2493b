#pragma once
// The common base of the concrete DSP filters. It owns the description collections, the
// sample rate, tail and latency, and runs the block protocol (initialisation, processing,
// silent blocks with a tail, output refresh) through seven hooks a filter overrides.
//
// Silent blocks: after the last Process, ProcessSilence still runs the filter on zero input
// until GetTailSamples samples have gone by (so smoothing and decay run out); afterwards silent
// blocks only receive their parameter values and SkipSamples, and the outputs are zeroed.
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Core/Dirty.h"
#include "Zephal/CoreUtilities/Collection.h"

#include <cstdint>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class CBaseCoreDSPFilter : public virtual IFilter
{
public:
    typedef CoreUtilities::TDynamicCollection<DataModel::Objects::CParamInfo,
                                              DataModel::Objects::IConstParamInfo>
        CParamInfos;
    typedef CoreUtilities::TDynamicCollection<DataModel::Objects::CStringInfo,
                                              DataModel::Objects::IConstStringInfo>
        CStringInfos;
    typedef CoreUtilities::TDynamicCollection<DataModel::Objects::CCurveInfo,
                                              DataModel::Objects::IConstCurveInfo>
        CCurveInfos;
    typedef CoreUtilities::TDynamicCollection<DataModel::Objects::CSurfaceInfo,
                                              DataModel::Objects::IConstSurfaceInfo>
        CSurfaceInfos;
    typedef CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty> CDirtyFlags;

    CBaseCoreDSPFilter();
    // Copies rates, tail, latency and the silence counter, and item copies of the collections.
    CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other);
    CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;
    ~CBaseCoreDSPFilter() override;

    void Initialize(double sampleRate, bool& resetParameters) override;
    void ReleaseResources() override {}
    const IConstParamInfos& GetInputParamInfos() const override { return m_InputParamInfos; }
    IParamInfos& GetInputParamInfos() override { return m_InputParamInfos; }
    void UpdateParameters(const IConstParamsValues&) override {}
    int32_t GetTailSamples() const override { return m_TailSamples; }
    int32_t GetLatencySamples() const override { return m_LatencySamples; }
    void Process(const CProcessBlock& block) override;
    bool ProcessSilence(const CProcessBlock& block) override;
    IOutputDataSync* GetOutputDataSync() override { return nullptr; }
    void UpdateOutputs() override;
    const IConstParamInfos& GetOutputParamInfos() const override { return m_OutputParamInfos; }
    IParamInfos& GetOutputParamInfos() override { return m_OutputParamInfos; }
    const IParamsValues& GetOutputParamValues() const override;
    const IConstStringInfos& GetOutputStringInfos() const override { return m_OutputStringInfos; }
    IStringInfos& GetOutputStringInfos() override { return m_OutputStringInfos; }
    const IStringValues& GetOutputStringValues() const override;
    const IConstCurveInfos& GetOutputCurveInfos() const override { return m_OutputCurveInfos; }
    ICurveInfos& GetOutputCurveInfos() override { return m_OutputCurveInfos; }
    const ICurves& GetOutputCurves() const override;
    IDirtyFlags& GetOutputCurvesDirty() override;
    const IConstSurfaceInfos& GetOutputSurfaceInfos() const override
    {
        return m_OutputSurfaceInfos;
    }
    ISurfaceInfos& GetOutputSurfaceInfos() override { return m_OutputSurfaceInfos; }
    const ISurfaces& GetOutputSurfaces() const override;
    IDirtyFlags& GetOutputSurfacesDirty() override;
    const ILegacyPresets& GetLegacyPresets() const override;

    double GetSampleRate() const { return m_SampleRate; }
    // Samples ProcessSilence has seen since the last Process or Initialize.
    int64_t GetSilenceCounter() const { return m_SilenceCounter; }

    // The shared empty outputs, process-wide and never written.
    static const CParamsValues& GetEmptyParamsValues();
    static const IStringValues& GetEmptyStringValues();
    static const ICurves& GetEmptyCurves();
    static const ISurfaces& GetEmptySurfaces();
    static CDirtyFlags& GetEmptyCurvesDirty();
    static CDirtyFlags& GetEmptySurfacesDirty();
    static const CLegacyPresets& GetEmptyLegacyPresets();

protected:
    // Hooks, all empty here.
    // A silent block after the tail has ended.
    virtual void SkipSamples(int32_t samplesCount);
    virtual void UpdateOutputParams();
    virtual void UpdateOutputCurves();
    // First step of Initialize; may change the reset-parameters flag.
    virtual void OnInitialize(bool& resetParameters);
    virtual void Reset();
    // After every block of Process and ProcessSilence.
    virtual void AfterProcess(const CProcessBlock& block);
    // The filter's processing: Process, and ProcessSilence during the tail (on silent inputs).
    virtual void ProcessBlock(const IAudioStreams* inputs, IAudioStreams* outputs,
                              int32_t samplesCount, const IParamsVariations* variations);

    CParamInfos& GetInputParamInfosCollection() { return m_InputParamInfos; }
    CParamInfos& GetOutputParamInfosCollection() { return m_OutputParamInfos; }
    CStringInfos& GetOutputStringInfosCollection() { return m_OutputStringInfos; }
    CCurveInfos& GetOutputCurveInfosCollection() { return m_OutputCurveInfos; }
    CSurfaceInfos& GetOutputSurfaceInfosCollection() { return m_OutputSurfaceInfos; }

    double m_SampleRate;
    int32_t m_TailSamples;
    int32_t m_LatencySamples;
    CParamInfos m_InputParamInfos;
    CParamInfos m_OutputParamInfos;
    CStringInfos m_OutputStringInfos;
    CCurveInfos m_OutputCurveInfos;
    CSurfaceInfos m_OutputSurfaceInfos;
    int64_t m_SilenceCounter;

private:
    void AddToSilenceCounter(int32_t samplesCount);
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
