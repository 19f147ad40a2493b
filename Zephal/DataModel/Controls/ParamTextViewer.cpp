/*
 * Renders one parameter's value as text and notifies when that text changes. Changes of the value,
 * the record or the formatter arrive as listener calls that end in UpdateText. SetSource moves the
 * four registrations on the parameter, while the one on the formatter lasts from construction to
 * destruction.
 */
#include "Zephal/DataModel/Controls/ParamTextViewer.h"

#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

using Objects::IConstParamInfo;

CBaseParamTextViewer::CBaseParamTextViewer(IConstParamObject& param)
    : m_Formatter("%.1f", false, "{text_value} {unit}"), m_Param(&param),
      m_UpdateListener(this, &CBaseParamTextViewer::Update),
      m_BeginRelay(&m_BeginCaptureEvent, &Core::CEventProvider::Notify),
      m_EndRelay(&m_EndCaptureEvent, &Core::CEventProvider::Notify),
      m_InfoListener(this, &CBaseParamTextViewer::OnInfoChanged)
{
    // m_Param already equals param here, so the removals in SetSource meet listeners that were
    // never added and must pass without effect.
    CBaseParamTextViewer::SetSource(param);
    int const type = param.GetInfo().GetType();
    if (type == IConstParamInfo::kBoolean || type == IConstParamInfo::kInteger ||
        type == IConstParamInfo::kButton)
    {
        m_Formatter.SetFormat("%.0f");
        // The text was rendered with the first format: a whole-number parameter must not show
        // "%.1f" until its value first changes.
        UpdateText();
    }
    // Added last, so a formatter change during the setup above does not reach Update.
    m_Formatter.GetChangedEvent().AddListener(m_UpdateListener);
}

CBaseParamTextViewer::~CBaseParamTextViewer()
{
    m_Param->GetValueChangedEvent().RemoveListener(&m_UpdateListener);
    m_Param->GetBeginCaptureEvent().RemoveListener(&m_BeginRelay);
    m_Param->GetEndCaptureEvent().RemoveListener(&m_EndRelay);
    m_Param->GetInfo().GetChangedEvent().RemoveListener(&m_InfoListener);
    m_Formatter.GetChangedEvent().RemoveListener(&m_UpdateListener);
}

void CBaseParamTextViewer::SetSource(IConstParamObject& param)
{
    // m_Param is the only record of where the listeners sit, so they come off before it is
    // overwritten, while the old parameter is still alive.
    m_Param->GetValueChangedEvent().RemoveListener(&m_UpdateListener);
    m_Param->GetBeginCaptureEvent().RemoveListener(&m_BeginRelay);
    m_Param->GetEndCaptureEvent().RemoveListener(&m_EndRelay);
    m_Param->GetInfo().GetChangedEvent().RemoveListener(&m_InfoListener);
    m_Param = &param;
    m_Param->GetValueChangedEvent().AddListener(m_UpdateListener);
    m_Param->GetBeginCaptureEvent().AddListener(m_BeginRelay);
    m_Param->GetEndCaptureEvent().AddListener(m_EndRelay);
    m_Param->GetInfo().GetChangedEvent().AddListener(m_InfoListener);
    m_Formatter.SetParamInfo(m_Param->GetInfo());
    UpdateText();
}

Core::IEventProvider& CBaseParamTextViewer::GetValueChangedEvent()
{
    return m_TextChangedEvent;
}

const char* CBaseParamTextViewer::GetValue() const
{
    return m_Text.GetString();
}

IConstParamObject& CBaseParamTextViewer::GetParam() const
{
    return *m_Param;
}

Core::IEventProvider& CBaseParamTextViewer::GetBeginCaptureEvent()
{
    return m_BeginCaptureEvent;
}

Core::IEventProvider& CBaseParamTextViewer::GetEndCaptureEvent()
{
    return m_EndCaptureEvent;
}

bool CBaseParamTextViewer::IsCaptured() const
{
    // Asked of the parameter followed now: after a SetSource in mid-gesture the answer is the new
    // parameter's, and the old one's end is no longer relayed.
    return m_Param->IsCaptured();
}

void CBaseParamTextViewer::Update()
{
    UpdateText();
}

void CBaseParamTextViewer::UpdateText()
{
    // Rendered into kept storage: a readout that changes at every frame allocates nothing.
    m_Rendered.Clear();
    m_Formatter.AppendValueText(m_Param->GetValue(), m_Rendered);
    // m_Text may hold typed text put there by StoreText: after "abc" the rendering differs, so the
    // parameter's own text comes back and is notified.
    if (!m_Rendered.Equals(m_Text))
    {
        m_Text.SetString(m_Rendered, false);
        m_TextChangedEvent.Notify();
    }
}

void CBaseParamTextViewer::OnInfoChanged()
{
    // The formatter takes the record before the text is rendered, so a new unit shows at once.
    m_Formatter.SetParamInfo(m_Param->GetInfo());
    Update();
}

CParamTextViewer::CParamTextViewer(IConstParamObject& param) : CBaseParamTextViewer(param) {}

CParamTextViewer::~CParamTextViewer() {}

void CParamTextViewer::Connect(IConstParamObject& param)
{
    SetSource(param);
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
