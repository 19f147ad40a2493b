#pragma once
// Deferred destruction: an object that may be running a call (a collection item whose own
// link, widget or parameter removed it) is not destroyed under that call, but once the
// outermost call on the thread has returned.
//
// A scope (CDeferredDestruction::CScope, on the stack) marks a call that objects handed over
// here may be part of: every listener pass of the event providers, every call from the
// platform into the framework on the UI thread (events, timers, performs), a skin or model
// load and a state being applied. Scopes nest; their depth is the calling thread's.
//
// Destroy(object, owner): with no scope open on the calling thread the object is destroyed at
// once (inside a scope of its own); otherwise it is queued, and the end of the outermost scope
// destroys the queue, first queued first, each destruction inside a scope of its own, until the
// queue is empty (a destruction that hands over further objects has them destroyed in the same
// loop). A null object is ignored.
//
// DestroyQueued(owner): destroys at once, first queued first, the queued objects handed over
// with that owner (not null). A container that goes while a scope is open (a collection
// destroyed with its model) takes its queued objects with it, since what they still refer to
// (their parent, the timers they were given) may go with it.
//
// The limit: what a container still holds or has queued goes with the container, at once. A
// container destroyed while a call into one of its objects runs destroys that object under the
// call, so a container must never go from inside a call into its objects. The skin editor keeps
// to this: a skin (its collections and their items) is replaced only from calls that no item is
// part of; every action a skin's widget can run that restores a state or changes the skin (the
// menu, Load Preset, Undo, Redo) is posted and runs once the widget's call has returned, and a
// host restores a state from its own call.
//
// Costs: handing an object over, destroying it from the queue and DestroyQueued's visit of it
// each take constant time on average, whatever the owners; the queue's memory follows the
// objects that wait, not the number that passed through it while one waited.
//
// Ownership: queued objects are owned by the queue until destroyed; owners are keys only.
//
// Threads: per thread, no lock: an object is queued and destroyed on the thread that handed it
// over. Whatever is still queued when the thread ends is destroyed with its thread storage.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

namespace Zephal
{
namespace Core
{

class CDeferredDestruction
{
public:
    class CScope
    {
    public:
        CScope();
        ~CScope();
        CScope(const CScope&) = delete;
        CScope& operator=(const CScope&) = delete;
    };

    // The scope's two ends, for a bracket that cannot keep an object on the stack (a hook a
    // loop calls before and after each call it makes); every Enter needs its Leave.
    static void Enter();
    static void Leave();

    template <class T> static void Destroy(std::unique_ptr<T> object, const void* owner)
    {
        if (object)
        {
            Queue(std::unique_ptr<IEntry>(new TEntry<T>(std::move(object))), owner);
        }
    }

    static void DestroyQueued(const void* owner);

    // For observers (tests, diagnostics): the calling thread's scope depth and the number of
    // objects waiting in its queue.
    static int GetDepth();
    static size_t GetQueuedCount();

private:
    class IEntry
    {
    public:
        virtual ~IEntry() {}
    };
    template <class T> class TEntry : public IEntry
    {
    public:
        explicit TEntry(std::unique_ptr<T> object) : m_Object(std::move(object)) {}

    private:
        std::unique_ptr<T> m_Object;
    };

    struct SState;

    static SState& State();
    static void Queue(std::unique_ptr<IEntry> entry, const void* owner);
    static void DestroyQueue(SState& state);
};

} // namespace Core
} // namespace Zephal
