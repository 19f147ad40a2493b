/*
 * Caches a parameter's clamped position and refreshes it in UpdatePosition, which value changes
 * reach through Update and setting changes through m_ConfigListener. SetSource moves the three
 * parameter listeners together and rebinds the config's record, for the constructor as well as for
 * Connect. The parameter's begin and end events go straight to m_Mirror, while m_Editing changes
 * only in SetEditing.
 */
#include "Zephal/DataModel/Controls/ParamViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

CBaseParamViewer::CBaseParamViewer(IConstParamObject& param)
    : CParamViewerConfig(param.GetInfo()), m_Position(0.0f), m_Editing(false), m_Param(&param),
      m_UpdateListener(this, &CBaseParamViewer::Update),
      m_BeginListener(&m_Mirror, &Core::CCapture::BeginCapture),
      m_EndListener(&m_Mirror, &Core::CCapture::EndCapture),
      m_ConfigListener(this, &CBaseParamViewer::UpdatePosition)
{
    GetChangedEvent().AddListener(m_ConfigListener);
    // m_Param already points at param, so the removals that open SetSource have an object to work
    // on.
    SetSource(param);
}

CBaseParamViewer::~CBaseParamViewer()
{
    m_Param->GetValueChangedEvent().RemoveListener(&m_UpdateListener);
    m_Param->GetBeginCaptureEvent().RemoveListener(&m_BeginListener);
    m_Param->GetEndCaptureEvent().RemoveListener(&m_EndListener);
    // The event lives in the base class and outlives m_ConfigListener, which is destroyed with
    // this class's members.
    GetChangedEvent().RemoveListener(&m_ConfigListener);
}

void CBaseParamViewer::SetSource(IConstParamObject& param)
{
    m_Param->GetValueChangedEvent().RemoveListener(&m_UpdateListener);
    m_Param->GetBeginCaptureEvent().RemoveListener(&m_BeginListener);
    m_Param->GetEndCaptureEvent().RemoveListener(&m_EndListener);
    m_Param = &param;
    m_Param->GetValueChangedEvent().AddListener(m_UpdateListener);
    m_Param->GetBeginCaptureEvent().AddListener(m_BeginListener);
    m_Param->GetEndCaptureEvent().AddListener(m_EndListener);
    // The changed event fired in here already runs UpdatePosition, so m_Param must point at the
    // new parameter by now.
    SetParamInfo(param.GetInfo());
    UpdatePosition();
}

Core::IEventProvider& CBaseParamViewer::GetPositionChangedEvent()
{
    return m_PositionChangedEvent;
}

IConstParamObject& CBaseParamViewer::GetParam() const
{
    return *m_Param;
}

float CBaseParamViewer::GetPosition() const
{
    return m_Position;
}

Core::IConstCapture& CBaseParamViewer::GetParamCapture()
{
    return m_Mirror;
}

void CBaseParamViewer::Update()
{
    UpdatePosition();
}

Core::IEventProvider& CBaseParamViewer::GetBeginCaptureEvent()
{
    return m_EditBeginEvent;
}

Core::IEventProvider& CBaseParamViewer::GetEndCaptureEvent()
{
    return m_EditEndEvent;
}

bool CBaseParamViewer::IsCaptured() const
{
    return m_Editing;
}

void CBaseParamViewer::UpdatePosition()
{
    float const position = ValueToPosition(m_Param->GetValue(), true);
    // With default settings and a real range of 0 to 10, a value going from 10 to 12 stays clamped
    // at 1 and fires nothing.
    if (position < m_Position || position > m_Position)
    {
        m_Position = position;
        m_PositionChangedEvent.Notify();
    }
}

void CBaseParamViewer::SetEditing(bool editing)
{
    if (editing == m_Editing)
    {
        return;
    }
    m_Editing = editing;
    (editing ? m_EditBeginEvent : m_EditEndEvent).Notify();
}

CParamViewer::CParamViewer(IConstParamObject& param) : CBaseParamViewer(param) {}

CParamViewer::~CParamViewer() {}

void CParamViewer::Connect(IConstParamObject& param)
{
    SetSource(param);
}

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
