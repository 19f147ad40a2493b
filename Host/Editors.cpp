#include "Host/Editors.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSWindow.h"
#include "Host/Endings.h"
#include "Host/Printing.h"

#include <cstdio>
#include <cstdlib>

namespace PlugHost
{

namespace
{

// The module's file name without folder and extension: the title of its host windows.
std::string ModuleName(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0)
        name.erase(dot);
    return name;
}

// Opens an instance's editor in a new host window: the view's size is asked first, the window
// made that size, then the view attached to the window's port. False when there is no editor.
bool OpenEditor(SHost& host, SInstance& s, int index)
{
    const auto& api = s.module->Api();
    PlugSDK_Rect rect = {0, 0, 0, 0};
    int32_t status = api.PlugSDK_OpenView(s.instance, &rect);
    if (status != PlugSDK_NoError)
    {
        std::printf("[%d] no editor (status %d)\n", s.token, status);
        return false;
    }
    PlugHost::SHostWindow& window =
        host.Add(ModuleName(s.module->GetPath()), 100.0 + 40 * index, 100.0 + 40 * index,
                 rect.right - rect.left, rect.bottom - rect.top, s.token);
    status = api.PlugSDK_AttachView(s.instance, PlugHost::CHostWindows::PortOf(window));
    if (status != PlugSDK_NoError)
    {
        std::printf("[%d] the editor could not attach (status %d)\n", s.token, status);
        return false;
    }
    PlugSDK_Rect view = {0, 0, 0, 0};
    api.PlugSDK_GetViewRect(s.instance, &view);
    std::printf("[%d] editor in host window %d \"%s\" at %.0f,%.0f: %dx%d, view rect %d,%d,%d,%d, "
                "alpha %.2f, %zu child window(s)\n",
                s.token, window.number, window.title.c_str(), window.x, window.y, window.width,
                window.height, view.top, view.left, view.bottom, view.right, window.alpha,
                window.children.size());
    return true;
}

void OnWatchTimer(Platform::Kit::CFRunLoopTimerRef, void* info)
{
    SRun& run = *static_cast<SRun*>(info);
    const bool modal = Platform::Kit::NSApp()->GetModalDepth() > 0;
    // A dialog (an alert, a menu, a panel, the desktop's chooser) raised while the editors
    // open holds the opening until it is answered: the audio starts now, not once it is.
    if (modal)
        StartAudio(run);
    PrintLines(run);
    PrintNewAlerts(run);
    // A dialog holds the user interface past the input's end: the run ends on time all the
    // same, as when the editor's window is closed. Without one the main loop sees the end
    // itself.
    if (run.inputDone.load() && !run.stop.load() && modal)
        EndRun(run, SRun::EEnd::kInput);
}

} // namespace

void PrintNewAlerts(SRun& run)
{
    const SOptions& o = run.o;
    const std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    size_t& alertsSeen = run.alertsSeen;
    size_t& panelsSeen = run.panelsSeen;
    Platform::Kit::CKitDriver driver;
    const auto& panels = driver.PanelRecords();
    for (; panelsSeen < panels.size(); ++panelsSeen)
        if (o.verbose)
            std::printf("file panel: %s%s\n", OneLine(panels[panelsSeen].Title).c_str(),
                        presenter ? "" : " (cancelled)");
    // Alerts go to standard error with or without --verbose: a skin the user chose that was
    // refused (and the factory skin shown instead) must not pass unseen.
    const auto& records = driver.AlertRecords();
    for (; alertsSeen < records.size(); ++alertsSeen)
    {
        const auto& alert = records[alertsSeen];
        std::fflush(stdout);
        std::fprintf(stderr, "alert: %s%s%s\n", OneLine(alert.MessageText).c_str(),
                     alert.InformativeText.empty() ? "" : ": ",
                     OneLine(alert.InformativeText).c_str());
    }
}

// Alerts of the editors (skin reports among them) are answered with their default button
// and file panels cancelled when nobody is at a display; alerts are always printed (on
// standard error), file panels with --verbose.
void ServeAlerts(SRun& run)
{
    const std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    size_t& alertsScripted = run.alertsScripted;
    size_t& panelsScripted = run.panelsScripted;
    Platform::Kit::CKitDriver driver;
    PrintNewAlerts(run);
    if (presenter)
        return;
    for (; alertsScripted < driver.AlertRecords().size() + 16; ++alertsScripted)
        driver.ScriptAlert(1000);
    for (; panelsScripted < driver.PanelRecords().size() + 16; ++panelsScripted)
        driver.ScriptPanel(false);
}

void WatchRun(SRun& run)
{
    if (run.watchTimer != nullptr)
        return;
    const Platform::Kit::CFTimeInterval interval = 0.05;
    Platform::Kit::CFRunLoopTimerContext context{0, &run, nullptr, nullptr, nullptr};
    run.watchTimer = Platform::Kit::CFRunLoopTimerCreate(
        Platform::Kit::kCFAllocatorDefault, Platform::Kit::CFAbsoluteTimeGetCurrent() + interval,
        interval, 0, 0, &OnWatchTimer, &context);
    if (run.watchTimer != nullptr)
        Platform::Kit::CFRunLoopAddTimer(Platform::Kit::CFRunLoopGetCurrent(), run.watchTimer,
                                         Platform::Kit::kCFRunLoopCommonModes);
}

void UnwatchRun(SRun& run)
{
    if (run.watchTimer == nullptr)
        return;
    Platform::Kit::CFRunLoopRemoveTimer(Platform::Kit::CFRunLoopGetCurrent(), run.watchTimer,
                                        Platform::Kit::kCFRunLoopCommonModes);
    Platform::Kit::CFRunLoopTimerInvalidate(run.watchTimer);
    Platform::Kit::CFRelease(run.watchTimer);
    run.watchTimer = nullptr;
}

