#pragma once
// CSharedNativeRef: one native object of the drawing layer (an image, a bitmap context or a
// font; possibly null) shared by several framework objects, with a share count and a change
// event.
//
// Contract:
// - Made with count 1 around a native reference that it adopts (no retain).
// - AddShare adds 1 for a further sharer; Release subtracts 1. Both notify the change event
//   after the change. At 0, Release releases the native reference (nothing for null), then the
//   record deletes itself: the caller must not touch it again.
// - DetachNativeRef hands the native reference back without releasing it and leaves the record
//   with null; the count does not change.
// - Nothing listens to the change event in the system; it exists for observers of sharing.
//
// Ownership: the record is deleted only through Release (its destructor is private).
//
// Threads: one thread at a time (the UI thread); the count is a plain integer.

#include "Platform/Quartz/Object.h"
#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Graphics
{

class CSharedNativeRef
{
public:
    explicit CSharedNativeRef(Platform::Quartz::CObject* native);
    CSharedNativeRef(const CSharedNativeRef&) = delete;
    CSharedNativeRef& operator=(const CSharedNativeRef&) = delete;

    Platform::Quartz::CObject* GetNativeRef() const { return m_Native; }
    Platform::Quartz::CObject* DetachNativeRef();
    int GetShareCount() const { return m_ShareCount; }
    Core::IEventProvider& GetChangedEvent() { return m_ChangedEvent; }

    void AddShare();
    void Release();

private:
    ~CSharedNativeRef();

    Core::CEventProvider m_ChangedEvent;
    Platform::Quartz::CObject* m_Native;
    int m_ShareCount;
};

} // namespace Graphics
} // namespace Zephal
