/*
 * Builds two run-time classes, a view and a plain owner object, whose methods write what they are
 * sent into one shared recorder and take their answers from per-object properties kept there. A
 * test sets the properties through the fixture, drives the Kit and then reads the recorded calls.
 * The properties are keyed by object address, so the dealloc methods erase an object's entry
 * before its memory can be used again. The classes are registered once and found by name from then
 * on, while the recorder is emptied before and after each test.
 */
#include "Platform/Kit/AppKitTestSupport.h"

#include "Platform/Kit/NSString.h"

namespace Platform
{
namespace Kit
{
namespace Testing
{
namespace
{

namespace Q = Platform::Quartz;

// Looks the object up with find, since indexing the map would add an entry for it; an object
// without properties is recorded as "?".
std::string NameOf(id self)
{
    auto it = Recorder().Props.find(self);
    return it == Recorder().Props.end() ? std::string("?") : it->second.Name;
}

// The argument may be null or a sender that is not an event, in which case the event fields stay
// zero or empty. Event data is copied, so a call can be read after its event is gone.
void Record(id self, SEL selector, id argument)
{
    SCall call{NameOf(self), GetSelectorName(selector), {0, 0}, {{0, 0}, {0, 0}}, {}, 0, "", 0};
    if (argument && IsKindOfClass(argument, CNSEvent::GetNSEventClass()))
    {
        const CNSEvent* event = static_cast<CNSEvent*>(AsKitObject(argument));
        call.Location = event->GetData().Location;
        call.DeltaY = event->GetData().DeltaY;
        call.Characters = event->GetData().Characters;
        call.ClickCount = event->GetData().ClickCount;
        call.Repeat = event->GetData().IsARepeat;
        call.Cancelled = event->IsCancelled();
    }
    Recorder().Calls.push_back(call);
}

void RecordEvent(id self, SEL selector, id event)
{
    Record(self, selector, event);
}

void DrawRect(id self, SEL selector, NSRect rect)
{
    CNSView* view = static_cast<CNSView*>(AsKitObject(self));
    SCall call{NameOf(self), GetSelectorName(selector), {0, 0}, rect, {}, 0, "", 0};
    const NSRect* rects = nullptr;
    long count = 0;
    view->GetRectsBeingDrawn(&rects, &count);
    // The record keeps its own copy of the rectangles, as the pointer is only borrowed from the
    // view.
    call.RectsBeingDrawn.assign(rects, rects + count);
    Recorder().Calls.push_back(call);
    // Indexing makes a default entry for a view that has none, and its Fill is false, so such a
    // view records the call and paints nothing.
    const SViewProps& props = Recorder().Props[self];
    if (!props.Fill)
        return;
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    ASSERT_NE(nullptr, context);
    Q::ContextRef port = context->GetGraphicsPort();
    Q::ContextSetRGBFillColor(port, props.Red, props.Green, props.Blue, 1);
    Q::ContextFillRect(
        port, Q::RectMake(rect.origin.x, rect.origin.y, rect.size.width, rect.size.height));
}

BOOL IsOpaque(id self, SEL)
{
    return Recorder().Props[self].Opaque;
}
BOOL IsFlipped(id self, SEL)
{
    return Recorder().Props[self].Flipped;
}
BOOL AcceptsFirstResponder(id self, SEL)
{
    return Recorder().Props[self].AcceptsFirstResponder;
}
BOOL ResignFirstResponder(id self, SEL selector)
{
    // Recorded before the answer is given, so a refusal shows up in the calls too.
    Record(self, selector, nullptr);
    return Recorder().Props[self].ResignFirstResponder;
}
BOOL BecomeFirstResponder(id self, SEL selector)
{
    Record(self, selector, nullptr);
    return YES;
}
BOOL AcceptsFirstMouse(id self, SEL selector, id event)
{
    Record(self, selector, event);
    return Recorder().Props[self].AcceptsFirstMouse;
}
BOOL PerformKeyEquivalent(id self, SEL selector, id event)
{
    Record(self, selector, event);
    // A view set to take key equivalents ends the search here; otherwise NSView's own method
    // decides.
    if (Recorder().Props[self].KeyEquivalent)
        return YES;
    return SendSuperBOOLObject(CNSView::GetNSViewClass(), self, selector, event);
}
void RecordPlain(id self, SEL selector)
{
    Record(self, selector, nullptr);
}
void Dealloc(id self, SEL selector)
{
    // The order matters: the name is looked up while the entry still exists, then the entry goes,
    // and the superclass's dealloc comes last because the object may not be used after it.
    Record(self, selector, nullptr);
    Recorder().Props.erase(self);
    SendSuperVoid(GetSuperclass(GetObjectClass(self)), self, selector);
}
// Unlike a view's, an owner's dealloc leaves no call in the recorder.
void OwnerDealloc(id self, SEL selector)
{
    Recorder().Props.erase(self);
    SendSuperVoid(CNSObject::GetNSObjectClass(), self, selector);
}
id ToolTipText(id self, SEL selector, id, int tag, NSPoint, void* userData)
{
    Record(self, selector, nullptr);
    // The text is the user data, a space and 1 or 0 for a positive tag or not: "gain" with tag 5
    // gives "gain 1". Tests thus need not know the tag's number.
    CNSString* text = CNSString::NewWithUTF8String(
        (std::string(static_cast<const char*>(userData)) + " " + std::to_string(tag > 0)).c_str());
    Autorelease(text);
    return text;
}

} // namespace

SRecorder& Recorder()
{
    static SRecorder s_Recorder;
    return s_Recorder;
}

Class TestViewClass()
{
    // A registered class outlives the test that first asked for it, so later tests must find it
    // instead of registering the name twice.
    Class cls = LookUpClass("G2TestView");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSView::GetNSViewClass(), "G2TestView");
    AddMethod(cls, RegisterSelector("drawRect:"), &DrawRect);
    AddMethod(cls, RegisterSelector("isOpaque"), &IsOpaque);
    AddMethod(cls, RegisterSelector("isFlipped"), &IsFlipped);
    AddMethod(cls, RegisterSelector("acceptsFirstResponder"), &AcceptsFirstResponder);
    AddMethod(cls, RegisterSelector("becomeFirstResponder"), &BecomeFirstResponder);
    AddMethod(cls, RegisterSelector("resignFirstResponder"), &ResignFirstResponder);
    AddMethod(cls, RegisterSelector("acceptsFirstMouse:"), &AcceptsFirstMouse);
    AddMethod(cls, RegisterSelector("performKeyEquivalent:"), &PerformKeyEquivalent);
    // These selectors take no argument and need the two-parameter function; those ending in a
    // colon take one and go to RecordEvent.
    for (const char* name : {"viewDidHide", "viewDidUnhide", "viewDidMoveToWindow"})
        AddMethod(cls, RegisterSelector(name), &RecordPlain);
    for (const char* name :
         {"mouseDown:", "mouseUp:", "mouseDragged:", "rightMouseDown:", "rightMouseUp:",
          "otherMouseDown:", "scrollWheel:", "keyDown:", "keyUp:", "flagsChanged:", "testAction:"})
        AddMethod(cls, RegisterSelector(name), &RecordEvent);
    AddMethod(cls, RegisterSelector("dealloc"), &Dealloc);
    RegisterClassPair(cls);
    return cls;
}

Class TestOwnerClass()
{
    Class cls = LookUpClass("G2TestOwner");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSObject::GetNSObjectClass(), "G2TestOwner");
    for (const char* name :
         {"mouseEntered:", "mouseExited:", "mouseMoved:", "cursorUpdate:", "testAction:",
          "performClick:", "onWillClose:", "onResize:", "onFrame:"})
        AddMethod(cls, RegisterSelector(name), &RecordEvent);
    AddMethod(cls, RegisterSelector("view:stringForToolTip:point:userData:"), &ToolTipText);
    AddMethod(cls, RegisterSelector("dealloc"), &OwnerDealloc);
    RegisterClassPair(cls);
    return cls;
}

void CAppKitTest::SetUp()
{
    CKitTest::SetUp();
    Recorder().Calls.clear();
    Recorder().Props.clear();
    // Set anew for each test, so a test that shortens the watchdog does not affect the next.
    NSApp()->SetModalWatchdogSeconds(2.0);
}

void CAppKitTest::TearDown()
{
    Recorder().Calls.clear();
    Recorder().Props.clear();
    CKitTest::TearDown();
}

CNSView* CAppKitTest::MakeView(const std::string& name, NSRect frame, bool opaque, bool flipped)
{
    // The caller owns the returned view and must release it. The properties are set only after
    // New, so anything sent during it meets the defaults.
    CNSView* view = CNSView::New(TestViewClass(), frame);
    SViewProps& props = Props(view);
    props.Name = name;
    props.Opaque = opaque ? YES : NO;
    props.Flipped = flipped ? YES : NO;
    return view;
}

id CAppKitTest::MakeOwner(const std::string& name)
{
    id owner = CreateInstance(TestOwnerClass());
    Props(owner).Name = name;
    return owner;
}

CNSWindow* CAppKitTest::MakeWindow(double width, double height, unsigned long style)
{
    CNSWindow* window =
        CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(100, 100, width, height), style);
    CNSView* content = MakeView("content", NSMakeRect(0, 0, width, height));
    window->SetContentView(content);
    // Gives up the reference from MakeView; the window's own keeps the view alive.
    Release(content);
    return window;
}

} // namespace Testing
} // namespace Kit
} // namespace Platform
