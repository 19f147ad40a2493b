// plughost: a small command-line host for plug-in modules. It loads one or more modules side
// by side, names them, lists their effect types and controls, creates instances, renders a
// sound file or a generated signal through them in blocks on an audio thread, sets controls,
// queues MIDI CC, saves and restores the state chunk, and prints the output controls as the
// rendering runs. It also opens the plug-ins' editors in host windows of its own: its main
// thread is the UI thread of the process (it starts the shared Kit, as a host starts its UI
// framework), offers the window services the editors embed through, resizes a host window when
// its plug-in asks ('SETV'), writes PNG snapshots of the editors and, with an X display, shows
// them live.

#include "Platform/Kit/Kit.h"
#include "Host/Endings.h"
#include "Host/Options.h"
#include "Host/Printing.h"
#include "Host/Run.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>

// fontconfig keeps parts of its default configuration unreachable at exit: not ours to report.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libOSMesa\n";
}

// Nor is the list of those suppressions used: written at exit on standard error, it would hold
// the process where its standard error is not read.
extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

namespace
{

// The descriptors a run holds at once, at most: 18 measured (a live run of four editors of two
// modules, with its input, its output and its state chunk, the fonts and the configuration the
// editors read), with room for a file chooser's pipe, a folder being listed and the sanitizers'
// own.
constexpr rlim_t kDescriptorsNeeded = 32;

// A run that would meet the limit of open files midway fails as what it is not (a skin "that
// does not exist", a picture missing while the run succeeds, no pipe for the signals): the
// limit is looked at first. Those the caller left open count against it. Below the need, the
// limit is raised as far as the need where the hard limit allows; else the run is refused,
// saying so at once.
bool HaveDescriptors()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= 4096)
        return true;
    rlim_t open = 0;
    for (rlim_t fd = 0; fd < limit.rlim_cur; ++fd)
        if (fcntl(static_cast<int>(fd), F_GETFD) >= 0)
            ++open;
    const rlim_t given = open > 3 ? open - 3 : 0; // beside the three standard ones
    const rlim_t needed = kDescriptorsNeeded + given;
    if (limit.rlim_cur >= needed)
        return true;
    if (limit.rlim_max == RLIM_INFINITY || limit.rlim_max >= needed)
    {
        limit.rlim_cur = needed;
        if (setrlimit(RLIMIT_NOFILE, &limit) == 0)
            return true;
    }
    char what[256];
    if (given > 0)
        std::snprintf(what, sizeof what,
                      "a run needs %llu open files besides the %llu the caller left open; the "
                      "limit of open files (ulimit -n) is %llu",
                      static_cast<unsigned long long>(kDescriptorsNeeded),
                      static_cast<unsigned long long>(given),
                      static_cast<unsigned long long>(limit.rlim_cur));
    else
        std::snprintf(what, sizeof what,
                      "a run needs %llu open files; the limit of open files (ulimit -n) is %llu",
                      static_cast<unsigned long long>(kDescriptorsNeeded),
                      static_cast<unsigned long long>(limit.rlim_cur));
    PlugHost::SayAtOnce(what, 0);
    return false;
}

// An exception nothing caught, on any thread. Said at once, never left in the printing queue
// that the process ending would not write: memory the run cannot have ("out of memory") and a
// resource the system refused (a thread that cannot start) end the process with status 1 as
// what they are; anything else is a fault, which aborts as it would have.
[[noreturn]] void OnTerminate()
{
    const std::exception_ptr thrown = std::current_exception();
    if (thrown)
    {
        try
        {
            std::rethrow_exception(thrown);
        }
        catch (const std::bad_alloc&)
        {
            PlugHost::EndAtOnce("out of memory", 0);
        }
        catch (const std::system_error& failure)
        {
            char what[512];
            std::snprintf(what, sizeof what, "the system refused the run what it needs (%s)",
                          failure.what());
            PlugHost::EndAtOnce(what, 0);
        }
        catch (const std::exception& failure)
        {
            char what[512];
            std::snprintf(what, sizeof what, "ended by an exception nothing caught: %s",
                          failure.what());
            PlugHost::SayAtOnce(what, 0);
        }
        catch (...)
        {
            PlugHost::SayAtOnce("ended by an exception nothing caught", 0);
        }
    }
    else
        PlugHost::SayAtOnce("ended by a fault (terminate called without an exception)", 0);
    std::abort();
}

} // namespace

int main(int argc, char** argv)
{
    std::set_terminate(&OnTerminate);
    std::setlocale(LC_ALL, "C");
    // Nothing printed waits for its reader: what is printed goes through one bounded queue.
    if (!PlugHost::StartPrinting())
        return 1;
    PlugHost::SOptions o;
    int exitCode = 0;
    const int parsed = PlugHost::ParseArguments(argc, argv, o);
    if (parsed != 0)
        exitCode = parsed == 1 ? 0 : 2;
    else if (!HaveDescriptors())
        exitCode = 1;
    else
    {
        // The main thread is the process's UI thread: the Kit is started before any module is
        // loaded and stopped after every module is gone.
        Platform::Kit::Initialize();
        exitCode = PlugHost::RunHost(o);
        const long live = Platform::Kit::Shutdown();
        if (live > 0 && o.verbose)
            std::printf("host: %ld user-interface objects still alive at the end (%s)\n", live,
                        Platform::Kit::DescribeLiveObjects().c_str());
    }
    // What was printed and not yet written: lines lost there fail the run too. Once the run
    // was ended they wait for their reader a bounded time only.
    if (!PlugHost::FinishPrinting(PlugHost::RunWasEnded()) && exitCode == 0)
        exitCode = 1;
    return exitCode;
}
