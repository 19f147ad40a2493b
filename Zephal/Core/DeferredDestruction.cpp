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
    uint64_t m_Steps = 0;

    // Takes entry i (its owner's first) out of the queue.
    std::unique_ptr<IEntry> Take(size_t i)
    {
        ++m_Steps;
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
        }
        return entry;
    }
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
        ++state.m_Steps;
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

uint64_t CDeferredDestruction::GetSteps()
{
    return State().m_Steps;
}

} // namespace Core
} // namespace Zephal
