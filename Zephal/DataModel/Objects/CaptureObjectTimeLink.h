#pragma once
// TCaptureObjectTimeLink: a link that does not jump. When the source changes, the destination
// glides linearly from its current value to the source's value over a set duration, one step
// per tick of a periodic timer. The kind supplies StartGlide (take the start and target
// values; false when there is nothing to do) and ApplyStep (write the value at fraction f of
// the glide; false when the destination already holds the target).
//
// The source's end of gesture is delivered to the destination after the last step of a
// running glide. A glide in progress continues after the link is disabled or paused.
//
// Threads: the source's listeners run on the source's thread and Tick on the timer provider's
// thread; the flags they share are atomic. Source, destination and timer provider are meant
// to live on one thread (values of other threads reach them through proxies).

#include <algorithm>
#include <atomic>

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/DataModel/Objects/CaptureObjectLink.h"
#include "Zephal/System/PreciseCPUWatch.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace DataModel
{

template <class S, class D>
class TCaptureObjectTimeLink : public TBaseCaptureObjectLink<S, D>,
                               public virtual Core::IRefreshTime
{
public:
    typedef TCaptureObjectTimeLink<S, D> TimeLink;

    static const int kDefaultDurationMs = 250;
    static const int kDefaultRefreshTimeMs = 50;

    // The timer provider is not owned and must outlive the link; the tick command is
    // registered with it at once, for the link's whole life.
    TCaptureObjectTimeLink(System::ITimerProvider& timerProvider, S* source, D* destination)
        : TBaseCaptureObjectLink<S, D>(source, destination), m_Animating(false), m_Applying(false),
          m_EndPending(false), m_TimerProvider(timerProvider), m_Duration(kDefaultDurationMs),
          m_RefreshTime(kDefaultRefreshTimeMs), m_TickCommand(this, &TimeLink::Tick)
    {
        Core::ICommand* command = &m_TickCommand;
        m_TimerProvider.RemoveTimer(command, false);
        m_TimerProvider.AddTimer(m_RefreshTime, &m_TickCommand);
    }

    ~TCaptureObjectTimeLink() override
    {
        Core::ICommand* command = &m_TickCommand;
        m_TimerProvider.RemoveTimer(command, false);
    }

    // Starts a glide towards the source's value (completed at once when the duration is not
    // greater than 0). A change during a glide restarts it from where the destination is.
    void Update() override
    {
        m_Clock.Start();
        m_Animating = StartGlide();
        if (!(m_Duration.load() > 0.0))
        {
            Tick();
        }
    }

    // A glide in progress uses the new duration from its next tick.
    void SetDuration(int milliseconds) { m_Duration = static_cast<double>(milliseconds); }
    double GetDuration() const { return m_Duration.load(); }

    // Periods below the framework's minimum timer period are raised to it.
    void SetRefreshTime(int milliseconds) override
    {
        milliseconds = std::max(milliseconds, Core::Limits::kMinTimerPeriodMs);
        if (milliseconds == m_RefreshTime)
        {
            return;
        }
        m_RefreshTime = milliseconds;
        Core::ICommand* command = &m_TickCommand;
        m_TimerProvider.RemoveTimer(command, false);
        m_TimerProvider.AddTimer(m_RefreshTime, &m_TickCommand);
    }
    int GetRefreshTime() const override { return m_RefreshTime; }

    bool IsAnimating() const { return m_Animating.load(); }
    // Drops the running glide where it is (a pending end of gesture is then delivered by the
    // next end or disabling).
    void StopGlide() { m_Animating = false; }
    // True only while a glide step writes the destination, so that an owner listening to the
    // destination can tell the link's own steps from other writes.
    bool IsApplying() const { return m_Applying.load(); }

    // One step of the running glide (on the timer provider's thread).
    void Tick()
    {
        if (!m_Animating.load())
        {
            return;
        }
        const double duration = m_Duration.load();
        double f = 1.0;
        if (duration > 0.0)
        {
            f = m_Clock.GetElapsedMilliseconds() / duration;
            if (f >= 1.0)
            {
                f = 1.0;
            }
        }
        if (!(f > 0.0))
        {
            f = 0.0;
        }
        m_Applying = true;
        const bool goOn = ApplyStep(f);
        m_Applying = false;
        if (f < 1.0 && goOn)
        {
            return;
        }
        m_Animating = false;
        if (m_EndPending.exchange(false) && this->m_BeganCapture)
        {
            this->EndDestinationCapture();
        }
    }

protected:
    virtual bool StartGlide() = 0;
    virtual bool ApplyStep(double f) = 0;

    void OnSourceBeginCapture() override
    {
        m_EndPending = false;
        TBaseCaptureObjectLink<S, D>::OnSourceBeginCapture();
    }

    // The destination's gesture ends after the last value of a running glide; with no glide
    // running it ends at once (a gesture without a change must not stay open).
    void OnSourceEndCapture() override
    {
        if (m_Animating.load())
        {
            m_EndPending = true;
            return;
        }
        m_EndPending = false;
        TBaseCaptureObjectLink<S, D>::OnSourceEndCapture();
    }

    bool IsEndCaptureDeferred() const override { return m_EndPending.load(); }

    // A glide towards the old destination is dropped; the new one gets a glide of its own
    // when the link pushes.
    void OnDestinationChanged() override
    {
        m_Animating = false;
        m_EndPending = false;
    }

private:
    System::CPreciseCPUWatch m_Clock;
    std::atomic<bool> m_Animating;
    std::atomic<bool> m_Applying;
    std::atomic<bool> m_EndPending;
    System::ITimerProvider& m_TimerProvider;
    std::atomic<double> m_Duration;
    int m_RefreshTime;
    Core::TCommand<TimeLink> m_TickCommand;
};

} // namespace DataModel
} // namespace Zephal
