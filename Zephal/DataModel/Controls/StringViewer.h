#pragma once
// String viewers: a read-only string value object that forwards to the string it follows.
//
// The viewer keeps no text of its own: GetValue and GetInfo answer the followed string's at
// the time of the call, and the string's value-changed event is relayed to the viewer's own,
// so that a widget can be rebound to another string without moving its listeners. The
// viewer's gesture is its own: a read-only viewer never opens it. CStringViewer adds Connect.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/StringInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

typedef TIConstCaptureObject<const char*, Objects::IConstStringInfo> IConstStringObject;
typedef TICaptureObject<const char*, Objects::IConstStringInfo> IStringObject;

class CBaseStringViewer : public virtual IConstStringObject
{
public:
    // The string must outlive the viewer or be replaced first.
    explicit CBaseStringViewer(IConstStringObject& string);
    CBaseStringViewer(const CBaseStringViewer&) = delete;
    CBaseStringViewer& operator=(const CBaseStringViewer&) = delete;
    ~CBaseStringViewer() override;

    Core::IEventProvider& GetValueChangedEvent() override;
    // The followed string's text.
    const char* GetValue() const override;
    // The followed string's record.
    const Objects::IConstStringInfo& GetInfo() const override;
    Objects::IConstStringInfo& GetInfo() override;
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

    // Follows another string; the value-changed event fires when its text differs from the
    // old string's (a null text reading as "").
    void SetSource(IConstStringObject& string);

protected:
    // The viewer's own gesture: transitions only, flag before event. Answers true when the
    // flag changed.
    bool SetCaptured(bool captured);

private:
    bool m_Captured;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Core::CEventProvider m_ValueChangedEvent;
    IConstStringObject* m_String;
    Core::TConstCommand<Core::CEventProvider> m_Relay;
};

class CStringViewer : public CBaseStringViewer, public virtual Core::TIConnect<IConstStringObject>
{
public:
    explicit CStringViewer(IConstStringObject& string);
    ~CStringViewer() override;

    void Connect(IConstStringObject& string) override;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
