#pragma once
// Value sources that hand out copies (Core/ValueFactory.h) and also report the edit gesture,
// with the description record of the value. Readers of values produced on another thread (the
// plug-in's output curves, surfaces and strings) see each one as a TIConstCaptureObjectFactory.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/ValueFactory.h"

namespace Zephal
{
namespace DataModel
{

template <class T>
class TIConstCaptureValueFactory : public virtual Core::TIConstValueFactory<T>,
                                   public virtual Core::IConstCapture
{
};

template <class T>
class TICaptureValueFactory : public virtual Core::TIValueFactory<T>,
                              public virtual TIConstCaptureValueFactory<T>,
                              public virtual Core::ICapture
{
};

// The info record is handed out by pointer and stays the holder's owner's (never deleted by
// the reader).
template <class T, class I>
class TIConstCaptureObjectFactory : public virtual TIConstCaptureValueFactory<T>
{
public:
    typedef I InfoType;

    virtual const I* GetInfo() const = 0;
    virtual I* GetInfo() = 0;
};

template <class T, class I>
class TICaptureObjectFactory : public virtual TIConstCaptureObjectFactory<T, I>,
                               public virtual TICaptureValueFactory<T>
{
};

} // namespace DataModel
} // namespace Zephal
