// One run of plughost: the host state the plug-ins' callbacks reach, its instances, and the
// stages a run goes through, from loading the modules to writing what it rendered.
#pragma once

#include "Platform/HostSDK/HostInterface.h"
#include "Platform/HostSDK/PluginModule.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/X11/X11Presenter.h"
#include "ZephalExt/EditorHosting/HostWindows.h"
#include "Host/Input.h"
#include "Host/Options.h"
#include "Host/OutputFile.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace PlugHost
{

using Platform::HostSDK::CPluginModule;
using ZephalExt::EditorHosting::CHostWindows;
using ZephalExt::EditorHosting::SHostWindow;

// Host state shared with the plug-ins' callbacks (which may run on the audio thread). The
// services' context is its host windows part (the window services find their windows there).
struct SHost : CHostWindows
{
    std::mutex lock;
    std::condition_variable wake;
    bool verbose = false;
    std::atomic<long> touches{0};
    std::atomic<long> releases{0};
    std::atomic<long> changes{0};
    // Main (UI) thread only.
    std::thread::id mainThread;
    // The chunk file being restored (empty at other times): what a plug-in logs meanwhile
    // (a state taken in part, another plug-in's, values changed) goes to standard error.
    std::string restoring;
    std::function<void(int32_t token)> onResize;

    // Queues a line for standard output (any thread; never waits for its reader). In
    // Printing.cpp.
    void Print(std::string line);
};

struct SInstance
{
    CPluginModule* module = nullptr;
    PlugSDK_Instance* instance = nullptr;
    int32_t token = 0;
    int32_t inputs = 0;
    int32_t outputs = 0;
    std::vector<int32_t> outputControls;
    std::vector<std::vector<float>> outBuffers;
};

// One run of the host: what its phases share, made in this order and so gone in the reverse
// one (the presenter before the output, the input and the instances; the modules before the
// host state their callbacks reach).
struct SRun
{
    explicit SRun(const SOptions& options) : o(options) {}
    SRun(const SRun&) = delete;
    SRun& operator=(const SRun&) = delete;

    const SOptions& o;
    SHost host;
    PlugSDK_HostServices services = {};
    std::vector<std::unique_ptr<CPluginModule>> modules;
    std::vector<SInstance> instances;
    int32_t maxInputs = 0;
    int exitCode = 0;
    // --load-chunk did not restore the first instance (refused, unread, or the run ended while it
    // was read): its output and its state are none the user asked for, and are not written.
    bool chunkNotLoaded = false;
    CInput input;
    COutputFile output;
    std::unique_ptr<Platform::Kit::CX11Presenter> presenter;
    std::atomic<bool> stop{false};
    bool realtime = false;
    bool endless = false; // the input goes on until an editor's window is closed
    // Why the run ends (main thread): its first cause only, which the end says. A display lost
    // while a termination is served, or once the input is over, is no cause of its own.
    enum class EEnd
    {
        kRunning,
        kInput,        // the input is over
        kUser,         // an editor's window closed
        kSignal,       // SIGINT, SIGTERM or SIGHUP
        kDisplayLost,  // the connection to the X display was lost
        kStdoutFailed, // standard output could not be written
        kNoAudio       // the audio thread could not start
    };
    EEnd end = EEnd::kRunning;
    bool editors = false; // an editor is open
    bool snapshotWanted = false;
    bool snapshotTaken = false;
    // The editors' alerts and file panels printed and scripted so far.
    size_t alertsSeen = 0;
    size_t alertsScripted = 0;
    size_t panelsSeen = 0;
    size_t panelsScripted = 0;
    // The signals' pipes (-1: none), made as the run starts: the watch's, read by the thread
    // that wakes the run wherever it waits, and the run loop's, with its source while editors
    // are live (0: none).
    int signalPipe[2] = {-1, -1};
    std::thread signalWatch;
    // Set as the input starts to open: a signal then interrupts it (before, it is left to
    // open, if it opens at once).
    std::atomic<bool> inputOpening{false};
    int interruptPipe[2] = {-1, -1};
    int interruptSource = 0;
    // While editors are live on a display: the timer that runs in every run-loop mode, modal
    // ones among them (null: none). It starts the audio as soon as a dialog holds the user
    // interface while the editors open, prints the audio's lines and the alerts as they come,
    // and ends the run once its input is over while a dialog holds the user interface.
    Platform::Kit::CFRunLoopTimerRef watchTimer = nullptr;
    // The audio thread: started once (StartAudio), joined at the end of Render. inputDone is
    // set when it has stopped (its input over, or the run ended); rendered counts the frames
    // it rendered.
    std::thread audio;
    bool audioStarted = false; // main thread only
    std::atomic<bool> inputDone{false};
    std::atomic<long long> rendered{0};
    // The audio waits after the block named for the snapshot (both under host.lock).
    bool pausedForSnapshot = false;
    bool resume = false;
};

// Runs the host as the options ask; answers the exit status.
int RunHost(const SOptions& o);

// Starts the audio thread (once).
void StartAudio(SRun& run);

} // namespace PlugHost
