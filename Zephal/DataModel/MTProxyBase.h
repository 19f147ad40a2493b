#pragma once
// What the cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) share: the link to the
// source (its record, its listeners, attaching and detaching on the source's thread), the
// proxy's value-changed event, the gesture (CMTProxyCapture) and, in the writable form, the
// proxy's own gestures. How a value is carried over and shown is the derived proxy's.
//
// A derived proxy:
// - runs its attach on the source's thread with AttachOnSource from its constructor; that
//   attach calls AttachListeners with the listener of the source's value-changed event, then
//   takes the source's value;
// - calls DetachFromSource first in its destructor, so that no listener of the source runs on
//   a proxy that is half gone;
// - implements Update (reader thread);
// - offers FollowSource(source) (source's thread): the source is going (an object of a
//   collection item of the source's model), so the proxy detaches from it and follows the
//   object given instead (the source model's fallback object of its kind, which lives as long
//   as that model), whose value and record reach the reader thread as any change does;
// - publishes the record (PublishInfo) in its Update, after taking the pending value and before
//   it fires value-changed.
//
// The record (GetInfo) is the proxy's own copy of its source's record, never the source's
// record itself: it is taken on the source's thread when the proxy attaches (an empty record
// when the attach cannot run), again whenever the source's record announces a change and when
// the proxy follows another source, and it reaches the reader thread with the next update,
// which copies it into the proxy's record (firing that record's change event once). So what
// the reader's side holds of the record (the companions of a skin model: id.info, id.default,
// id.min, id.max, a viewer's reference) lives as long as the proxy, follows the proxy to the
// fallback and is never read while the source's thread changes or destroys the source's record.
//
// Lifetime and threads: as for the proxies (CaptureValueMTProxy.h).
//
// Threads: as the proxies (CaptureValueMTProxy.h): attach and detach on the source's thread, Update
// on the reader's; the pending record is handed over under the proxy's record lock.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureObjectProxy.h"
#include "Zephal/DataModel/MTProxyCapture.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/StringInfo.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/ThreadInvoker.h"

#include <memory>

namespace Zephal
{
namespace DataModel
{

namespace Detail
{
// The record class a proxy keeps its copy of its source's record in.
template <class IInfo> struct TInfoRecord;
template <> struct TInfoRecord<Objects::IConstParamInfo>
{
    typedef Objects::CParamInfo Type;
};
template <> struct TInfoRecord<Objects::IConstCurveInfo>
{
    typedef Objects::CCurveInfo Type;
};
template <> struct TInfoRecord<Objects::IConstSurfaceInfo>
{
    typedef Objects::CSurfaceInfo Type;
};
template <> struct TInfoRecord<Objects::IConstStringInfo>
{
    typedef Objects::CStringInfo Type;
};
} // namespace Detail

template <class ConstInterface, class IInfo>
class TConstMTProxyBase : public virtual TIConstCaptureObjectProxy<ConstInterface>
{
    typedef TConstMTProxyBase<ConstInterface, IInfo> Self;

public:
    TConstMTProxyBase(const TConstMTProxyBase&) = delete;
    TConstMTProxyBase& operator=(const TConstMTProxyBase&) = delete;

    // Listeners of the proxy's own events are neither told nor deleted.
    ~TConstMTProxyBase() override { DetachFromSource(); }

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    // Reader thread: the proxy's copy of the source's record (see above); the same object for
    // the proxy's whole life.
    const IInfo& GetInfo() const override { return m_Info; }
    IInfo& GetInfo() override { return m_Info; }
    Core::IEventProvider& GetBeginCaptureEvent() override
    {
        return m_Capture.GetBeginCaptureEvent();
    }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_Capture.GetEndCaptureEvent(); }
    bool IsCaptured() const override { return m_Capture.IsCaptured(); }

protected:
    TConstMTProxyBase(ConstInterface* source, System::IThreadInvoker* readerInvoker,
                      System::IThreadInvoker* sourceInvoker)
        : m_ReaderInvoker(readerInvoker), m_SourceInvoker(sourceInvoker), m_Capture(readerInvoker),
          m_Source(source), m_ValueListener(nullptr), m_BeginListener(nullptr),
          m_EndListener(nullptr), m_InfoListener(nullptr)
    {
    }

    // Derived constructors: runs attach on the source's thread and returns after that (nothing
    // runs for a null source or a stopped source thread); the source's record is copied there
    // too. A source found capturing then makes the proxy fire its begin-capture event.
    template <class F> void AttachOnSource(F attach)
    {
        if (m_Source != nullptr)
        {
            Detail::InvokeAndWait(m_SourceInvoker,
                                  [this, &attach]
                                  {
                                      attach();
                                      // Nobody listens to the record yet.
                                      m_Info = m_Source->GetInfo();
                                  });
        }
        if (m_Capture.IsCaptured())
        {
            m_Capture.NotifyBegin();
        }
    }

