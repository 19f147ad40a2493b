#pragma once
// Cross-thread proxies of plain values (parameters, strings): a capture object that lives on one
// thread (the source's) shown as a capture object of another (the reader's).
//
// The proxy keeps two copies of the value in holders: the published one, which the reader
// thread reads and which only the reader thread touches, and the pending one, which the
// source's listener writes on the source's thread (under the holder's lock, when it has one).
// A change of the source stores the pending copy and posts the update command to the reader
// invoker unless one is already waiting; Update clears that mark before it copies the pending
// value, so no change is lost, and publishes (firing value-changed) only when the copy differs
// from what is shown. A change away and back before the reader runs therefore fires nothing.
// The gesture travels the same way (CMTProxyCapture).
//
// Writes of the mutable proxy (SetValue, BeginCapture, EndCapture) run on the source's thread
// through Invoke and return after they ran there; then the proxy reads the source back, so that
// it ends showing what the source holds, even when the source stored something else than what
// was written and said nothing.
//
// Lifetime: the source and both invokers must outlive the proxy, and the source's thread must
// be running while the proxy is built and destroyed (construction and destruction wait for
// it). The update and capture commands are posted with ownership 0: destroy the proxy on its
// reader thread once that thread's invoker is stopped and its queue cleared, so that no queued
// post of the proxy runs after it is gone.

