#pragma once
// One-way links: a destination value object follows a source value object. Every change of
// the source is pushed to the destination while the link is enabled and not paused, and the
// source's edit gesture is repeated on the destination (begin before the values that belong
// to it, end after them).
//
// TBaseCaptureObjectLink holds the machinery shared by every link kind (source listeners,
// enable, pause, disconnect, gesture forwarding, trigger-on-modify); the kind decides what a
// push does (Update). TCaptureObjectLink pushes a plain copy of the value.
//
// A link never owns its source or destination: whoever destroys either first disconnects or
// destroys the link. The link itself has no guard against cycles: event providers skip a
// listener that is already running and value objects notify only real changes, which stops
// ping-pong between links once the values settle.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/DisconnectAndPause.h"

namespace Zephal
{
namespace DataModel
{

// S: the read-only source interface (a TIConstCaptureObject instance); D: the writable
// destination interface (a TICaptureObject instance).
template <class S, class D>
class TBaseCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    typedef S SourceType;
    typedef D DestinationType;
    typedef TBaseCaptureObjectLink<S, D> BaseLink;

    // Either may be null. A new link is disabled: nothing is pushed until Enable(true).
    TBaseCaptureObjectLink(S* source, D* destination)
        : m_Source(nullptr), m_Destination(nullptr), m_TriggerOnModify(false),
          m_BeganCapture(false), m_ValueChangedListener(this, &BaseLink::OnSourceValueChanged),
          m_BeginCaptureListener(this, &BaseLink::OnSourceBeginCapture),
          m_EndCaptureListener(this, &BaseLink::OnSourceEndCapture), m_Enabled(false),
          m_Paused(false)
    {
        SetSource(source);
        m_Destination = destination;
        OnDestinationChanged();
        if (!m_TriggerOnModify && m_Destination != nullptr)
        {
            OnSourceValueChanged();
        }
    }

    // Links are observed by identity and hold listeners on their source: no copies.
    TBaseCaptureObjectLink(const TBaseCaptureObjectLink&) = delete;
    TBaseCaptureObjectLink& operator=(const TBaseCaptureObjectLink&) = delete;

    ~TBaseCaptureObjectLink() override
    {
        SetSource(nullptr);
        ApplyEnable(false);
    }

    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }

    void Enable(bool enable) override
    {
        if (enable == m_Enabled)
        {
            return;
        }
        ApplyEnable(enable);
        m_EnableChangedEvent.Notify();
    }

    // While paused the source listeners do nothing; resuming an enabled link repeats the
    // source's gesture state and (unless it triggers on modification) its value.
    void Pause(bool pause) override
    {
        ApplyPause(m_Paused, pause, m_Enabled, [this](bool enable) { ApplyEnable(enable); });
    }
    bool IsPaused() const { return m_Paused; }

    // Forgets the destination (ending a gesture the link holds on it), then the source.
    void Disconnect() override
    {
        SetDestination(nullptr);
        SetSource(nullptr);
    }

    // Moves the link's listeners from the old source to the new one (null allowed). An enabled
    // link is disabled around the change and enabled again, so that a capturing new source
    // begins a gesture on the destination and its value is pushed.
    void SetSource(S* source)
    {
        const bool enabled = m_Enabled;
        Enable(false);
        if (m_Source != nullptr)
        {
            m_Source->GetValueChangedEvent().RemoveListener(&m_ValueChangedListener);
            m_Source->GetBeginCaptureEvent().RemoveListener(&m_BeginCaptureListener);
            m_Source->GetEndCaptureEvent().RemoveListener(&m_EndCaptureListener);
        }
        m_Source = source;
        if (m_Source != nullptr)
        {
            m_Source->GetValueChangedEvent().AddListener(m_ValueChangedListener);
            m_Source->GetBeginCaptureEvent().AddListener(m_BeginCaptureListener);
            m_Source->GetEndCaptureEvent().AddListener(m_EndCaptureListener);
        }
        OnSourceChanged();
        Enable(enabled);
    }

    // Replaces the destination (null allowed). A gesture the link holds open on the old
    // destination is ended first; when the link is live and the source is still capturing, a
    // gesture is begun on the new one before its value is pushed.
    void SetDestination(D* destination)
    {
        if (m_BeganCapture && m_Destination != destination)
        {
            EndDestinationCapture();
        }
        m_Destination = destination;
        OnDestinationChanged();
        if (m_Destination == nullptr)
        {
            return;
        }
        if (!m_BeganCapture && m_Enabled && !m_Paused && m_Source != nullptr &&
            m_Source->IsCaptured())
        {
            OnSourceBeginCapture();
        }
        if (!m_TriggerOnModify)
        {
            OnSourceValueChanged();
        }
    }

