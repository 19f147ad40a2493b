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
        size_t nextOfOwner; // the owner's next entry, or kNone
    };
    // An owner's entries still queued: the first and the last.
    struct SOwned
    {
        size_t first;
        size_t last;
    };

    int depth = 0;
    // Vectors and a map, not deques: empty ones allocate nothing, and every thread that runs a
    // listener pass has them.
    std::vector<SQueued> queue;
    size_t head = 0;
    size_t waiting = 0;
    std::unordered_map<const void*, SOwned> owned;
    uint64_t steps = 0;

    // Takes entry i (its owner's first) out of the queue.
    std::unique_ptr<IEntry> Take(size_t i)
    {
        ++steps;
        SQueued& queued = queue[i];
        std::unique_ptr<IEntry> entry = std::move(queued.entry);
        if (queued.owner != nullptr)
        {
            auto it = owned.find(queued.owner);
            if (queued.nextOfOwner == kNone)
            {
                owned.erase(it);
            }
            else
            {
                it->second.first = queued.nextOfOwner;
            }
        }
        if (--waiting == 0)
        {
            queue.clear();
            head = 0;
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
    if (--state.depth == 0 && state.waiting != 0)
    {
        DestroyQueue(state);
    }
}

void CDeferredDestruction::DestroyQueue(SState& state)
{
    // One at a time from the head: a destruction may queue more, or take queued objects of its
    // own out of the queue (DestroyQueued).
    ++state.depth;
    while (state.head < state.queue.size())
    {
        const size_t i = state.head++;
        ++state.steps;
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
    ++state.waiting;
    if (owner != nullptr)
    {
        auto found = state.owned.emplace(owner, SState::SOwned{i, i});
        if (!found.second)
        {
            state.queue[found.first->second.last].nextOfOwner = i;
            found.first->second.last = i;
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
        auto it = state.owned.find(owner);
        if (it == state.owned.end())
        {
            break;
        }
        state.Take(it->second.first).reset();
    }
}

int CDeferredDestruction::GetDepth()
{
    return State().depth;
}

size_t CDeferredDestruction::GetQueuedCount()
{
    return State().waiting;
}

uint64_t CDeferredDestruction::GetSteps()
{
    return State().steps;
}

} // namespace Core
} // namespace Zephal