#include <atomic>

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/CaptureObjectProxy.h"
#include "Zephal/DataModel/MTProxyCapture.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace DataModel
{

// Holder: CParamFloatValueHolder or CStringValueHolder (Zephal/DataModel/Objects).
template <class ConstInterface, class IInfo, class Value, class Holder>
class TConstCaptureValueMTProxy : public virtual TIConstCaptureObjectProxy<ConstInterface>
{
    typedef TConstCaptureValueMTProxy<ConstInterface, IInfo, Value, Holder> Self;

public:
    // Attaches to the source on the source's thread and returns after that. A source that is
    // capturing makes the proxy fire its begin-capture event before the constructor returns.
    // When the attach cannot run (null source, stopped source thread) the proxy shows the
    // holder's default value and never changes.
    TConstCaptureValueMTProxy(ConstInterface* source, System::IThreadInvoker* readerInvoker,
                              System::IThreadInvoker* sourceInvoker)
        : m_ReaderInvoker(readerInvoker), m_SourceInvoker(sourceInvoker), m_Capture(readerInvoker),
          m_Source(source), m_ValueListener(nullptr), m_BeginListener(nullptr),
          m_EndListener(nullptr), m_UpdateCommand(this, &Self::Publish), m_UpdatePosted(false)
    {
        if (m_Source != nullptr)
        {
            Detail::InvokeAndWait(m_SourceInvoker, [this] { Attach(); });
        }
        if (m_Capture.IsCaptured())
        {
            m_Capture.NotifyBegin();
        }
    }

    TConstCaptureValueMTProxy(const TConstCaptureValueMTProxy&) = delete;
    TConstCaptureValueMTProxy& operator=(const TConstCaptureValueMTProxy&) = delete;

    // Removes the listeners from the source on the source's thread (directly, when that thread
    // no longer runs commands). Listeners of the proxy's own events are neither told nor
    // deleted.
    ~TConstCaptureValueMTProxy() override
    {
        if (m_ValueListener != nullptr || m_BeginListener != nullptr || m_EndListener != nullptr)
        {
            if (!Detail::InvokeAndWait(m_SourceInvoker, [this] { Detach(); }))
            {
                Detach();
            }
        }
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    // The published value (a text stays valid until the next publish or SetValue).
    Value GetValue() const override { return m_Published.GetValue(); }
    // The source's record, read on the calling thread (records are fixed once the source
    // exists).
    const IInfo& GetInfo() const override
    {
        return static_cast<const ConstInterface*>(m_Source)->GetInfo();
    }
    IInfo& GetInfo() override { return m_Source->GetInfo(); }
    Core::IEventProvider& GetBeginCaptureEvent() override
    {
        return m_Capture.GetBeginCaptureEvent();
    }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_Capture.GetEndCaptureEvent(); }
    bool IsCaptured() const override { return m_Capture.IsCaptured(); }

    // Reader thread.
    void Update() override { Publish(); }

protected:
    // Source's thread: takes the source's value as pending and posts an update.
    void RefreshPending()
    {
        m_Pending.Lock();
        m_Pending.SetValue(m_Source->GetValue());
        m_Pending.Unlock();
        if (!m_UpdatePosted.exchange(true) && m_ReaderInvoker != nullptr)
        {
            m_ReaderInvoker->InvokeAsync(&m_UpdateCommand, 0);
        }
    }

    // Source's thread: takes the source's gesture state as pending and posts a publication.
    void RefreshPendingCapture() { m_Capture.OnSourceCapture(m_Source->IsCaptured()); }

    System::IThreadInvoker* m_ReaderInvoker;
    System::IThreadInvoker* m_SourceInvoker;
    Core::CEventProvider m_ValueChangedEvent;
    CMTProxyCapture m_Capture;
    Holder m_Published;

private:
    void Attach()
    {
        m_BeginListener = new Core::TCommand<Self>(this, &Self::OnBeginCapture);
        m_EndListener = new Core::TCommand<Self>(this, &Self::OnEndCapture);
        m_ValueListener = new Core::TCommand<Self>(this, &Self::OnValueChanged);
        m_Source->GetBeginCaptureEvent().AddListener(m_BeginListener);
        m_Source->GetEndCaptureEvent().AddListener(m_EndListener);
        m_Source->GetValueChangedEvent().AddListener(m_ValueListener);
        m_Published.SetValue(m_Source->GetValue());
        m_Pending.Lock();
        m_Pending = m_Published;
        m_Pending.Unlock();
        m_Capture.Attach(m_Source->IsCaptured());
    }

    void Detach()
    {
        m_Source->GetBeginCaptureEvent().RemoveListener(m_BeginListener, true);
        m_Source->GetEndCaptureEvent().RemoveListener(m_EndListener, true);
        m_Source->GetValueChangedEvent().RemoveListener(m_ValueListener, true);
    }

    void OnValueChanged() { RefreshPending(); }
    void OnBeginCapture() { m_Capture.OnSourceCapture(true); }
    void OnEndCapture() { m_Capture.OnSourceCapture(false); }

    // Reader thread: the body of Update and of the posted update command.
    void Publish()
    {
        m_UpdatePosted.exchange(false);
        m_Pending.Lock();
        Holder latest(m_Pending);
        m_Pending.Unlock();
        if (latest == m_Published)
        {
            return;
        }
        m_Published = latest;
        m_ValueChangedEvent.Notify();
    }

    ConstInterface* m_Source;
    Holder m_Pending;
    Core::ICommand* m_ValueListener;
    Core::ICommand* m_BeginListener;
    Core::ICommand* m_EndListener;
    Core::TCommand<Self> m_UpdateCommand;
    std::atomic<bool> m_UpdatePosted; // an update is queued and has not started yet
};

template <class Interface, class ConstInterface, class IInfo, class Value, class Holder>
class TCaptureValueMTProxy : public TConstCaptureValueMTProxy<ConstInterface, IInfo, Value, Holder>,
                             public virtual TICaptureObjectProxy<ConstInterface, Interface>
{
    typedef TConstCaptureValueMTProxy<ConstInterface, IInfo, Value, Holder> Base;

public:
    TCaptureValueMTProxy(Interface* source, System::IThreadInvoker* readerInvoker,
                         System::IThreadInvoker* sourceInvoker)
        : Base(source, readerInvoker, sourceInvoker), m_MutableSource(source)
    {
    }

    // Sets the source on its thread (also with the value already shown), then shows the value
    // at once, firing value-changed when it differs from what was shown. A NaN parameter is
    // handed to the source but never shown.
    void SetValue(Value value) override
    {
        const bool differs = !this->m_Published.Equals(value);
        // The source is called before the shown value is replaced: value may point into it.
        RunOnSource(
            [this, value]
            {
                m_MutableSource->SetValue(value);
                this->RefreshPending();
            });
        if (differs)
        {
            this->m_Published.SetValue(value);
            this->m_ValueChangedEvent.Notify();
        }
    }

    // Shows the gesture at once (begin fires on a transition only) and begins it on the source.
    void BeginCapture() override
    {
        const bool was = this->m_Capture.SetPublished(true);
        RunOnSource(
            [this]
            {
                m_MutableSource->BeginCapture();
                this->RefreshPendingCapture();
            });
        if (!was)
        {
            this->m_Capture.NotifyBegin();
        }
    }

    void EndCapture() override
    {
        const bool was = this->m_Capture.SetPublished(false);
        RunOnSource(
            [this]
            {
                m_MutableSource->EndCapture();
                this->RefreshPendingCapture();
            });
        if (was)
        {
            this->m_Capture.NotifyEnd();
        }
    }

private:
    template <class F> void RunOnSource(F work)
    {
        if (m_MutableSource != nullptr)
        {
            Detail::InvokeAndWait(this->m_SourceInvoker, work);
        }
    }

    Interface* m_MutableSource;
};

} // namespace DataModel
} // namespace Zephal
