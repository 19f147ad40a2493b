#pragma once
// Opens a file or an address with the user's default application, the way a desktop does:
// "xdg-open" is started with the text as its one argument, directly, never through a shell.
// Nothing waits for it on the caller's thread: the caller gets an opening whose descriptor
// turns readable when the opener has ended, and reads from it how it ended (its exit status or
// the signal that ended it), when it likes, from its own run loop.
//
// The opener runs as the child of a watcher that the system adopts: this process starts a
// child that only starts the watcher and ends at once (the one wait here is for that), the
// watcher starts the opener, waits for it, writes how it ended to the opening's pipe and ends.
// So nothing of this process (no thread, no handler, no child of its own) waits for the
// opener: the module that started it may be unloaded while it runs, and an opening dropped
// (its descriptor closed) leaves the watcher to end by itself, reaped by the system, as the
// opener is reaped by the watcher. The watcher keeps no descriptor of this process's but
// standard error and the pipe. The opener gets the signal mask and dispositions this process's
// caller gave it, /dev/null as standard input, this process's standard error as its standard
// output (never this process's standard output, which may be data), and no other descriptor
// (ChildStart.h).
// An opener that cannot be started is an opening that ends at once and tells why (its errno):
// the system refusing a process at any of the three starts (too many processes: ulimit -u), no
// "xdg-open" on PATH, one that cannot be executed. That comes through the pipe, not from a
// status waited for, so it is told also where this process ignores SIGCHLD.
// Tests put an opener of their own in place, which records the request and launches nothing,
// or have the system's refusal of one of the three starts stood in for.
//
// Threads: any thread; a test's opener is put in place before other threads open anything. An
// opening is used on one thread at a time.

#include <memory>
#include <string>
#include <vector>

namespace Platform
{
namespace System
{

// How a started opener ended.
struct SOpenerEnd
{
    enum EHow
    {
        kExited,     // Number: its exit status (0: it opened the text)
        kSignalled,  // Number: the signal that ended it
        kNotStarted, // Number: the errno of its failed start (ENOENT: no such program; EAGAIN:
                     // no process to be had), or 0 when it is not known
        kUnknown,    // Nobody can tell: the watcher ended without saying.
    };
    EHow How = kUnknown;
    int Number = 0;

    bool IsOpened() const { return How == kExited && Number == 0; }
    // Whether the text was surely not opened: a status other than 0, a signal, no start.
    bool IsFailure() const { return How != kUnknown && !IsOpened(); }
    bool operator==(const SOpenerEnd& other) const
    {
        return How == other.How && Number == other.Number;
    }
};

// Why the opener did not open a text, as a user reads it after "could not be opened: ", from
// what "xdg-open" says by its status: 1 it was given bad arguments, 2 the file was not found,
// 3 no application to open it was found, 4 the application failed to open it; another status
// or a signal as it is ("the opener was ended by signal 9 (SIGKILL)", "it failed with status
// 5"); an opener that was not started, with the system's reason where it is known ("xdg-open
// could not be started (Resource temporarily unavailable)"). Empty when it is no failure.
std::string DescribeOpenerFailure(const SOpenerEnd& end);

// A started opener: GetDescriptor turns readable (for poll) once it has ended, and TakeEnd then
// tells how. Destroying it closes the descriptor; the opener runs on untold.
class COpening
{
public:
    // Takes the read end of the pipe the watcher writes to.
    explicit COpening(int descriptor);
    ~COpening();
    COpening(const COpening&) = delete;
    COpening& operator=(const COpening&) = delete;

    // An opening that has ended already, as given (what a test's opener answers).
    static std::unique_ptr<COpening> MakeEnded(const SOpenerEnd& end);

    int GetDescriptor() const { return m_Descriptor; }
    // Reads what has come, never waiting: true once the end is known (then end is set, again
    // at each later call). A pipe closed before the whole end came tells kUnknown.
    bool TakeEnd(SOpenerEnd& end);

private:
    int m_Descriptor;
    unsigned char m_Record[2 * sizeof(int)];
    size_t m_Got = 0;
    bool m_Ended = false;
    SOpenerEnd m_End;
};

class IOpener
{
public:
    // Hands one text (a path or an address) to the default application: the opening to watch,
    // or null when nothing could be started.
    virtual std::unique_ptr<COpening> Start(const char* text) = 0;
    virtual ~IOpener() = default;
};

// Whether a text may be handed to an opener: not null, not empty, not beginning with "-"
// (which the launched program would take for an option).
bool IsOpenableText(const char* text);

// Starts opening the text through the injected opener, or through "xdg-open" (found on PATH):
// the opening (one that could not be started ends at once, kNotStarted), or null when the
// text is not openable (it reaches no opener) or not even the opening's pipe could be made.
// Never waits for the opener.
std::unique_ptr<COpening> StartOpening(const char* text);

// StartOpening without watching: true when the opener was started, as far as is known at once
// (false for an opening that has ended already, not started). How it ends is not told.
bool OpenWithDefaultApplication(const char* text);

// Puts an opener in place of "xdg-open" (null restores it). Not owned; returns the previous
// one (null: the default).
IOpener* SetOpener(IOpener* opener);

// The three processes the default opener starts: the starter (this process's child, which
// forks the watcher and ends), the watcher and the opener itself.
enum class EOpenerProcess
{
    kStarter,
    kWatcher,
    kOpener,
};

// For tests: from now on, the start of that process is refused with the errno given, as the
// system refuses a process (EAGAIN under a limit on their number); an errno of 0 refuses none.
// Set before other threads open anything.
void RefuseOpenerProcess(EOpenerProcess process, int error);

// The argument vector the default opener starts: the program name and the text, nothing else.
std::vector<std::string> GetOpenerArguments(const char* text);

// Injects an opener for the lifetime of the object.
class CScopedOpener
{
public:
    explicit CScopedOpener(IOpener& opener) : m_Previous(SetOpener(&opener)) {}
    ~CScopedOpener() { SetOpener(m_Previous); }
    CScopedOpener(const CScopedOpener&) = delete;
    CScopedOpener& operator=(const CScopedOpener&) = delete;

private:
    IOpener* m_Previous;
};

// Refuses the start of one of the default opener's processes for the lifetime of the object.
class CScopedOpenerRefusal
{
public:
    CScopedOpenerRefusal(EOpenerProcess process, int error) { RefuseOpenerProcess(process, error); }
    ~CScopedOpenerRefusal() { RefuseOpenerProcess(EOpenerProcess::kStarter, 0); }
    CScopedOpenerRefusal(const CScopedOpenerRefusal&) = delete;
    CScopedOpenerRefusal& operator=(const CScopedOpenerRefusal&) = delete;
};

// An opener that only records what it was asked to open. Its openings end at once with the
// end it was given (at first: opened, status 0); with the answer false nothing starts.
class CRecordingOpener : public IOpener
{
public:
    std::unique_ptr<COpening> Start(const char* text) override
    {
        m_Requests.push_back(text ? text : "");
        return m_Answer ? COpening::MakeEnded(m_End) : nullptr;
    }
    const std::vector<std::string>& GetRequests() const { return m_Requests; }
    void SetAnswer(bool answer) { m_Answer = answer; }
    void SetEnd(const SOpenerEnd& end) { m_End = end; }

private:
    std::vector<std::string> m_Requests;
    bool m_Answer = true;
    SOpenerEnd m_End{SOpenerEnd::kExited, 0};
};

} // namespace System
} // namespace Platform
