/*
 * Each thread keeps a count of its live scopes and a chain of those that carry a log, so a scope
 * without one still marks a host call but leaves the outer log in place.
 */
#include "Platform/Kit/HostCall.h"

#include <cstdio>
#include <utility>

namespace Platform
{
namespace Kit
{
namespace
{
thread_local CHostCallScope* t_Innermost = nullptr;
thread_local int t_Depth = 0;
} // namespace

CHostCallScope::CHostCallScope(FLog log) : m_Outer(t_Innermost), m_Log(std::move(log))
{
    ++t_Depth;
    if (m_Log)
        t_Innermost = this;
}

CHostCallScope::~CHostCallScope()
{
    --t_Depth;
    // False for a scope without a log.
    if (t_Innermost == this)
        t_Innermost = m_Outer;
}

bool IsInHostCall()
{
    return t_Depth > 0;
}

void LogToHost(const char* line)
{
    const char* text = line != nullptr ? line : "";
    if (t_Innermost != nullptr)
    {
        t_Innermost->m_Log(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text);
}

} // namespace Kit
} // namespace Platform
