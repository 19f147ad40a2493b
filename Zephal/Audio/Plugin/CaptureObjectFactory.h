#pragma once
// Value sources that hand out copies (ValueFactory.h) and also report the edit gesture, with
// the description record of the value. Readers of the plug-in's outputs (curves, surfaces,
// strings) see each output as a TIConstCaptureObjectFactory.

#include "Zephal/Audio/Plugin/ValueFactory.h"
#include "Zephal/Core/Capture.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

template <class T>
class TIConstCaptureValueFactory : public virtual TIConstValueFactory<T>,
                                   public virtual Core::IConstCapture
{
};

template <class T>
class TICaptureValueFactory : public virtual TIValueFactory<T>,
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

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
