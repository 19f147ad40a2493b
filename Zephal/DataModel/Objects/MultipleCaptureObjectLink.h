#pragma once
// Multiple links: any number of source value objects tied to any number of destinations of the
// same kind. The link combines the current values of all sources into one value (per link
// kind) and writes it to every destination, and repeats the sources' edit gestures on the
// destinations. A source may also be a destination of the same link (a group of objects that
// follow each other): the link never writes back into the source whose change it propagates.
//
// Re-entry is stopped inside one link by the update guard (a push whose writes change a source
// of the same link does not push again) and by the gesture-forwarding guard; across links,
// event providers skip a listener that is already running and value objects notify only
// changes. A link never owns its sources or destinations.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include <vector>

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
// destination interface (a TICaptureObject instance derived from S).
template <class S, class D>
class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    typedef S SourceType;
    typedef D DestinationType;
    typedef TMultipleCaptureObjectLink<S, D> MultipleLink;
    // The listeners of a source entry: the link's member, called with the source that fired.
    typedef Core::TArgCommandWrapper<Core::TArgCommand<MultipleLink, S*>> SourceListener;

    // No sources, no destinations, disabled.
    TMultipleCaptureObjectLink()
        : m_Enabled(false), m_Paused(false), m_TriggerOnModify(false), m_Updating(false),
          m_ForwardingCapture(false)
    {
    }

    TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
    TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;

    ~TMultipleCaptureObjectLink() override
    {
        Enable(false);
        ClearSources();
        m_Destinations.clear();
        OnSourcesCleared();
    }

    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }

    // Enabling forwards the gesture of a capturing source to every destination not yet
    // captured and (unless the link triggers on modification only) pushes the combined value.
    // Disabling leaves the gestures it began running.
    void Enable(bool enable) override
    {
        const bool previous = m_Enabled;
        if (enable)
        {
            if (m_Enabled)
            {
                return;
            }
            m_Enabled = true;
            if (!m_Paused && IsAnySourceCaptured() && !m_ForwardingCapture)
            {
                m_ForwardingCapture = true;
                for (D* destination : CopyDestinations())
                {
                    if (!destination->IsCaptured())
                    {
                        destination->BeginCapture();
                    }
                }
                m_ForwardingCapture = false;
            }
            if (!m_TriggerOnModify && !m_Paused && !m_Updating)
            {
                GuardedUpdate(nullptr);
            }
        }
        else
        {
            m_Enabled = false;
        }
        if (enable != previous)
        {
            m_EnableChangedEvent.Notify();
        }
    }

    // Resuming an enabled link disables and enables it again (two enable-changed events),
    // which forwards the sources' gestures and pushes the combined value again.
    void Pause(bool pause) override
    {
        ApplyPause(m_Paused, pause, m_Enabled, [this](bool enable) { Enable(enable); });
    }
    bool IsPaused() const { return m_Paused; }

    // Forgets every destination and every source (the link's listeners leave the sources).
    // The enabled and paused states stay as they are.
    void Disconnect() override
    {
        m_Destinations.clear();
        ClearSources();
        OnSourcesCleared();
    }

    // Null is ignored. The source is listened to at once; a live link pushes at once (unless
    // it triggers on modification only). Adding a source twice lists it twice.
    void AddSource(S* source)
    {
        if (source == nullptr)
        {
            return;
        }
        CSourceEntry entry;
        entry.source = source;
        entry.begin = new SourceListener(
            Core::TArgCommand<MultipleLink, S*>(this, &MultipleLink::OnSourceBeginCapture), source);
        entry.end = new SourceListener(
            Core::TArgCommand<MultipleLink, S*>(this, &MultipleLink::OnSourceEndCapture), source);
        entry.value = new SourceListener(
            Core::TArgCommand<MultipleLink, S*>(this, &MultipleLink::OnSourceValueChanged), source);
        source->GetBeginCaptureEvent().AddListener(entry.begin);
        source->GetEndCaptureEvent().AddListener(entry.end);
        source->GetValueChangedEvent().AddListener(entry.value);
        m_Sources.push_back(entry);
        OnSourceAdded();
        if (m_Enabled && !m_Paused && !m_TriggerOnModify && !m_Updating)
        {
            GuardedUpdate(source);
        }
    }

    // Null is ignored. A live link pushes the combined value at once (unless it triggers on
    // modification only). No listener is installed on a destination.
    void AddDestination(D* destination)
    {
        if (destination == nullptr)
        {
            return;
        }
        m_Destinations.push_back(destination);
        if (m_Enabled && !m_Paused && !m_TriggerOnModify && !m_Updating)
        {
            GuardedUpdate(nullptr);
        }
    }

    int GetSourcesCount() const { return static_cast<int>(m_Sources.size()); }
    S* GetSource(int index) const
    {
        return index >= 0 && index < GetSourcesCount() ? m_Sources[index].source : nullptr;
    }
    int GetDestinationsCount() const { return static_cast<int>(m_Destinations.size()); }
    D* GetDestination(int index) const
    {
        return index >= 0 && index < GetDestinationsCount() ? m_Destinations[index] : nullptr;
    }

    // When set, the link pushes only when a source's value changes: never on enabling, on a
    // new source or destination, or on a change of its own settings.
    void SetTriggerOnModify(bool triggerOnModify) { m_TriggerOnModify = triggerOnModify; }
    bool IsTriggerOnModify() const { return m_TriggerOnModify; }

    // Recomputes the combined value and writes it to the destinations; origin is the source
    // whose change started the push, or null.
    virtual void Update(S* origin) = 0;

    // The source listeners (s is the source that fired).
    void OnSourceValueChanged(S* source)
    {
        if (!m_Paused && m_Enabled && !m_Updating)
        {
            GuardedUpdate(source);
        }
    }

    void OnSourceBeginCapture(S* source)
    {
        if (m_Paused || !m_Enabled || m_ForwardingCapture)
        {
            return;
        }
        m_ForwardingCapture = true;
        for (D* destination : CopyDestinations())
        {
            if (!IsSame(destination, source) && !destination->IsCaptured())
            {
                destination->BeginCapture();
            }
        }
        m_ForwardingCapture = false;
    }

    void OnSourceEndCapture(S* source)
    {
        if (m_Paused || !m_Enabled || m_ForwardingCapture)
        {
            return;
        }
        m_ForwardingCapture = true;
        for (D* destination : CopyDestinations())
        {
            if (!IsSame(destination, source) && destination->IsCaptured())
            {
                destination->EndCapture();
            }
        }
        m_ForwardingCapture = false;
    }

