/*
 * Wraps one SEventData record and its window in a Kit object and answers queries from that stored
 * copy. New fills the object once Alloc has made it, and nothing here changes it afterwards. The
 * accessors defined here note their selector with the diagnostics before answering, while the
 * inline ones in the header read the same data without a note. The pointer position is separate
 * state shared by the whole process, not part of an event.
 */
#include "Platform/Kit/NSEvent.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSWindow.h"

namespace Platform
{
namespace Kit
{
namespace
{
// Stays at the origin until SetMouseLocation is first called.
NSPoint g_MouseLocation = {0, 0};

void NoteEvent(const char* selector)
{
    NoteOperation(CNSEvent::GetNSEventClass(), RegisterSelector(selector), true);
}

bool IsKeyType(int type)
{
    return type == kNSKeyDown || type == kNSKeyUp;
}

// The string's one reference goes to the autorelease pool, so a caller that keeps the string must
// retain it.
CNSString* NewAutoreleased(const std::string& text)
{
    CNSString* string = CNSString::NewWithUTF8String(text.c_str());
    Autorelease(string);
    return string;
}
} // namespace

Class CNSEvent::GetNSEventClass()
{
    static const Class cls =
        DefineBuiltInClass("NSEvent", CNSObject::GetNSObjectClass(), &CNSEvent::Create);
    return cls;
}

CNSObject* CNSEvent::Create(Class cls)
{
    return new CNSEvent(cls);
}

CNSEvent* CNSEvent::New(const SEventData& data, CNSWindow* window)
{
    CNSEvent* event = static_cast<CNSEvent*>(CNSObject::Alloc(GetNSEventClass()));
    if (!event)
        return nullptr;
    event->m_Data = data;
    event->m_Window = window;
    // Balanced by the release in the destructor, so the window lives at least as long as the
    // event.
    Kit::Retain(window);
    return event;
}

CNSEvent::~CNSEvent()
{
    Kit::Release(m_Window);
}

int CNSEvent::GetType() const
{
    NoteEvent("type");
    return m_Data.Type;
}

NSPoint CNSEvent::GetLocationInWindow() const
{
    NoteEvent("locationInWindow");
    return m_Data.Location;
}

unsigned long CNSEvent::GetModifierFlags() const
{
    NoteEvent("modifierFlags");
    return m_Data.ModifierFlags;
}

long CNSEvent::GetClickCount() const
{
    NoteEvent("clickCount");
    return m_Data.ClickCount;
}

CNSString* CNSEvent::Characters() const
{
    NoteEvent("characters");
    // Only types 10 and 11 pass: a flags-changed event (12) also comes from the keyboard but takes
    // the fault branch.
    if (!IsKeyType(m_Data.Type))
    {
        RecordFault("Kit: characters sent to an event of type " + std::to_string(m_Data.Type));
        return nullptr;
    }
    return NewAutoreleased(m_Data.Characters);
}

CNSString* CNSEvent::CharactersIgnoringModifiers() const
{
    NoteEvent("charactersIgnoringModifiers");
    if (!IsKeyType(m_Data.Type))
    {
        RecordFault("Kit: charactersIgnoringModifiers sent to an event of type " +
                    std::to_string(m_Data.Type));
        return nullptr;
    }
    return NewAutoreleased(m_Data.CharactersIgnoringModifiers);
}

double CNSEvent::GetDeltaX() const
{
    NoteEvent("deltaX");
    return m_Data.DeltaX;
}

double CNSEvent::GetDeltaY() const
{
    NoteEvent("deltaY");
    return m_Data.DeltaY;
}

double CNSEvent::GetTimestamp() const
{
    NoteEvent("timestamp");
    return m_Data.Timestamp;
}

CNSWindow* CNSEvent::GetWindow() const
{
    NoteEvent("window");
    return m_Window;
}

unsigned short CNSEvent::GetKeyCode() const
{
    NoteEvent("keyCode");
    return m_Data.KeyCode;
}

bool CNSEvent::IsARepeat() const
{
    NoteEvent("isARepeat");
    // The type test comes first, so a key up answers false even if its data has the flag set.
    return m_Data.Type == kNSKeyDown && m_Data.IsARepeat;
}

NSPoint CNSEvent::MouseLocation()
{
    NoteEvent("mouseLocation");
    return g_MouseLocation;
}

void CNSEvent::SetMouseLocation(NSPoint point)
{
    g_MouseLocation = point;
}

} // namespace Kit
} // namespace Platform
