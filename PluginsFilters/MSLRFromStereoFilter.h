#pragma once
// The mid-side/left-right wrapper with its "Stereo Mode" parameter: 0 ("Stereo") shows the
// stereo filter left and right, 1 ("Mid-Side") shows it mid and side, and values between blend
// the two matrices. The channel labels of the stereo filter's records become "(1)" and "(2)".
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "PluginsFilters/MidSideFromStereoFilterBase.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"

#include <cmath>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

template <class S> class TMSLRFromStereoFilter : public TMidSideFromStereoFilterBase<S>
{
public:
    typedef TMidSideFromStereoFilterBase<S> Base;

    // modeLast: "Stereo Mode" is the last input parameter (else the first).
    explicit TMSLRFromStereoFilter(bool modeLast = false) : Base("(1)", "(2)", modeLast)
    {
        this->SetOwnParamInfo(MakeModeInfo());
    }

    TMSLRFromStereoFilter(const TMSLRFromStereoFilter& other) : IFilter(), Base(other)
    {
        this->SetOwnParamInfo(MakeModeInfo());
    }

    TMSLRFromStereoFilter& operator=(const TMSLRFromStereoFilter&) = delete;
    ~TMSLRFromStereoFilter() override {}

    IFilter* Clone() const override { return new TMSLRFromStereoFilter(*this); }

    // Term 0 is the mode minus 1; terms 1 and 2 are the mode's steps. A vector without the
    // mode, or a value that is not a number, counts as the default mode and no movement; the
    // mode itself is held to its range.
    void SetMidSideTerm(const IConstParamsValues& values, int k) override
    {
        if (k < 0 || k > 2)
            return;
        const DataModel::Objects::IConstParamInfo& info = this->GetOwnParamInfo();
        const int index = this->GetModeIndex();
        float value = k == 0 ? info.GetDefault() : 0.0f;
        if (index >= 0 && index < values.GetCount())
        {
            const float given = values.Get(index);
            if (std::isfinite(given))
                value = given;
        }
        if (k == 0)
            value = ClampToParamInfo(value, info) - 1.0f;
        this->SetModeTerm(k, value);
    }

    static DataModel::Objects::CParamInfo MakeModeInfo()
    {
        return DataModel::Objects::CParamInfo(
            DataModel::Objects::IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.0f, "Stereo Mode", "",
            "Left-Right or Mid-Side", new DataModel::Objects::CEnumToText("Stereo;Mid-Side", 0),
            true);
    }
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
