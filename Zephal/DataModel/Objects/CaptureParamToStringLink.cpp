#include "Zephal/DataModel/Objects/CaptureParamToStringLink.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CCaptureParamToStringLink::CCaptureParamToStringLink(TIConstCaptureParamObject* source,
                                                     TICaptureStringObject* destination)
    : TCaptureParamToStringLinkBase(source, destination),
      m_ValueToText("%.1f", false, "{text_value} {unit}"),
      m_RefreshListener(this, &CCaptureParamToStringLink::Refresh)
{
    // The base bound the source before the converter existed: take its record now (before
    // listening, so that the new, disabled link writes nothing), or a link built with a source
    // would format without the source's unit until rebound.
    if (m_Source != nullptr)
    {
        OnSourceChanged();
    }
    m_ValueToText.GetChangedEvent().AddListener(m_RefreshListener);
}

CCaptureParamToStringLink::~CCaptureParamToStringLink()
{
    m_ValueToText.GetChangedEvent().RemoveListener(&m_RefreshListener);
}

void CCaptureParamToStringLink::OnSourceChanged()
{
    if (m_Source != nullptr)
    {
        m_ValueToText.SetParamInfo(m_Source->GetInfo());
    }
    else
    {
        const CParamInfo fresh;
        m_ValueToText.SetParamInfo(fresh);
    }
}

void CCaptureParamToStringLink::Update()
{
    if (m_Source == nullptr || m_Destination == nullptr)
    {
        return;
    }
    char* text = nullptr;
    m_ValueToText.ValueToText(m_Source->GetValue(), &text);
    m_Destination->SetValue(text != nullptr ? text : "");
    delete[] text;
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
