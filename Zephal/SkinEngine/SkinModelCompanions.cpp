/*
 * Wraps the info records of a source object in small dynamic objects and files them under the
 * source's identifier plus a suffix. The info registrations pass each record to AddInfoObject,
 * which offers it by pointer, so the source must outlive the entry. The derived registrations walk
 * kDerivedKinds, prepare an info in MakeDerivedInfo, build a wrapper that reads the source through
 * a getter, and hand it to RegisterDerived. There the wrapper either goes to the model or is
 * deleted.
 */
#include "Zephal/SkinEngine/SkinModelCompanions.h"

#include "Zephal/CoreUtilities/DestroyAdapter.h"
#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"
#include "Zephal/SkinEngine/SkinModel.h"

#include <cfloat>

namespace Zephal
{
namespace SkinEngine
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IParamInfo;

typedef DataModel::TConstCaptureValueWrapper<IConstParamInfo, IConstParamInfo, CParamInfo, float,
                                             Core::CEventProvider>
    CDerivedValue;
typedef DataModel::TCaptureValueWrapper<IParamInfo, IConstParamInfo, CParamInfo, float, float,
                                        Core::CEventProvider>
    CWritableDerivedValue;

// The record's change event as the bindings follow it (every provider is a CEventProvider).
Core::CEventProvider* ChangedEventOf(const IConstParamInfo& info)
{
    return dynamic_cast<Core::CEventProvider*>(&info.GetChangedEvent());
}

// A companion offers a few interfaces: its table is sized for them, not for a hundred.
const uint32_t kCompanionFaces = 16;

// Adds identifier + suffix as a dynamic object offering only the record (not owned).
bool AddInfoObject(const IConstParamInfo& info, const char* id, const char* suffix,
                   ISkinDynamicObjectsDictionary& dictionary)
{
    Core::CCharString name(id);
    name.Append(suffix);
    Runtime::CDynamicObject* object = new Runtime::CDynamicObject(kCompanionFaces);
    // The record is only ever read through this face; the holder needs a plain pointer.
    object->AddInterface(const_cast<IConstParamInfo*>(&info),
                         Runtime::InterfaceIds::kIConstParamInfo);
    return dictionary.Add(name.GetString(), object, 1);
}

enum EDerived
{
    kDefault,
    kMin,
    kMax
};

struct SDerivedKind
{
    EDerived which;
    int bit;
    const char* suffix;
    const char* nameSuffix;
};

// The bits equal kDefaultUsed, kMinUsed and kMaxUsed of ISkinModelExposure, so a mask from
// GetParamExposure can be passed on unchanged; both sets must change together.
const SDerivedKind kDerivedKinds[] = {
    {kDefault, 4, ".default", " Default"}, {kMin, 8, ".min", " Min"}, {kMax, 16, ".max", " Max"}};

// The info of a derived value, from a copy of the source info.
void MakeDerivedInfo(CParamInfo& info, const IConstParamInfo& source, EDerived which,
                     const char* nameSuffix, bool writable)
{
    Core::CCharString name(source.GetName());
    name.Append(nameSuffix);
    info.SetName(name.GetString());
    const float min = source.GetMin();
    const float max = source.GetMax();
    // A writable value must take any finite number, so its range is opened fully. For a source
    // range of [-12, 12] the .min value gets default -12 and the .max value default 12, while
    // .default keeps the default copied from the source.
    if (writable)
    {
        if (which == kMin)
            info.SetDefault(min);
        else if (which == kMax)
            info.SetDefault(max);
        info.SetMin(-FLT_MAX);
        info.SetMax(FLT_MAX);
    }
    else if (which == kMin)
    {
        // Only one bound has to move, because info starts as a copy: with [-12, 12] the minimum
        // stays -12 and the maximum drops to it. The .max branch mirrors this to [12, 12], and
        // .default needs no branch.
        info.SetMax(min);
        info.SetDefault(min);
    }
    else if (which == kMax)
    {
        info.SetMin(max);
        info.SetDefault(max);
    }
}

// Registers the wrapper under identifier + suffix; the model owns it when the add succeeded,
// otherwise it is deleted.
template <class Wrapper>
bool RegisterDerived(ISkinModel& model, const char* id, const char* suffix, Wrapper* wrapper,
                     bool writable)
{
    Runtime::CDynamicObject* object = new Runtime::CDynamicObject(kCompanionFaces);
    object->AddInterface(static_cast<Core::IValueChangedEventProvider*>(wrapper),
                         Runtime::InterfaceIds::kIValueChangedEventProvider);
    object->AddInterface(static_cast<TIConstCaptureParam*>(wrapper),
                         Runtime::InterfaceIds::kTIConstCaptureObjectParam);
    if (writable)
    {
        // Tested at compile time because the template serves both wrapper classes: the cast below
        // is not compiled for a wrapper without a TICaptureParam base.
        if constexpr (std::is_base_of<TICaptureParam, Wrapper>::value)
        {
            object->AddInterface(static_cast<TICaptureParam*>(wrapper),
                                 Runtime::InterfaceIds::kTICaptureObjectParam);
        }
    }
    Core::CCharString name(id);
    name.Append(suffix);
    // Ownership is decided here. Until the add succeeds the wrapper is this function's to delete;
    // the model learns of it only afterwards, so a rejected wrapper never enters the model's
    // lists.
    if (!model.GetAllObjects().Add(name.GetString(), object, 1))
    {
        delete wrapper;
        return false;
    }
    model.Own(new CoreUtilities::TDestroyAdapter<Wrapper>(wrapper));
    model.AddDisconnectable(wrapper, 0);
    return true;
}

// Each wrapper class has its own Getter type, hence the template; the member pointers are the same
// for both. kDefault is served by the default branch.
template <class Getter> Getter GetterOf(EDerived which)
{
    switch (which)
    {
    case kMin:
        return Getter(&IConstParamInfo::GetMin);
    case kMax:
        return Getter(&IConstParamInfo::GetMax);
    default:
        return Getter(&IConstParamInfo::GetDefault);
    }
}

} // namespace

