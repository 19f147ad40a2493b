#pragma once
// The one object base of every Quartz stand-in object (contexts, images, colours, fonts,
// strings, data providers, ...) and, through the Kit, of every Kit object: a type id, an atomic
// retain count and a virtual last-release hook. Because the Kit derives from the same base, a
// Quartz font or string is accepted wherever a Kit font or string is expected, and one release
// path serves both.
//
// Contract:
// - A new object has retain count 1; Release at count 1 runs OnLastRelease exactly once. The
//   default hook deletes the object; the Kit overrides it to send "dealloc" through its runtime.
// - The free functions accept null and do nothing with it (answering null or 0).
// - Type ids: RegisterType gives each distinct name one id for the life of the process (the same
//   name twice answers the same id); 0 is never a valid id.
// - GetLiveObjectCount counts constructed and not yet destroyed objects of every type, so a test
//   can check that it returns to its starting value.
//
// Threads: retain, release, the retain count, type registration and the live count are safe
// from any thread. Everything else about an object belongs to whoever uses it.

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Platform
{
namespace Quartz
{

typedef uint32_t TypeID;

class CObject
{
public:
    explicit CObject(TypeID type);
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    TypeID GetTypeID() const { return m_Type; }
    void Retain() { m_RetainCount.fetch_add(1, std::memory_order_relaxed); }
    // Drops one reference; the last one runs OnLastRelease (which may free the object).
    void Release();
    long GetRetainCount() const { return m_RetainCount.load(std::memory_order_acquire); }

protected:
    virtual ~CObject();
    // Runs once, on the releasing thread, when the retain count reaches 0.
    virtual void OnLastRelease();
    // For subclasses whose hook frees the object in their own way.
    static void Destroy(CObject* object) { delete object; }

private:
    TypeID m_Type;
    std::atomic<long> m_RetainCount;
};

// Null-tolerant forms; Retain answers its argument.
CObject* Retain(CObject* object);
void Release(CObject* object);
long GetRetainCount(const CObject* object);
TypeID GetTypeID(const CObject* object);

TypeID RegisterType(const char* name);
// The registered name of a type id, or "" for an unknown one.
const char* GetTypeName(TypeID type);

size_t GetLiveObjectCount();

} // namespace Quartz
} // namespace Platform
