#pragma once
// CWidget: the native widget that makes its own platform view and paints it. Its view is an
// instance of a run-time subclass of a platform view class (CreateNSView) that carries the
// widget in "m_GUIWidgetBaseMember" and "m_GUIWidgetMember". It paints the view through its
// drawer (GetDrawer), translates platform events into the calls of its mouse target, keyboard
// target and widget-events target, and answers hit tests and first-responder questions from
// those targets and the drawer.
//
// Event translation (OnNativeEvent):
// - A left press with Control is the one-button mouse's right press: from its down to its up it
//   is handled as the right button below (the right flag, the right calls, the right click), so
//   that it goes wherever a right press goes, unless KeepsControlClick (a widget that gives
//   Control a meaning of its own, as the 3D view's pan). The pass-on of such a press to the view
//   beneath is again a left press with Control, taken the same way there. A widget that keeps
//   the press gets it as a left press, and its drags once one goes beyond the click distance
//   (Kit::kClickDistance) of the press; released before any did, it is still the one-button
//   mouse's right click: after the left up (no left click), the right down, right up and right
//   click follow.
// - Left/right down: the button flag set; the button-down call only for a click count below 2.
//   Up: the button-up call; when the press happened in this view, a click for a count below 2
//   and a double click for a count of exactly 2. So a double click gives down, up, click, up,
//   double click; a triple click one down, three ups, one click, one double click; a release
//   whose press happened elsewhere only the up.
// - Drags (left, right, other) → OnMouseDrag; wheel → OnMouseWheel, when the view under the
//   pointer is this view. A wheel passed up from a view inside it (a control under the pointer
//   that does not take the wheel) goes to the platform's default handling instead, on to the
//   enclosing views (a scroll view scrolls): the wheel acts on what is under the pointer, not on
//   what this widget's target has in focus.
// - Key down/up → OnKeyDown/OnKeyUp when the keyboard target wants the key, else the platform's
//   default handling.
// - Flags changed: Alt (0x80000) then Shift (0x20000), each only when its bit changed and the
//   keyboard target wants the modifier-key record (key codes 6 and 5); Control and other bits
//   make no key call; then always the platform's default handling.
// - Anything else goes to the platform's default handling while the widget has a view.
// Hover (tracking): a move inside the hit area enters (once) and moves; outside it leaves.
// hitTest: answers nil where HitTestPoint is false, so clicks reach what lies below.
//
// Painting (drawRect:): without drawer the platform class draws. Otherwise the context is
// flipped for an unflipped view (y down, text matrix flipped), a surface is made over it, the
// dirty region is the union of the rectangles being drawn (framework coordinates), and the
// drawer draws. Drawing mode 2 draws into a kept 24-bit bitmap of the part of the widget that
// its window shows (cleared first when the widget is transparent; made again when that part
// moves or changes size) and copies each dirty rectangle to the view; leaving
// mode 2 frees the bitmap at once. The surfaces (re-targeted at each paint's context and given
// it back at the end), the region and the list of dirty rectangles are kept from one paint to
// the next, so a steady paint allocates nothing; a paint of the widget nested in its own paint
// works with objects of its own.
//
// Creation (CreateNSView): the view is made at the cached frame, hidden and enabled as cached,
// added to the parent view, given the opacity; OnCreate may refuse it (the view is destroyed
// again). A parent that is not a view makes no view and never reaches OnCreate. Any of these
// steps may reach a target or listener that deletes the widget (the enable hook, the move into
// the window, OnCreate, the destroy of a refused view, the first frame handling, the size
// listeners): creation then answers false, lets go of the view and touches nothing of the
// widget again.
//
// Ownership: the view belongs to its superview (the widget gives up its creation reference);
// the widget owns its default targets and the off-screen bitmap.
//
// Threads: the UI thread.

#include "Zephal/GUI/ChildCreate.h"
#include "Zephal/GUI/NativeKeyboardTarget.h"
#include "Zephal/GUI/NativeMouseTarget.h"
#include "Zephal/GUI/NativeWidgetEventsHandler.h"
#include "Zephal/GUI/OSX/OSXWidgetBase.h"
#include "Zephal/Graphics/2DGraphicsBase.h"

#include <cstdint>
#include <memory>

namespace Platform
{
namespace Kit
{
class CNSView;
}
namespace Quartz
{
class CQuartzContext;
}
} // namespace Platform

namespace Zephal
{
namespace Graphics
{
class CDIBBitmap;
}
namespace GUI
{

class CWidget : public CWidgetBase, public virtual ICreatableWidget
{
public:
    CWidget();
    ~CWidget() override;

