/*
 * Adds results that combine left and right to a filter made of two mono analyzers. Construction
 * sets up the output names, curve infos and curve pointers; after that UpdateOutputs does the
 * recurring work, refreshing both analyzers before it reads their values and dirty flags. Curves
 * are not copied there: the curve list points at the analyzers' own curves and at combinations
 * bound to them. Values, curves and flags share one layout, left then right then combined, and the
 * index arithmetic throughout depends on it.
 */
#include "PluginsFilters/StereoQuorvanePro.h"

#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/Math/FunctionsLibrary.h"
#include "Zephal/Math/LibraryFunction.h"

namespace PluginsFilters
{

using Zephal::DataModel::Objects::CCurveInfo;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstCurveInfo;
using Zephal::Math::CFunctionsCombination;

namespace
{

// Entry n names curve kAvgCurvesStart + n, so the order must match the combinations: averages
// first, then maxima, both in mono curve order.
const char* const
    kCombinedCurveNames[CStereoQuorvanePro::kCurvesCount - CStereoQuorvanePro::kAvgCurvesStart] = {
        "Avg Instant Spectrum", "Avg Peak Spectrum", "Avg Averaged Spectrum",
        "Max Instant Spectrum", "Max Peak Spectrum", "Max Average Spectrum"};

// The 12 curve infos, built once per process on first use and destroyed at exit: the left and
// right analyzer's infos, then the combined curves on the mono curves' axes.
struct CCurveTable
{
    CStereoQuorvanePro::CCurveInfos infos;

    CCurveTable()
    {
        const CQuorvanePro::CCurveInfos& mono = CQuorvanePro::GetOutputCurveInfosTable();
        const Zephal::Audio::DSP::TMonoToStereoInfo<CCurveInfo, IConstCurveInfo> perChannel(mono);
        CStereoQuorvanePro::CCurveInfos::ItemVector& items = infos.GetItems();
        items.SetSize(CStereoQuorvanePro::kCurvesCount, true);
        // The infos are assigned by value because perChannel is a local that is gone when this
        // constructor ends.
        for (int i = 0; i < CStereoQuorvanePro::kAvgCurvesStart; ++i)
            items[i] = *perChannel.Get(i);
        for (int i = CStereoQuorvanePro::kAvgCurvesStart; i < CStereoQuorvanePro::kCurvesCount; ++i)
        {
            // The modulo lets the Max group reuse the axes of the Avg group: with 3 mono curves, i
            // = 7 and i = 10 both give mono curve 1.
            const IConstCurveInfo& source = *mono.Get((i - CStereoQuorvanePro::kAvgCurvesStart) %
                                                      CStereoQuorvanePro::kMonoCurvesCount);
            items[i] = CCurveInfo(kCombinedCurveNames[i - CStereoQuorvanePro::kAvgCurvesStart], "",
                                  source.GetXInfo(), source.GetYInfo(), nullptr);
        }
    }
};

// A function-local static is initialised once even if first calls coincide, and does not depend on
// the initialisation order of globals in other source files.
const CCurveTable& CurveTable()
{
    static const CCurveTable table;
    return table;
}

} // namespace

// -------------------------------------------------------------------------------------------
CStereoQuorvanePro::CStereoQuorvanePro()
    : m_OutputCurves(kCurvesCount), m_OutputValues(kOutputsCount)
{
    // UpdateOutputs indexes these flags without a size check, so they must have their full count
    // from the start.
    m_OutputCurvesDirty.GetItems().SetSize(kCurvesCount, true);

    const IConstParamInfos& base = Base::GetOutputParamInfos();
    CParamInfos::ItemVector& params = m_OutputParamInfos.GetItems();
    params.SetSize(kOutputsCount, true);
    for (int i = 0; i < kCombinedOutputsStart; ++i)
        params[i].CopyFrom(*base.Get(i));
    // A combined value is named after the left one without its channel label (the blank
    // before the label stays).
    for (int k = 0; k < kMonoOutputsCount; ++k)
    {
        CParamInfo& info = params[kCombinedOutputsStart + k];
        info.CopyFrom(*base.Get(k));
        Zephal::Core::CCharString name(info.GetName());
        name.Replace("(L)", "");
        info.SetName(name.GetString());
    }

    m_OutputCurveInfos.GetItems() = CurveTable().infos.GetItems();
    BindCombinations();
}

// The curve list is sized anew instead of copied, since copied pointers would lead into the other
// filter's analyzers and dangle once it is destroyed. BindCombinations then fills it from this
// object's own m_Left and m_Right.
CStereoQuorvanePro::CStereoQuorvanePro(const CStereoQuorvanePro& other)
    : IFilter(), Base(other), m_OutputCurves(kCurvesCount), m_OutputValues(other.m_OutputValues)
{
    m_OutputCurvesDirty.GetItems() = other.m_OutputCurvesDirty.GetItems();
    m_OutputCurveInfos.GetItems() = other.m_OutputCurveInfos.GetItems();
    m_OutputParamInfos.GetItems() = other.m_OutputParamInfos.GetItems();
    BindCombinations();
}

CStereoQuorvanePro::~CStereoQuorvanePro() {}

const CStereoQuorvanePro::CCurveInfos& CStereoQuorvanePro::GetOutputCurveInfosTable()
{
    return CurveTable().infos;
}

// Called from both constructors and not again, so the analyzers' curve objects must keep their
// addresses for the life of this filter.
void CStereoQuorvanePro::BindCombinations()
{
    const Zephal::Math::IBinaryFunction& average =
        Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Average>::Instance();
    const Zephal::Math::IBinaryFunction& louder =
        Zephal::Math::TBinaryFunction<&Zephal::Math::FunctionsLibrary::Max>::Instance();
    const ICurves& left = m_Left.CQuorvanePro::GetOutputCurves();
    const ICurves& right = m_Right.CQuorvanePro::GetOutputCurves();
    for (int j = 0; j < kMonoCurvesCount; ++j)
    {
        m_OutputCurves.SetPointer(j, &left.Get(j));
        m_OutputCurves.SetPointer(kMonoCurvesCount + j, &right.Get(j));
        m_Combinations[j].Set(&left.Get(j), &right.Get(j), &average, 0);
        m_Combinations[kMonoCurvesCount + j].Set(&left.Get(j), &right.Get(j), &louder, 0);
    }
    // Combinations 0 to 2 (averages) become curves 6 to 8 and combinations 3 to 5 (maxima) become
    // curves 9 to 11, matching the names in the info table.
    for (int j = 0; j < 2 * kMonoCurvesCount; ++j)
        m_OutputCurves.SetPointer(kAvgCurvesStart + j, &m_Combinations[j]);
}

// The caller owns the returned filter.
Zephal::Audio::DSP::IFilter* CStereoQuorvanePro::Clone() const
{
    return new CStereoQuorvanePro(*this);
}

const Zephal::DataModel::Objects::IConstProductInfo& CStereoQuorvanePro::GetProductInfo() const
{
    static const Zephal::DataModel::Objects::CProductInfo info(
        "Stereo Quorvane Pro", "1.0", "Copyright (c) Velmora Audio. All rights reserved.",
        "Spectrum Analyzer (Stereo)");
    return info;
}

void CStereoQuorvanePro::UpdateOutputs()
{
    // The analyzers refresh their own outputs. The base's muxes are not pointed again: they were
    // pointed at the two analyzers' vectors, members that stay where they are, when this filter
    // was made.
    m_Left.CQuorvanePro::UpdateOutputs();
    m_Right.CQuorvanePro::UpdateOutputs();

    // Each analyzer's values are its own vector of kMonoOutputsCount values: read there, not
    // value by value through the stereo mux.
    const Zephal::Audio::DSP::CParamsValues* const channels[2] = {&m_Left.GetOutputValues(),
                                                                  &m_Right.GetOutputValues()};
    float values[2][kMonoOutputsCount];
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < kMonoOutputsCount; ++k)
        {
            // The right channel's value k = 2 goes to slot 9 + 2 = 11.
            values[c][k] = channels[c]->Zephal::Audio::DSP::CParamsValues::Get(k);
            m_OutputValues.Zephal::Audio::DSP::CParamsValues::SetValue(c * kMonoOutputsCount + k,
                                                                       values[c][k]);
        }
    for (int k = 0; k < kMonoOutputsCount; ++k)
    {
        const float a = values[0][k];
        const float b = values[1][k];
        float combined;
        // Relies on the mono outputs running centre, minimum, maximum in groups of three. For k =
        // 4 the remainder is 1, so 440 and 220 give 220, stored in slot 18 + 4 = 22.
        switch (k % 3)
        {
        case 0: // centre: the mean
            combined = (a + b) * 0.5f;
            break;
        case 1: // minimum: the smaller
            // If either value is NaN the comparison is false and the right channel's value is
            // taken; the maximum below behaves the same way.
            combined = b >= a ? a : b;
            break;
        default: // maximum: the larger
            combined = a >= b ? a : b;
            break;
        }
        m_OutputValues.Zephal::Audio::DSP::CParamsValues::SetValue(kCombinedOutputsStart + k,
                                                                   combined);
    }

