#pragma once
// Property params: a property of a model object that is not a value itself (a link's enabled
// or reverse switch, a difference mode, a history's paused state, a refresh period, a
// collection's count) offered to skins as an ordinary param under "<id>.<suffix>".
//
// Each is a value binding (TCaptureValueWrapper / TConstCaptureValueWrapper) over one face of
// the object, with its own CParamInfo filled here: booleans range 0..1 with the two value texts
// of the property ("disabled;enabled", "normal;reverse", "normal;diff", "running;paused"),
// integers keep the default real conversion. Writing converts like any binding: a boolean is
// true for any non-zero value, an integer is truncated toward zero; the param clamps nothing.
// Properties whose object reports its changes (enabled, reverse, counts) relay the object's
// event; the others (mode, paused, refresh period) notify after every write, changed or not.
//
// AddPropertyParam registers a param with the model (owned, ownership 1) under the mask the
// exposure filter gives for the name; with mask 0 the param is deleted and the answer is true.
// The answer is otherwise the registration's (false when the name is taken).
//
// Ownership: the Make* functions return a new param that the caller hands to AddPropertyParam;
// the object is not owned and must outlive the param's connection (the model disconnects every
// registered wrapper before it destroys anything).
//
// Threads: as the model: no lock; events are relayed on the thread that notifies the object.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/CaptureValueWrapper.h"
#include "Zephal/DataModel/ConstCaptureValueWrapper.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/Reverse.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"

#include <memory>

namespace Zephal
{
namespace SkinEngine
{

template <class Object, class Value>
using TPropertyParam = DataModel::TCaptureValueWrapper<Object, DataModel::Objects::IConstParamInfo,
                                                       DataModel::Objects::CParamInfo, Value, Value,
                                                       Core::CEventProvider>;
template <class Object, class Value>
using TConstPropertyParam =
    DataModel::TConstCaptureValueWrapper<Object, DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::CParamInfo, Value,
                                         Core::CEventProvider>;
// An enumeration property, read as its enumerator and written as an int.
template <class Object, class Enum>
using TEnumPropertyParam =
    DataModel::TCaptureValueWrapper<Object, DataModel::Objects::IConstParamInfo,
                                    DataModel::Objects::CParamInfo, Enum, int,
                                    Core::CEventProvider>;

// An object's event as the bindings follow it. The objects hand their events out through the
// provider interface; every provider of the framework is a Core::CEventProvider (null stays
// null).
inline Core::CEventProvider* ObjectEvent(Core::IEventProvider* event)
{
    return dynamic_cast<Core::CEventProvider*>(event);
}
inline Core::CEventProvider* ObjectEvent(Core::IEventProvider& event)
{
    return dynamic_cast<Core::CEventProvider*>(&event);
}

typedef TPropertyParam<Core::IEnable, bool> CEnableParam;
typedef TPropertyParam<DataModel::IReverse, bool> CReverseParam;
typedef TPropertyParam<Core::IRefreshTime, int> CRefreshTimeParam;
typedef TPropertyParam<Containers::ICount, int> CCountParam;
typedef TConstPropertyParam<Containers::IConstCount, int> CConstCountParam;
typedef TConstPropertyParam<Core::IConstEnable, bool> CConstEnableParam;

// Fills the param's own record: a real record carrying name, range, unit, the value texts
// (null: none) and default, then the type (0 boolean, 1 integer).
void FillPropertyInfo(DataModel::Objects::CParamInfo& info, const char* name, int type, float min,
                      float max, float defaultValue, const char* unit, const char* texts);

CEnableParam* MakeEnableParam(Core::IEnable& object, const char* name);
CReverseParam* MakeReverseParam(DataModel::IReverse& object, const char* name);
CRefreshTimeParam* MakeRefreshTimeParam(Core::IRefreshTime& object, const char* name,
                                        int defaultPeriod);
CCountParam* MakeCountParam(Containers::ICount& object, Core::IEventProvider* changedEvent,
                            const char* name, int min, int max, int defaultCount);
CConstCountParam* MakeConstCountParam(Containers::IConstCount& object,
                                      Core::IEventProvider* changedEvent, const char* name,
                                      int defaultCount);

// "<id>.mode" over an object with IsDiffMode/SetDiffMode (a param link or a connection).
template <class Object>
TPropertyParam<Object, bool>* MakeModeParam(Object& object, const char* name)
{
    TPropertyParam<Object, bool>* param =
        new TPropertyParam<Object, bool>(&object, &Object::IsDiffMode, &Object::SetDiffMode,
                                         nullptr, nullptr, nullptr, nullptr, nullptr);
    FillPropertyInfo(param->GetInfo(), name, DataModel::Objects::IConstParamInfo::kBoolean, 0.0f,
                     1.0f, object.IsDiffMode() ? 1.0f : 0.0f, nullptr, "normal;diff");
    return param;
}

// "<id>.paused" over a history (IsPaused/SetPaused).
template <class Object>
TPropertyParam<Object, bool>* MakePausedParam(Object& object, const char* name)
{
    TPropertyParam<Object, bool>* param =
        new TPropertyParam<Object, bool>(&object, &Object::IsPaused, &Object::SetPaused, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
    FillPropertyInfo(param->GetInfo(), name, DataModel::Objects::IConstParamInfo::kBoolean, 0.0f,
                     1.0f, object.IsPaused() ? 1.0f : 0.0f, nullptr, "running;paused");
    return param;
}

bool AddPropertyParam(ISkinModel& model, ISkinModelExposure& exposure, const char* name,
                      TICaptureParamWrapper* param);
bool AddConstPropertyParam(ISkinModel& model, ISkinModelExposure& exposure, const char* name,
                           TIConstCaptureParamWrapper* param);

// The number the text begins with (C locale), 0 when it does not begin with one.
float ReadLeadingFloat(const char* text);

} // namespace SkinEngine
} // namespace Zephal
