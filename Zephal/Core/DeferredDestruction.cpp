#include "Zephal/Core/DeferredDestruction.h"

#include <unordered_map>
#include <vector>

namespace Zephal
{
namespace Core
{

namespace
{
constexpr size_t kNone = static_cast<size_t>(-1);
}

// The queue is a vector read from a head index: a destroyed or taken entry is left empty in
// place, and the vector is emptied once no entry waits. Each owner's entries are linked in queue
// order, so that DestroyQueued visits only its own. Every entry is so visited a bounded number
// of times, however many owners and entries there are.
//
// While an entry waits, others may come and go behind it (taken by their owners): once the
// empty slots outnumber the waiting entries the waiting ones are moved to the front, so the
// queue's memory follows what waits, not what passed through, and each move is paid for by the
// entries handed over since the last one.
struct CDeferredDestruction::SState
{
    struct SQueued
    {
        const void* owner;
        std::unique_ptr<IEntry> entry;
        size_t m_NextOfOwner; // the owner's next entry, or kNone
    };
    // An owner's entries still queued: the first and the last.
    struct SOwned
    {
        size_t m_First;
        size_t m_Last;
    };

    int depth = 0;
    // Vectors and a map, not deques: empty ones allocate nothing, and every thread that runs a
    // listener pass has them.
    std::vector<SQueued> queue;
    size_t m_Head = 0;
    size_t m_Waiting = 0;
    std::unordered_map<const void*, SOwned> m_Owned;

    // Takes entry i (its owner's first) out of the queue.
    std::unique_ptr<IEntry> Take(size_t i)
    {
        SQueued& queued = queue[i];
        std::unique_ptr<IEntry> entry = std::move(queued.entry);
        if (queued.owner != nullptr)
        {
            auto it = m_Owned.find(queued.owner);
            if (queued.m_NextOfOwner == kNone)
            {
                m_Owned.erase(it);
            }
            else
            {
                it->second.m_First = queued.m_NextOfOwner;
            }
        }
        if (--m_Waiting == 0)
        {
            queue.clear();
            m_Head = 0;
            ReleaseSpare();
        }
        return entry;
    }

    // Moves the waiting entries to the front, in order, when the slots from the head on are
    // more than twice as many as the waiting entries (and a few more, so that a short queue is
    // left alone).
    void Compact()
    {
        const size_t slots = queue.size() - m_Head;
        if (slots < 2 * m_Waiting + kSlack)
        {
            return;
        }
        size_t to = 0;
        for (size_t from = m_Head; from < queue.size(); ++from)
        {
            if (queue[from].entry)
            {
                if (to != from)
                {
                    queue[to] = std::move(queue[from]);
                }
                ++to;
            }
        }
        queue.resize(to);
        m_Head = 0;
        // Each owner's entries are still in queue order: relink them from their new places.
        for (auto& owned : m_Owned)
        {
            owned.second.m_First = kNone;
        }
        for (size_t i = 0; i < queue.size(); ++i)
        {
            queue[i].m_NextOfOwner = kNone;
            if (queue[i].owner == nullptr)
            {
                continue;
            }
            SOwned& owned = m_Owned[queue[i].owner];
            if (owned.m_First == kNone)
            {
                owned.m_First = i;
            }
            else
            {
                queue[owned.m_Last].m_NextOfOwner = i;
            }
            owned.m_Last = i;
        }
        ReleaseSpare();
    }

    // Gives back the room of a queue that once held many more entries than wait now (more than
    // the compaction lets it reach again before the next one).
    void ReleaseSpare()
    {
        if (queue.capacity() > 2 * (2 * m_Waiting + kSlack))
        {
            queue.shrink_to_fit();
        }
        if (m_Owned.empty() && m_Owned.bucket_count() > kSlack)
        {
            std::unordered_map<const void*, SOwned>().swap(m_Owned);
        }
    }

    static constexpr size_t kSlack = 64;
};

CDeferredDestruction::SState& CDeferredDestruction::State()
{
    static thread_local SState state;
    return state;
}

CDeferredDestruction::CScope::CScope()
{
    Enter();
}

CDeferredDestruction::CScope::~CScope()
{
    Leave();
}

void CDeferredDestruction::Enter()
{
    ++State().depth;
}

void CDeferredDestruction::Leave()
{
    SState& state = State();
    if (--state.depth == 0 && state.m_Waiting != 0)
    {
        DestroyQueue(state);
    }
}

void CDeferredDestruction::DestroyQueue(SState& state)
{
    // One at a time from the head: a destruction may queue more, or take queued objects of its
    // own out of the queue (DestroyQueued).
    ++state.depth;
    while (state.m_Head < state.queue.size())
    {
        const size_t i = state.m_Head++;
        if (state.queue[i].entry)
        {
            state.Take(i).reset();
        }
    }
    --state.depth;
}

void CDeferredDestruction::Queue(std::unique_ptr<IEntry> entry, const void* owner)
{
    SState& state = State();
    state.Compact();
    const size_t i = state.queue.size();
    state.queue.push_back(SState::SQueued{owner, std::move(entry), kNone});
    ++state.m_Waiting;
    if (owner != nullptr)
    {
        auto found = state.m_Owned.emplace(owner, SState::SOwned{i, i});
        if (!found.second)
        {
            state.queue[found.first->second.m_Last].m_NextOfOwner = i;
            found.first->second.m_Last = i;
        }
    }
    if (state.depth == 0)
    {
        DestroyQueue(state);
    }
}

void CDeferredDestruction::DestroyQueued(const void* owner)
{
    if (owner == nullptr)
    {
        return;
    }
    SState& state = State();
    CScope scope;
    for (;;)
    {
        auto it = state.m_Owned.find(owner);
        if (it == state.m_Owned.end())
        {
            break;
        }
        state.Take(it->second.m_First).reset();
    }
}

int CDeferredDestruction::GetDepth()
{
    return State().depth;
}

size_t CDeferredDestruction::GetQueuedCount()
{
    return State().m_Waiting;
}

} // namespace Core
} // namespace Zephal
