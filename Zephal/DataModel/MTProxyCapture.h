#pragma once
// The edit-gesture half of a cross-thread proxy: the capture state the proxy shows on its
// reader thread, the source's state as last announced on the source's thread, and the
// publication that carries the one over to the other.
//
// No announcement is lost: the source's side stores its state and posts the publication unless
// one is already waiting; the publication clears that mark before it reads the state, so a
// change announced while it runs posts a new one. A gesture that begins and ends before the
// publication runs leaves the states equal, and nothing is fired for it.
//
// Threads: the source's thread calls OnSourceCapture (also from attach); the reader thread runs
// everything else. The reader thread must not run a posted publication after the object is
// gone: destroy it on that thread once its invoker is stopped and its queue cleared.

#include <atomic>

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace DataModel
{

class CMTProxyCapture
{
public:
    explicit CMTProxyCapture(System::IThreadInvoker* readerInvoker)
        : m_ReaderInvoker(readerInvoker), m_Published(false), m_Pending(false), m_Posted(false),
          m_PublishCommand(this, &CMTProxyCapture::Publish)
    {
    }
    CMTProxyCapture(const CMTProxyCapture&) = delete;
    CMTProxyCapture& operator=(const CMTProxyCapture&) = delete;

    Core::IEventProvider& GetBeginCaptureEvent() { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() { return m_EndCaptureEvent; }
    // The published state.
    bool IsCaptured() const { return m_Published.load(); }

    // Attach, on the source's thread while the reader waits: both states start as the source's.
    void Attach(bool captured)
    {
        m_Published = captured;
        m_Pending = captured;
    }

    // The source announced its state (source's thread).
    void OnSourceCapture(bool captured)
    {
        m_Pending = captured;
        if (!m_Posted.exchange(true) && m_ReaderInvoker != nullptr)
        {
            m_ReaderInvoker->InvokeAsync(&m_PublishCommand, 0);
        }
    }

    // Reader thread: takes the source's latest state over and fires begin or end on a change.
    void Publish()
    {
        m_Posted.exchange(false);
        const bool pending = m_Pending.load();
        if (m_Published.exchange(pending) == pending)
        {
            return;
        }
        if (pending)
        {
            m_BeginCaptureEvent.Notify();
        }
        else
        {
            m_EndCaptureEvent.Notify();
        }
    }

    // Reader thread, for the proxy's own gestures: sets the published state without firing;
    // answers the previous one.
    bool SetPublished(bool captured) { return m_Published.exchange(captured); }
    void NotifyBegin() { m_BeginCaptureEvent.Notify(); }
    void NotifyEnd() { m_EndCaptureEvent.Notify(); }

private:
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    System::IThreadInvoker* m_ReaderInvoker;
    std::atomic<bool> m_Published;
    std::atomic<bool> m_Pending;
    std::atomic<bool> m_Posted; // a publication is queued and has not started yet
    Core::TCommand<CMTProxyCapture> m_PublishCommand;
};

} // namespace DataModel
} // namespace Zephal
