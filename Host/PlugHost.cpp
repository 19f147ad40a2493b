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

#include <clocale>
#include <cstdio>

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

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "C");
    // Nothing printed waits for its reader: what is printed goes through one bounded queue.
    PlugHost::StartPrinting();
    PlugHost::SOptions o;
    int exitCode = 0;
    const int parsed = PlugHost::ParseArguments(argc, argv, o);
    if (parsed != 0)
        exitCode = parsed == 1 ? 0 : 2;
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
