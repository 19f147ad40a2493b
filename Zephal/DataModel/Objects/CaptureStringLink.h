#pragma once
// CCaptureStringLink: a string follows another string (the destination notifies only when the
// text differs).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureObjectLink.h"
#include "Zephal/DataModel/Objects/StringInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

typedef TIConstCaptureObject<const char*, IConstStringInfo> TIConstCaptureStringObject;
typedef TICaptureObject<const char*, IConstStringInfo> TICaptureStringObject;

class CCaptureStringLink
    : public TCaptureObjectLink<TIConstCaptureStringObject, TICaptureStringObject>
{
public:
    // Either may be null; the new link is disabled.
    CCaptureStringLink(TIConstCaptureStringObject* source, TICaptureStringObject* destination)
        : TCaptureObjectLink<TIConstCaptureStringObject, TICaptureStringObject>(source, destination)
    {
    }
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
