#pragma once
// The driver: what tests and the host program use to work the Kit as a user and a clock would,
// and to observe it.
//
// Input. Events are made at content points of a window counted from the top-left corner of the
// content (x right, y down), so locationInWindow = (x, H - 1 - y) for a content height H, and go
// through the application's dispatch (NSApplication::SendEvent: modal sessions filter them).
// Buttons: 0 left, 1 right, 2 other. Modifier bits as NSEvent.h gives them (0x20000 Shift,
// 0x40000 Control, 0x80000 Option, 0x100000 Command). Key events carry characters (UTF-8), the
// characters ignoring modifiers (the same text when not given) and a key code; typing into a
// window that can become key makes it key first (keys go to the key window, NSApplication.h).
//
// Pumping.
// - PumpUntilIdle runs passes (a run-loop pass in the current mode: the modal panel mode inside
//   a modal loop, else the default mode; the queued events; a display of every window) until a
//   pass serves nothing, at most maxPasses; then it records "Kit: PumpUntilIdle gave up after
//   <n> passes (<source> still busy)", naming performs, timers, queued events, display or input
//   sources, and answers false.
// - PumpFor(ms): with a fake clock set (SetFakeClock) it moves the clock timer by timer to the
//   end, pumping until idle at each step; otherwise it pumps for that much real time.
// - ScriptModal queues a script that runs inside the next modal loop (see NSApplication.h).
// - A pass runs in the innermost modal session's mode (the event tracking mode while a menu is
//   tracked).
//
// Observing: Snapshot writes a window's backing store as PNG (after a display); PixelAt answers
// the backing store's pixel at a content point (top-left origin) as 0xAARRGGBB (0 outside);
// ToolTipAt the tooltip text under a content point. Counts, the call log and the faults are
// those of Diagnostics.h.
//
// OpenGL: the pixel-format policy (what the machine would offer) is set through the driver.
//
// Threads: the UI thread's.
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/System/Clock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSWindow;

class CKitDriver
{
public:
    CKitDriver();

    void SetFakeClock(Platform::System::CFakeClock* clock) { m_FakeClock = clock; }

    // The base point (locationInWindow) of a content point.
    static NSPoint ContentToBase(CNSWindow* window, double x, double y);

    void MouseDown(CNSWindow* window, double x, double y, int button = 0,
                   unsigned long modifiers = 0, long clickCount = 1);
    void MouseDragged(CNSWindow* window, double x, double y, int button = 0,
                      unsigned long modifiers = 0);
    void MouseUp(CNSWindow* window, double x, double y, int button = 0, unsigned long modifiers = 0,
                 long clickCount = 1);
    void Click(CNSWindow* window, double x, double y, int button = 0, unsigned long modifiers = 0,
               long clickCount = 1);
    void MouseMoved(CNSWindow* window, double x, double y, unsigned long modifiers = 0);
    // The pointer left the window at that content point (the window's tracking areas hear of it).
    void MouseExited(CNSWindow* window, double x, double y, unsigned long modifiers = 0);
    void ScrollWheel(CNSWindow* window, double x, double y, double deltaX, double deltaY,
                     unsigned long modifiers = 0);
    void KeyDown(CNSWindow* window, const std::string& characters, unsigned long modifiers = 0,
                 unsigned short keyCode = 0, const char* charactersIgnoringModifiers = nullptr);
    void KeyUp(CNSWindow* window, const std::string& characters, unsigned long modifiers = 0,
               unsigned short keyCode = 0, const char* charactersIgnoringModifiers = nullptr);
    void FlagsChanged(CNSWindow* window, unsigned long modifiers, unsigned short keyCode = 0);
    // Any event, made from its data at the window (the location already in base coordinates).
    void Inject(CNSWindow* window, const SEventData& data);
    // The display took the keyboard and the pointer away from the application (another
    // program's window became active, another client grabbed them): the keys and mouse buttons
    // held are let go (CNSApplication::EndHeldInput), and their own releases, when they still
    // come, are dropped. The key window stays as it is.
    void FocusLost();

    bool PumpUntilIdle(int maxPasses = 1000);
    void PumpFor(int milliseconds);
    void ScriptModal(std::function<void()> script);

    bool Snapshot(CNSWindow* window, const char* path);
    uint32_t PixelAt(CNSWindow* window, int x, int y);
    std::string ToolTipAt(CNSWindow* window, double x, double y);

    uint64_t Count(const char* selector) const;
    std::vector<std::string> Faults() const;

    // --- OpenGL pixel formats ---
    // What the machine's OpenGL offers pixel formats (NSOpenGLPixelFormat.h): at most this many
    // samples for a multisampled format (4 at first), or no format at all. Process-wide; the
    // Kit's shutdown puts the default back.
    void SetMaxPixelFormatSamples(int samples);
    void RefuseAllPixelFormats(bool refuse);

    // --- Menus, alerts, file panels and the pasteboard (KitScripts.h) ---------------------------
    // Answers queued for the next menu tracking, alert and file panel, first in first out; the
    // records of everything shown so far; the pasteboard (the desktop's clipboard under a
    // presenter that has one, KitScripts.h). A menu answer is an
    // index path (ScriptMenu(1): the second item; ScriptMenu({0, 2}): the third item of the
    // first item's sub-menu) or a dismissal. ScriptPanel(true, path) confirms with the path,
    // ScriptPanel(false) cancels.
    void ScriptMenu(int index);
    void ScriptMenu(const std::vector<int>& indexPath);
    void ScriptMenuDismiss();
    void ScriptAlert(long response = 1000);
    void ScriptPanel(bool ok, const std::string& path = "");
    const std::vector<SMenuRecord>& MenuRecords() const;
    const std::vector<SAlertRecord>& AlertRecords() const;
    const std::vector<SPanelRecord>& PanelRecords() const;
    std::string Pasteboard() const;
    void SetPasteboard(const std::string& text);

private:
    void Mouse(CNSWindow* window, int type, double x, double y, unsigned long modifiers,
               long clickCount);
    void Key(CNSWindow* window, int type, const std::string& characters, unsigned long modifiers,
             unsigned short keyCode, const char* ignoring);
    bool Pass(std::string* busy);

    Platform::System::CFakeClock* m_FakeClock;
};

} // namespace Kit
} // namespace Platform
