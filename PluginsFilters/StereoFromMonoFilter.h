#pragma once
// A two-channel filter made of two one-channel filters of class F: channel 0 goes to the left
// filter and channel 1 to the right one, both get the same parameters, and their outputs are
// shown side by side (left first) with " (L)" and " (R)" added to every output name.
//
// The value, string, curve and surface vectors and the dirty flags are muxes over the two
// filters' own vectors: nothing is copied, and the muxes are pointed at the filters again after
// every output update. A copy of the stereo filter points every mux at its own two filters.
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "PluginsFilters/MonoToStereoInfo.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Audio/DSP/InputInfo.h"
#include "Zephal/Audio/DSP/OutputInfo.h"
#include "Zephal/Containers/ValueVector.h"
#include "Zephal/Containers/VectorMux.h"
#include "Zephal/Math/ConstFunctionValuesMux.h"

#include <cstdint>
#include <vector>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

// A read-only mux seen through the writable value-vector interface the filter outputs use;
// writes are ignored (the sources belong to the filters).
template <class T, class Mux> class TReadOnlyValueVectorView : public Containers::IValueVector<T>
{
public:
    TReadOnlyValueVectorView() : m_Mux(nullptr, nullptr) {}
    TReadOnlyValueVectorView(const TReadOnlyValueVectorView&) = delete;
    TReadOnlyValueVectorView& operator=(const TReadOnlyValueVectorView&) = delete;
    ~TReadOnlyValueVectorView() override {}

    int GetCount() const override { return m_Mux.GetCount(); }
    T Get(int index) const override { return m_Mux.Get(index); }
    void SetValue(int, T) override {}

    Mux& GetMux() { return m_Mux; }
    const Mux& GetMux() const { return m_Mux; }

private:
    Mux m_Mux;
};

