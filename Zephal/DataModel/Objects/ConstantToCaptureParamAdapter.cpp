#include "Zephal/DataModel/Objects/ConstantToCaptureParamAdapter.h"

#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(Math::IConstant* constant,
                                                               bool owned)
    : m_Info(2, 0.0f, 0.0f, 0.0f, "", "", ""),
      m_Constant(constant != nullptr ? constant : new Math::CConstant(0.0f),
                 (constant == nullptr || owned) ? 1 : 0),
      m_Captured(false)
{
}

CConstantToCaptureParamAdapter::~CConstantToCaptureParamAdapter() {}

void CConstantToCaptureParamAdapter::SetCaptured(bool captured)
{
    if (m_Captured == captured)
        return;
    m_Captured = captured;
    if (captured)
        m_BeginCaptureEvent.Notify();
    else
        m_EndCaptureEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
