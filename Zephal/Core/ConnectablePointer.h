#pragma once
// TConnectablePointer<T>: a rebindable reference to an object that someone else owns, with an
// event just before and one just after every rebinding. Widgets keep the model object they act
// on in one, so that a deferred connection (made once the model is built) replaces a fallback
// object, and listeners of the old object can move to the new one.
//
// Contract:
// - Connect(a): notifies the before-change event, stores a's address, notifies the
//   after-change event; also when a is the current object (listeners may re-subscribe).
// - Get answers the current object; never null once constructed with an object.
//
// Ownership: the object is borrowed; it must outlive the pointer or be replaced first.
//
// Threads: the thread that owns the widget (UI thread); nothing is locked.

#include "Zephal/Core/Connect.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Core
{

template <class T> class TConnectablePointer : public virtual TIConnect<T>
{
public:
    explicit TConnectablePointer(T& object) : m_Pointer(&object) {}
    TConnectablePointer(const TConnectablePointer&) = delete;
    TConnectablePointer& operator=(const TConnectablePointer&) = delete;

    void Connect(T& object) override
    {
        m_BeforeChangeEvent.Notify();
        m_Pointer = &object;
        m_AfterChangeEvent.Notify();
    }

    T& Get() const { return *m_Pointer; }
    T* operator->() const { return m_Pointer; }

    IEventProvider& GetBeforeChangeEvent() { return m_BeforeChangeEvent; }
    IEventProvider& GetAfterChangeEvent() { return m_AfterChangeEvent; }

private:
    T* m_Pointer; // not owned
    CEventProvider m_BeforeChangeEvent;
    CEventProvider m_AfterChangeEvent;
};

} // namespace Core
} // namespace Zephal
