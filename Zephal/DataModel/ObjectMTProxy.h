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
// The record (GetInfo) is the proxy's own copy of the source's, carried over like the value
// (MTProxyBase.h).
//
// Lifetime and threads: as for the value proxies (CaptureValueMTProxy.h): the source and both
// invokers outlive the proxy, the source's thread runs while the proxy is built and destroyed,
// and the proxy is destroyed on its reader thread once that thread's invoker is stopped and its
// queue cleared.
//
// Threads: as above: the pending clone is swapped under the proxy's lock; the proxy is read and
// destroyed on the reader's thread.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Lock.h"
#include "Zephal/DataModel/MTProxyBase.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace DataModel
{

// Function: Math::IFunction (curves) or Math::IBinaryFunction (surfaces).
template <class ConstInterface, class IInfo, class Function>
class TConstObjectMTProxy : public TConstMTProxyBase<ConstInterface, IInfo>
{
    typedef TConstObjectMTProxy<ConstInterface, IInfo, Function> Self;
    typedef TConstMTProxyBase<ConstInterface, IInfo> Base;

public:
    // Attaches to the source on the source's thread and returns after that. A source that is
    // capturing makes the proxy fire its begin-capture event before the constructor returns.
    TConstObjectMTProxy(ConstInterface* source, System::IThreadInvoker* readerInvoker,
                        System::IThreadInvoker* sourceInvoker)
        : Base(source, readerInvoker, sourceInvoker), m_Cached(nullptr), m_Pending(nullptr),
          m_UpdateCommand(this, &Self::Publish)
    {
        // Nobody listens to the proxy yet: whether the default stands in before or after the
        // begin-capture event fires makes no difference.
        this->AttachOnSource([this] { Attach(); });
        if (m_Cached == nullptr)
        {
            m_Cached = Detail::TDefaultFunction<Function>::Create();
        }
    }

    TConstObjectMTProxy(const TConstObjectMTProxy&) = delete;
    TConstObjectMTProxy& operator=(const TConstObjectMTProxy&) = delete;

    ~TConstObjectMTProxy() override
    {
        this->DetachFromSource();
        delete m_Cached;
        Function* pending = nullptr;
        {
            Core::CAutoLock lock(m_Lock);
            pending = m_Pending;
            m_Pending = nullptr;
        }
        delete pending;
    }

    // The cached clone; valid until the next publish or SetValue on the reader thread.
    const Function& GetValue() const override { return *m_Cached; }

    // Reader thread.
    void Update() override { Publish(); }

    // Source's thread: the source is going; the proxy follows source (MTProxyBase.h).
    void FollowSource(ConstInterface* source)
    {
        this->SwapSource(source, new Core::TCommand<Self>(this, &Self::RefreshPending));
        RefreshPending();
    }

protected:
    // Source's thread: replaces the pending clone by a clone of the source's function and posts
    // an update when none was pending. A failed clone changes nothing.
    void RefreshPending()
    {
        Function* copy = this->m_Source->GetValue().Clone();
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
        if (dropped == nullptr && this->m_ReaderInvoker != nullptr)
        {
            this->m_ReaderInvoker->InvokeAsync(&m_UpdateCommand, 0);
        }
    }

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

private:
    // Source's thread.
    void Attach()
    {
        this->AttachListeners(new Core::TCommand<Self>(this, &Self::RefreshPending));
        m_Cached = this->m_Source->GetValue().Clone();
    }

    // Reader thread. The record is taken after the pending clone, so that a record stored
    // while a clone was pending (no new post) is never missed, and shown before value-changed.
    void Publish()
    {
        Function* next = nullptr;
        {
            Core::CAutoLock lock(m_Lock);
            next = m_Pending;
            m_Pending = nullptr;
        }
        this->PublishInfo();
        if (next == nullptr)
        {
            return;
        }
        Function* old = m_Cached;
        m_Cached = next;
        delete old;
        this->m_ValueChangedEvent.Notify();
    }

    mutable System::CCriticalSection m_Lock; // guards m_Pending
    Function* m_Cached;
    Function* m_Pending;
    Core::TCommand<Self> m_UpdateCommand;
};

template <class Interface, class ConstInterface, class IInfo, class Function>
class TObjectMTProxy : public TMTProxyBase<TConstObjectMTProxy<ConstInterface, IInfo, Function>,
                                           Interface, ConstInterface>
{
    typedef TMTProxyBase<TConstObjectMTProxy<ConstInterface, IInfo, Function>, Interface,
                         ConstInterface>
        Base;

public:
    TObjectMTProxy(Interface* source, System::IThreadInvoker* readerInvoker,
                   System::IThreadInvoker* sourceInvoker)
        : Base(source, readerInvoker, sourceInvoker)
    {
    }

    // Shows a clone of function at once, then sets the source on its thread. The proxy fires
    // nothing itself: the source's change comes back through Update, which fires.
    void SetValue(const Function& function) override
    {
        const Function& argument = this->ReplaceCached(function);
        this->RunOnSource(
            [this, &argument]
            {
                this->m_MutableSource->SetValue(argument);
                this->RefreshPending();
            });
    }
};

} // namespace DataModel
} // namespace Zephal
