#pragma once
// Objects that follow others (links, connections, animations) and can be cut loose or held
// still: Disconnect forgets the followed objects, Pause(true) stops every push until
// Pause(false) resynchronises. While a CRestoreScope lives on the thread (a saved state
// restored under the pause, the objects resumed), they push nothing onto an object the restore
// set: what was saved comes back as saved, and they follow their sources again at their next
// change.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Disconnect.h"

namespace Zephal
{
namespace DataModel
{

// The objects a restore has set. An object is known by its whole address
// (dynamic_cast<const void*>), whichever of its faces the caller holds.
class IRestoredObjects
{
public:
    virtual bool IsRestored(const void* object) const = 0;

protected:
    ~IRestoredObjects() {}
};

class IDisconnectAndPause : public virtual Core::IDisconnect
{
public:
    virtual void Pause(bool pause) = 0;
};

// The restore running on this thread, for as long as the scope lives: the objects that follow
// others withhold their pushes onto what it set (they still take up the gestures of what they
// follow, note their sources' values, and push onto the objects it did not set). Scopes nest.
class CRestoreScope
{
public:
    explicit CRestoreScope(const IRestoredObjects& restored) : m_Outer(t_Current)
    {
        t_Current = &restored;
    }
    ~CRestoreScope() { t_Current = m_Outer; }
    CRestoreScope(const CRestoreScope&) = delete;
    CRestoreScope& operator=(const CRestoreScope&) = delete;

    // Whether the restore running on this thread set the object (null: no).
    template <class T> static bool Keeps(const T* object)
    {
        return t_Current != nullptr && object != nullptr &&
               t_Current->IsRestored(dynamic_cast<const void*>(object));
    }

private:
    static inline thread_local const IRestoredObjects* t_Current = nullptr;
    const IRestoredObjects* m_Outer;
};

// The pause rule of the links and connections: a call that changes nothing does nothing;
// resuming an enabled object switches it off and on again through enable (called with false,
// then true), so that it takes up the objects it follows afresh.
template <class Enable> void ApplyPause(bool& paused, bool pause, bool enabled, Enable enable)
{
    if (pause == paused)
    {
        return;
    }
    paused = pause;
    if (!pause && enabled)
    {
        enable(false);
        enable(true);
    }
}

} // namespace DataModel
} // namespace Zephal