    // IChildCreate
    bool Create(ILightWidget& parent) override { return CreateInLightWidget(parent); }
    bool Create(IWidget& parent) override { return CreateSystemObject(parent); }
    bool Create(IWindow& parent) override { return CreateInWindow(parent); }

    virtual bool CreateInLightWidget(ILightWidget& parent);
    virtual bool CreateInWindow(IWindow& window);
    virtual bool CreateSystemObjectInLightWidget(ILightWidget& parent);
    virtual bool CreateSystemObjectInWindow(IWindow& window);
    virtual bool CreateSystemObject(IWidget& parent) = 0;
    virtual bool HitTestPoint(const Core::C2DPoint& point) const;
    virtual bool OnCreate(const IWindowCreateEvent& event);
    virtual void Paint(Private::COSXNativeDrawEvent& event);
    virtual void OnMovedToWindow(Private::COSXNativeEvent& event);
    virtual Graphics::I2DGraphics* GetDrawer() const { return nullptr; }
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_EventsTarget; }
    virtual IMouseTarget& GetMouseTarget() { return m_MouseTarget; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_KeyboardTarget; }
    // True: a left press with Control stays a left press for this widget's targets, so that
    // its drags are the widget's own; one that does not move is still a right click.
    virtual bool KeepsControlClick() const { return false; }

    bool IsTransparent() const override;
    void SetDrawingMode(int mode) override;
    int GetDrawingMode() const { return m_DrawingMode; }
    bool HasOffscreenBitmap() const { return m_Bitmap != nullptr; }
    // The off-screen bitmap's size ((0, 0) without one).
    Core::C2DSize GetOffscreenBitmapSize() const;
    void SetSize(const Core::C2DSize& size) override;
    void CreateClass(::Platform::Kit::Class cls) override;

    void OnNativeEvent(Private::COSXNativeNSEvent& event) override;
    void OnTrackingEvent(Private::COSXNativeNSEvent& event) override;
    void OnNativeDestroy(Private::COSXNativeEvent& event) override;
    void OnFrameChanged() override;
    void OnHitTest(Private::COSXNativeHitTestEvent& event) override;
    void OnAcceptsFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnBecomeFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnResignFirstResponder(Private::COSXNativeBoolReturnEvent& event) override;
    void OnEnableChanged(Private::COSXNativeBoolEvent& event) override;

    // Makes the view (see above); true when the widget has a view afterwards.
    bool CreateNSView(NativeViewHandle parentView, ::Platform::Kit::Class superclass,
                      const char* baseName);
    bool CreateNSViewInSystemParent(NativeViewHandle parentView);
    bool CreateNSViewInParent(IWidget& parent);

    // The widget bound to a view by "m_GUIWidgetMember" (null when none).
    static CWidget* FromView(::Platform::Kit::id view);

protected:
    bool HasOwnTargets();

    CNativeWidgetEventsHandler m_EventsTarget;
    CNativeMouseTarget m_MouseTarget;
    CNativeKeyboardTarget m_KeyboardTarget;
    bool m_RightButtonDown;
    bool m_LeftButtonDown;
    bool m_OtherButtonDown;
    bool m_LeftPressIsRight; // the left button is down with Control, taken as the right
    // The left button is down with Control on a widget that keeps it (KeepsControlClick), and
    // whether a drag has taken it beyond the click distance (Kit::kClickDistance) of where it
    // was pressed: until then its drags reach no target.
    bool m_ControlPressKept;
    bool m_ControlPressMoved;
    Core::C2DPoint m_ControlPressPoint;
    uint32_t m_ModifierFlags;
    std::unique_ptr<Graphics::CDIBBitmap> m_Bitmap;
    Core::C2DPoint m_BitmapOrigin; // where the bitmap lies in the widget
    int m_DrawingMode;

private:
    friend struct SWidgetMethods;
    // What a paint works with (OSXWidget.cpp), kept from one paint to the next.
    struct CPaintObjects;

    // The right down, right up and right click that a Control press kept by the widget and
    // released without moving stands for.
    void RightClickOfControlPress(Private::COSXNativeNSEvent& event);
    void TranslateFlags(Private::COSXNativeNSEvent& event, uint32_t flags);
    // CreateNSView's steps after the view is bound; false when the view was refused or the
    // widget deleted on the way.
    bool SetUpNSView(::Platform::Kit::CNSView& parent, ::Platform::Kit::CNSView& view,
                     const Core::C2DRectangle& rect);
    void PaintWith(CPaintObjects& objects, Graphics::I2DGraphics& drawer,
                   ::Platform::Kit::CNSView& view, ::Platform::Quartz::CQuartzContext* port);

    std::unique_ptr<CPaintObjects> m_PaintObjects;
    bool m_Painting = false;
};

} // namespace GUI
} // namespace Zephal
