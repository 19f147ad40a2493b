#pragma once
// Cross-thread proxies of function objects (curves, surfaces): a capture object that lives on one
// thread (the source's) shown as a capture object of another (the reader's).
//
// Functions cannot be compared, so the proxy keeps owned clones: the cached one, which the
// reader thread shows, and at most one pending one, which the source's listener replaces under
// the proxy's lock on every change of the source. The listener posts the update command only
// when no clone was pending: one post stands for any number of changes until Update moves the
// pending clone into the cached slot (under the lock) and fires value-changed. Earlier
// unpublished clones are deleted unshown. The gesture travels as in the value proxies
// (CMTProxyCapture).
//
// The proxy always shows a function: when it cannot get a clone of the source's (attach did
// not run, or cloning failed) it shows the constant 0.
//
// Lifetime and threads: as for the value proxies (CaptureValueMTProxy.h): the source and both
// invokers outlive the proxy, the source's thread runs while the proxy is built and destroyed,
// and the proxy is destroyed on its reader thread once that thread's invoker is stopped and its
// queue cleared.

#include <atomic>

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Lock.h"
#include "Zephal/DataModel/CaptureObjectProxy.h"
#include "Zephal/DataModel/MTProxyCapture.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace DataModel
{

// Function: Math::IFunction (curves) or Math::IBinaryFunction (surfaces).
template <class ConstInterface, class IInfo, class Function>
class TConstObjectMTProxy : public virtual TIConstCaptureObjectProxy<ConstInterface>
{
    typedef TConstObjectMTProxy<ConstInterface, IInfo, Function> Self;

public:
    // Attaches to the source on the source's thread and returns after that. A source that is
    // capturing makes the proxy fire its begin-capture event before the constructor returns.
    TConstObjectMTProxy(ConstInterface* source, System::IThreadInvoker* readerInvoker,
                        System::IThreadInvoker* sourceInvoker)
        : m_ReaderInvoker(readerInvoker), m_SourceInvoker(sourceInvoker), m_Capture(readerInvoker),
          m_Cached(nullptr), m_Source(source), m_Pending(nullptr), m_ValueListener(nullptr),
          m_BeginListener(nullptr), m_EndListener(nullptr), m_UpdateCommand(this, &Self::Publish)
    {
        if (m_Source != nullptr)
        {
            Detail::InvokeAndWait(m_SourceInvoker, [this] { Attach(); });
        }
        if (m_Cached == nullptr)
        {
            m_Cached = Detail::TDefaultFunction<Function>::Create();
        }
        if (m_Capture.IsCaptured())
        {
            m_Capture.NotifyBegin();
        }
    }

    TConstObjectMTProxy(const TConstObjectMTProxy&) = delete;
    TConstObjectMTProxy& operator=(const TConstObjectMTProxy&) = delete;

    ~TConstObjectMTProxy() override
    {
        if (m_ValueListener != nullptr || m_BeginListener != nullptr || m_EndListener != nullptr)
        {
            if (!Detail::InvokeAndWait(m_SourceInvoker, [this] { Detach(); }))
            {
                Detach();
            }
        }
        delete m_Cached;
        Function* pending = nullptr;
        {
            Core::CAutoLock lock(m_Lock);
            pending = m_Pending;
            m_Pending = nullptr;
        }
        delete pending;
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    // The cached clone; valid until the next publish or SetValue on the reader thread.
    const Function& GetValue() const override { return *m_Cached; }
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
    // Source's thread: replaces the pending clone by a clone of the source's function and posts
    // an update when none was pending. A failed clone changes nothing.
    void RefreshPending()
    {
        Function* copy = m_Source->GetValue().Clone();
        if (copy == nullptr)
        {
            return;
        }
        Function* dropped = nullptr;
        {
            Core::CAutoLock lock(m_Lock);
            dropped = m_Pending;
            m_Pending = copy;
        }
        delete dropped;
        if (dropped == nullptr && m_ReaderInvoker != nullptr)
        {
            m_ReaderInvoker->InvokeAsync(&m_UpdateCommand, 0);
        }
    }

    void RefreshPendingCapture() { m_Capture.OnSourceCapture(m_Source->IsCaptured()); }

    // Reader thread: shows a clone of function at once (cloned before the old one is released,
    // so function may be the shown object itself). Answers the object to hand to the source:
    // the new clone, or function when cloning failed and nothing was released.
    const Function& ReplaceCached(const Function& function)
    {
        Function* copy = function.Clone();
        if (copy == nullptr)
        {
            return function;
        }
        Function* old = m_Cached;
        m_Cached = copy;
        delete old;
        return *copy;
    }

    System::IThreadInvoker* m_ReaderInvoker;
    System::IThreadInvoker* m_SourceInvoker;
    Core::CEventProvider m_ValueChangedEvent;
    CMTProxyCapture m_Capture;

private:
    void Attach()
    {
        m_BeginListener = new Core::TCommand<Self>(this, &Self::OnBeginCapture);
        m_EndListener = new Core::TCommand<Self>(this, &Self::OnEndCapture);
        m_ValueListener = new Core::TCommand<Self>(this, &Self::OnValueChanged);
        m_Source->GetBeginCaptureEvent().AddListener(m_BeginListener);
        m_Source->GetEndCaptureEvent().AddListener(m_EndListener);
        m_Source->GetValueChangedEvent().AddListener(m_ValueListener);
        m_Cached = m_Source->GetValue().Clone();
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

    void Publish()
    {
        Function* next = nullptr;
        {
            Core::CAutoLock lock(m_Lock);
            next = m_Pending;
            m_Pending = nullptr;
        }
        if (next == nullptr)
        {
            return;
        }
        Function* old = m_Cached;
        m_Cached = next;
        delete old;
        m_ValueChangedEvent.Notify();
    }

    mutable System::CCriticalSection m_Lock; // guards m_Pending
    Function* m_Cached;
    ConstInterface* m_Source;
    Function* m_Pending;
    Core::ICommand* m_ValueListener;
    Core::ICommand* m_BeginListener;
    Core::ICommand* m_EndListener;
    Core::TCommand<Self> m_UpdateCommand;
};

template <class Interface, class ConstInterface, class IInfo, class Function>
class TObjectMTProxy : public TConstObjectMTProxy<ConstInterface, IInfo, Function>,
                       public virtual TICaptureObjectProxy<ConstInterface, Interface>
{
    typedef TConstObjectMTProxy<ConstInterface, IInfo, Function> Base;

public:
    TObjectMTProxy(Interface* source, System::IThreadInvoker* readerInvoker,
                   System::IThreadInvoker* sourceInvoker)
        : Base(source, readerInvoker, sourceInvoker), m_MutableSource(source)
    {
    }

    // Shows a clone of function at once, then sets the source on its thread. The proxy fires
    // nothing itself: the source's change comes back through Update, which fires.
    void SetValue(const Function& function) override
    {
        const Function& argument = this->ReplaceCached(function);
        RunOnSource(
            [this, &argument]
            {
                m_MutableSource->SetValue(argument);
                this->RefreshPending();
            });
    }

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
