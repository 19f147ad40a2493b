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
//   else it asks the owner for UTF8_STRING, then for STRING if that is refused or not text,
//   and the whole paste waits at most kReadWaitSeconds from its start (both targets and every
//   part of an incremental transfer share that one wait). An answer of type STRING is Latin-1
//   and is converted to UTF-8; an answer of any other type must be well-formed UTF-8, else it
//   counts as refused. An answer larger than kMaxReadBytes, in one piece or in the parts of an
//   incremental transfer, is refused as soon as its size is known (each piece's size is read
//   before its bytes), and so is an incremental transfer that breaks (a part that is not 8-bit
//   text, or gone): never pasted cut short. ReadText answers false when no program owns the
//   CLIPBOARD, the owner refuses, gives no valid text or does not answer in time; the kept
//   text is answered only while the process owns the CLIPBOARD.
// - Times: each request carries the time of the last key or button event the presenter handed
//   to HandleEvent (CurrentTime before any), and WriteText takes the CLIPBOARD with it (with
//   CurrentTime when the server refuses that time, as it does a synthesized event's time).
// - Each request names a property of its own (a few are used in turn), and an answer is taken
//   only for the request it belongs to: the same target, the request's property or None, and
//   the request's time (an owner that answers CurrentTime is believed only with the
//   property). A late answer to an earlier request is thrown away, its property deleted, and so
//   is every part of a late incremental transfer.
// - While it waits it serves its own selection events only: every other event stays queued in
//   Xlib, in order, for the presenter (no Kit code runs inside a paste).
// - HandleEvent notes the time of key and button events (answering false for them) and takes
//   the events meant for the clipboard's window (SelectionRequest, SelectionClear, a late
//   SelectionNotify, PropertyNotify), answering true for those.
//
// Threads: the UI thread's (the presenter's connection).
#include "Platform/Kit/KitScripts.h"

#include <cstddef>
#include <functional>
#include <string>

namespace Platform
{
namespace Kit
{

class CX11Connection;

class CX11Clipboard : public IPasteboardBackend
{
public:
    static constexpr double kReadWaitSeconds = 2.0;
    static constexpr size_t kMaxReadBytes = 16 * 1024 * 1024;

    // connection: the presenter's open X connection (X11Connection.h), which outlives the
    // clipboard; every call on it goes through its gate.
    explicit CX11Clipboard(CX11Connection* connection);
    ~CX11Clipboard() override;
    CX11Clipboard(const CX11Clipboard&) = delete;
    CX11Clipboard& operator=(const CX11Clipboard&) = delete;

    void WriteText(const std::string& text) override;
    bool ReadText(std::string* text) override;
    bool HandleEvent(void* xevent);
    bool OwnsClipboard() const { return m_Owner; }

private:
    struct SAtoms;
    // Asks the owner for the target and waits (until the deadline, a monotonic time in seconds)
    // for its answer, as UTF-8, into *text; false when refused, not answered in time or not text
    // (*answered: whether the owner answered at all).
    bool Convert(unsigned long target, double deadline, std::string* text, bool* answered);
    bool Receive(unsigned long target, unsigned long property, unsigned long time, double deadline,
                 std::string* text, bool* answered);
    // Waits for an event of the clipboard's window that is accepted (handling the others
    // meanwhile) until the deadline.
    bool WaitFor(const std::function<bool(const void* xevent)>& accept, double deadline,
                 void* xevent);
    bool IsOwnProperty(unsigned long property) const;
    void Serve(const void* request);

    CX11Connection* m_Connection;
    unsigned long m_Window;
    SAtoms* m_Atoms;
    std::string m_Text;
    bool m_Owner;
    // The time of the last key or button event.
    unsigned long m_EventTime;
    // Requests made so far (which property the next one uses), and the property the request in
    // progress waits on (None between requests).
    unsigned m_Requests;
    unsigned long m_Pending;
};

} // namespace Kit
} // namespace Platform
