#pragma once
// A call a host makes into the plug-in and waits for (an instance made, a state saved or
// restored, an editor opened), marked on the thread that serves it: nothing inside it may wait
// on a person. Code that would ask a person something (an alert, a panel, a file chooser, a
// menu) asks IsInHostCall first and goes the way that does not wait: what the person must know
// becomes a line in the host's log now (LogToHost) and is shown later, on the editor's own
// time, after the call has returned.
//
// Contract:
// - CHostCallScope marks the calling thread for its lifetime; scopes nest. A scope made with a
//   log function makes that the thread's host log until it ends (the innermost scope with one
//   wins); a scope without one keeps the log of the scope around it.
// - IsInHostCall: whether a scope lives on the calling thread.
// - LogToHost(line): the line (no newline needed) to the innermost scope's log; to stderr when
//   no scope with a log lives on the calling thread.
//
// One per process, in the Kit's shared library: a module that marks a call and the Kit that
// keeps its alerts see the same marks, whichever copy of the static libraries each carries.
//
// Threads: each thread has its own scopes; a scope ends on the thread that made it. The log
// function is called on the thread that logs.

#include <functional>

namespace Platform
{
namespace Kit
{

void LogToHost(const char* line);

class CHostCallScope
{
public:
    typedef std::function<void(const char* line)> FLog;
    explicit CHostCallScope(FLog log = nullptr);
    ~CHostCallScope();
    CHostCallScope(const CHostCallScope&) = delete;
    CHostCallScope& operator=(const CHostCallScope&) = delete;

private:
    friend void LogToHost(const char* line);
    CHostCallScope* m_Outer; // the innermost scope with a log when this one began

    FLog m_Log;
};

bool IsInHostCall();

} // namespace Kit
} // namespace Platform
