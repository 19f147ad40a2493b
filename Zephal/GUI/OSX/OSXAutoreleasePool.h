#pragma once
// COSXAutoreleasePool: the scope guard that every native call sequence making temporary
// platform objects runs inside. Construction makes sure the application exists (a host that
// did not start the platform's application still gets a usable one), then pushes a new
// autorelease pool on the calling thread; destruction releases that pool, which releases what
// was autoreleased inside, also when the sequence leaves early.
//
// Threads: a guard belongs to the thread that made it (each thread has its own pool stack).

namespace Platform
{
namespace Kit
{
class CNSAutoreleasePool;
}
} // namespace Platform

namespace Zephal
{
namespace GUI
{

class COSXAutoreleasePool
{
public:
    COSXAutoreleasePool();
    ~COSXAutoreleasePool();
    COSXAutoreleasePool(const COSXAutoreleasePool&) = delete;
    COSXAutoreleasePool& operator=(const COSXAutoreleasePool&) = delete;

private:
    ::Platform::Kit::CNSAutoreleasePool* m_Pool;
};

} // namespace GUI
} // namespace Zephal
