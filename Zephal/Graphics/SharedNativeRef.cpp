#include "Zephal/Graphics/SharedNativeRef.h"

namespace Zephal
{
namespace Graphics
{

CSharedNativeRef::CSharedNativeRef(Platform::Quartz::CObject* native) : m_Native(native), m_ShareCount(1) {}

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
    if (m_ShareCount > 0)
        return;
    Platform::Quartz::Release(m_Native);
    m_Native = nullptr;
    delete this;
}

} // namespace Graphics
} // namespace Zephal
