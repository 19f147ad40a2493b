#pragma once
// String value objects: the value is a UTF-8 text.
//
// CConstCaptureString is the read-only string; CCaptureString adds writing and the edit
// gesture. A string notifies only when its text differs, never on a mere write.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/DataModel/Objects/ConstCaptureValueObject.h"
#include "Zephal/DataModel/Objects/StringInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstCaptureString
    : public TConstCaptureValueObject<const char*, IConstStringInfo, CStringInfo, Core::CCharString>
{
public:
    // Copies text (null gives the empty text). The record has no name, no description and
    // an empty default text.
    explicit CConstCaptureString(const char* text = nullptr);
    ~CConstCaptureString() override;

    // Never null ("" when empty); valid until the next change of the text or the destruction
    // of the object: a reader that keeps the text copies it.
    const char* GetValue() const override;

protected:
    // Replaces the text by a copy of text (null empties it; text may point into the current
    // text). Notifies nothing.
    void SetText(const char* text);
};

class CCaptureString : public CConstCaptureString,
                       public virtual TICaptureObject<const char*, IConstStringInfo>
{
public:
    // The empty text.
    CCaptureString();
    ~CCaptureString() override;

    // When text (null counting as "") differs from the current text byte by byte: stores it
    // through StoreValue, then notifies once. An equal text changes nothing and notifies
    // nothing.
    void SetValue(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;

    // The hook through which SetValue stores a differing text: replaces the text by a copy of
    // text (null empties it) and notifies nothing. Derived strings may store something else;
    // SetValue still notifies exactly once.
    virtual void StoreValue(const char* text);
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
