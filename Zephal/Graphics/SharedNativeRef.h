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
// - A borrowed record (MakeBorrowed, for a bitmap over someone else's context) never releases
//   its native reference and never lets its users free the context's pixel memory.
// - Bitmap records: CreateImage makes a native image over the pixels of the record's bitmap
//   context without copying them, as one more share (count + 1 when an image comes out; null
//   for a record without pixels). OnImageReleased is that image's release callback: it frees
//   the pixel memory when the image was the last share (never for a borrowed record), then
//   gives the share back. Whoever drops the last share, a bitmap or an image, so frees the
//   memory, and an image stays valid after its bitmap is deleted.
//
// Ownership: the record is deleted only through Release (its destructor is private).
//
// Threads: one thread at a time (the UI thread); the count is a plain integer.

#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzContext.h"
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

    // A record over a native object that stays its owner's.
    static CSharedNativeRef* MakeBorrowed(Platform::Quartz::CObject* native);
    bool IsBorrowed() const { return m_Borrowed; }
    // A borrowed record that no one else shares (count 1) takes another borrowed native object
    // in place, as a new record over it would be; false, and nothing changed, otherwise.
    bool RetargetBorrowed(Platform::Quartz::CObject* native);

    // The record's native object as a bitmap context (null when it is something else).
    Platform::Quartz::ContextRef GetBitmapContext() const;
    // Frees the pixel memory of the record's bitmap context when this is the last share of an
    // owned record, and clears nothing else.
    void FreePixelsIfLastShare();

    static Platform::Quartz::ImageRef CreateImage(CSharedNativeRef* record);
    static void OnImageReleased(void* record, const void* memory, size_t size);

private:
    ~CSharedNativeRef();

    Core::CEventProvider m_ChangedEvent;
    Platform::Quartz::CObject* m_Native;
    int m_ShareCount;
    bool m_Borrowed = false;
};

} // namespace Graphics
} // namespace Zephal
