#pragma once
// Parameter text viewers: one parameter value object shown as text.
//
// CBaseParamTextViewer renders the parameter's value through its own value-to-text converter
// (template "{text_value} {unit}", format "%.1f", or "%.0f" for boolean, integer and
// two-position parameters) and publishes the result as a read-only text value whose event
// fires only when the text changes. The parameter's edit gesture is relayed. The text follows
// the value, the parameter's record (unit, range, names) and the converter's settings.
// CParamTextViewer adds Connect, for read-only parameters.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Update.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

class IParamTextViewer : public virtual TIConstCaptureValue<const char*>
{
public:
    ~IParamTextViewer() override {}

    virtual IConstParamObject& GetParam() const = 0;
};

class CBaseParamTextViewer : public virtual IParamTextViewer, public virtual Core::IUpdate
{
public:
    // The parameter must outlive the viewer or be replaced first.
    explicit CBaseParamTextViewer(IConstParamObject& param);
    CBaseParamTextViewer(const CBaseParamTextViewer&) = delete;
    CBaseParamTextViewer& operator=(const CBaseParamTextViewer&) = delete;
    ~CBaseParamTextViewer() override;

    // Fires when the text changes.
    Core::IEventProvider& GetValueChangedEvent() override;
    // The current text; never null.
    const char* GetValue() const override;
    IConstParamObject& GetParam() const override;
    // The parameter's gesture, relayed.
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;
    // Renders the text again.
    void Update() override;
    // Follows another parameter: the listeners move, the converter takes the new record and
    // the text is rendered again. The format chosen at construction stays.
    virtual void SetSource(IConstParamObject& param);

    // The converter, for skins that replace its template or format (the text follows).
    Objects::CParamDataToText& GetFormatter() { return m_Formatter; }

protected:
    // Renders the parameter's value; stores and notifies only when the text differs.
    void UpdateText();
    // Stores text as the current text without notifying.
    void StoreText(const char* text) { m_Text.Assign(text); }
    void NotifyTextChanged() { m_TextChangedEvent.Notify(); }

private:
    void OnInfoChanged();

    Objects::CParamDataToText m_Formatter;
    Core::CCharString m_Text;
    Core::CCharString m_Rendered; // UpdateText's text, kept with its storage between updates
    IConstParamObject* m_Param;
    Core::CEventProvider m_TextChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Core::TCommand<CBaseParamTextViewer> m_UpdateListener;
    Core::TConstCommand<Core::CEventProvider> m_BeginRelay;
    Core::TConstCommand<Core::CEventProvider> m_EndRelay;
    Core::TCommand<CBaseParamTextViewer> m_InfoListener;
};

class CParamTextViewer : public CBaseParamTextViewer,
                         public virtual Core::TIConnect<IConstParamObject>
{
public:
    explicit CParamTextViewer(IConstParamObject& param);
    ~CParamTextViewer() override;

    void Connect(IConstParamObject& param) override;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
