#include "Platform/Kit/X11/X11Clipboard.h"
#include "Platform/Kit/X11/X11Connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

namespace Platform
{
namespace Kit
{
namespace
{

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// UTF-8 to Latin-1: a character outside Latin-1, or a malformed byte, becomes '?'.
std::string ToLatin1(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t length = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        for (size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                length = 1;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (length == 2 && c <= 0xC3)
            out += static_cast<char>(((c & 0x1F) << 6) |
                                     (static_cast<unsigned char>(text[i + 1]) & 0x3F));
        else
            out += '?';
        i += length;
    }
    return out;
}

struct SMatch
{
    Window Target;
};

// The events of the clipboard's window that the clipboard itself handles.
Bool IsClipboardEvent(Display*, XEvent* event, XPointer arg)
{
    const Window window = reinterpret_cast<SMatch*>(arg)->Target;
    switch (event->type)
    {
    case SelectionRequest:
    case SelectionClear:
    case SelectionNotify:
    case PropertyNotify:
        return event->xany.window == window;
    default:
        return False;
    }
}

constexpr unsigned kRequestProperties = 4;

} // namespace

struct CX11Clipboard::SAtoms
{
    Atom Clipboard = 0;
    Atom Targets = 0;
    Atom UTF8String = 0;
    Atom Text = 0;
    Atom Incr = 0;
    // Where the owners' answers are put, on the clipboard's window: one per request, in turn,
    // so that a late answer to an earlier request names a property no one waits on.
    Atom Properties[kRequestProperties] = {};
};

CX11Clipboard::CX11Clipboard(CX11Connection* connection)
    : m_Connection(connection), m_Window(0), m_Atoms(new SAtoms), m_Owner(false),
      m_EventTime(CurrentTime), m_Requests(0), m_Pending(None)
{
    CX11Connection& x = *m_Connection;
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    m_Window = x.Call(XCreateWindow, DefaultRootWindow(x.Get()), -10, -10, 1, 1, 0, CopyFromParent,
                      InputOnly, static_cast<Visual*>(CopyFromParent),
                      CWOverrideRedirect | CWEventMask, &attributes);
    m_Atoms->Clipboard = x.Call(XInternAtom, "CLIPBOARD", False);
    m_Atoms->Targets = x.Call(XInternAtom, "TARGETS", False);
    m_Atoms->UTF8String = x.Call(XInternAtom, "UTF8_STRING", False);
    m_Atoms->Text = x.Call(XInternAtom, "TEXT", False);
    m_Atoms->Incr = x.Call(XInternAtom, "INCR", False);
    for (unsigned i = 0; i < kRequestProperties; ++i)
        m_Atoms->Properties[i] =
            x.Call(XInternAtom, ("KIT_CLIPBOARD_" + std::to_string(i)).c_str(), False);
}

CX11Clipboard::~CX11Clipboard()
{
    CX11Connection& x = *m_Connection;
    if (m_Owner && x.Call(XGetSelectionOwner, m_Atoms->Clipboard) == m_Window)
        x.Call(XSetSelectionOwner, m_Atoms->Clipboard, None, CurrentTime);
    x.Call(XDestroyWindow, m_Window);
    x.Call(XFlush);
    delete m_Atoms;
}

void CX11Clipboard::WriteText(const std::string& text)
{
    CX11Connection& x = *m_Connection;
    m_Text = text;
    x.Call(XSetSelectionOwner, m_Atoms->Clipboard, m_Window, m_EventTime);
    m_Owner = x.Call(XGetSelectionOwner, m_Atoms->Clipboard) == m_Window;
    if (!m_Owner && m_EventTime != CurrentTime)
    {
        // The server knows no such time (a synthesized event's): the copy still happens.
        x.Call(XSetSelectionOwner, m_Atoms->Clipboard, m_Window, CurrentTime);
        m_Owner = x.Call(XGetSelectionOwner, m_Atoms->Clipboard) == m_Window;
    }
}

bool CX11Clipboard::ReadText(std::string* text)
{
    CX11Connection& x = *m_Connection;
    const Window owner = x.Call(XGetSelectionOwner, m_Atoms->Clipboard);
    if (owner == None)
        return false;
    if (owner == m_Window)
    {
        *text = m_Text;
        return true;
    }
    // One wait for the whole paste. An owner that refuses UTF-8 may still have Latin-1 text;
    // one that does not answer is not asked twice.
    const double deadline = Now() + kReadWaitSeconds;
    bool answered = false;
    if (Convert(m_Atoms->UTF8String, deadline, text, &answered))
        return true;
    return answered && Convert(XA_STRING, deadline, text, &answered);
}

bool CX11Clipboard::Convert(unsigned long target, double deadline, std::string* text,
                            bool* answered)
{
    CX11Connection& x = *m_Connection;
    if (Now() >= deadline)
        return false;
    const Atom property = m_Atoms->Properties[m_Requests++ % kRequestProperties];
    x.Call(XDeleteProperty, m_Window, property);
    x.Call(XConvertSelection, m_Atoms->Clipboard, target, property, m_Window, m_EventTime);
    x.Call(XFlush);
    m_Pending = property;
    const bool received = Receive(target, property, m_EventTime, deadline, text, answered);
    m_Pending = None;
    // What an owner left there (a transfer given up): its next parts are thrown away as they
    // come.
    x.Call(XDeleteProperty, m_Window, property);
    x.Call(XFlush);
    return received;
}

bool CX11Clipboard::Receive(unsigned long target, unsigned long property, unsigned long time,
                            double deadline, std::string* text, bool* answered)
{
    CX11Connection& x = *m_Connection;
    const Atom clipboard = m_Atoms->Clipboard;
    XEvent event;
    const auto isAnswer = [&](const void* xevent)
    {
        const XEvent& e = *static_cast<const XEvent*>(xevent);
        if (e.type != SelectionNotify || e.xselection.selection != clipboard ||
            e.xselection.target != target)
            return false;
        // A refusal names no property: only its time tells whose it is.
        if (e.xselection.property == None)
            return e.xselection.time == time;
        return e.xselection.property == property &&
               (e.xselection.time == time || e.xselection.time == CurrentTime);
    };
    if (!WaitFor(isAnswer, deadline, &event))
        return false;
    *answered = true;
    if (event.xselection.property == None)
        return false;
    const auto isNextPart = [&](const void* xevent)
    {
        const XEvent& e = *static_cast<const XEvent*>(xevent);
        return e.type == PropertyNotify && e.xproperty.atom == property &&
               e.xproperty.state == PropertyNewValue;
    };
    bool incremental = false;
    Atom textType = None;
    std::string bytes;
    for (;;)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The size first, so that an answer (whole or a part) that would take the text past the
        // bound is refused before it is carried over.
        if (x.CallOr(BadImplementation, XGetWindowProperty, m_Window, property, 0, 0, False,
                     AnyPropertyType, &type, &format, &count, &after, &data) != Success)
            return false;
        if (data)
            XFree(data);
        data = nullptr;
        if (after > kMaxReadBytes - bytes.size())
            return false;
        if (x.CallOr(BadImplementation, XGetWindowProperty, m_Window, property, 0,
                     static_cast<long>((after + 3) / 4), True, AnyPropertyType, &type, &format,
                     &count, &after, &data) != Success)
            return false;
        const std::string part = data && format == 8 && after == 0
                                     ? std::string(reinterpret_cast<const char*>(data), count)
                                     : std::string();
        if (data)
            XFree(data);
        if (after != 0)
            return false; // grown between the two reads: not taken cut short
        if (!incremental && type == m_Atoms->Incr)
        {
            // The owner sends the text in parts: each one is put on the property after the
            // last was deleted, and an empty part ends it.
            incremental = true;
            x.Call(XFlush);
        }
        else if (format != 8 || type == None)
            return false; // not text, or a transfer broken off
        else if (!incremental)
        {
            textType = type;
            bytes = part;
            break;
        }
        else if (part.empty())
            break;
        else
        {
            if (textType == None)
                textType = type;
            bytes += part;
        }
        if (!WaitFor(isNextPart, deadline, &event))
            return false;
    }
    if (textType == XA_STRING)
        *text = Scripts::Latin1ToUTF8(bytes);
    else if (Scripts::IsUTF8Text(bytes))
        *text = bytes;
    else
        return false;
    return true;
}

bool CX11Clipboard::WaitFor(const std::function<bool(const void*)>& accept, double deadline,
                            void* xevent)
{
    CX11Connection& x = *m_Connection;
    XEvent& event = *static_cast<XEvent*>(xevent);
    SMatch match = {m_Window};
    for (;;)
    {
        while (x.Call(XCheckIfEvent, &event, &IsClipboardEvent, reinterpret_cast<XPointer>(&match)))
        {
            if (accept(&event))
                return true;
            HandleEvent(&event);
        }
        const double left = deadline - Now();
        // A lost connection answers nothing more (and its socket would wake the wait at once).
        if (left <= 0 || x.IsLost())
            return false;
        pollfd fd = {ConnectionNumber(x.Get()), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::ceil(left * 1000)));
    }
}

