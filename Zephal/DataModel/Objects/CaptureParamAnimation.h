#pragma once
// CCaptureParamAnimation: a parameter standing in front of another parameter, its target,
// making the target glide to every value written to it instead of jumping. Its record is a
// copy of the target's (kept up to date); writes are forwarded through an inner time link whose
// source is the animation and whose destination is the target. When the target changes for
// any other reason (the host, another widget, a preset), the animation takes over the target's
// value without gliding, so that the next glide starts from where the target really is.
//
// Disabled, the animation writes the target at once. The glide steps run when the timer
// provider given at construction runs the inner link's tick.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CaptureParamTimeLink.h"
#include "Zephal/DataModel/Objects/DisconnectAndPause.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureParamAnimation : public virtual TIConstCaptureObjectWrapper<float, IConstParamInfo>,
                               public virtual TICaptureObject<float, IConstParamInfo>,
                               public virtual Core::TIConnect<TICaptureParamObject>,
                               public virtual Core::IEnable,
                               public virtual IDisconnectAndPause,
                               public virtual Core::IRefreshTime
{
public:
    static const int kDefaultDurationMs = 250;

    // The timer provider is not owned and must outlive the animation; target may be null.
    explicit CCaptureParamAnimation(System::ITimerProvider& timerProvider,
                                    TICaptureParamObject* target = nullptr);
    CCaptureParamAnimation(const CCaptureParamAnimation&) = delete;
    CCaptureParamAnimation& operator=(const CCaptureParamAnimation&) = delete;
    ~CCaptureParamAnimation() override;

    // Forgets the previous target, copies the target's record, takes its value (the target
    // does not move) and follows it from now on.
    void Connect(TICaptureParamObject& target) override;
    // Stops following the target; the target keeps its current value.
    void Disconnect() override;
    TICaptureParamObject* GetTarget() const { return m_Link.GetDestination(); }

    const CParamInfo& GetInfo() const override { return m_Info; }
    CParamInfo& GetInfo() override { return m_Info; }
    float GetValue() const override { return m_Value; }
    // Stores the value clamped to the record's range (NaN gives the minimum) and starts the
    // target's glide towards it.
    void SetValue(float value) override;
    void BeginCapture() override;
    void EndCapture() override;
    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_Captured; }

    // Disabled, every write reaches the target at once; enabling restores the stored
    // duration.
    void Enable(bool enable) override;
    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }

    void SetRefreshTime(int milliseconds) override { m_Link.SetRefreshTime(milliseconds); }
    int GetRefreshTime() const override { return m_Link.GetRefreshTime(); }

    // The inner link's pause: resuming pushes the animation's value to the target again.
    void Pause(bool pause) override { m_Link.Pause(pause); }

    // The glide duration; while disabled it is stored for the next Enable(true).
    void SetDuration(int milliseconds);
    int GetDuration() const { return m_Duration; }

private:
    void OnTargetValueChanged();
    void OnTargetInfoChanged();

    float m_Value;
    bool m_Captured;
    bool m_Enabled;
    int m_Duration;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Core::CEventProvider m_EnableChangedEvent;
    CCaptureParamTimeLink m_Link;
    CParamInfo m_Info;
    Core::TCommand<CCaptureParamAnimation> m_TargetValueListener;
    Core::TCommand<CCaptureParamAnimation> m_TargetInfoListener;
    bool m_SelfWrite;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
