#pragma once
// Opens a file or an address with the user's default application, the way a desktop does:
// "xdg-open" is started with the text as its one argument, directly, never through a shell.
// It runs as a grandchild that the system adopts: the caller waits a moment (at most a second)
// for an early end, which tells that it could not open the text (no application for it: its
// status is not 0), and nothing of this process (no thread, no handler) waits for it longer, so
// the module that started it may be unloaded while it runs. It gets the signal mask and
// dispositions this process's caller gave it, /dev/null as standard input, this process's
// standard error as its standard output (never this process's standard output, which may be
// data), and no other descriptor (ChildStart.h).
// Tests put an opener of their own in place, which records the request and launches nothing.
//
// Threads: any thread; a test's opener is put in place before other threads open anything.

#include <string>
#include <vector>

namespace Platform
{
namespace System
{

class IOpener
{
public:
    // Hands one text (a path or an address) to the default application; true when started.
    virtual bool Open(const char* text) = 0;
    virtual ~IOpener() = default;
};

// Whether a text may be handed to an opener: not null, not empty, not beginning with "-"
// (which the launched program would take for an option).
bool IsOpenableText(const char* text);

// Opens the text through the injected opener, or through "xdg-open": true when it started
// and did not end at once in failure. A text that is not openable is refused (false) without
// reaching any opener.
bool OpenWithDefaultApplication(const char* text);

// Puts an opener in place of "xdg-open" (null restores it). Not owned; returns the previous
// one (null: the default).
IOpener* SetOpener(IOpener* opener);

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

// An opener that only records what it was asked to open.
class CRecordingOpener : public IOpener
{
public:
    bool Open(const char* text) override
    {
        m_Requests.push_back(text ? text : "");
        return m_Answer;
    }
    const std::vector<std::string>& GetRequests() const { return m_Requests; }
    void SetAnswer(bool answer) { m_Answer = answer; }

private:
    std::vector<std::string> m_Requests;
    bool m_Answer = true;
};

} // namespace System
} // namespace Platform