    S* GetSource() const { return m_Source; }
    D* GetDestination() const { return m_Destination; }

    // When set, the link pushes only when the source's value itself changes: never on
    // enabling, on a new destination or on a change of its own settings.
    void SetTriggerOnModify(bool triggerOnModify) { m_TriggerOnModify = triggerOnModify; }
    bool IsTriggerOnModify() const { return m_TriggerOnModify; }

    // Pushes again, unless the link triggers on modification only. Does not look at the
    // enabled and paused states.
    void Refresh()
    {
        if (!m_TriggerOnModify)
        {
            Update();
        }
    }

    // The push itself.
    virtual void Update() = 0;

protected:
    // Hooks: empty here.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnSourceChanged() {}
    virtual void OnDestinationChanged() {}

    virtual void OnSourceBeginCapture()
    {
        if (!m_Paused && m_Enabled && m_Destination != nullptr)
        {
            m_BeganCapture = true;
            m_Destination->BeginCapture();
        }
    }

    // A push onto a destination that a restore running now set is withheld (CRestoreScope),
    // unless the link holds its destination.
    virtual void OnSourceValueChanged()
    {
        if (!m_Paused && m_Enabled)
        {
            if (!HoldsDestination() && CRestoreScope::Keeps(m_Destination))
            {
                OnPushWithheld();
            }
            else
            {
                Update();
            }
        }
    }

    // A push withheld: the link notes what it needs for its next push. Nothing here.
    virtual void OnPushWithheld() {}

    virtual void OnSourceEndCapture()
    {
        if (!m_Paused && m_Enabled && m_Destination != nullptr)
        {
            m_BeganCapture = false;
            m_Destination->EndCapture();
        }
    }

    // Whether the link pushes onto its destination also while a restore that set it runs: for
    // a link that allows its destination no value of its own. None here.
    virtual bool HoldsDestination() const { return false; }

    // True while the link has taken note of the source's end of gesture but delivers it to
    // the destination later (a gliding time link ends it after its last step).
    virtual bool IsEndCaptureDeferred() const { return false; }

    // Ends the gesture the link began on its destination, whatever the link's state.
    void EndDestinationCapture()
    {
        m_BeganCapture = false;
        if (m_Destination != nullptr)
        {
            m_Destination->EndCapture();
        }
    }

    // The shared enable and disable work (no event).
    void ApplyEnable(bool enable)
    {
        if (m_Source == nullptr)
        {
            m_Enabled = enable;
            return;
        }
        if (!enable)
        {
            if (m_BeganCapture)
            {
                // Still counted as enabled here, so that the gesture the link began ends.
                OnSourceEndCapture();
                // A paused link ignores the source's end: the gesture must not outlive the
                // link's enabled state all the same.
                if (m_BeganCapture && !IsEndCaptureDeferred())
                {
                    EndDestinationCapture();
                }
            }
            m_Enabled = false;
            OnDisable();
        }
        else if (!m_Enabled)
        {
            m_Enabled = true;
            if (m_Source->IsCaptured())
            {
                OnSourceBeginCapture();
            }
            OnEnable();
            if (!m_TriggerOnModify)
            {
                OnSourceValueChanged();
            }
        }
        m_Enabled = enable;
    }

    S* m_Source;
    D* m_Destination;
    bool m_TriggerOnModify;
    bool m_BeganCapture;

private:
    Core::TCommand<BaseLink> m_ValueChangedListener;
    Core::TCommand<BaseLink> m_BeginCaptureListener;
    Core::TCommand<BaseLink> m_EndCaptureListener;

protected:
    bool m_Enabled;
    bool m_Paused;

private:
    Core::CEventProvider m_EnableChangedEvent;
};

// A link whose push is a plain copy of the source's value (a curve destination clones the
// function it is given).
template <class S, class D> class TCaptureObjectLink : public TBaseCaptureObjectLink<S, D>
{
public:
    TCaptureObjectLink(S* source, D* destination)
        : TBaseCaptureObjectLink<S, D>(source, destination)
    {
    }

    void Update() override
    {
        if (this->m_Source != nullptr && this->m_Destination != nullptr)
        {
            this->m_Destination->SetValue(this->m_Source->GetValue());
        }
    }
};

} // namespace DataModel
} // namespace Zephal
