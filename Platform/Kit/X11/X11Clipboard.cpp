#include "Platform/Kit/X11/X11Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>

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

std::string FromLatin1(const std::string& text)
{
    std::string out;
    for (char ch : text)
    {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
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

} // namespace

struct CX11Clipboard::SAtoms
{
    Atom Clipboard = 0;
    Atom Targets = 0;
    Atom UTF8String = 0;
    Atom Text = 0;
    Atom Incr = 0;
    // Where the owners' answers are put, on the clipboard's window.
    Atom Property = 0;
};

CX11Clipboard::CX11Clipboard(void* display)
    : m_Display(display), m_Window(0), m_Atoms(new SAtoms), m_Owner(false)
{
    Display* x = static_cast<Display*>(m_Display);
    XSetWindowAttributes attributes = {};
    attributes.override_redirect = True;
    attributes.event_mask = PropertyChangeMask;
    m_Window = XCreateWindow(x, DefaultRootWindow(x), -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                             CopyFromParent, CWOverrideRedirect | CWEventMask, &attributes);
    m_Atoms->Clipboard = XInternAtom(x, "CLIPBOARD", False);
    m_Atoms->Targets = XInternAtom(x, "TARGETS", False);
    m_Atoms->UTF8String = XInternAtom(x, "UTF8_STRING", False);
    m_Atoms->Text = XInternAtom(x, "TEXT", False);
    m_Atoms->Incr = XInternAtom(x, "INCR", False);
    m_Atoms->Property = XInternAtom(x, "KIT_CLIPBOARD", False);
}

CX11Clipboard::~CX11Clipboard()
{
    Display* x = static_cast<Display*>(m_Display);
    if (m_Owner && XGetSelectionOwner(x, m_Atoms->Clipboard) == m_Window)
        XSetSelectionOwner(x, m_Atoms->Clipboard, None, CurrentTime);
    XDestroyWindow(x, m_Window);
    XFlush(x);
    delete m_Atoms;
}

void CX11Clipboard::WriteText(const std::string& text)
{
    Display* x = static_cast<Display*>(m_Display);
    m_Text = text;
    XSetSelectionOwner(x, m_Atoms->Clipboard, m_Window, CurrentTime);
    m_Owner = XGetSelectionOwner(x, m_Atoms->Clipboard) == m_Window;
}

bool CX11Clipboard::ReadText(std::string* text)
{
    Display* x = static_cast<Display*>(m_Display);
    const Window owner = XGetSelectionOwner(x, m_Atoms->Clipboard);
    if (owner == None)
        return false;
    if (owner == m_Window)
    {
        *text = m_Text;
        return true;
    }
    // An owner that refuses UTF-8 may still have Latin-1 text; one that does not answer is not
    // asked twice.
    bool answered = false;
    std::string latin1;
    if (Convert(m_Atoms->UTF8String, text, &answered))
        return true;
    if (!answered || !Convert(XA_STRING, &latin1, &answered))
        return false;
    *text = FromLatin1(latin1);
    return true;
}

bool CX11Clipboard::Convert(unsigned long target, std::string* text, bool* answered)
{
    Display* x = static_cast<Display*>(m_Display);
    const double deadline = Now() + kReadWaitSeconds;
    XDeleteProperty(x, m_Window, m_Atoms->Property);
    XConvertSelection(x, m_Atoms->Clipboard, target, m_Atoms->Property, m_Window, CurrentTime);
    XFlush(x);
    XEvent event;
    do
    {
        if (!WaitFor(SelectionNotify, deadline, &event))
            return false;
    } while (event.xselection.selection != m_Atoms->Clipboard || event.xselection.target != target);
    *answered = true;
    if (event.xselection.property == None)
        return false;
    bool incremental = false;
    std::string result;
    for (;;)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(x, m_Window, m_Atoms->Property, 0, 0x1FFFFFFF, True, AnyPropertyType,
                               &type, &format, &count, &after, &data) != Success)
            return false;
        const std::string part = data && format == 8
                                     ? std::string(reinterpret_cast<const char*>(data), count)
                                     : std::string();
        if (data)
            XFree(data);
        if (!incremental && type == m_Atoms->Incr)
        {
            // The owner sends the text in parts: each one is put on the property after the
            // last was deleted, and an empty part ends it.
            incremental = true;
            XFlush(x);
        }
        else if (!incremental)
        {
            if (format != 8 || type == None)
                return false;
            *text = part;
            return true;
        }
        else if (part.empty())
        {
            *text = result;
            return true;
        }
        else
            result += part;
        do
        {
            if (!WaitFor(PropertyNotify, deadline, &event))
                return false;
        } while (event.xproperty.atom != m_Atoms->Property ||
                 event.xproperty.state != PropertyNewValue);
    }
}

bool CX11Clipboard::WaitFor(int type, double deadline, void* xevent)
{
    Display* x = static_cast<Display*>(m_Display);
    XEvent& event = *static_cast<XEvent*>(xevent);
    SMatch match = {m_Window};
    for (;;)
    {
        while (XCheckIfEvent(x, &event, &IsClipboardEvent, reinterpret_cast<XPointer>(&match)))
        {
            if (event.type == type)
                return true;
            HandleEvent(&event);
        }
        const double left = deadline - Now();
        if (left <= 0)
            return false;
        pollfd fd = {ConnectionNumber(x), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(std::ceil(left * 1000)));
    }
}

bool CX11Clipboard::HandleEvent(void* xevent)
{
    XEvent& event = *static_cast<XEvent*>(xevent);
    SMatch match = {m_Window};
    if (!IsClipboardEvent(static_cast<Display*>(m_Display), &event,
                          reinterpret_cast<XPointer>(&match)))
        return false;
    if (event.type == SelectionRequest)
        Serve(&event.xselectionrequest);
    else if (event.type == SelectionClear && event.xselectionclear.selection == m_Atoms->Clipboard)
        m_Owner = false;
    // A late answer or a change of the window's own property: nothing waits for it.
    return true;
}

void CX11Clipboard::Serve(const void* xrequest)
{
    Display* x = static_cast<Display*>(m_Display);
    const XSelectionRequestEvent& request = *static_cast<const XSelectionRequestEvent*>(xrequest);
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.display = x;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = None;
    // An old client names no property: the target's name stands for it.
    const Atom property = request.property != None ? request.property : request.target;
    const size_t largest = static_cast<size_t>(XMaxRequestSize(x)) * 4 - 64;
    if (m_Owner && request.selection == m_Atoms->Clipboard)
    {
        if (request.target == m_Atoms->Targets)
        {
            const Atom targets[] = {m_Atoms->Targets, m_Atoms->UTF8String, XA_STRING,
                                    m_Atoms->Text};
            XChangeProperty(x, request.requestor, property, XA_ATOM, 32, PropModeReplace,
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
                XChangeProperty(x, request.requestor, property,
                                latin1 ? XA_STRING : m_Atoms->UTF8String, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(data.data()),
                                static_cast<int>(data.size()));
                reply.xselection.property = property;
            }
        }
    }
    XSendEvent(x, request.requestor, False, NoEventMask, &reply);
    XFlush(x);
}

} // namespace Kit
} // namespace Platform
