#pragma once
// IObject: what every object on screen offers, native or not (widgets, light widgets and
// top-level windows): enabled and shown state, position, z-order, keyboard focus, opacity,
// size (through I2DSize) and its input events.
//
// Contract:
// - Positions are in the parent's coordinates (screen coordinates for a window), top-left
//   corner, y growing downwards.
// - IsShown is the object's own flag; IsVisible also asks every ancestor on screen.
// - Setters that change nothing notify nothing. Opacity stays within 0 to 1.
// - GetEvents carries input as IEvent records: a light widget reports all its mouse and
//   keyboard input, a native widget the tracked mouse moves, enters and exits.
//
// Native handles (views, windows, cursors) are opaque pointers that belong to the native layer;
// portable code only stores them and hands them back to the native operations.
//
// Threads: the UI thread of the object only.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Graphics/2DGraphicsBase.h"

namespace Zephal
{
namespace GUI
{

typedef void* NativeViewHandle;
typedef void* NativeWindowHandle;
typedef void* NativeCursorHandle;

// The enabled state of widgets and windows is the framework's own.
typedef Core::IEnable IEnable;

class IEvent;

class IObject : public virtual IEnable, public virtual Graphics::I2DSize
{
public:
    // The native window that contains the object (null when none).
    virtual NativeWindowHandle GetParentSystemWindow() const = 0;
    virtual void Show(bool show) = 0;
    virtual bool IsShown() const = 0;
    virtual bool IsVisible() const = 0;
    virtual Core::IEventProvider& GetShowEvents() = 0;
    virtual void SetPosition(const Core::C2DPoint& position) = 0;
    virtual void MoveBy(const Core::C2DPoint& offset) = 0;
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual void BringToFront() = 0;
    // The object does not paint all of its rectangle opaquely.
    virtual bool IsTransparent() const = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() const = 0;
    virtual Core::IEventProvider& GetFocusEvents() = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual Core::IEventProvider& GetOpacityEvents() = 0;
    virtual Core::TIArgEventProvider<const IEvent&>& GetEvents() = 0;
};

} // namespace GUI
} // namespace Zephal
