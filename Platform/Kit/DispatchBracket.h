#pragma once
// The dispatch bracket: a pair of functions a client of the Kit installs once, which the Kit
// calls around every call it makes from its loops into its clients: each event dispatched
// (NSApplication::SendEvent, a tracked menu's events included), each run-loop pass (its timer
// callouts, performs and input sources), each modal loop's script and each display of the
// windows. Enter is called before such a call and leave after it, on the thread that runs it;
// brackets nest as the calls do (a modal loop run inside a dispatch brackets its own passes
// inside the outer bracket). The client learns so when the outermost call from the platform has
// returned (the application framework destroys there what its handlers let go).
//
// Several clients may each install a pair: every module loaded into the process that calls
// into the Kit has framework code (and destruction queues) of its own, so each is told. The
// Kit calls the enters in the order the pairs were added, and the leaves of the same pairs in
// the reverse order, even when pairs are added or removed while the call runs.
//
// AddDispatchBracket(enter, leave): both must be given (otherwise nothing happens); a pair
// already added is not added twice. At most kMaxDispatchBrackets pairs; false past that.
// RemoveDispatchBracket(enter, leave): takes the pair out (a module that unloads removes its
// own, so that the Kit never calls into code that is gone); nothing for a pair not added. A
// call under way when its pair is removed does not call that pair's leave (the module may be
// unloaded by then: a host that closes a plug-in from a handler); a pair removed and added
// again is a new pair, left only by the calls that entered it. A call reads each pair whole:
// never one module's enter with another's leave.
//
// Threads: adding and removing are safe from any thread (a lock for writers; the Kit reads the
// pairs without one); the functions run on the thread of the call they bracket. A module may
// unload right after removing its pair on the thread that runs the Kit's loops, or while none
// of its functions runs; the Kit cannot stop another thread that is entering a pair already read.

#include <cstdint>

namespace Platform
{
namespace Kit
{

typedef void (*FDispatchBracket)();

constexpr int kMaxDispatchBrackets = 16;

bool AddDispatchBracket(FDispatchBracket enter, FDispatchBracket leave);
void RemoveDispatchBracket(FDispatchBracket enter, FDispatchBracket leave);

// One bracket on the stack: enter on construction, leave on destruction (the Kit's own use).
class CDispatchBracketScope
{
public:
    CDispatchBracketScope();
    ~CDispatchBracketScope();
    CDispatchBracketScope(const CDispatchBracketScope&) = delete;
    CDispatchBracketScope& operator=(const CDispatchBracketScope&) = delete;

private:
    // A pair entered: its slot, the slot's word when it was read, and its leave.
    struct SEntered
    {
        int m_Slot;
        uint64_t m_Word;
        FDispatchBracket m_Leave;
    };
    SEntered m_Entered[kMaxDispatchBrackets];
    int m_Count;
};

} // namespace Kit
} // namespace Platform
