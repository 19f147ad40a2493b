#pragma once
// The companions of a skin model's params, curves and surfaces: objects registered under the
// object's identifier followed by a fixed suffix, so that a skin can show or bind to an
// object's description and range without a model element for it.
//
// Info companions (a dynamic object whose only face is IConstParamInfo, the record of the
// object itself, not a copy):
//     id.info                         a param's info
//     id.x_info, id.y_info            a curve's axis infos
//     id.x_info, id.y_info, id.z_info a surface's axis infos
// Curves and surfaces register their axes in this order and stop at the first identifier
// that is taken (the answer is then false).
//
// Derived values of a param whose info has name S, minimum m, maximum M and default d: params
// that read (and, in the writable form, write) one number of the source info and follow the
// info's change event:
//     id.default  "S Default"  reads d; read-only range [m, M], default d
//     id.min      "S Min"      reads m; read-only range [m, m], default m
//     id.max      "S Max"      reads M; read-only range [M, M], default M
// The writable form (only for a source that is a CCaptureParam) writes the source info
// (writing 20 to id.max makes the source's maximum 20) and has the range [-F, F], F the
// largest finite float, with the same defaults. Apart from name, range and default the
// derived info is a copy of the source info taken when the value is made. Mask bits 4, 8 and
// 16 ask for .default, .min and .max. The model owns the derived values (deleted by its Clear)
// and disconnects them with its other wrappers, so that none outlives the info it follows
// while still listening to it. A derived value whose identifier is taken is deleted at once;
// the answer is the AND of the registrations.
//
// Threads: as the model (no lock).

#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/SkinEngine/DynamicObjectsDictionary.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"

namespace Zephal
{
namespace SkinEngine
{

class ISkinModel;

bool RegisterParamInfo(TIConstCaptureParam& param, const char* id,
                       ISkinDynamicObjectsDictionary& dictionary);
bool RegisterCurveInfos(TIConstCaptureCurve& curve, const char* id,
                        ISkinDynamicObjectsDictionary& dictionary);
bool RegisterSurfaceInfos(TIConstCaptureSurface& surface, const char* id,
                          ISkinDynamicObjectsDictionary& dictionary);

bool RegisterDerivedValues(ISkinModel& model, const char* id, TIConstCaptureParam& param, int mask);
bool RegisterWritableDerivedValues(ISkinModel& model, const char* id,
                                   DataModel::Objects::CCaptureParam& param, int mask);

} // namespace SkinEngine
} // namespace Zephal
