#pragma once
// The one interface through which the rest of the system drives a DSP filter: initialise it
// with a sample rate, hand it blocks of audio and parameter variations, ask for its tail and
// latency, and read its outputs (values, strings, curves, surfaces) with the description
// records of all inputs and outputs.
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "Zephal/Audio/DSP/AudioStream.h"
#include "Zephal/Audio/DSP/LegacyPreset.h"
#include "Zephal/Audio/DSP/OutputDataSync.h"
#include "Zephal/Audio/DSP/ParamsValues.h"
#include "Zephal/Audio/DSP/ProcessInfo.h"
#include "Zephal/Containers/ValueVector.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/Dirty.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"

#include <cmath>
#include <cstdint>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

// One audio block as a filter receives it.
struct CProcessBlock
{
    // Input channels; may be null.
    const IAudioStreams* inputs = nullptr;
    // Output channels; may be null.
    IAudioStreams* outputs = nullptr;
    int32_t samplesCount = 0;
    // How the input parameters move within the block; may be null.
    const IParamsVariations* variations = nullptr;
    // Not read by the filters; handed on unchanged to AfterProcess (the host adapter sets 0).
    uint32_t passThrough = 0;
};

class IFilter
{
public:
    typedef Containers::IConstVector<DataModel::Objects::IConstParamInfo> IConstParamInfos;
    typedef Containers::IVector<DataModel::Objects::IConstParamInfo> IParamInfos;
    typedef Containers::IConstVector<DataModel::Objects::IConstStringInfo> IConstStringInfos;
    typedef Containers::IVector<DataModel::Objects::IConstStringInfo> IStringInfos;
    typedef Containers::IConstVector<DataModel::Objects::IConstCurveInfo> IConstCurveInfos;
    typedef Containers::IVector<DataModel::Objects::IConstCurveInfo> ICurveInfos;
    typedef Containers::IConstVector<DataModel::Objects::IConstSurfaceInfo> IConstSurfaceInfos;
    typedef Containers::IVector<DataModel::Objects::IConstSurfaceInfo> ISurfaceInfos;
    typedef Containers::IValueVector<const char*> IStringValues;
    typedef Containers::IValueVector<const Math::IFunction&> ICurves;
    typedef Containers::IValueVector<const Math::IBinaryFunction&> ISurfaces;
    typedef Containers::IVector<Core::IDirty> IDirtyFlags;

    // A new filter with this one's settings, owned by the caller.
    virtual IFilter* Clone() const = 0;
    virtual const DataModel::Objects::IConstProductInfo& GetProductInfo() const = 0;
    // Prepares the filter for the sample rate. With resetParameters set the parameters are
    // brought to their defaults; the filter may change the flag.
    virtual void Initialize(double sampleRate, bool& resetParameters) = 0;
    virtual void ReleaseResources() = 0;
    virtual const IConstParamInfos& GetInputParamInfos() const = 0;
    virtual IParamInfos& GetInputParamInfos() = 0;
    // One value per input parameter info, in their order.
    virtual void UpdateParameters(const IConstParamsValues& values) = 0;
    virtual const IProcessInfo& GetProcessInfo() const = 0;
    virtual int32_t GetTailSamples() const = 0;
    virtual int32_t GetLatencySamples() const = 0;
    virtual void Process(const CProcessBlock& block) = 0;
    // The path of a block whose inputs are all silent; true while the tail is still being
    // processed.
    virtual bool ProcessSilence(const CProcessBlock& block) = 0;
    // The filter's own output refresh clock, or null.
    virtual IOutputDataSync* GetOutputDataSync() = 0;
    // Whether anyone shows the output curves, said before UpdateOutputs. A filter may then skip
    // building curves nobody reads (its output values stay what they would be); a curve shown
    // again must be right from the first UpdateOutputs after it is wanted, its dirty flag set.
    // A filter that ignores it builds them always.
    virtual void SetOutputCurvesWanted(bool) {}
    virtual void UpdateOutputs() = 0;
    virtual const IConstParamInfos& GetOutputParamInfos() const = 0;
    virtual IParamInfos& GetOutputParamInfos() = 0;
    // One value per output parameter info.
    virtual const IParamsValues& GetOutputParamValues() const = 0;
    virtual const IConstStringInfos& GetOutputStringInfos() const = 0;
    virtual IStringInfos& GetOutputStringInfos() = 0;
    // One text per output string info; an item may be null.
    virtual const IStringValues& GetOutputStringValues() const = 0;
    virtual const IConstCurveInfos& GetOutputCurveInfos() const = 0;
    virtual ICurveInfos& GetOutputCurveInfos() = 0;
    // One function per output curve info, owned by the filter.
    virtual const ICurves& GetOutputCurves() const = 0;
    // One flag per output curve: set by the filter when the curve changed, cleared by readers.
    virtual IDirtyFlags& GetOutputCurvesDirty() = 0;
    virtual const IConstSurfaceInfos& GetOutputSurfaceInfos() const = 0;
    virtual ISurfaceInfos& GetOutputSurfaceInfos() = 0;
    virtual const ISurfaces& GetOutputSurfaces() const = 0;
    virtual IDirtyFlags& GetOutputSurfacesDirty() = 0;
    virtual const ILegacyPresets& GetLegacyPresets() const = 0;
    virtual ~IFilter() {}
};

// A parameter value brought into the domain of its record (DataModel::Objects::ToDomain: its
// range, reversed ends taken in order, and a stepped record's nearest step, the one its display
// shows), as a filter wants it whatever the host, a preset or an automation sent. What is not
// a finite number there (a NaN, or an infinite value where an end of the range is open) gives
// the default.
inline float ClampToParamInfo(float value, const DataModel::Objects::IConstParamInfo& info)
{
    const float held = DataModel::Objects::ToDomain(value, info);
    return std::isfinite(held) ? held : info.GetDefault();
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
