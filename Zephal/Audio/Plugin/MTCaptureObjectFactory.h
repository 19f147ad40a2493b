#pragma once
// The hand-off of the filter's outputs from the audio thread to the other threads.
//
// Each output has one holder (TMTCaptureObjectFactory) that owns a private copy of the value
// last published, guarded by an external lock (the instance's outputs lock, shared by all
// holders of an instance). Readers, on any thread, take their own copy with GetValue and
// learn of publications through the thread-safe value-changed event.
//
// The publisher (the audio thread) follows one contract, so that a notified reader always
// reads a complete value, and never waits for a reader:
//   1. try the outputs lock once for the whole publication; when a reader holds it, publish
//      nothing this time (the values wait for the next publication: a reader loses one
//      block's freshness, nothing else);
//   2. store every changed value (Store, which neither locks nor notifies);
//   3. only then notify each holder that got a new value (NotifyValueChanged, which does not
//      wait either: when another thread holds the event's lock, the notification runs with the
//      event's next operation);
//   4. release the lock.
// Listeners run on the publishing thread (or on the thread that ran a pending notification),
// with the event's own lock held: they must only record the change, never block or call back.
//
// Threads: the audio thread publishes under the outputs lock, taken without waiting; readers on
// any thread take copies under the same lock.

#include <atomic>

#include "Zephal/Core/ValueFactory.h"
#include "Zephal/DataModel/Objects/CaptureObjectFactory.h"
#include "Zephal/Containers/ValueVector.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/Lock.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

template <class Value, class Info>
class TMTCaptureObjectFactory : public virtual DataModel::TICaptureObjectFactory<Value, Info>,
                                public virtual Core::ILock
{
public:
    typedef typename Core::TValueFactoryTraits<Value>::Result Result;

    TMTCaptureObjectFactory() : m_Lock(nullptr), m_Info(nullptr), m_Capturing(false) {}
    // Copies the info and lock pointers and a copy of the stored value; listeners and the
    // capture state are not copied.
    TMTCaptureObjectFactory(const TMTCaptureObjectFactory& other) : TMTCaptureObjectFactory()
    {
        m_Lock = other.m_Lock;
        m_Info = other.m_Info;
        Core::CAutoLock guard(const_cast<TMTCaptureObjectFactory&>(other));
        m_Stored = other.m_Stored;
    }
    TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory& other)
    {
        if (this != &other)
        {
            m_Info = other.m_Info;
            m_Lock = other.m_Lock;
            Core::CAutoLock guard(const_cast<TMTCaptureObjectFactory&>(other));
            m_Stored = other.m_Stored;
        }
        return *this;
    }
    // The events go first, then the stored value.
    ~TMTCaptureObjectFactory() override {}

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }

    // A new copy of the stored value, taken under the lock; the caller owns it.
    Result GetValue() const override
    {
        Core::CAutoLock guard(const_cast<TMTCaptureObjectFactory&>(*this));
        return m_Stored.GetValue();
    }

    // The stored value copied into a copy handed out before, under the lock, without allocating
    // when the copy can take it in place; false (nothing copied) otherwise.
    bool GetValueInto(Result target) const override
    {
        Core::CAutoLock guard(const_cast<TMTCaptureObjectFactory&>(*this));
        return Core::TValueFactoryTraits<Value>::CopyStoredInto(m_Stored.GetStored(), target);
    }

    const Info* GetInfo() const override { return m_Info; }
    Info* GetInfo() override { return m_Info; }

    // The external lock, when one is set; without one the holder does not lock at all.
    void Lock() override
    {
        if (m_Lock != nullptr)
            m_Lock->Lock();
    }
    void Unlock() override
    {
        if (m_Lock != nullptr)
            m_Lock->Unlock();
    }

    // Stores a copy under the lock, then notifies outside it, always (an equal text too).
    void SetValue(Value value) override
    {
        {
            Core::CAutoLock guard(*this);
            m_Stored.Store(value);
        }
        m_ValueChangedEvent.Notify();
    }

    void BeginCapture() override
    {
        if (!m_Capturing.exchange(true))
            m_BeginCaptureEvent.Notify();
    }
    void EndCapture() override
    {
        if (m_Capturing.exchange(false))
            m_EndCaptureEvent.Notify();
    }
    bool IsCaptured() const override { return m_Capturing.load(); }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }

    // Owner side. The collection sets both once, before any reader exists.
    void SetInfo(Info* info) { m_Info = info; }
    void SetLock(Core::ILock* lock) { m_Lock = lock; }

    // Publication, with the outputs lock already held by the caller: stores a copy without
    // notifying; answers whether the stored value changed (texts: only when they differ).
    bool Store(Value value) { return m_Stored.Store(value); }
    // Off the audio thread, before the publications it prepares (objects only, not texts):
    // gives the stored copy at least the room of like, a value of the class the publisher
    // stores (a copy keeps the room of what it copies), so that storing like later, at any size
    // within its own room, takes the new value in place without allocating. The stored value
    // stays as it is and nobody is notified; an empty holder takes a copy of like. Takes the
    // lock, waiting for it.
    void Reserve(Value like)
    {
        typedef Core::TValueFactoryTraits<Value> Traits;
        Core::CAutoLock guard(*this);
        const typename Traits::Stored stored = m_Stored.GetStored();
        if (stored == nullptr)
        {
            m_Stored.Store(like);
            return;
        }
        // The stored value copied into a copy of like, then taken back in place: the stored
        // copy grows to that room once, here.
        typename Traits::Stored room = Traits::Copy(like);
        if (room != nullptr && Traits::CopyInto(room, *stored))
            m_Stored.Store(*room);
        Traits::Free(room);
    }
    // Publication, after every store: tells the readers, without waiting for the event's lock.
    void NotifyValueChanged() { m_ValueChangedEvent.NotifyWithoutWaiting(); }
    // Publication, with the lock held: whether the stored text equals the given one.
    template <class V> bool IsStoredEqual(V text) const
    {
        return Core::TValueFactoryTraits<Value>::Equals(text, m_Stored.GetStored());
    }

