#pragma once
// The X connection of the presenter and its clipboard (private to this folder: it includes
// Xlib). Every Xlib call on the connection goes through Call (or With, for a call that reaches
// the connection through something else of it, such as an event): once the connection is
// lost, no call reaches Xlib any more, and each answers its failure value at once.
//
// Why one gate: after the IO error handler returns, libX11 leaves the connection's request
// buffer in a state some requests cannot use (a request larger than what is left of the buffer
// is written through a null pointer). The loss is noted from inside whichever Xlib call met it
// (the display's IO error exit handler), so the very next call, wherever it comes from
// (drawing, a window ordered in or out, a dialog being built, the clipboard, a cursor, a
// tooltip's timer), is the first one not made.
//
// Xlib makes requests of its own inside XOpenDisplay once the connection is set up (big
// requests, the resource database, the keyboard extension), before a display's exit handler
// can be set; Xlib's default one ends the process. The connection's IO error handler (Xlib's
// global one, set at each Open) leaves a display being opened on its thread at once, back into
// Open: Open answers a connection lost at its first call (true, IsLost), the display kept as
// far as Xlib had set it up (its screens and its socket) and never called again. A server that
// drops the set-up itself is no display: Open answers false.
//
// A server that goes away in the middle of a request leaves the connection's next write
// failing (EPIPE) before any read sees the connection's end; the write would also raise
// SIGPIPE, which ends the process. Every call (and the display's opening and closing) holds
// SIGPIPE off its thread while it runs (CPipeSignalHold): the failed write is the loss, as Xlib
// reports it, and a SIGPIPE it raised is taken back before the thread's signal mask is restored.
//
// Xlib's error handlers are the process's, and a process may hold other connections (a host
// that shows an editor inside its own window has its toolkit's). The connection's handlers are
// set over the ones there were and hand every other connection's errors to them: the process's
// other connections keep the handling they had. Once the last connection of the presenter
// closes, the handlers there were are put back (unless another was set over them since). Xlib
// itself is thread-safe for the process (libX11 1.8 initialises its threads at the first
// XOpenDisplay): each connection is used by one thread, the host's by its own.
//
// Test seams (read once, at Open):
// - ZEPHAL_X11_CUT_AT=N: just before its Nth call (counted from Open, the first being 1) the
//   connection's socket is shut down both ways, so that call and every later one meet a dead
//   connection as they would if the server had gone away. With ZEPHAL_X11_CUT_WRITES=1 only
//   its sending side is shut down: the next write meets the dead connection before any read
//   sees its end, as when the server goes away in the middle of a request.
// - ZEPHAL_X11_CALLS=path: a file of 64-bit words, mapped shared (at least two). Word 0 holds
//   the number of calls admitted so far; word 1, when not 0, is read at each call: the call of
//   that number is cut as above (the next one, when it was written after that call); word 2 + n -
//   1, where the file is that long, tells which Xlib function the nth call was (its address in this
//   process; 1 for a call through With). A test learns how many calls a run made, at which count
//   each of its steps began and which functions each step reached, and can cut a run at a call
//   counted from a step.
//
// Threads: the UI thread's.
#include <X11/Xlib.h>

#include <signal.h>

#include <cstdint>
#include <utility>

namespace Platform
{
namespace Kit
{

// Holds SIGPIPE off the calling thread for its scope (unless the thread held it off already);
// a SIGPIPE raised meanwhile is taken back, not delivered, when the scope ends.
class CPipeSignalHold
{
public:
    CPipeSignalHold();
    ~CPipeSignalHold();
    CPipeSignalHold(const CPipeSignalHold&) = delete;
    CPipeSignalHold& operator=(const CPipeSignalHold&) = delete;

private:
    sigset_t m_Old;
    bool m_Held = false;
};

class CX11Connection
{
public:
    CX11Connection() = default;
    ~CX11Connection() { Close(); }
    CX11Connection(const CX11Connection&) = delete;
    CX11Connection& operator=(const CX11Connection&) = delete;

    // Opens the display named; false when it cannot be opened (the connection stays closed).
    // A connection lost while Xlib was opening the display opens lost (IsLost).
    bool Open(const char* name);
    // Closes the display: XCloseDisplay while the connection lives; a lost one's socket only
    // (its memory is kept, as libX11 cannot free every lost connection safely).
    void Close();
    bool IsOpen() const { return m_Display != nullptr; }
    // Whether a display is one of the open connections of this process's presenters.
    static bool IsConnection(Display* display);
    // Sets the process's error handler to handler, keeping the one there was for the other
    // connections' errors (PassError); done once per process whatever the number of calls.
    static void SetErrorHandler(XErrorHandler handler);
    // Hands an error of another connection to the error handler that was set before ours.
    static int PassError(Display* display, XErrorEvent* error);

    // Whether the connection was lost (the server ended, the client was killed, the socket
    // cut): no call reaches Xlib any more.
    bool IsLost() const { return m_Lost; }
    // The display, for Xlib's macros that read its fields (DefaultScreen, RootWindow,
    // ConnectionNumber): never for a call.
    Display* Get() const { return m_Display; }
    // The calls admitted since Open.
    uint64_t GetCalls() const { return m_Calls; }

    // Calls f with the display and the arguments; on a lost (or closed) connection answers
    // failure without calling it.
    template <typename R, typename... P, typename... A>
    R CallOr(R failure, R (*f)(Display*, P...), A&&... arguments)
    {
        if (!Enter(reinterpret_cast<uintptr_t>(f)))
            return failure;
        CPipeSignalHold hold;
        return f(m_Display, std::forward<A>(arguments)...);
    }
    // As CallOr, failing with 0 (None, False, a null pointer: what Xlib's calls answer when
    // they fail).
    template <typename R, typename... P, typename... A>
    R Call(R (*f)(Display*, P...), A&&... arguments)
    {
        return CallOr(R(), f, std::forward<A>(arguments)...);
    }
    template <typename... P, typename... A> void Call(void (*f)(Display*, P...), A&&... arguments)
    {
        if (!Enter(reinterpret_cast<uintptr_t>(f)))
            return;
        CPipeSignalHold hold;
        f(m_Display, std::forward<A>(arguments)...);
    }
    // The events Xlib has read already (XEventsQueued with QueuedAlready: no request, no
    // reading), 0 once lost. The run loop asks before every sleep, so this call is neither
    // counted nor a point to cut at: it does nothing a cut connection could change.
    int QueuedEvents() const
    {
        return m_Display && !m_Lost ? XEventsQueued(m_Display, QueuedAlready) : 0;
    }
    // Frees a graphics context: through XFreeGC while the connection lives; on a lost one only
    // the context's memory on this side (the server that held the rest is gone).
    void FreeGC(GC gc);
    // For a call that reaches the connection without taking it first (XLookupString on one of
    // its events): runs call() unless the connection is lost, else answers failure.
    template <typename R, typename F> R With(R failure, F&& call)
    {
        if (!Enter(1))
            return failure;
        CPipeSignalHold hold;
        return call();
    }

private:
    // Admits a call (of the function named): false once lost; counts it and cuts the socket at
    // the call asked for.
    bool Enter(uintptr_t function);
    static void OnLost(Display*, void* connection);

    Display* m_Display = nullptr;
    bool m_Lost = false;
    uint64_t m_Calls = 0;
    uint64_t m_CutAt = 0;
    bool m_CutWrites = false;
    bool m_Cut = false;
    // The shared words of ZEPHAL_X11_CALLS (null without it).
    volatile uint64_t* m_Shared = nullptr;
    uint64_t m_SharedWords = 0;
};

} // namespace Kit
} // namespace Platform
