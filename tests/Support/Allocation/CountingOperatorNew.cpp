// The global operator new and delete of a test program that counts its allocations
// (Support/AllocationCount.h). Linked only into the programs that count, so that the others
// keep the sanitizer's own operators.

#include "Support/AllocationCount.h"

#include <cstdlib>
#include <new>

namespace TestSupport
{
thread_local bool t_Counting = false;
thread_local long t_Allocations = 0;
std::atomic<bool> g_CountingAll{false};
std::atomic<long> g_AllAllocations{0};
} // namespace TestSupport

namespace
{
void Count()
{
    if (TestSupport::t_Counting)
        ++TestSupport::t_Allocations;
    if (TestSupport::g_CountingAll.load(std::memory_order_relaxed))
        TestSupport::g_AllAllocations.fetch_add(1, std::memory_order_relaxed);
}

void* CountedAllocate(std::size_t size)
{
    Count();
    void* block = std::malloc(size != 0 ? size : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}
} // namespace

void* operator new(std::size_t size)
{
    return CountedAllocate(size);
}
void* operator new[](std::size_t size)
{
    return CountedAllocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    Count();
    return std::malloc(size != 0 ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void operator delete(void* block) noexcept
{
    std::free(block);
}
void operator delete[](void* block) noexcept
{
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}
