#include "Platform/Kit/DispatchBracket.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace Platform
{
namespace Kit
{

namespace
{
// One slot per pair. Its word publishes it: the slot's generation (one more at every add and
// every remove, never reused) shifted left by one, and the low bit set while a pair is in. A
// writer changes the word before it writes a new pair (remove, then add), so a reader that reads
// the same word before and after reading the two functions has read one pair, added once.
//
// Trivially destructible storage: a module that unloads at process exit may remove its pair
// after this library's own statics would have gone.
struct SSlot
{
    std::atomic<uint64_t> m_Word;
    std::atomic<FDispatchBracket> m_Enter;
    std::atomic<FDispatchBracket> m_Leave;
};
SSlot g_Slots[kMaxDispatchBrackets];

constexpr uint64_t kInUse = 1;

std::mutex& WriterLock()
{
    static std::mutex* lock = new std::mutex; // never destroyed, for the same reason
    return *lock;
}

// The slot's pair and the word it was published under; false for an empty slot (or one that a
// writer changed while it was read: the pair it would have had is being added or removed).
bool ReadSlot(const SSlot& slot, uint64_t& word, FDispatchBracket& enter, FDispatchBracket& leave)
{
    word = slot.m_Word.load(std::memory_order_acquire);
    if ((word & kInUse) == 0)
    {
        return false;
    }
    // A function written by a later add brings with it (release, acquire) the remove that
    // changed the word before it: the second read of the word then differs.
    enter = slot.m_Enter.load(std::memory_order_acquire);
    leave = slot.m_Leave.load(std::memory_order_acquire);
    return slot.m_Word.load(std::memory_order_relaxed) == word;
}
} // namespace

bool AddDispatchBracket(FDispatchBracket enter, FDispatchBracket leave)
{
    if (enter == nullptr || leave == nullptr)
    {
        return false;
    }
    std::lock_guard<std::mutex> hold(WriterLock());
    SSlot* free = nullptr;
    for (SSlot& slot : g_Slots)
    {
        const uint64_t word = slot.m_Word.load(std::memory_order_relaxed);
        if ((word & kInUse) != 0)
        {
            if (slot.m_Enter.load(std::memory_order_relaxed) == enter &&
                slot.m_Leave.load(std::memory_order_relaxed) == leave)
            {
                return true;
            }
        }
        else if (free == nullptr)
        {
            free = &slot;
        }
    }
    if (free == nullptr)
    {
        return false;
    }
    // The slot's word was changed when its last pair went (before this write), and is changed
    // again once the new pair is written.
    const uint64_t word = free->m_Word.load(std::memory_order_relaxed);
    free->m_Enter.store(enter, std::memory_order_release);
    free->m_Leave.store(leave, std::memory_order_release);
    free->m_Word.store(word + 2 + kInUse, std::memory_order_release);
    return true;
}

void RemoveDispatchBracket(FDispatchBracket enter, FDispatchBracket leave)
{
    std::lock_guard<std::mutex> hold(WriterLock());
    for (SSlot& slot : g_Slots)
    {
        const uint64_t word = slot.m_Word.load(std::memory_order_relaxed);
        if ((word & kInUse) != 0 && slot.m_Enter.load(std::memory_order_relaxed) == enter &&
            slot.m_Leave.load(std::memory_order_relaxed) == leave)
        {
            // A new generation, empty (the lock orders it before the next pair's writes).
            slot.m_Word.store(word - kInUse + 2, std::memory_order_relaxed);
        }
    }
}

CDispatchBracketScope::CDispatchBracketScope() : m_Count(0)
{
    for (int i = 0; i < kMaxDispatchBrackets; ++i)
    {
        uint64_t word = 0;
        FDispatchBracket enter = nullptr;
        FDispatchBracket leave = nullptr;
        if (ReadSlot(g_Slots[i], word, enter, leave))
        {
            m_Entered[m_Count++] = SEntered{i, word, leave};
            enter();
        }
    }
}

CDispatchBracketScope::~CDispatchBracketScope()
{
    while (m_Count > 0)
    {
        const SEntered& entered = m_Entered[--m_Count];
        // Only a pair that is still in: one removed meanwhile may belong to a module that has
        // been unloaded since (a host that closes a plug-in from a handler of this call).
        if (g_Slots[entered.m_Slot].m_Word.load(std::memory_order_acquire) == entered.m_Word)
        {
            entered.m_Leave();
        }
    }
}

} // namespace Kit
} // namespace Platform