template <class F> class TStereoFromMonoFilter : public virtual IFilter
{
public:
    typedef TMonoToStereoInfo<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>
        CStereoParamInfos;
    typedef TMonoToStereoInfo<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo>
        CStereoStringInfos;
    typedef TMonoToStereoInfo<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>
        CStereoCurveInfos;
    typedef TMonoToStereoInfo<DataModel::Objects::CSurfaceInfo,
                              DataModel::Objects::IConstSurfaceInfo>
        CStereoSurfaceInfos;
    typedef TReadOnlyValueVectorView<float, CConstParamsValuesMux> CValuesMux;
    typedef TReadOnlyValueVectorView<const char*, Containers::TConstValueVectorMux<const char*>>
        CStringsMux;
    typedef TReadOnlyValueVectorView<const Math::IFunction&, Math::CConstFunctionValuesMux>
        CCurvesMux;
    typedef TReadOnlyValueVectorView<const Math::IBinaryFunction&,
                                     Containers::TConstValueVectorMux<const Math::IBinaryFunction&>>
        CSurfacesMux;
    typedef Containers::TVectorMux<Core::IDirty, Containers::IVector<Core::IDirty>> CDirtyMux;

    TStereoFromMonoFilter()
        : m_Left(), m_Right(), m_OutputParamInfos(AsConst(m_Left).GetOutputParamInfos()),
          m_OutputStringInfos(AsConst(m_Left).GetOutputStringInfos()),
          m_OutputCurveInfos(AsConst(m_Left).GetOutputCurveInfos()),
          m_OutputSurfaceInfos(AsConst(m_Left).GetOutputSurfaceInfos()),
          m_CurvesDirty(nullptr, nullptr), m_SurfacesDirty(nullptr, nullptr),
          m_InputCount(2 * CountInputs(m_Left)), m_OutputCount(2 * CountOutputs(m_Left)),
          m_ProcessInfo(MakeProcessInfo(m_Left, m_InputCount, m_OutputCount)),
          m_OutputSync(&m_Left, &m_Right)
    {
        PointMuxes();
    }

    // The copies of the two filters get their own infos and muxes: nothing of the copy points
    // into the source.
    TStereoFromMonoFilter(const TStereoFromMonoFilter& other)
        : IFilter(), m_Left(other.m_Left), m_Right(other.m_Right),
          m_OutputParamInfos(AsConst(m_Left).GetOutputParamInfos()),
          m_OutputStringInfos(AsConst(m_Left).GetOutputStringInfos()),
          m_OutputCurveInfos(AsConst(m_Left).GetOutputCurveInfos()),
          m_OutputSurfaceInfos(AsConst(m_Left).GetOutputSurfaceInfos()),
          m_CurvesDirty(nullptr, nullptr), m_SurfacesDirty(nullptr, nullptr),
          m_InputCount(other.m_InputCount), m_OutputCount(other.m_OutputCount),
          m_ProcessInfo(other.m_ProcessInfo), m_OutputSync(&m_Left, &m_Right)
    {
        PointMuxes();
    }

    TStereoFromMonoFilter& operator=(const TStereoFromMonoFilter&) = delete;
    ~TStereoFromMonoFilter() override {}

    IFilter* Clone() const override { return new TStereoFromMonoFilter(*this); }
    const DataModel::Objects::IConstProductInfo& GetProductInfo() const override
    {
        return m_Left.F::GetProductInfo();
    }

    // Both filters get the rate and the caller's flag; the flag comes back set when either
    // filter set it.
    void Initialize(double sampleRate, bool& resetParameters) override
    {
        bool left = resetParameters;
        bool right = resetParameters;
        m_Left.F::Initialize(sampleRate, left);
        m_Right.F::Initialize(sampleRate, right);
        resetParameters = left || right;
    }

    void ReleaseResources() override {}

    const IConstParamInfos& GetInputParamInfos() const override
    {
        return m_Left.F::GetInputParamInfos();
    }
    IParamInfos& GetInputParamInfos() override { return m_Left.F::GetInputParamInfos(); }

    void UpdateParameters(const IConstParamsValues& values) override
    {
        m_Left.F::UpdateParameters(values);
        m_Right.F::UpdateParameters(values);
    }

    const IProcessInfo& GetProcessInfo() const override { return m_ProcessInfo; }

    int32_t GetTailSamples() const override
    {
        const int32_t left = m_Left.F::GetTailSamples();
        const int32_t right = m_Right.F::GetTailSamples();
        return left > right ? left : right;
    }

    int32_t GetLatencySamples() const override
    {
        const int32_t left = m_Left.F::GetLatencySamples();
        const int32_t right = m_Right.F::GetLatencySamples();
        return left > right ? left : right;
    }

    void Process(const CProcessBlock& block) override
    {
        for (int k = 0; k < 2; ++k)
        {
            CAudioStreamToStreams in(m_InputCount != 0 ? StreamAt(block.inputs, k) : nullptr);
            CAudioStreamToStreams out(m_OutputCount != 0 ? StreamAt(block.outputs, k) : nullptr);
            CProcessBlock channel;
            channel.inputs = &in;
            channel.outputs = &out;
            channel.samplesCount = block.samplesCount;
            channel.variations = block.variations;
            channel.passThrough = block.passThrough;
            if (k == 0)
                m_Left.F::Process(channel);
            else
                m_Right.F::Process(channel);
        }
    }

    // Both filters always run; true while either still has a tail to process.
    bool ProcessSilence(const CProcessBlock& block) override
    {
        bool result = false;
        for (int k = 0; k < 2; ++k)
        {
            CAudioStreamToStreams out(m_OutputCount != 0 ? StreamAt(block.outputs, k) : nullptr);
            CProcessBlock channel;
            channel.inputs = block.inputs;
            channel.outputs = &out;
            channel.samplesCount = block.samplesCount;
            channel.variations = block.variations;
            channel.passThrough = block.passThrough;
            const bool running =
                k == 0 ? m_Left.F::ProcessSilence(channel) : m_Right.F::ProcessSilence(channel);
            result = result || running;
        }
        return result;
    }

    IOutputDataSync* GetOutputDataSync() override { return m_OutputSync.GetSyncIfAny(); }

    void SetOutputCurvesWanted(bool wanted) override
    {
        m_Left.F::SetOutputCurvesWanted(wanted);
        m_Right.F::SetOutputCurvesWanted(wanted);
    }

    void UpdateOutputs() override
    {
        m_Left.F::UpdateOutputs();
        m_Right.F::UpdateOutputs();
        PointValueAndCurveMuxes();
    }

    const IConstParamInfos& GetOutputParamInfos() const override { return m_OutputParamInfos; }
    IParamInfos& GetOutputParamInfos() override { return m_OutputParamInfos; }
    const IParamsValues& GetOutputParamValues() const override { return m_OutputValues; }
    const IConstStringInfos& GetOutputStringInfos() const override { return m_OutputStringInfos; }
    IStringInfos& GetOutputStringInfos() override { return m_OutputStringInfos; }
    const IStringValues& GetOutputStringValues() const override { return m_OutputStrings; }
    const IConstCurveInfos& GetOutputCurveInfos() const override { return m_OutputCurveInfos; }
    ICurveInfos& GetOutputCurveInfos() override { return m_OutputCurveInfos; }
    const ICurves& GetOutputCurves() const override { return m_OutputCurves; }
    IDirtyFlags& GetOutputCurvesDirty() override { return m_CurvesDirty; }
    const IConstSurfaceInfos& GetOutputSurfaceInfos() const override
    {
        return m_OutputSurfaceInfos;
    }
    ISurfaceInfos& GetOutputSurfaceInfos() override { return m_OutputSurfaceInfos; }
    const ISurfaces& GetOutputSurfaces() const override { return m_OutputSurfaces; }
    IDirtyFlags& GetOutputSurfacesDirty() override { return m_SurfacesDirty; }
    const ILegacyPresets& GetLegacyPresets() const override { return m_Left.F::GetLegacyPresets(); }

    // The filter of channel 0 and of channel 1.
    F& GetLeft() { return m_Left; }
    const F& GetLeft() const { return m_Left; }
    F& GetRight() { return m_Right; }
    const F& GetRight() const { return m_Right; }

protected:
    F m_Left;
    F m_Right;

private:
    static const IFilter& AsConst(const F& filter) { return filter; }

    static int CountInputs(const F& filter)
    {
        return filter.F::GetProcessInfo().GetInputs().GetCount();
    }
    static int CountOutputs(const F& filter)
    {
        return filter.F::GetProcessInfo().GetOutputs().GetCount();
    }

    // Every connection takes the name and description of the filter's first one of its kind.
    static CProcessInfo MakeProcessInfo(const F& filter, int inputCount, int outputCount)
    {
        const IProcessInfo& info = filter.F::GetProcessInfo();
        std::vector<CInputInfo> inputs;
        std::vector<COutputInfo> outputs;
        if (info.GetInputs().GetCount() > 0)
        {
            const IInputInfo* first = info.GetInputs().Get(0);
            inputs.assign(inputCount, CInputInfo(first->GetName(), first->GetDescription()));
        }
        if (info.GetOutputs().GetCount() > 0)
        {
            const IOutputInfo* first = info.GetOutputs().Get(0);
            outputs.assign(outputCount, COutputInfo(first->GetName(), first->GetDescription()));
        }
        return CProcessInfo(inputCount, outputCount, inputs.empty() ? nullptr : inputs.data(),
                            outputs.empty() ? nullptr : outputs.data());
    }

    // Stream k of a block's vector, or none when the vector is missing or shorter.
    static IAudioStream* StreamAt(const IAudioStreams* streams, int k)
    {
        if (streams == nullptr || streams->GetCount() <= k)
            return nullptr;
        return const_cast<IAudioStream*>(streams->Get(k));
    }

    void PointValueAndCurveMuxes()
    {
        m_OutputValues.GetMux().SetSources(
            dynamic_cast<const CParamsValues*>(&m_Left.F::GetOutputParamValues()),
            dynamic_cast<const CParamsValues*>(&m_Right.F::GetOutputParamValues()));
        m_OutputCurves.GetMux().SetSources(&m_Left.F::GetOutputCurves(),
                                           &m_Right.F::GetOutputCurves());
    }

    void PointMuxes()
    {
        PointValueAndCurveMuxes();
        m_OutputStrings.GetMux().SetSources(&m_Left.F::GetOutputStringValues(),
                                            &m_Right.F::GetOutputStringValues());
        m_OutputSurfaces.GetMux().SetSources(&m_Left.F::GetOutputSurfaces(),
                                             &m_Right.F::GetOutputSurfaces());
        m_CurvesDirty.SetSources(&m_Left.F::GetOutputCurvesDirty(),
                                 &m_Right.F::GetOutputCurvesDirty());
        m_SurfacesDirty.SetSources(&m_Left.F::GetOutputSurfacesDirty(),
                                   &m_Right.F::GetOutputSurfacesDirty());
    }

    CStereoParamInfos m_OutputParamInfos;
    CStereoStringInfos m_OutputStringInfos;
    CStereoCurveInfos m_OutputCurveInfos;
    CStereoSurfaceInfos m_OutputSurfaceInfos;
    CValuesMux m_OutputValues;
    CStringsMux m_OutputStrings;
    CCurvesMux m_OutputCurves;
    CSurfacesMux m_OutputSurfaces;
    CDirtyMux m_CurvesDirty;
    CDirtyMux m_SurfacesDirty;
    int32_t m_InputCount;
    int32_t m_OutputCount;
    CProcessInfo m_ProcessInfo;
    COutputDataSyncMux m_OutputSync;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
