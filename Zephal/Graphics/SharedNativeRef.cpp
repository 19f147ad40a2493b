/*
 * Counts the holders of one native object and ends both when the last holder leaves. For bitmap
 * contexts a holder may also be a native image that reads the same pixels: CreateImage takes its
 * share, and OnImageReleased returns it when the image dies.
 */
#include "Zephal/Graphics/SharedNativeRef.h"

#include "Zephal/Graphics/BitmapContext.h"

namespace Zephal
{
namespace Graphics
{

CSharedNativeRef::CSharedNativeRef(Platform::Quartz::CObject* native)
    : m_Native(native), m_ShareCount(1)
{
}

CSharedNativeRef::~CSharedNativeRef() {}

Platform::Quartz::CObject* CSharedNativeRef::DetachNativeRef()
{
    Platform::Quartz::CObject* native = m_Native;
    m_Native = nullptr;
    return native;
}

void CSharedNativeRef::AddShare()
{
    ++m_ShareCount;
    m_ChangedEvent.Notify();
}

void CSharedNativeRef::Release()
{
    --m_ShareCount;
    m_ChangedEvent.Notify();
    // The count is read after the event, so a share that a listener took and still holds keeps the
    // record alive.
    if (m_ShareCount > 0)
        return;
    if (!m_Borrowed)
        Platform::Quartz::Release(m_Native);
    m_Native = nullptr;
    delete this;
}

CSharedNativeRef* CSharedNativeRef::MakeBorrowed(Platform::Quartz::CObject* native)
{
    CSharedNativeRef* record = new CSharedNativeRef(native);
    record->m_Borrowed = true;
    return record;
}

bool CSharedNativeRef::RetargetBorrowed(Platform::Quartz::CObject* native)
{
    // An owned object would be lost unreleased if replaced, and other sharers would see theirs
    // change under them.
    if (!m_Borrowed || m_ShareCount != 1)
        return false;
    m_Native = native;
    return true;
}

Platform::Quartz::ContextRef CSharedNativeRef::GetBitmapContext() const
{
    // The type is checked first because the cast below would accept an image or a font just as
    // readily.
    if (!m_Native || m_Native->GetTypeID() != Platform::Quartz::ContextGetTypeID())
        return nullptr;
    return static_cast<Platform::Quartz::ContextRef>(m_Native);
}

void CSharedNativeRef::FreePixelsIfLastShare()
{
    if (m_Borrowed || m_ShareCount != 1)
        return;
    if (void* memory = GetBitmapData(GetBitmapContext()))
        delete[] static_cast<unsigned char*>(memory);
}

Platform::Quartz::ImageRef CSharedNativeRef::CreateImage(CSharedNativeRef* record)
{
    Platform::Quartz::ContextRef context = record ? record->GetBitmapContext() : nullptr;
    if (!AsBitmapContext(context))
        return nullptr;
    // The share is taken before the image exists: a provider that is made and then dropped
    // (no image came out) gives it back through the callback.
    record->AddShare();
    bool callbackTaken = false;
    Platform::Quartz::ImageRef image = CreateImageFromContext(
        context, false, &CSharedNativeRef::OnImageReleased, record, &callbackTaken);
    // Without a provider holding the callback, nobody else returns the share (1 to 2, back to 1).
    // If the callback was taken, a second Release here would cost another holder its share.
    if (!image && !callbackTaken)
        record->Release();
    return image;
}

void CSharedNativeRef::OnImageReleased(void* info, const void*, size_t)
{
    CSharedNativeRef* record = static_cast<CSharedNativeRef*>(info);
    // Must come before Release, which may delete the record. With count 2 the pixels stay and the
    // count drops to 1; with count 1 an owned record's pixels go, then the context.
    record->FreePixelsIfLastShare();
    record->Release();
}

} // namespace Graphics
} // namespace Zephal
