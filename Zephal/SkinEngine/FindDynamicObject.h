#pragma once
// The typed lookup of the skin model: an identifier looked up in a dictionary of named objects
// and answered as one interface of the object found (one of the faces under which the model
// registered it), with a worded error when the identifier is missing or names an object of
// another kind.
//
//     FindDynamicObject<IConstParamInfo>(dictionary, "gain.info", true)
//
// Messages (error type, level 0), only when the caller asks for them and the dictionary has a
// message log:
//     <id>: Unknown identifier (object does not exist).
//     <id>: Unknown <kind> identifier (wrong object type).
// where <kind> is the kind name of the interface ("parameter", "read only curve", ...).
//
// The twelve interfaces that can be looked up, each with its interface identifier and kind
// name, are the TDynamicObjectKind specialisations below; asking for any other interface does
// not compile.
//
// Threads: as the dictionary (no lock).

#include "Zephal/Core/CharString.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/SkinEngine/ConstCollection.h"
#include "Zephal/SkinEngine/DynamicObjectsDictionary.h"

namespace Zephal
{
namespace SkinEngine
{

// The value faces of the skin model's objects.
typedef DataModel::TIConstCaptureObject<float, DataModel::Objects::IConstParamInfo>
    TIConstCaptureParam;
typedef DataModel::TICaptureObject<float, DataModel::Objects::IConstParamInfo> TICaptureParam;
typedef DataModel::TIConstCaptureObject<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>
    TIConstCaptureCurve;
typedef DataModel::TICaptureObject<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>
    TICaptureCurve;
typedef DataModel::TIConstCaptureObject<const Math::IBinaryFunction&,
                                        DataModel::Objects::IConstSurfaceInfo>
    TIConstCaptureSurface;
typedef DataModel::TICaptureObject<const Math::IBinaryFunction&,
                                   DataModel::Objects::IConstSurfaceInfo>
    TICaptureSurface;
typedef DataModel::TIConstCaptureObject<const char*, DataModel::Objects::IConstStringInfo>
    TIConstCaptureString;
typedef DataModel::TICaptureObject<const char*, DataModel::Objects::IConstStringInfo>
    TICaptureString;

// The interface identifier (the key of the face in a dynamic object) and the kind name of an
// interface that can be looked up.
template <class I> struct TDynamicObjectKind;

#define ZEPHAL_DYNAMIC_OBJECT_KIND(Interface, Id, Name)                                            \
    template <> struct TDynamicObjectKind<Interface>                                               \
    {                                                                                              \
        static const char* GetInterfaceId() { return Runtime::InterfaceIds::Id; }                  \
        static const char* GetKindName() { return Name; }                                          \
    }

ZEPHAL_DYNAMIC_OBJECT_KIND(DataModel::Objects::IConstParamInfo, kIConstParamInfo, "parameter info");
ZEPHAL_DYNAMIC_OBJECT_KIND(TICaptureParam, kTICaptureObjectParam, "parameter");
ZEPHAL_DYNAMIC_OBJECT_KIND(TICaptureCurve, kTICaptureObjectCurve, "curve");
ZEPHAL_DYNAMIC_OBJECT_KIND(TICaptureSurface, kTICaptureObjectSurface, "surface");
ZEPHAL_DYNAMIC_OBJECT_KIND(TICaptureString, kTICaptureObjectString, "string");
ZEPHAL_DYNAMIC_OBJECT_KIND(DataModel::ICollection, kICollection, "collection");
ZEPHAL_DYNAMIC_OBJECT_KIND(TIConstCaptureParam, kTIConstCaptureObjectParam, "read only parameter");
ZEPHAL_DYNAMIC_OBJECT_KIND(TIConstCaptureCurve, kTIConstCaptureObjectCurve, "read only curve");
ZEPHAL_DYNAMIC_OBJECT_KIND(TIConstCaptureSurface, kTIConstCaptureObjectSurface,
                           "read only surface");
ZEPHAL_DYNAMIC_OBJECT_KIND(TIConstCaptureString, kTIConstCaptureObjectString, "read only string");
ZEPHAL_DYNAMIC_OBJECT_KIND(DataModel::IConstCollection, kIConstCollection, "read only collection");
ZEPHAL_DYNAMIC_OBJECT_KIND(DataModel::Objects::IConstAction, kIConstAction, "action");

#undef ZEPHAL_DYNAMIC_OBJECT_KIND

namespace Detail
{
// Adds "<identifier><middle><kind><end>" to the log (error type, level 0).
inline void LogLookupError(Core::IMessageLog& log, const char* identifier, const char* middle,
                           const char* kind, const char* end)
{
    Core::CCharString message(identifier);
    message.Append(middle);
    message.Append(kind);
    message.Append(end);
    log.AddMessage(Core::IMessageLog::kError, message.GetString(), 0);
}
} // namespace Detail

// The interface I of the object registered under the identifier, or null; logs as said above
// when log is true.
template <class I>
I* FindDynamicObject(const ISkinDynamicObjectsDictionary& dictionary, const char* identifier,
                     bool log)
{
    Runtime::IDynamicObject* object = dictionary.Find(identifier);
    Core::IMessageLog* messageLog = log ? dictionary.GetMessageLog() : nullptr;
    if (object == nullptr)
    {
        if (messageLog != nullptr)
        {
            Detail::LogLookupError(*messageLog, identifier != nullptr ? identifier : "", "", "",
                                   ": Unknown identifier (object does not exist).");
        }
        return nullptr;
    }
    I* found = Runtime::GetObjectAs<I>(*object, TDynamicObjectKind<I>::GetInterfaceId());
    if (found == nullptr && messageLog != nullptr)
    {
        Detail::LogLookupError(*messageLog, identifier, ": Unknown ",
                               TDynamicObjectKind<I>::GetKindName(),
                               " identifier (wrong object type).");
    }
    return found;
}

} // namespace SkinEngine
} // namespace Zephal
