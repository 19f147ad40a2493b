// How a run ends: the signals that end it (served from before main, once the loader has linked
// the program's libraries, and left alone where the caller ignored them), the watch that wakes
// the run wherever it waits, and the one way every cause of an ending takes. Also the standard
// descriptors the caller closed, held from the same instant on.
#pragma once

#include "Host/Run.h"

#include <csignal>
#include <string>

namespace PlugHost
{

// Set by the first SIGINT, SIGTERM or SIGHUP (of those the process serves: one ignored when it
// started stays ignored). Any of the three that comes within a moment of the first (0.35 s) is
// that request delivered again, whoever sent it; a later one is a second request, which ends
// the process at once.
extern volatile std::sig_atomic_t g_Interrupted;

// For the tests: PLUGHOST_TEST_END_AT=STAGE sends the process a SIGTERM at the stage named, as
// if it came from outside at that instant (README, "Tests"); at a later stage, a second request.
void SignalAtStage(const char* stage);

// Whether the caller started the process with the standard descriptor fd (0, 1 or 2) closed.
// Such a descriptor is held from the process's start on the null device, so that nothing the
// run opens takes its place, and a read or write through it fails as through a closed one.
bool StandardStreamClosed(int fd);

// Whether the run was ended before its input's end by a signal or the user interface (a
// window closed, the display lost, standard output failing). Main thread.
bool RunWasEnded();

// Whether SIGINT, SIGTERM or SIGHUP came (of those the process serves). One sent to the
// process that no thread has taken yet is served first, on the calling thread: of two causes
// one action made (Ctrl-C to `plughost ... | tee log` ends tee as well), the signal, which was
// sent first, is seen first, whichever of them the run happened to notice first.
bool SignalCame();

// The name of the signal that came first ("SIGINT", "SIGTERM", "SIGHUP"; null: none came), for
// the messages that say how the run ended: a signal that came is named first.
const char* EndingSignalName();

// Records why the run ends, unless a cause came first: a signal (one sent and not yet served
// among them, or its byte still in the pipe) or an input that is over by itself.
void NoteEnd(SRun& run, SRun::EEnd cause);

// Ends the run from the user interface's side (a signal, an editor's window closed, the display
// lost, standard output failing, the input over while a dialog is open): every alert, panel,
// menu and desktop chooser open now or later closes, the audio stops (also while it waits for
// its input), and the run ends as at the end of its input (the editors closed, then the output
// and the state chunk written).
void EndRun(SRun& run, SRun::EEnd cause);

// SIGINT, SIGTERM and SIGHUP end the run wherever it waits, from its start: a thread of the run
// waits for the signal's byte and stops the audio, wakes its input (a read waiting for a pipe that
// paused, its opening) and the main thread. Before this the signals only set the flag, which
// the run looks at between its stages. A run is never without that watch: false, said at once,
// when its pipes or its thread cannot be had (the caller then unwatches and fails the run).
bool WatchSignals(SRun& run);

// Says at once what the run cannot have ("plughost: cannot make ... (reason)", the reason
// errno's text when error is not 0), written straight to standard error's descriptor: not
// through the printing queue, whose writer may be what failed and which a process ending at
// once leaves unwritten. Any thread; makes nothing (no allocation).
void SayAtOnce(const char* what, int error);

// A failure nothing can take up (memory the run cannot have, a thread no one waits for): said
// at once, then the process ends with status 1 as a second signal ends it, leaving nothing of
// its own behind (the temporary of a file being written whole, a desktop chooser it started).
// Lines not written yet are lost with it. Any thread; makes nothing.
[[noreturn]] void EndAtOnce(const char* what, int error);

// Made on the thread that makes a call which may never return and which looks at no ending of
// the run (the sound-file library's opening or reading of the input, a module's load with its
// initialisers and its own opening), for as long as that call lasts. Such a call, stuck, would
// hold the run past any signal. Once a signal has ended the run, its watch waits for the call
// at most kStuckSeconds from the later of the signal and the call's start; past that the
// process ends itself (status 1), having finished what can be finished without the call: the
// output made a whole WAV file of the frames written, the temporary of a file being written
// whole removed, a desktop chooser it started ended; and says why:
// "plughost: the run was ended while WHAT NAME was DONE: WHO did not return ...". Their texts
// outlive the call. A call ended within the bound leaves the run to end as it does.
struct SCallMade;
class CMayNotReturn
{
public:
    CMayNotReturn(const char* what, const std::string& name, const char* done, const char* who);
    ~CMayNotReturn();
    CMayNotReturn(const CMayNotReturn&) = delete;
    CMayNotReturn& operator=(const CMayNotReturn&) = delete;

private:
    SCallMade* m_Call = nullptr;
};

// How long the end of the run waits for a call that may not return, in seconds: longer under
// the sanitizers, where a module's load takes ten times as long and more.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kStuckSeconds = 10;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kStuckSeconds = 10;
#else
constexpr int kStuckSeconds = 2;
#endif
#else
constexpr int kStuckSeconds = 2;
#endif

// The run is over: the signals set the flag only, until the process ends. The pipes are
// closed once no signal's handler can still write into them.
void UnwatchSignals(SRun& run);

// While editors are live on a display, the signals' pipe wakes the user interface's run loop
// in every mode, modal ones among them: the run ends as when an editor's window is closed,
// also while a dialog is open.
void WatchInterrupts(SRun& run);
void UnwatchInterrupts(SRun& run);

} // namespace PlugHost
