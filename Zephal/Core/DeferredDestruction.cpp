#include "Zephal/Core/DeferredDestruction.h"

#include <vector>

namespace Zephal
{
namespace Core
{

struct CDeferredDestruction::SState
{
    struct SQueued
    {
        const void* owner;
        std::unique_ptr<IEntry> entry;
    };

    int depth = 0;
    // A vector, not a deque: an empty one allocates nothing, and every thread that runs a
    // listener pass has one.
    std::vector<SQueued> queue;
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
    if (--state.depth == 0 && !state.queue.empty())
    {
        DestroyQueue(state);
    }
}

void CDeferredDestruction::DestroyQueue(SState& state)
{
    // One at a time from the front: a destruction may queue more, or take queued objects of
    // its own out of the queue (DestroyQueued).
    ++state.depth;
    while (!state.queue.empty())
    {
        std::unique_ptr<IEntry> entry = std::move(state.queue.front().entry);
        state.queue.erase(state.queue.begin());
        entry.reset();
    }
    --state.depth;
}

void CDeferredDestruction::Queue(std::unique_ptr<IEntry> entry, const void* owner)
{
    SState& state = State();
    state.queue.push_back(SState::SQueued{owner, std::move(entry)});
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
        std::unique_ptr<IEntry> entry;
        for (auto it = state.queue.begin(); it != state.queue.end(); ++it)
        {
            if (it->owner == owner)
            {
                entry = std::move(it->entry);
                state.queue.erase(it);
                break;
            }
        }
        if (!entry)
        {
            break;
        }
        entry.reset();
    }
}

int CDeferredDestruction::GetDepth()
{
    return State().depth;
}

size_t CDeferredDestruction::GetQueuedCount()
{
    return State().queue.size();
}

} // namespace Core
} // namespace Zephal