bool RegisterParamInfo(TIConstCaptureParam& param, const char* id,
                       ISkinDynamicObjectsDictionary& dictionary)
{
    return AddInfoObject(param.GetInfo(), id, ".info", dictionary);
}

bool RegisterCurveInfos(TIConstCaptureCurve& curve, const char* id,
                        ISkinDynamicObjectsDictionary& dictionary)
{
    const DataModel::Objects::IConstCurveInfo& info = curve.GetInfo();
    // An axis that was already added stays in the dictionary when a later one fails.
    return AddInfoObject(info.GetXInfo(), id, ".x_info", dictionary) &&
           AddInfoObject(info.GetYInfo(), id, ".y_info", dictionary);
}

bool RegisterSurfaceInfos(TIConstCaptureSurface& surface, const char* id,
                          ISkinDynamicObjectsDictionary& dictionary)
{
    const DataModel::Objects::IConstSurfaceInfo& info = surface.GetInfo();
    return AddInfoObject(info.GetXInfo(), id, ".x_info", dictionary) &&
           AddInfoObject(info.GetYInfo(), id, ".y_info", dictionary) &&
           AddInfoObject(info.GetZInfo(), id, ".z_info", dictionary);
}

bool RegisterDerivedValues(ISkinModel& model, const char* id, TIConstCaptureParam& param, int mask)
{
    bool result = true;
    IConstParamInfo& source = param.GetInfo();
    for (const SDerivedKind& kind : kDerivedKinds)
    {
        // Mask 24 is 8 + 16: .default is skipped, .min and .max are made. Bits 1 and 2 have no row
        // in the table and are ignored.
        if ((mask & kind.bit) == 0)
            continue;
        CParamInfo scratch(source);
        MakeDerivedInfo(scratch, source, kind.which, kind.nameSuffix, false);
        CDerivedValue* wrapper =
            new CDerivedValue(&source, GetterOf<CDerivedValue::Getter>(kind.which),
                              ChangedEventOf(source), nullptr, nullptr);
        // The prepared info goes in before registration, so that the value cannot be found under
        // its identifier with another name or range.
        wrapper->GetInfo() = scratch;
        // A failure is remembered but does not end the loop, so one taken identifier leaves the
        // other derived values available.
        if (!RegisterDerived(model, id, kind.suffix, wrapper, false))
            result = false;
    }
    return result;
}

bool RegisterWritableDerivedValues(ISkinModel& model, const char* id,
                                   DataModel::Objects::CCaptureParam& param, int mask)
{
    bool result = true;
    CParamInfo& source = param.GetInfo();
    for (const SDerivedKind& kind : kDerivedKinds)
    {
        if ((mask & kind.bit) == 0)
            continue;
        CParamInfo scratch(static_cast<const IConstParamInfo&>(source));
        MakeDerivedInfo(scratch, source, kind.which, kind.nameSuffix, true);
        // Starts as the setter for .default and is replaced for the other two kinds, so that
        // getter and setter address the same number of the source.
        CWritableDerivedValue::Setter setter(&IParamInfo::SetDefault);
        if (kind.which == kMin)
            setter = CWritableDerivedValue::Setter(&IParamInfo::SetMin);
        else if (kind.which == kMax)
            setter = CWritableDerivedValue::Setter(&IParamInfo::SetMax);
        CWritableDerivedValue* wrapper = new CWritableDerivedValue(
            &source, GetterOf<CWritableDerivedValue::Getter>(kind.which), setter, nullptr, nullptr,
            ChangedEventOf(source), nullptr, nullptr);
        wrapper->GetInfo() = scratch;
        if (!RegisterDerived(model, id, kind.suffix, wrapper, true))
            result = false;
    }
    return result;
}

} // namespace SkinEngine
} // namespace Zephal