    // The analyzers' flags are handed over to the stereo flags; a combined curve changes with
    // either channel.
    CQuorvanePro::CDirtyFlags* const channelFlags[2] = {&m_Left.GetOutputCurvesDirtyFlags(),
                                                        &m_Right.GetOutputCurvesDirtyFlags()};
    CDirtyFlags::ItemVector& flags = m_OutputCurvesDirty.GetItems();
    bool any = false;
    for (int c = 0; c < 2; ++c)
    {
        CQuorvanePro::CDirtyFlags::ItemVector& from = channelFlags[c]->GetItems();
        // The second bound keeps the loop inside an analyzer's flag vector that is shorter than
        // expected.
        for (int j = 0; j < kMonoCurvesCount && j < from.GetSize(); ++j)
        {
            Zephal::Core::CDirty& flag = from[j];
            if (flag.Zephal::Core::CDirty::IsDirty())
            {
                // Stereo flags are set but not cleared here, so a change nobody has picked up yet
                // survives later updates.
                flags[c * kMonoCurvesCount + j].Zephal::Core::CDirty::SetDirty();
                // Without this the same change would be reported again at the next update.
                flag.Zephal::Core::CDirty::ClearDirty();
                any = true;
            }
        }
    }
    // One changed curve marks the whole combined group: a dirty right curve 1 sets flag 4 and then
    // flags 6 to 11.
    if (any)
        for (int k = kAvgCurvesStart; k < kCurvesCount; ++k)
            flags[k].Zephal::Core::CDirty::SetDirty();
}

} // namespace PluginsFilters
