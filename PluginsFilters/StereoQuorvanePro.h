#pragma once
// The stereo spectrum analyzer: two mono analyzers (left and right) with, besides their own
// results, nine combined output values (mean of the centres, smaller of the minima, larger of
// the maxima, for frequencies, pitches and transposed pitches) and six combined curves (the
// average and the louder of the two channels, in dB, for the instant, peak and average
// spectrum). 27 output values and 12 output curves in all.
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "PluginsFilters/QuorvanePro.h"
#include "PluginsFilters/StereoFromMonoFilter.h"
#include "Zephal/Math/FunctionsCombination.h"

namespace PluginsFilters
{

class CStereoQuorvanePro : public Zephal::Audio::DSP::TStereoFromMonoFilter<CQuorvanePro>
{
public:
    typedef Zephal::Audio::DSP::TStereoFromMonoFilter<CQuorvanePro> Base;
    typedef Zephal::CoreUtilities::TDynamicCollection<Zephal::DataModel::Objects::CParamInfo,
                                                      Zephal::DataModel::Objects::IConstParamInfo>
        CParamInfos;
    typedef Zephal::CoreUtilities::TDynamicCollection<Zephal::DataModel::Objects::CCurveInfo,
                                                      Zephal::DataModel::Objects::IConstCurveInfo>
        CCurveInfos;
    typedef Zephal::CoreUtilities::TDynamicCollection<Zephal::Core::CDirty, Zephal::Core::IDirty>
        CDirtyFlags;

    enum
    {
        // Per channel.
        kMonoOutputsCount = CQuorvanePro::kOutputsCount,
        kMonoCurvesCount = CQuorvanePro::kCurvesCount,
        // Left outputs, right outputs, combined outputs.
        kOutputsCount = 3 * kMonoOutputsCount,
        kCombinedOutputsStart = 2 * kMonoOutputsCount,
        // Left curves, right curves, three Avg curves, three Max curves.
        kCurvesCount = 4 * kMonoCurvesCount,
        kAvgCurvesStart = 2 * kMonoCurvesCount,
        kMaxCurvesStart = 3 * kMonoCurvesCount
    };

    CStereoQuorvanePro();
    // Copies the values, flags and infos; the curves and combinations follow the copy's own
    // analyzers.
    CStereoQuorvanePro(const CStereoQuorvanePro& other);
    CStereoQuorvanePro& operator=(const CStereoQuorvanePro&) = delete;
    ~CStereoQuorvanePro() override;

    IFilter* Clone() const override;
    const Zephal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override;
    void UpdateOutputs() override;
    const IConstParamInfos& GetOutputParamInfos() const override { return m_OutputParamInfos; }
    IParamInfos& GetOutputParamInfos() override { return m_OutputParamInfos; }
    const Zephal::Audio::DSP::IParamsValues& GetOutputParamValues() const override
    {
        return m_OutputValues;
    }
    const IConstCurveInfos& GetOutputCurveInfos() const override { return m_OutputCurveInfos; }
    ICurveInfos& GetOutputCurveInfos() override { return m_OutputCurveInfos; }
    const ICurves& GetOutputCurves() const override { return m_OutputCurves; }
    IDirtyFlags& GetOutputCurvesDirty() override { return m_OutputCurvesDirty; }

    // The process-wide table of the 12 curve infos every stereo analyzer copies.
    static const CCurveInfos& GetOutputCurveInfosTable();

private:
    void BindCombinations();

    Zephal::Containers::TPointersValueVector<Zephal::Math::IFunction> m_OutputCurves;
    Zephal::Audio::DSP::CParamsValues m_OutputValues;
    CDirtyFlags m_OutputCurvesDirty;
    Zephal::Math::CFunctionsCombination m_Combinations[2 * kMonoCurvesCount];
    CCurveInfos m_OutputCurveInfos;
    CParamInfos m_OutputParamInfos;
};

} // namespace PluginsFilters
