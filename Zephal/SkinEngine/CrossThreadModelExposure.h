#pragma once
// Joining models of two threads: ExposeModelObjectsAcrossThreads makes the exposed objects of a
// source model (on its own thread) usable in a target model (on another thread) through
// cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h). Each proxy lives in the
// target, reads its source on the source's thread and publishes on the target's thread; a write
// to a writable proxy is carried back to the source's thread.
//
// Each exposed object is entered under "<source name>.<id>" (the bare id when the source has no
// name), as the first of these faces it has: writable surface, read-only surface, writable
// curve, read-only curve, writable param, read-only param, writable string, read-only string
// (writable first: a writable object also has the read-only face; an object that is a surface
// and a curve is a surface). Objects with none of them are skipped. The exposure is 7 without a
// filter, else the filter's query of the kind for the name (surface, curve, param, string); 0
// skips the object and makes no proxy. Surfaces, curves and params are added with that
// exposure as mask, strings always with 7 (they have no companions).
//
// An exposed object can go before the target (an object of a collection item of the source,
// whose count drops): each proxy is recorded with the source model under the object's
// identifier (ISkinModel::AddObjectLink, on the source's thread, the target as owner), as a
// binding by identifier is, so that removing the object first takes the proxy to the source
// model's fallback object of its kind (FollowSource, MTProxyBase.h); the proxy then shows the
// fallback's value and record until the target goes. A proxy's record is its own copy of its
// source's (MTProxyBase.h), and the companions the target makes of a proxy (id.info,
// id.default, id.min, id.max, the axis infos) are made of that copy: they follow the proxy to
// the fallback and never hold anything of the removed item. An item that comes back is not
// followed again. The records are forgotten (on the source's thread) when the target's objects
// go.
//
// Answers true when every proxy made was added. A name the target already has makes that add,
// and the result, fail; the target owns that proxy all the same (it is deleted with the
// target's objects) and the other objects are still added. False with nothing made when the
// source's exposed objects cannot be read (the source model has no thread invoker, or its
// thread runs no commands).
//
// Threads: call on the target model's thread. The source's exposed dictionary is read on the
// source's thread: the call takes a snapshot of it there through the source's thread invoker
// and waits, and every proxy attaches to its source there too. The source's thread must
// therefore run commands during the call and must not wait for the target's thread meanwhile.
// Tear-down, because the proxies post to the target's invoker and detach on the source's
// thread: clear (or destroy) the target model on its own thread after its invoker has stopped
// running posted commands, and while the source's thread still runs, then discard the target
// thread's queue (destroying the loop does) before it runs again; only then may the source
// model go.

#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelExposure.h"

namespace Zephal
{
namespace SkinEngine
{

bool ExposeModelObjectsAcrossThreads(ISkinModel& target, ISkinModel& source,
                                     const ISkinModelExposure* filter);

} // namespace SkinEngine
} // namespace Zephal
