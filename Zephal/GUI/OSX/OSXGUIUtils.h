#pragma once
// OSXGUIUtils: the small shared helpers of the native layer.
//
// Coordinates. The framework counts whole pixels from the top-left corner, y downwards; the
// platform counts in floating point from the bottom-left corner of a container (a view unless
// it is flipped, a window, a screen), y upwards. With H the height of the container's frame:
// - PointToNative (x, y) -> (x, (int)(max(H - 1, 0) - y)); PointFromNative the inverse, both
//   truncated toward zero. So the framework's y = 0 is the platform's H - 1 (and 0 for H of 0
//   or 1).
// - RectToNative (x, y, w, h) -> (x, (int)(max(H - 1, 0) - y) - max(h - 1, 0), w, h);
//   RectFromNative (H, r) -> ((int)x, (int)(max(H - 1, 0) - y - max(h - 1, 0)), sizes rounded
//   (+ 0.5, truncated)). A rectangle at y = 0 of height h lies at H - h.
// - The ...InView forms use the view's frame height, except for a flipped view, whose values
//   pass unchanged (truncated, sizes rounded, on the way in).
// - A null container or view leaves the values unchanged (truncated on the way in). Values
//   beyond the int range are clamped; NaN reads 0.
//
// Casts: AsNSView, AsNSWindow, AsNSEvent, AsNSCursor answer the object as that class when it is
// one (isKindOfClass:), else null; AsNSFont answers the Quartz font behind an object (a Quartz
// font is an NSFont).
//
// Strings and colours:
// - NewNSString: a new string (retained once; the caller releases it) of UTF-8 text; null is
//   the empty string. Bytes that are not well-formed UTF-8 become U+FFFD each, so every text
//   gives a string (the platform answers nil for such text, and a nil title or string value is
//   a fault further on).
// - NewNSColor: a calibrated colour of the bytes / 255, alpha 1, retained for the caller.
// - ToColor: the colour in the calibrated, else the device RGB space, components x 255
//   truncated; a colour in neither (a pattern) and nil give black.
//
// ShowAlert(owner, informative text, message text, style): a modal alert (style 0 warning, 1
// informational, 2 critical; null texts are empty), run and released. The owner is not used.
// The alert class is found by name; without one, nothing is shown.
//
// GetFlippedClass(cls): the run-time class prefix + "OSXGUIUtils_Flipped_" + class name, a
// subclass of cls whose isFlipped answers YES, made on first request; null for null.
//
// ShowAlert, NewNSString, NewNSColor and ToColor run inside an autorelease pool of their own.
//
// Threads: the UI thread.

#include "Platform/Kit/Geometry.h"
#include "Platform/Kit/Runtime.h"
#include "Platform/Quartz/QuartzFont.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Graphics/Color.h"

namespace Platform
{
namespace Kit
{
class CNSColor;
class CNSCursor;
class CNSEvent;
class CNSScreen;
class CNSString;
class CNSView;
class CNSWindow;
} // namespace Kit
} // namespace Platform

namespace Zephal
{
namespace GUI
{
namespace OSXGUIUtils
{

using ::Platform::Kit::Class;
using ::Platform::Kit::id;
using ::Platform::Kit::NSPoint;
using ::Platform::Kit::NSRect;

namespace AlertStyle
{
constexpr int kWarning = 0;
constexpr int kInformational = 1;
constexpr int kCritical = 2;
} // namespace AlertStyle

NSPoint PointToNative(id container, const Core::C2DPoint& point);
NSPoint PointToNativeInView(id view, const Core::C2DPoint& point);
Core::C2DPoint PointFromNative(id container, const NSPoint& point);
Core::C2DPoint PointFromNativeInView(id view, const NSPoint& point);
NSRect RectToNative(id container, const Core::C2DRectangle& rect);
NSRect RectToNativeInView(id view, const Core::C2DRectangle& rect);
Core::C2DRectangle RectFromNative(double height, const NSRect& rect);
Core::C2DRectangle RectFromNativeInView(id view, const NSRect& rect);

::Platform::Kit::CNSView* AsNSView(id object);
::Platform::Kit::CNSWindow* AsNSWindow(id object);
::Platform::Kit::CNSEvent* AsNSEvent(id object);
::Platform::Kit::CNSCursor* AsNSCursor(id object);
::Platform::Quartz::FontRef AsNSFont(id object);

::Platform::Kit::CNSScreen* GetMainScreen();
NSRect GetMainScreenFrame();

::Platform::Kit::CNSString* NewNSString(const char* text);
::Platform::Kit::CNSColor* NewNSColor(const Graphics::CColor& color);
Graphics::CColor ToColor(id color);

void ShowAlert(id owner, const char* informativeText, const char* messageText, int style);

Class GetFlippedClass(Class cls);

// max(H - 1, 0) of a frame height: the index of a frame's top row, as the flips between the
// platform's bottom-up and our top-down coordinates count it.
double TopRow(double height);

// Text made well-formed UTF-8: each byte of a malformed sequence becomes U+FFFD.
void SanitizeUTF8(const char* text, Core::CCharString& result);
// The same as a value (null reads as ""): every text that reaches a native title, item or
// field goes through it, so malformed bytes are never shown raw nor written back into values.
Core::CCharString WellFormedUTF8(const char* text);

} // namespace OSXGUIUtils
} // namespace GUI
} // namespace Zephal
