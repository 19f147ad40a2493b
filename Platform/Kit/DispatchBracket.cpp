#include "Platform/Kit/DispatchBracket.h"

#include <atomic>

namespace Platform
{
namespace Kit
{

namespace
{
std::atomic<FDispatchBracket> g_Enter{nullptr};
std::atomic<FDispatchBracket> g_Leave{nullptr};
} // namespace

void SetDispatchBracket(FDispatchBracket enter, FDispatchBracket leave)
{
    const bool both = enter != nullptr && leave != nullptr;
    g_Enter.store(nullptr, std::memory_order_release);
    g_Leave.store(both ? leave : nullptr, std::memory_order_release);
    g_Enter.store(both ? enter : nullptr, std::memory_order_release);
}

CDispatchBracketScope::CDispatchBracketScope() : m_Leave(nullptr)
{
    // Enter is published last: whoever sees it sees its leave.
    if (FDispatchBracket enter = g_Enter.load(std::memory_order_acquire))
    {
        m_Leave = g_Leave.load(std::memory_order_acquire);
        enter();
    }
}

CDispatchBracketScope::~CDispatchBracketScope()
{
    if (m_Leave != nullptr)
    {
        m_Leave();
    }
}

} // namespace Kit
} // namespace Platform
