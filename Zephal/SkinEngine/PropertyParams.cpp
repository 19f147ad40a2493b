/*
 * Wraps single properties of model objects, such as an enabled switch or a count, as params and
 * registers them with a skin model. A Make function builds a binding from the object's getter,
 * setter and change event, then has FillPropertyInfo write its name, range, default and texts. The
 * caller passes the result to one of the Add functions, which registers it or deletes it according
 * to the exposure mask. The wrapped object is only pointed to, so it must outlive the binding's
 * use of it.
 */
#include "Zephal/SkinEngine/PropertyParams.h"

#include "Zephal/Core/CharString.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"

#include <cmath>
#include <limits>

namespace Zephal
{
namespace SkinEngine
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

// A null name becomes an empty one, and a null unit or texts leaves the temporary's initial
// setting in place.
void FillPropertyInfo(CParamInfo& info, const char* name, int type, float min, float max,
                      float defaultValue, const char* unit, const char* texts)
{
    // Built aside and copied in, so that the param's record changes (and notifies) once.
    CParamInfo temporary(IConstParamInfo::kReal, 0.0f, 0.0f, 0.0f, "", "", "");
    temporary.SetName(name != nullptr ? name : "");
    temporary.SetMin(min);
    temporary.SetMax(max);
    if (unit != nullptr)
    {
        temporary.SetUnit(unit);
    }
    if (texts != nullptr)
    {
        temporary.SetValueToText(new DataModel::Objects::CEnumToText(texts, 0), true);
    }
    temporary.SetDefault(defaultValue);
    temporary.SetType(type);
    info.CopyFrom(temporary);
}

// The default is the object's state at this moment, so a switch that is on when wrapped has a
// default of 1. Later changes do not move it.
CEnableParam* MakeEnableParam(Core::IEnable& object, const char* name)
{
    CEnableParam* param =
        new CEnableParam(&object, &Core::IConstEnable::IsEnabled, &Core::IEnable::Enable, nullptr,
                         nullptr, ObjectEvent(object.GetEnableChangedEvent()), nullptr, nullptr);
    FillPropertyInfo(param->GetInfo(), name, IConstParamInfo::kBoolean, 0.0f, 1.0f,
                     object.IsEnabled() ? 1.0f : 0.0f, nullptr, "disabled;enabled");
    return param;
}

CReverseParam* MakeReverseParam(DataModel::IReverse& object, const char* name)
{
    CReverseParam* param = new CReverseParam(
        &object, &DataModel::IReverse::IsReverse, &DataModel::IReverse::SetReverse, nullptr,
        nullptr, ObjectEvent(object.GetReverseChangedEvent()), nullptr, nullptr);
    FillPropertyInfo(param->GetInfo(), name, IConstParamInfo::kBoolean, 0.0f, 1.0f,
                     object.IsReverse() ? 1.0f : 0.0f, nullptr, "normal;reverse");
    return param;
}

// No change event is passed, so the binding has none to follow. The default comes from the caller
// and may differ from the object's present period.
CRefreshTimeParam* MakeRefreshTimeParam(Core::IRefreshTime& object, const char* name,
                                        int defaultPeriod)
{
    CRefreshTimeParam* param = new CRefreshTimeParam(&object, &Core::IRefreshTime::GetRefreshTime,
                                                     &Core::IRefreshTime::SetRefreshTime, nullptr,
                                                     nullptr, nullptr, nullptr, nullptr);
    FillPropertyInfo(param->GetInfo(), name, IConstParamInfo::kInteger, 0.0f, 1000000.0f,
                     static_cast<float>(defaultPeriod), "ms", nullptr);
    return param;
}

// The event is separate because ICount is used only for reading and setting the count; it may be
// null, which ObjectEvent passes through.
CCountParam* MakeCountParam(Containers::ICount& object, Core::IEventProvider* changedEvent,
                            const char* name, int min, int max, int defaultCount)
{
    CCountParam* param =
        new CCountParam(&object, &Containers::IConstCount::GetCount, &Containers::ICount::SetCount,
                        nullptr, nullptr, ObjectEvent(changedEvent), nullptr, nullptr);
    FillPropertyInfo(param->GetInfo(), name, IConstParamInfo::kInteger, static_cast<float>(min),
                     static_cast<float>(max), static_cast<float>(defaultCount), nullptr, nullptr);
    return param;
}

CConstCountParam* MakeConstCountParam(Containers::IConstCount& object,
                                      Core::IEventProvider* changedEvent, const char* name,
                                      int defaultCount)
{
    CConstCountParam* param = new CConstCountParam(&object, &Containers::IConstCount::GetCount,
                                                   ObjectEvent(changedEvent), nullptr, nullptr);
    // The upper bound is 2^31 because a float cannot hold 2147483647, the largest int, and that is
    // its nearest neighbour.
    FillPropertyInfo(param->GetInfo(), name, IConstParamInfo::kInteger, 0.0f, 2147483648.0f,
                     static_cast<float>(defaultCount), nullptr, nullptr);
    return param;
}

// Takes over the param in either case, so the caller must not use it after a mask of 0. A hidden
// param counts as success, which leaves false for a registration that failed.
bool AddPropertyParam(ISkinModel& model, ISkinModelExposure& exposure, const char* name,
                      TICaptureParamWrapper* param)
{
    const int mask = exposure.GetParamExposure(name);
    if (mask == 0)
    {
        delete param;
        return true;
    }
    return model.AddParam(name, param, mask, 1);
}

// The read-only counterpart, with the same ownership and result rules.
bool AddConstPropertyParam(ISkinModel& model, ISkinModelExposure& exposure, const char* name,
                           TIConstCaptureParamWrapper* param)
{
    const int mask = exposure.GetParamExposure(name);
    if (mask == 0)
    {
        delete param;
        return true;
    }
    return model.AddConstParam(name, param, mask, 1);
}

float ReadLeadingFloat(const char* text)
{
    double value = 0.0;
    // The range is tested while the value is still a double, since converting one beyond float's
    // range is undefined. Thus 1e39 gives 0, as do infinities, NaN and text without a leading
    // number.
    if (Core::CCharString::ParseDouble(text, &value) <= 0 || !std::isfinite(value) ||
        std::fabs(value) > std::numeric_limits<float>::max())
    {
        return 0.0f;
    }
    return static_cast<float>(value);
}

} // namespace SkinEngine
} // namespace Zephal
