#pragma once
// The mutable face of a binding: a writable capture object (value, info, edit gesture) that can
// be cut loose from what it shows. Bindings are handed to their owners and disconnected as this
// (or as the read-only TIConstCaptureObjectWrapper beside the value-object interfaces).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureObject.h"

namespace Zephal
{
namespace DataModel
{

template <class T, class I>
class TICaptureObjectWrapper : public virtual TIConstCaptureObjectWrapper<T, I>,
                               public virtual TICaptureObject<T, I>
{
};

} // namespace DataModel
} // namespace Zephal
