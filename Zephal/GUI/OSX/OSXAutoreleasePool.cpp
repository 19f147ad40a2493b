/*
 * Brackets a scope with an autorelease pool: the constructor loads the application, then makes the
 * pool, and the destructor releases it.
 */
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSAutoreleasePool.h"

namespace Zephal
{
namespace GUI
{

COSXAutoreleasePool::COSXAutoreleasePool() : m_Pool(nullptr)
{
    ::Platform::Kit::NSApplicationLoad();
    m_Pool = ::Platform::Kit::CNSAutoreleasePool::New();
}

COSXAutoreleasePool::~COSXAutoreleasePool()
{
    ::Platform::Kit::Release(m_Pool);
}

} // namespace GUI
} // namespace Zephal
