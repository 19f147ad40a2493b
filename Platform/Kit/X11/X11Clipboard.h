#pragma once
// The desktop's CLIPBOARD selection as the Kit's pasteboard backend (KitScripts.h): what the
// Kit copies, the other programs can paste, and what they copied, the Kit pastes. The X11
// presenter makes one on its connection while it runs.
//
// Contract:
// - WriteText keeps the text and makes the process the CLIPBOARD's owner (through a window of
//   its own, unmapped, so the text outlives every Kit window). As long as the process owns
//   it, requests are answered: TARGETS (TARGETS, UTF8_STRING, STRING, TEXT), UTF8_STRING and
//   TEXT (the text as UTF-8), STRING (Latin-1; characters outside it become '?'). Any other
//   target, a text too large for one request (the incremental transfer is not offered), or a
//   request that comes after another program took the CLIPBOARD is refused (property None).
//   Another program taking the CLIPBOARD ends the ownership (SelectionClear); the text stays the
//   Kit's own.
// - ReadText answers the owner's text: the kept text when the process owns the CLIPBOARD;
//   else it asks the owner for UTF8_STRING (then for STRING, converted from Latin-1, if that is
//   refused) and waits up to kReadWaitSeconds for the answer, an incremental transfer included
//   (each part within the same wait). It answers false, and the Kit keeps its own text, when no
//   program owns the CLIPBOARD, the owner refuses or does not answer in time.
// - While it waits it serves its own selection events only: every other event stays queued in
//   Xlib, in order, for the presenter (no Kit code runs inside a paste).
// - HandleEvent takes the events meant for the clipboard's window (SelectionRequest,
//   SelectionClear, a late SelectionNotify, PropertyNotify) and answers true for them.
//
// Threads: the UI thread's (the presenter's connection).
#include "Platform/Kit/KitScripts.h"

#include <string>

namespace Platform
{
namespace Kit
{

class CX11Clipboard : public IPasteboardBackend
{
public:
    static constexpr double kReadWaitSeconds = 2.0;

    // display: the presenter's open X connection (a Display*), which outlives the clipboard.
    explicit CX11Clipboard(void* display);
    ~CX11Clipboard() override;
    CX11Clipboard(const CX11Clipboard&) = delete;
    CX11Clipboard& operator=(const CX11Clipboard&) = delete;

    void WriteText(const std::string& text) override;
    bool ReadText(std::string* text) override;
    bool HandleEvent(void* xevent);
    bool OwnsClipboard() const { return m_Owner; }

private:
    struct SAtoms;
    // Asks the owner for the target and waits for its answer into *text; false when refused,
    // not answered in time or not text (*answered: whether the owner answered at all).
    bool Convert(unsigned long target, std::string* text, bool* answered);
    // Waits for an event of the clipboard's window that matches (serving selection requests
    // meanwhile) until the deadline (a monotonic time in seconds).
    bool WaitFor(int type, double deadline, void* xevent);
    void Serve(const void* request);

    void* m_Display;
    unsigned long m_Window;
    SAtoms* m_Atoms;
    std::string m_Text;
    bool m_Owner;
};

} // namespace Kit
} // namespace Platform
