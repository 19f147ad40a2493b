#include "Platform/Kit/DispatchBracket.h"

#include <atomic>
#include <mutex>

namespace Platform
{
namespace Kit
{

namespace
{
// Trivially destructible storage: a module that unloads at process exit may remove its pair
// after this library's own statics would have gone.
struct SPair
{
    std::atomic<FDispatchBracket> enter;
    std::atomic<FDispatchBracket> leave;
};
SPair g_Pairs[kMaxDispatchBrackets];

std::mutex& WriterLock()
{
    static std::mutex* lock = new std::mutex; // never destroyed, for the same reason
    return *lock;
}
} // namespace

bool AddDispatchBracket(FDispatchBracket enter, FDispatchBracket leave)
{
    if (enter == nullptr || leave == nullptr)
    {
        return false;
    }
    std::lock_guard<std::mutex> hold(WriterLock());
    int free = -1;
    for (int i = 0; i < kMaxDispatchBrackets; ++i)
    {
        const FDispatchBracket e = g_Pairs[i].enter.load(std::memory_order_acquire);
        if (e == enter && g_Pairs[i].leave.load(std::memory_order_acquire) == leave)
        {
            return true;
        }
        if (e == nullptr && free < 0)
        {
            free = i;
        }
    }
    if (free < 0)
    {
        return false;
    }
    // The leave first, the enter last: a reader that sees the enter sees its leave.
    g_Pairs[free].leave.store(leave, std::memory_order_release);
    g_Pairs[free].enter.store(enter, std::memory_order_release);
    return true;
}

void RemoveDispatchBracket(FDispatchBracket enter, FDispatchBracket leave)
{
    std::lock_guard<std::mutex> hold(WriterLock());
    for (SPair& pair : g_Pairs)
    {
        if (pair.enter.load(std::memory_order_acquire) == enter &&
            pair.leave.load(std::memory_order_acquire) == leave)
        {
            pair.enter.store(nullptr, std::memory_order_release);
            pair.leave.store(nullptr, std::memory_order_release);
        }
    }
}

CDispatchBracketScope::CDispatchBracketScope() : m_Count(0)
{
    for (SPair& pair : g_Pairs)
    {
        const FDispatchBracket enter = pair.enter.load(std::memory_order_acquire);
        const FDispatchBracket leave = pair.leave.load(std::memory_order_acquire);
        if (enter != nullptr && leave != nullptr)
        {
            m_Leaves[m_Count++] = leave;
            enter();
        }
    }
}

CDispatchBracketScope::~CDispatchBracketScope()
{
    while (m_Count > 0)
    {
        m_Leaves[--m_Count]();
    }
}

} // namespace Kit
} // namespace Platform