bool CX11Clipboard::IsOwnProperty(unsigned long property) const
{
    const Atom* begin = m_Atoms->Properties;
    return property != None &&
           std::find(begin, begin + kRequestProperties, property) != begin + kRequestProperties;
}

bool CX11Clipboard::HandleEvent(void* xevent)
{
    XEvent& event = *static_cast<XEvent*>(xevent);
    CX11Connection& x = *m_Connection;
    switch (event.type)
    {
    case KeyPress:
    case KeyRelease:
        m_EventTime = event.xkey.time;
        return false;
    case ButtonPress:
    case ButtonRelease:
        m_EventTime = event.xbutton.time;
        return false;
    default:
        break;
    }
    SMatch match = {m_Window};
    if (!IsClipboardEvent(x.Get(), &event, reinterpret_cast<XPointer>(&match)))
        return false;
    if (event.type == SelectionRequest)
        Serve(&event.xselectionrequest);
    else if (event.type == SelectionClear && event.xselectionclear.selection == m_Atoms->Clipboard)
        m_Owner = false;
    else if (event.type == SelectionNotify && IsOwnProperty(event.xselection.property) &&
             event.xselection.property != m_Pending)
    {
        // A late answer: nothing waits for it any more.
        x.Call(XDeleteProperty, m_Window, event.xselection.property);
        x.Call(XFlush);
    }
    else if (event.type == PropertyNotify && event.xproperty.state == PropertyNewValue &&
             IsOwnProperty(event.xproperty.atom) && event.xproperty.atom != m_Pending)
    {
        // A part of a transfer given up or late: taken away, so its owner finishes.
        x.Call(XDeleteProperty, m_Window, event.xproperty.atom);
        x.Call(XFlush);
    }
    return true;
}

