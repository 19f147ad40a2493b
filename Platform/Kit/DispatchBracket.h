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
// SetDispatchBracket(enter, leave): both or neither (null: none, the default); a later call
// replaces the pair. Meant for start-up, before the loops run.
//
// Threads: installing is safe from any thread (atomic); the functions run on the thread of the
// call they bracket.

namespace Platform
{
namespace Kit
{

typedef void (*FDispatchBracket)();

void SetDispatchBracket(FDispatchBracket enter, FDispatchBracket leave);

// One bracket on the stack: enter on construction, leave on destruction (the Kit's own use).
class CDispatchBracketScope
{
public:
    CDispatchBracketScope();
    ~CDispatchBracketScope();
    CDispatchBracketScope(const CDispatchBracketScope&) = delete;
    CDispatchBracketScope& operator=(const CDispatchBracketScope&) = delete;

private:
    FDispatchBracket m_Leave;
};

} // namespace Kit
} // namespace Platform
