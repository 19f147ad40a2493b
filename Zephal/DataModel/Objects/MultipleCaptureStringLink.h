#pragma once
// CMultipleCaptureStringLink: strings joined in source order with a separator after every
// source but the last (also after an empty text); every destination receives the text, the
// source that started the push included (a string notifies only when its text differs).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/DataModel/Objects/CaptureStringLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureObjectLink.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CMultipleCaptureStringLink
    : public TMultipleCaptureObjectLink<TIConstCaptureStringObject, TICaptureStringObject>
{
public:
    CMultipleCaptureStringLink();
    ~CMultipleCaptureStringLink() override;

    void Update(TIConstCaptureStringObject* origin) override;

    // When the text (null counting as "") differs: stores a copy and pushes when enabled and
    // not triggering on modification only.
    void SetSeparator(const char* separator);
    const char* GetSeparator() const { return m_Separator.GetString(); }

private:
    Core::CCharString m_Separator;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
