#pragma once
// The interface family of the typed value objects: parameters (float), curves
// (Math::IFunction const&), surfaces (Math::IBinaryFunction const&) and strings (char const*).
//
// Every value object publishes its value, an event notified after the value changes, and an
// edit gesture (begin and end events bracketing the changes of one user action, plus the
// captured flag). The contract shared by all of them:
// - SetValue stores first, then notifies synchronously on the calling thread; whether an
//   unchanged value notifies is the concrete object's rule.
// - BeginCapture and EndCapture act on transitions only: gestures neither nest nor count.
// - The captured flag changes before its event is notified.
// - GetInfo returns the object's description record; its change event is independent of the
//   value-changed event.
//
// All bases are virtual, so an object that combines several of these interfaces holds one
// instance of each base whatever the path to it.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/Disconnect.h"
#include "Zephal/Core/Value.h"

namespace Zephal
{
namespace DataModel
{

// A read-only value with an edit gesture.
template <class T>
class TIConstCaptureValue : public virtual Core::TIConstValue<T>, public virtual Core::IConstCapture
{
};

// A read-only value with an edit gesture and a description record of type I. Both accessors
// return the same record; implementations may narrow the return type to their own record
// class, through which the owner edits it in place.
template <class T, class I> class TIConstCaptureObject : public virtual TIConstCaptureValue<T>
{
public:
    typedef T ValueType;
    typedef I InfoType;

    virtual const I& GetInfo() const = 0;
    virtual I& GetInfo() = 0;
};

// A writable value with an edit gesture.
template <class T>
class TICaptureValue : public virtual Core::TIValue<T>,
                       public virtual TIConstCaptureValue<T>,
                       public virtual Core::ICapture
{
};

// A writable value with an edit gesture and a description record.
template <class T, class I>
class TICaptureObject : public virtual TIConstCaptureObject<T, I>, public virtual TICaptureValue<T>
{
};

// A read-only value computed from other objects; Disconnect makes it forget them.
template <class T, class I>
class TIConstCaptureObjectWrapper : public virtual Core::IDisconnect,
                                    public virtual TIConstCaptureObject<T, I>
{
};

} // namespace DataModel
} // namespace Zephal