private:
    // Declared first so that it is destroyed last, after the events.
    Core::TValueFactory<Value, Core::CEventProvider> m_Stored;
    Core::ILock* m_Lock;
    Info* m_Info;
    System::CMTEventProvider m_ValueChangedEvent;
    System::CMTEventProvider m_BeginCaptureEvent;
    System::CMTEventProvider m_EndCaptureEvent;
    std::atomic<bool> m_Capturing;
};

// The holders of one kind of output, by value, one per output of the filter; readers see them
// as a read-only vector of value sources. The count is fixed at construction.
template <class Value, class Info>
class TConstMTCaptureObjectFactories
    : public CoreUtilities::TDynamicCollection<
          TMTCaptureObjectFactory<Value, Info>, DataModel::TIConstCaptureObjectFactory<Value, Info>,
          Containers::IVector<DataModel::TIConstCaptureObjectFactory<Value, Info>>,
          Core::TDynamicVector<TMTCaptureObjectFactory<Value, Info>, Core::CStepGrowthStrategy,
                               Core::TEqualOperatorCopier>>
{
public:
    typedef TMTCaptureObjectFactory<Value, Info> Holder;

    // One holder per item of infos, each with the info, a first copy of the value of the same
    // index (read only here; a missing value leaves the holder empty) and the shared lock.
    // Neither vector is retained.
    TConstMTCaptureObjectFactories(const Containers::IConstVector<Info>& infos,
                                   const Containers::IConstValueVector<Value>& values,
                                   Core::ILock* lock)
    {
        const int count = infos.GetCount();
        this->m_Items.SetSize(count > 0 ? count : 0, true);
        const int valuesCount = values.GetCount();
        for (int i = 0; i < this->m_Items.GetSize(); ++i)
        {
            Holder& holder = this->m_Items[i];
            holder.SetInfo(const_cast<Info*>(infos.Get(i)));
            if (i < valuesCount)
                holder.Store(values.Get(i));
            holder.SetLock(lock);
        }
    }
    ~TConstMTCaptureObjectFactories() override {}

    // The owner's access to a holder, for publication.
    Holder& GetHolder(int index) { return this->m_Items[index]; }
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
