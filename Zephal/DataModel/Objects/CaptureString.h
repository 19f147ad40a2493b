#pragma once
// String value objects: the value is a UTF-8 text.
//
// CConstCaptureString is the read-only string; CCaptureString adds writing and the edit
// gesture. A string notifies only when its text differs, never on a mere write.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/StringInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstCaptureString : public virtual TIConstCaptureObject<const char*, IConstStringInfo>
{
public:
    // Copies text (null gives the empty text). The record has no name, no description and
    // an empty default text.
    explicit CConstCaptureString(const char* text = nullptr);
    // A value object is observed by identity: copies would not carry its listeners.
    CConstCaptureString(const CConstCaptureString&) = delete;
    CConstCaptureString& operator=(const CConstCaptureString&) = delete;
    ~CConstCaptureString() override;

    Core::IEventProvider& GetValueChangedEvent() override;
    // Never null ("" when empty); valid until the next change of the text or the destruction
    // of the object: a reader that keeps the text copies it.
    const char* GetValue() const override;
    // The own record; writable in place through the object itself.
    const CStringInfo& GetInfo() const override;
    CStringInfo& GetInfo() override;
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

protected:
    // Replaces the text by a copy of text (null empties it; text may point into the current
    // text). Notifies nothing.
    void SetText(const char* text);
    void NotifyValueChanged();
    // The gesture transition: changes the flag, then notifies the matching event; a call that
    // would not change the flag does nothing.
    void SetCaptured(bool captured);

private:
    CStringInfo m_Info;
    Core::CCharString m_Text;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    bool m_Captured;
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