protected:
    // Hooks: empty here.
    virtual void OnSourceAdded() {}
    virtual void OnSourcesCleared() {}

    // Update under the update guard (restored afterwards), so that the writes of the push do
    // not start another push of this link.
    void GuardedUpdate(S* origin)
    {
        const bool updating = m_Updating;
        m_Updating = true;
        Update(origin);
        m_Updating = updating;
    }

    // A push that a setting of the link starts: when enabled and not triggering on
    // modification only.
    void PushSettings()
    {
        if (m_Enabled && !m_TriggerOnModify)
        {
            GuardedUpdate(nullptr);
        }
    }

    static bool IsSame(D* destination, S* source)
    {
        return source != nullptr && static_cast<S*>(destination) == source;
    }

    bool IsAnySourceCaptured() const
    {
        for (const CSourceEntry& entry : m_Sources)
        {
            if (entry.source->IsCaptured())
            {
                return true;
            }
        }
        return false;
    }

    // Listeners may add destinations while the link walks them: walk a copy. While a restore
    // runs (CRestoreScope), without the destinations it set: they keep what it set.
    std::vector<D*> CopyDestinations() const
    {
        std::vector<D*> destinations;
        destinations.reserve(m_Destinations.size());
        for (D* destination : m_Destinations)
        {
            if (!CRestoreScope::Keeps(destination))
            {
                destinations.push_back(destination);
            }
        }
        return destinations;
    }

    struct CSourceEntry
    {
        S* source;
        Core::ICommand* begin;
        Core::ICommand* end;
        Core::ICommand* value;
    };

    std::vector<CSourceEntry> m_Sources;
    std::vector<D*> m_Destinations;
    bool m_Enabled;
    bool m_Paused;
    bool m_TriggerOnModify;
    bool m_Updating;
    bool m_ForwardingCapture;

private:
    void ClearSources()
    {
        std::vector<CSourceEntry> sources;
        sources.swap(m_Sources);
        for (CSourceEntry& entry : sources)
        {
            entry.source->GetBeginCaptureEvent().RemoveListener(entry.begin, true);
            entry.source->GetEndCaptureEvent().RemoveListener(entry.end, true);
            entry.source->GetValueChangedEvent().RemoveListener(entry.value, true);
        }
    }

    Core::CEventProvider m_EnableChangedEvent;
};

} // namespace DataModel
} // namespace Zephal
