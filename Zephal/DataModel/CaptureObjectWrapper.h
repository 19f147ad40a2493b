#pragma once
// The mutable face of a binding: a writable capture object (value, info, edit gesture) that can
// be cut loose from what it shows. Bindings are handed to their owners and disconnected as this
// (or as the read-only TIConstCaptureObjectWrapper beside the value-object interfaces).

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
