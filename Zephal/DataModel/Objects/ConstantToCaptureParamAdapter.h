#pragma once
// A read-only parameter whose value is a constant function object (Math::IConstant), computed
// at every read. It is the base of the formula parameter: nothing in the adapter itself fires
// its events or changes its captured flag; derived classes do, through the protected members.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstantToCaptureParamAdapter : public virtual TIConstCaptureObject<float, IConstParamInfo>
{
public:
    // Holds constant (deleted with the adapter when owned). A null constant gives an owned
    // constant 0. The record starts empty (real, range 0..0); the owner fills it.
    explicit CConstantToCaptureParamAdapter(Math::IConstant* constant = nullptr, bool owned = true);
    CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter&) = delete;
    CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;
    ~CConstantToCaptureParamAdapter() override;

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    float GetValue() const override { return m_Constant.Get()->GetValue(); }
    const CParamInfo& GetInfo() const override { return m_Info; }
    CParamInfo& GetInfo() override { return m_Info; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_Captured; }

    const Math::IConstant& GetConstant() const { return *m_Constant.Get(); }

protected:
    void NotifyValueChanged() { m_ValueChangedEvent.Notify(); }
    // The gesture transition: changes the flag, then notifies the matching event; a call that
    // would not change the flag does nothing.
    void SetCaptured(bool captured);

private:
    CParamInfo m_Info;
    Core::TOwnership<Math::IConstant> m_Constant;
    bool m_Captured;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
