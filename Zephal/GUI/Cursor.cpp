#include "Zephal/GUI/Cursor.h"

#include "Zephal/GUI/NativeOperations.h"

namespace Zephal
{
namespace GUI
{

CCursor::CCursor(NativeCursorHandle handle) : m_Shared(new CShared{handle, 1}) {}

CCursor::CCursor(CShared& shared) : m_Shared(&shared)
{
    ++m_Shared->holders;
}

CCursor::~CCursor()
{
    ReleaseShared();
}

void CCursor::ReleaseShared()
{
    CShared* shared = m_Shared;
    m_Shared = nullptr;
    if (shared == nullptr)
    {
        return;
    }
    if (--shared->holders == 0)
    {
        if (shared->handle != nullptr)
        {
            NativeCursor::Release(shared->handle);
        }
        delete shared;
    }
}

NativeCursorHandle CCursor::GetSystemHandle() const
{
    return m_Shared != nullptr ? m_Shared->handle : nullptr;
}

NativeCursorHandle CCursor::GetSystemHandle()
{
    return m_Shared != nullptr ? m_Shared->handle : nullptr;
}

ICursor* CCursor::Clone() const
{
    if (m_Shared == nullptr)
    {
        return new CCursor(static_cast<NativeCursorHandle>(nullptr));
    }
    return new CCursor(*m_Shared);
}

ICursor* CCursor::Clone()
{
    return static_cast<const CCursor*>(this)->Clone();
}

void CCursor::SetSystemHandle(NativeCursorHandle handle)
{
    // The new record first: releasing the old one may free the very handle only when nobody
    // else holds it, and the new handle is this cursor's own reference either way.
    CShared* shared = new CShared{handle, 1};
    ReleaseShared();
    m_Shared = shared;
}

CCursor* CCursor::CreateSystemCursor(int id)
{
    NativeCursorHandle handle = NativeCursor::CreateSystemCursor(id);
    if (handle == nullptr)
    {
        return nullptr;
    }
    return new CCursor(handle);
}

CCursor* CCursor::CreateFromName(const char*)
{
    return nullptr;
}

} // namespace GUI
} // namespace Zephal
