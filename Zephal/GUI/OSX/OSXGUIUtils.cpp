/*
 * Converts between framework and platform values: points, rectangles, object casts, text and
 * colours, and shows alerts. The coordinate flips rest on TopRow and a frame height, which
 * GetContainerHeight finds by testing the container's class; the InView forms first look for a
 * flipped view, whose coordinates already run downwards. Text is made well-formed before it
 * becomes a native string, and the functions that make strings and colours hand their caller an
 * object to release.
 */
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

#include "Platform/Kit/NSAlert.h"

#include "Platform/Kit/NSArray.h"
#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSCursor.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSFont.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/Utf8.h"
#include "Zephal/Core/IntConversion.h"
#include "Zephal/GUI/OSX/OSXAutoreleasePool.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Zephal
{
namespace GUI
{
namespace OSXGUIUtils
{

namespace Kit = ::Platform::Kit;
using Core::C2DPoint;
using Core::C2DRectangle;

namespace
{
using Core::TruncateToInt;
// Sizes coming from the platform are rounded.
using Core::AddHalfAndTruncateToInt;

// The frame height of a view, window or screen; false for anything else.
bool GetContainerHeight(id container, double* height)
{
    // The class tests run in turn, and a null container fails each of them; the height is then
    // left untouched, so callers must look at the result before using it.
    if (Kit::CNSView* view = AsNSView(container))
    {
        *height = view->GetFrame().size.height;
        return true;
    }
    if (Kit::CNSWindow* window = AsNSWindow(container))
    {
        *height = window->GetFrame().size.height;
        return true;
    }
    if (container && Kit::IsKindOfClass(container, Kit::CNSScreen::GetNSScreenClass()))
    {
        *height = static_cast<Kit::CNSScreen*>(Kit::AsKitObject(container))->GetFrame().size.height;
        return true;
    }
    return false;
}

// Null or an object that is not a view counts as not flipped; the callers then go on to the
// container forms, which find no height and pass the values through.
bool IsFlippedView(id view)
{
    Kit::CNSView* nsView = AsNSView(view);
    return nsView && nsView->IsFlipped();
}

// The class is tested first because static_cast checks nothing at run time. Instances of
// subclasses pass the test too.
template <class T> T* AsKitClass(id object, Class cls)
{
    if (!object || !Kit::IsKindOfClass(object, cls))
        return nullptr;
    return static_cast<T*>(Kit::AsKitObject(object));
}
} // namespace

// --- Coordinates ---------------------------------------------------------------------------

NSPoint PointToNative(id container, const C2DPoint& point)
{
    double height = 0;
    if (!GetContainerHeight(container, &height))
        return Kit::NSMakePoint(point.x, point.y);
    // With a height of 100 the top row is 99, so y = 0 becomes 99 and y = 99 becomes 0.
    return Kit::NSMakePoint(point.x, TruncateToInt(TopRow(height) - point.y));
}

NSPoint PointToNativeInView(id view, const C2DPoint& point)
{
    if (IsFlippedView(view))
        return Kit::NSMakePoint(point.x, point.y);
    return PointToNative(view, point);
}

C2DPoint PointFromNative(id container, const NSPoint& point)
{
    double height = 0;
    if (!GetContainerHeight(container, &height))
        return C2DPoint(TruncateToInt(point.x), TruncateToInt(point.y));
    // Truncation comes after the flip and goes toward zero: with a height of 100, a native y of
    // 89.5 gives 9.5 and reads 9, and 99.5 gives -0.5 and reads 0, not -1.
    return C2DPoint(TruncateToInt(point.x), TruncateToInt(TopRow(height) - point.y));
}

C2DPoint PointFromNativeInView(id view, const NSPoint& point)
{
    if (IsFlippedView(view))
        return C2DPoint(TruncateToInt(point.x), TruncateToInt(point.y));
    return PointFromNative(view, point);
}

NSRect RectToNative(id container, const C2DRectangle& rect)
{
    double height = 0;
    if (!GetContainerHeight(container, &height))
        return Kit::NSMakeRect(rect.x, rect.y, rect.width, rect.height);
    // The platform places a rectangle by its lower edge. With a height of 100, y = 10 and a
    // rectangle 20 high, this is 99 - 10 - 19 = 70, so the upper edge lies at 90. The max keeps an
    // empty rectangle on its row, at 89 instead of 90, and the cast makes the last subtraction run
    // in double, where it cannot overflow an int.
    const double lowerEdge =
        static_cast<double>(TruncateToInt(TopRow(height) - rect.y)) - std::max(rect.height - 1, 0);
    return Kit::NSMakeRect(rect.x, lowerEdge, rect.width, rect.height);
}

NSRect RectToNativeInView(id view, const C2DRectangle& rect)
{
    if (IsFlippedView(view))
        return Kit::NSMakeRect(rect.x, rect.y, rect.width, rect.height);
    return RectToNative(view, rect);
}

C2DRectangle RectFromNative(double height, const NSRect& rect)
{
    // Undoes RectToNative: with a height of 100, an origin of 70 and a size of 20, the top is 99 -
    // 70 - 19 = 10. The caller passes the height itself, so no container is looked up here.
    const double top = TopRow(height) - rect.origin.y - std::max(rect.size.height - 1.0, 0.0);
    // Positions are truncated but sizes are rounded, so a width of 19.6 becomes 20 while an x of
    // 19.6 becomes 19.
    return C2DRectangle(TruncateToInt(rect.origin.x), TruncateToInt(top),
                        AddHalfAndTruncateToInt(rect.size.width),
                        AddHalfAndTruncateToInt(rect.size.height));
}

C2DRectangle RectFromNativeInView(id view, const NSRect& rect)
{
    Kit::CNSView* nsView = AsNSView(view);
    // A null view shares the flipped branch because there is no frame height to flip with.
    if (!nsView || nsView->IsFlipped())
        return C2DRectangle(TruncateToInt(rect.origin.x), TruncateToInt(rect.origin.y),
                            AddHalfAndTruncateToInt(rect.size.width),
                            AddHalfAndTruncateToInt(rect.size.height));
    return RectFromNative(nsView->GetFrame().size.height, rect);
}

// --- Casts ---------------------------------------------------------------------------------

Kit::CNSView* AsNSView(id object)
{
    return AsKitClass<Kit::CNSView>(object, Kit::CNSView::GetNSViewClass());
}

Kit::CNSWindow* AsNSWindow(id object)
{
    return AsKitClass<Kit::CNSWindow>(object, Kit::CNSWindow::GetNSWindowClass());
}

Kit::CNSEvent* AsNSEvent(id object)
{
    return AsKitClass<Kit::CNSEvent>(object, Kit::CNSEvent::GetNSEventClass());
}

Kit::CNSCursor* AsNSCursor(id object)
{
    return AsKitClass<Kit::CNSCursor>(object, Kit::CNSCursor::GetNSCursorClass());
}

::Platform::Quartz::FontRef AsNSFont(id object)
{
    // The test is written out here because the answer is a Quartz font from AsFont, not a Kit
    // wrapper that AsKitClass could return.
    if (!object || !Kit::IsKindOfClass(object, Kit::CNSFont::GetNSFontClass()))
        return nullptr;
    return Kit::CNSFont::AsFont(object);
}

// --- Screen --------------------------------------------------------------------------------

Kit::CNSScreen* GetMainScreen()
{
    // The first screen in the list is the one whose lower-left corner is the origin of the
    // platform's screen coordinates. NSScreen's own mainScreen follows the keyboard focus and
    // would move the reference point between displays.
    Kit::CNSArray* screens = Kit::CNSScreen::Screens();
    if (!screens || screens->GetCount() == 0)
        return nullptr;
    return AsKitClass<Kit::CNSScreen>(screens->ObjectAtIndex(0),
                                      Kit::CNSScreen::GetNSScreenClass());
}

NSRect GetMainScreenFrame()
{
    Kit::CNSScreen* screen = GetMainScreen();
    return screen ? screen->GetFrame() : Kit::NSMakeRect(0, 0, 0, 0);
}

// --- Strings -------------------------------------------------------------------------------

double TopRow(double height)
{
    return std::max(height - 1.0, 0.0);
}

// The result is cleared before the text is read, so the text must not point into the result's own
// buffer. Null leaves it empty.
void SanitizeUTF8(const char* text, Core::CCharString& result)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    result.Clear();
    if (!text)
        return;
    const char* p = text;
    while (*p)
    {
        uint32_t code = 0;
        // A positive length covers one whole character, whose bytes are copied as they stand.
        // Otherwise a single byte is replaced and decoding starts again at the next one, so a
        // stray byte costs only itself: "a\xFFb" becomes a, U+FFFD, b.
        const int length = ::Platform::System::DecodeUtf8Character(p, code);
        if (length > 0)
        {
            result.AppendChars(p, length);
            p += length;
        }
        else
        {
            result.Append(kReplacement);
            ++p;
        }
    }
}

Core::CCharString WellFormedUTF8(const char* text)
{
    Core::CCharString wellFormed;
    SanitizeUTF8(text != nullptr ? text : "", wellFormed);
    return wellFormed;
}

Kit::CNSString* NewNSString(const char* text)
{
    COSXAutoreleasePool pool;
    // The cleaned copy is a temporary that lives until the end of this statement, so its buffer
    // stays valid during the call. The new string belongs to the caller and outlives the pool.
    return Kit::CNSString::NewWithUTF8String(WellFormedUTF8(text).GetString());
}

// --- Colours -------------------------------------------------------------------------------

Kit::CNSColor* NewNSColor(const Graphics::CColor& color)
{
    COSXAutoreleasePool pool;
    const double scale = 1.0 / 255.0;
    Kit::CNSColor* made = Kit::CNSColor::ColorWithCalibratedRed(color.R * scale, color.G * scale,
                                                                color.B * scale, 1.0);
    // The colour arrives autoreleased, so it must be retained before the pool is released on
    // return; otherwise the caller could get a dead object.
    Kit::Retain(made);
    return made;
}

Graphics::CColor ToColor(id color)
{
    COSXAutoreleasePool pool;
    Kit::CNSColor* nsColor = AsKitClass<Kit::CNSColor>(color, Kit::CNSColor::GetNSColorClass());
    if (!nsColor)
        return Graphics::CColor();
    Kit::CNSColor* rgb = nsColor->ColorUsingColorSpaceName(Kit::NSCalibratedRGBColorSpace);
    // Some colours have no calibrated RGB form, so the device space is tried before falling back
    // to black.
    if (!rgb)
        rgb = nsColor->ColorUsingColorSpaceName(Kit::NSDeviceRGBColorSpace);
    if (!rgb)
        return Graphics::CColor();
    auto component = [](double value)
    {
        // The clamp handles components outside 0 to 1: 0.5 gives 127, 1.5 gives 382 and is cut to
        // 255, and -0.5 gives -127 and is raised to 0.
        const int byte = TruncateToInt(value * 255.0);
        return static_cast<unsigned char>(std::min(std::max(byte, 0), 255));
    };
    return Graphics::CColor(component(rgb->RedComponent()), component(rgb->GreenComponent()),
                            component(rgb->BlueComponent()));
}

// --- Alert ---------------------------------------------------------------------------------

void ShowAlert(id /*owner*/, const char* informativeText, const char* messageText, int style)
{
    COSXAutoreleasePool pool;
    Kit::CNSAlert* alert = Kit::CNSAlert::New();
    if (!alert)
        return;
    Kit::CNSString* informative = NewNSString(informativeText);
    Kit::CNSString* message = NewNSString(messageText);
    alert->SetInformativeText(informative);
    alert->SetMessageText(message);
    alert->SetAlertStyle(style);
    // Blocks until the alert is dismissed. The strings and the alert are owned here, so they are
    // released only afterwards.
    alert->RunModal();
    Kit::Release(message);
    Kit::Release(informative);
    Kit::Release(alert);
}

// --- Flipped classes -------------------------------------------------------------------------

namespace
{
Kit::BOOL FlippedIsFlipped(id, Kit::SEL)
{
    return Kit::YES;
}

void BuildFlippedClass(Class cls)
{
    // The method has the selector of NSView's own isFlipped and so overrides it in the subclass.
    // IsFlippedView then answers true for its instances, and the InView conversions stop flipping
    // their coordinates.
    Private::AddBOOLMethod(cls, Kit::RegisterSelector("isFlipped"), &FlippedIsFlipped);
}
} // namespace

Class GetFlippedClass(Class cls)
{
    return Private::GetOrCreateSubclass("OSXGUIUtils_Flipped", cls, &BuildFlippedClass);
}

} // namespace OSXGUIUtils
} // namespace GUI
} // namespace Zephal