    // Source's thread, from the derived attach: listens to the source (valueListener, owned
    // from here on, to its value-changed event; the record's changes run it too, so that they
    // are published) and takes its gesture state.
    void AttachListeners(Core::ICommand* valueListener)
    {
        m_BeginListener = new Core::TCommand<Self>(this, &Self::OnBeginCapture);
        m_EndListener = new Core::TCommand<Self>(this, &Self::OnEndCapture);
        m_InfoListener = new Core::TCommand<Self>(this, &Self::OnSourceInfoChanged);
        m_ValueListener = valueListener;
        m_Source->GetBeginCaptureEvent().AddListener(m_BeginListener);
        m_Source->GetEndCaptureEvent().AddListener(m_EndListener);
        m_Source->GetValueChangedEvent().AddListener(m_ValueListener);
        m_Source->GetInfo().GetChangedEvent().AddListener(m_InfoListener);
        m_Capture.Attach(m_Source->IsCaptured());
    }

    // Removes and deletes the listeners on the source's thread (directly, when that thread no
    // longer runs commands). Does nothing when they are gone or were never added.
    void DetachFromSource()
    {
        if (m_ValueListener == nullptr && m_BeginListener == nullptr && m_EndListener == nullptr &&
            m_InfoListener == nullptr)
        {
            return;
        }
        if (!Detail::InvokeAndWait(m_SourceInvoker, [this] { Detach(); }))
        {
            Detach();
        }
    }

    // Source's thread, for the derived FollowSource: detaches from the source, then takes
    // source in its place, takes a copy of its record as pending and attaches to it
    // (valueListener owned from here on). The derived FollowSource then posts an update.
    void SwapSource(ConstInterface* source, Core::ICommand* valueListener)
    {
        Detach();
        m_Source = source;
        TakePendingInfo();
        AttachListeners(valueListener);
    }

    // Reader thread, from the derived Update: shows the pending copy of the source's record, if
    // any (the record's change event fires once).
    void PublishInfo()
    {
        std::unique_ptr<Record> latest;
        m_InfoLock.Lock();
        latest.swap(m_PendingInfo);
        m_InfoLock.Unlock();
        if (latest != nullptr)
        {
            m_Info = *latest;
        }
    }

    // Source's thread: takes the source's gesture state as pending and posts a publication.
    void RefreshPendingCapture() { m_Capture.OnSourceCapture(m_Source->IsCaptured()); }

    System::IThreadInvoker* m_ReaderInvoker;
    System::IThreadInvoker* m_SourceInvoker;
    Core::CEventProvider m_ValueChangedEvent;
    CMTProxyCapture m_Capture;
    ConstInterface* m_Source;

private:
    typedef typename Detail::TInfoRecord<IInfo>::Type Record;

    void Detach()
    {
        m_Source->GetBeginCaptureEvent().RemoveListener(m_BeginListener, true);
        m_Source->GetEndCaptureEvent().RemoveListener(m_EndListener, true);
        m_Source->GetValueChangedEvent().RemoveListener(m_ValueListener, true);
        m_Source->GetInfo().GetChangedEvent().RemoveListener(m_InfoListener, true);
        m_ValueListener = nullptr;
        m_BeginListener = nullptr;
        m_EndListener = nullptr;
        m_InfoListener = nullptr;
    }

    // Source's thread: a copy of the source's record becomes the pending one.
    void TakePendingInfo()
    {
        std::unique_ptr<Record> copy(new Record());
        *copy = m_Source->GetInfo();
        m_InfoLock.Lock();
        m_PendingInfo.swap(copy);
        m_InfoLock.Unlock();
    }

    // Source's thread: the source's record changed; the value listener posts the update that
    // publishes it.
    void OnSourceInfoChanged()
    {
        TakePendingInfo();
        m_ValueListener->Execute();
    }

    void OnBeginCapture() { m_Capture.OnSourceCapture(true); }
    void OnEndCapture() { m_Capture.OnSourceCapture(false); }

    Core::ICommand* m_ValueListener;
    Core::ICommand* m_BeginListener;
    Core::ICommand* m_EndListener;
    Core::ICommand* m_InfoListener;
    Record m_Info;                         // the reader's (written by the attach, see above)
    System::CCriticalSection m_InfoLock;   // guards m_PendingInfo
    std::unique_ptr<Record> m_PendingInfo; // the source's thread's latest copy, unpublished
};

// The writable form over a read-only proxy class Const (built on TConstMTProxyBase): the
// proxy's own gestures. Interface: the writable source interface.
template <class Const, class Interface, class ConstInterface>
class TMTProxyBase : public Const, public virtual TICaptureObjectProxy<ConstInterface, Interface>
{
public:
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

protected:
    TMTProxyBase(Interface* source, System::IThreadInvoker* readerInvoker,
                 System::IThreadInvoker* sourceInvoker)
        : Const(source, readerInvoker, sourceInvoker), m_MutableSource(source)
    {
    }

    // Runs work on the source's thread and returns after it ran (nothing without a source).
    // The source is read there: FollowSource replaces it on that thread.
    template <class F> void RunOnSource(F work)
    {
        Detail::InvokeAndWait(this->m_SourceInvoker,
                              [this, &work]
                              {
                                  if (m_MutableSource != nullptr)
                                  {
                                      work();
                                  }
                              });
    }

    Interface* m_MutableSource; // the source's thread's (set at construction, then there only)

public:
    // Source's thread: as the read-only form's; writes go to source from then on.
    void FollowSource(Interface* source)
    {
        m_MutableSource = source;
        Const::FollowSource(source);
    }
};

} // namespace DataModel
} // namespace Zephal
