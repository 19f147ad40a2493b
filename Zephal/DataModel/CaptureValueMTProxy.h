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
// was written and said nothing. Until then a parameter proxy shows the written value held to
// the domain of its record (ParamInfo.h's ToDomain), which is what a parameter source holds.
//
// The record (GetInfo) is the proxy's own copy of the source's, carried over like the value
// (MTProxyBase.h).
//
// Lifetime: the source and both invokers must outlive the proxy, and the source's thread must
// be running while the proxy is built and destroyed (construction and destruction wait for
// it). The update and capture commands are posted with ownership 0: destroy the proxy on its
// reader thread once that thread's invoker is stopped and its queue cleared, so that no queued
// post of the proxy runs after it is gone.
//
// Threads: as above: the source's listener runs on the source's thread, the proxy is read and
// destroyed on the reader's thread.

#include <atomic>

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/MTProxyBase.h"
#include "Zephal/System/ThreadInvoker.h"

namespace Zephal
{
namespace DataModel
{

// Holder: CParamFloatValueHolder or CStringValueHolder (Zephal/DataModel/Objects).
template <class ConstInterface, class IInfo, class Value, class Holder>
class TConstCaptureValueMTProxy : public TConstMTProxyBase<ConstInterface, IInfo>
{
    typedef TConstCaptureValueMTProxy<ConstInterface, IInfo, Value, Holder> Self;
    typedef TConstMTProxyBase<ConstInterface, IInfo> Base;

public:
    // Attaches to the source on the source's thread and returns after that. A source that is
    // capturing makes the proxy fire its begin-capture event before the constructor returns.
    // When the attach cannot run (null source, stopped source thread) the proxy shows the
    // holder's default value and never changes.
    TConstCaptureValueMTProxy(ConstInterface* source, System::IThreadInvoker* readerInvoker,
                              System::IThreadInvoker* sourceInvoker)
        : Base(source, readerInvoker, sourceInvoker), m_UpdateCommand(this, &Self::Publish),
          m_UpdatePosted(false)
    {
        this->AttachOnSource([this] { Attach(); });
    }

    TConstCaptureValueMTProxy(const TConstCaptureValueMTProxy&) = delete;
    TConstCaptureValueMTProxy& operator=(const TConstCaptureValueMTProxy&) = delete;

    // Removes the listeners from the source on the source's thread (directly, when that thread
    // no longer runs commands). Listeners of the proxy's own events are neither told nor
    // deleted.
    ~TConstCaptureValueMTProxy() override { this->DetachFromSource(); }

    // The published value (a text stays valid until the next publish or SetValue).
    Value GetValue() const override { return m_Published.GetValue(); }

    // Reader thread.
    void Update() override { Publish(); }

    // Source's thread: the source is going; the proxy follows source (MTProxyBase.h).
    void FollowSource(ConstInterface* source)
    {
        this->SwapSource(source, new Core::TCommand<Self>(this, &Self::RefreshPending));
        RefreshPending();
    }

protected:
    // Source's thread: takes the source's value as pending and posts an update.
    void RefreshPending()
    {
        m_Pending.Lock();
        m_Pending.SetValue(this->m_Source->GetValue());
        m_Pending.Unlock();
        if (!m_UpdatePosted.exchange(true) && this->m_ReaderInvoker != nullptr)
        {
            this->m_ReaderInvoker->InvokeAsync(&m_UpdateCommand, 0);
        }
    }

    Holder m_Published;

private:
    void Attach()
    {
        this->AttachListeners(new Core::TCommand<Self>(this, &Self::RefreshPending));
        m_Published.SetValue(this->m_Source->GetValue());
        m_Pending.Lock();
        m_Pending = m_Published;
        m_Pending.Unlock();
    }

    // Reader thread: the body of Update and of the posted update command. The record is
    // taken after the mark is cleared, so that a record stored before a post is never missed,
    // and shown before value-changed fires.
    void Publish()
    {
        m_UpdatePosted.exchange(false);
        m_Pending.Lock();
        Holder latest(m_Pending);
        m_Pending.Unlock();
        this->PublishInfo();
        if (latest == m_Published)
        {
            return;
        }
        m_Published = latest;
        this->m_ValueChangedEvent.Notify();
    }

    Holder m_Pending;
    Core::TCommand<Self> m_UpdateCommand;
    std::atomic<bool> m_UpdatePosted; // an update is queued and has not started yet
};

namespace Detail
{
// What a write shows at once: a parameter's value as its source will hold it (the domain rule
// of its record, ParamInfo.h); other values as written.
inline float ShownAfterWrite(float value, const Objects::IConstParamInfo& info)
{
    return Objects::ToDomain(value, info);
}
template <class Value, class IInfo> Value ShownAfterWrite(Value value, const IInfo&)
{
    return value;
}
} // namespace Detail

template <class Interface, class ConstInterface, class IInfo, class Value, class Holder>
class TCaptureValueMTProxy
    : public TMTProxyBase<TConstCaptureValueMTProxy<ConstInterface, IInfo, Value, Holder>,
                          Interface, ConstInterface>
{
    typedef TMTProxyBase<TConstCaptureValueMTProxy<ConstInterface, IInfo, Value, Holder>, Interface,
                         ConstInterface>
        Base;

public:
    TCaptureValueMTProxy(Interface* source, System::IThreadInvoker* readerInvoker,
                         System::IThreadInvoker* sourceInvoker)
        : Base(source, readerInvoker, sourceInvoker)
    {
    }

    // Sets the source on its thread (also with the value already shown), then shows at once
    // the value the source will hold: a parameter's value passed through the domain rule of
    // the proxy's record (0.5 written to an on/off parameter shows 1), a text as written;
    // value-changed fires when that differs from what was shown. A NaN parameter is handed to
    // the source but never shown.
    void SetValue(Value value) override
    {
        const Value shown = Detail::ShownAfterWrite(value, this->GetInfo());
        const bool differs = !this->m_Published.Equals(shown);
        // The source is called before the shown value is replaced: value may point into it.
        this->RunOnSource(
            [this, value]
            {
                this->m_MutableSource->SetValue(value);
                this->RefreshPending();
            });
        if (differs)
        {
            this->m_Published.SetValue(shown);
            this->m_ValueChangedEvent.Notify();
        }
    }
};

} // namespace DataModel
} // namespace Zephal