void CX11Clipboard::Serve(const void* xrequest)
{
    CX11Connection& x = *m_Connection;
    const XSelectionRequestEvent& request = *static_cast<const XSelectionRequestEvent*>(xrequest);
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = x.Get();
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    // An old client names no property: the target's name stands for it.
    const Atom property = request.property != None ? request.property : request.target;
    const size_t largest = static_cast<size_t>(x.CallOr(65535L, XMaxRequestSize)) * 4 - 64;
    if (m_Owner && request.selection == m_Atoms->Clipboard)
    {
        if (request.target == m_Atoms->Targets)
        {
            const Atom targets[] = {m_Atoms->Targets, m_Atoms->UTF8String, XA_STRING,
                                    m_Atoms->Text};
            x.Call(XChangeProperty, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                   reinterpret_cast<const unsigned char*>(targets), 4);
            reply.xselection.property = property;
        }
        else if (request.target == m_Atoms->UTF8String || request.target == m_Atoms->Text ||
                 request.target == XA_STRING)
        {
            const bool latin1 = request.target == XA_STRING;
            const std::string data = latin1 ? ToLatin1(m_Text) : m_Text;
            if (data.size() <= largest)
            {
                x.Call(XChangeProperty, request.requestor, property,
                       latin1 ? XA_STRING : m_Atoms->UTF8String, 8, PropModeReplace,
                       reinterpret_cast<const unsigned char*>(data.data()),
                       static_cast<int>(data.size()));
                reply.xselection.property = property;
            }
        }
    }
    x.Call(XSendEvent, request.requestor, False, NoEventMask, &reply);
    x.Call(XFlush);
}

} // namespace Kit
} // namespace Platform