void OpenEditors(SRun& run)
{
    const SOptions& o = run.o;
    SHost& host = run.host;
    std::vector<SInstance>& instances = run.instances;
    CInput& input = run.input;
    int& exitCode = run.exitCode;
    std::unique_ptr<Platform::Kit::CX11Presenter>& presenter = run.presenter;
    bool& realtime = run.realtime;
    bool& endless = run.endless;
    bool& editors = run.editors;
    bool& snapshotWanted = run.snapshotWanted;
    realtime = o.realtime;
    // Ended before the display opened (a signal, standard output failing): the run ends without
    // it, as it would have ended with its editors live (a looping or holding run as asked).
    SignalAtStage("display");
    if (g_Interrupted || run.stop.load())
    {
        run.endless = o.show && (o.loop || o.hold);
        run.snapshotWanted = !o.snapshot.empty() && !instances.empty();
        return;
    }
    if (o.show)
    {
        presenter = std::make_unique<Platform::Kit::CX11Presenter>();
        if (!presenter->Start(nullptr))
        {
            std::fprintf(stderr, "plughost: %s; --show ignored\n", presenter->GetError().c_str());
            presenter.reset();
        }
        else
        {
            realtime = true;
            // A display that goes away (logged out, a forwarded display dropped, the server
            // restarted) ends the run as an interrupt does, and fails it: the output and the
            // state are kept, the Kit runs on without the display until the end. Lost once the
            // run was ending for another cause (a termination served, the window closed, the
            // input over), it is not what ended it: the run ends as that cause says.
            presenter->SetLostHandler(
                [&run]()
                {
                    NoteEnd(run, SRun::EEnd::kDisplayLost);
                    if (run.end == SRun::EEnd::kDisplayLost)
                    {
                        std::fflush(stdout);
                        std::fprintf(stderr, "plughost: the X display was lost; ending the run\n");
                    }
                    EndRun(run, SRun::EEnd::kDisplayLost);
                });
            // File panels: the desktop's chooser where there is one, else the Kit's own.
            presenter->SetUseDesktopChooser(std::getenv("PLUGHOST_KIT_PANELS") == nullptr);
            // Closing an editor's window on the display ends the run, dialogs open or not.
            presenter->SetCloseHandler([&run](Platform::Kit::CNSWindow*)
                                       { EndRun(run, SRun::EEnd::kUser); });
            // A window the user or the window manager moved: its host window moves along.
            presenter->SetMoveHandler(
                [&host, &instances](Platform::Kit::CNSWindow* window, int left, int top)
                {
                    Platform::Kit::CNSWindow* parent = window->GetParentWindow();
                    const int number = parent && parent->IsForeign()
                                           ? parent->GetForeignSource()->GetWindowNumber()
                                           : 0;
                    for (SInstance& s : instances)
                        if (PlugHost::SHostWindow* w = host.FindByToken(s.token))
                            if (w->number == number)
                            {
                                w->x = left;
                                w->y = top;
                            }
                });
            WatchInterrupts(run);
        }
    }
    // With the editors live the input may go on until their window is closed (or the user
    // interrupts); without a display nobody could close it, so the input ends as it is.
    endless = presenter && (o.loop || o.hold);
    if (endless)
        input.SetAtEnd(o.loop ? CInput::kLoop : CInput::kHold);
    else if (o.loop || o.hold)
        std::fprintf(stderr, "plughost: no live editors; %s ignored\n",
                     o.loop ? "--loop" : "--hold");
    if (presenter)
        WatchRun(run);
    host.onResize = [&host, &instances](int32_t token)
    {
        PlugHost::SHostWindow* window = host.FindByToken(token);
        for (SInstance& s : instances)
        {
            PlugSDK_Rect view;
            if (window == nullptr || s.token != token ||
                s.module->Api().PlugSDK_GetViewRect(s.instance, &view) != PlugSDK_NoError)
                continue;
            window->width = view.right - view.left;
            window->height = view.bottom - view.top;
            host.Print("[" + std::to_string(token) + "] host window " +
                       std::to_string(window->number) + " resized to " +
                       std::to_string(window->width) + "x" + std::to_string(window->height));
        }
    };
    SignalAtStage("editors");
    if (o.editor && !g_Interrupted && !run.stop.load())
    {
        ServeAlerts(run);
        for (size_t i = 0; i < instances.size(); ++i)
        {
            editors = OpenEditor(host, instances[i], static_cast<int>(i)) || editors;
            ServeAlerts(run);
        }
    }
    if (endless && !editors && !g_Interrupted)
    {
        std::fprintf(stderr, "plughost: no live editors; %s ignored\n",
                     o.loop ? "--loop" : "--hold");
        input.SetAtEnd(CInput::kEnd);
    }
    // Without a live editor the user interface does not run: the signals end the run through
    // the main thread's wait.
    if (!editors)
    {
        UnwatchInterrupts(run);
        UnwatchRun(run);
    }
    snapshotWanted = !o.snapshot.empty() && !instances.empty();
    if (snapshotWanted && !editors)
    {
        std::fprintf(stderr, "plughost: no editor to take a snapshot of\n");
        exitCode = 1;
    }
}

void CloseEditors(SRun& run)
{
    for (SInstance& s : run.instances)
        s.module->Api().PlugSDK_CloseView(s.instance);
    PrintLines(run);
}

} // namespace PlugHost
