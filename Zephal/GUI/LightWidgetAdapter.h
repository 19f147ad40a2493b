#pragma once
// CLightWidgetAdapter: the native widget that hosts a tree of light widgets. Its paint draws the
// top light widget's recursive graphics (through the native widget's kept off-screen bitmap,
// drawing mode 2), the tree's invalidations end in its native invalidation, and the mouse and
// keyboard events of its view are routed to the light widgets: it keeps the tree's focus and
// capture (CInputManager), decides which light widget lies under the mouse, makes enter and
// leave for light widgets and synthesizes clicks (CMouseTarget), and hands keys to the focused
// widget (CKeyboardTarget).
//
// Mirrors: the root graphics' size and the root's enabled state are given to the native widget,
// and the native widget's size and enable notifications to the root; the setters on both sides
// do nothing for an unchanged value, which ends each exchange.
//
// Hit search (FindWidgetAt, a point in view coordinates): topmost visible child first; a child
// covers the points from its position up to, not including, its position plus its size (its
// left column and top row are its own); a widget answers for itself only when enabled,
// mouse-sensitive and its HitTest is true. The root's own
// position is not applied.
//
// Mouse routing: the target of a button is the captured widget, else the one under the mouse.
// A button down captures its target (null too); a button up reaches its target, plus the click
// when that is the captured widget, and releases the capture once no button is down. Native
// clicks are ignored. A right press whose target does not use the right button
// (ILightWidget::UsesRightButton) reaches no light widget and captures nothing: it goes to the
// view's native default, which hands it to the view beneath (the skin window, whose right click
// opens the editor's menu), and so does its release. Enter, move, leave and drag keep the hovered
// widget (the one that last got mouse enter): a move onto another widget gives the old one mouse
// leave with a plain event and the new one mouse enter; a captured widget gets moves and drags also
// outside itself, with mouse leave once when the mouse goes out and mouse enter when it comes back.
// The wheel goes to the focused widget. Widgets see positions in their own coordinates (translated
// events).
//
// Focus (CInputManager::SetFocus): the old focus gets focus lost; when the view's native focus
// differs from "a widget is focused" the view takes or gives up the native focus, and the widget
// hears of it through the native notification; when the view has the focus already the widget
// gets focus gained at once. Native focus lost clears the focus.
//
// Nothing dangles: Forget (the light widgets call it when a widget leaves the tree or dies)
// clears focus, capture, the hovered widget and the widget being routed to when they lie in the
// widget's subtree; a live widget first gets focus lost and mouse leave. Routing re-reads its
// state after every call into a widget, since a handler may delete it. The adapter dying first
// leaves an unowned root without host or input manager.
//
// Ownership: the root is held with a flag (1: the adapter deletes it). Cursors: SetCursor sets
// the root's cursor; GetCursor answers the hovered widget's, null when none.
//
// Threads: the UI thread.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/GUI/InputManager.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/OSX/OSXWidget.h"
#include "Zephal/GUI/WidgetEventsTarget.h"

namespace Zephal
{
namespace GUI
{

class CLightWidgetAdapter : public CWidget, private CWidgetEventsTarget
{
public:
    class CInputManager : public virtual IInputManager
    {
    public:
        explicit CInputManager(CLightWidgetAdapter& adapter);

        ILightWidget* SetFocus(ILightWidget* widget) override;
        ILightWidget* GetFocus() const override { return m_Focus; }
        ILightWidget* SetCapture(ILightWidget* widget) override;
        ILightWidget* GetCapture() const override { return m_Capture; }
        bool IsCapture(const ILightWidget* widget) const override { return m_Capture == widget; }
        void Forget(ILightWidget* widget, bool dying) override;

    private:
        ILightWidget* m_Focus;   // not owned
        ILightWidget* m_Capture; // not owned
        CLightWidgetAdapter& m_Adapter;
    };

    // An event goes to the captured widget, else to the one under the mouse (Route: the
    // double clicks); buttons, clicks, enter, move, hover and drag are routed each its own way.
    class CMouseTarget : public CRoutingMouseTarget
    {
    public:
        CMouseTarget(CLightWidgetAdapter& adapter, CInputManager& inputManager);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;
        void OnMouseDrag(const IMouseEvent& event) override;

        ILightWidget* GetHovered() const { return m_Hovered; }

    protected:
        void Route(MouseCall call, const IMouseEvent& event) override;
        void RouteLeave(const IEvent& event) override;
        void RouteWheel(const IMouseWheelEvent& event) override;

    private:
        friend class CInputManager;

        ILightWidget* TargetAt(const IMouseEvent& event) const;
        // Calls the operation of the widget's light target with the event translated into the
        // widget's coordinates; answers whether the widget is still in the tree afterwards.
        bool Pass(ILightWidget* widget, MouseCall call, const IMouseEvent& event);
        bool PassLeave(ILightWidget* widget, const IEvent& event);
        void ButtonDown(MouseCall call, const IMouseEvent& event);
        void ButtonUp(MouseCall call, MouseCall click, const IMouseEvent& event);
        static Core::C2DPoint PositionIn(const ILightWidget& widget, const IMouseEvent& event);

        CLightWidgetAdapter& m_Adapter;
        CInputManager& m_InputManager;
        ILightWidget* m_Hovered; // not owned
        ILightWidget* m_Routed;  // the widget being called; cleared when it leaves the tree
        // The right press went on past the light widgets: so does its release.
        bool m_RightPassedOn;
    };

    // Key and focus events go to the focused widget; losing the focus clears it.
    class CKeyboardTarget : public CRoutingKeyboardTarget
    {
    public:
        explicit CKeyboardTarget(CInputManager& inputManager) : m_InputManager(inputManager) {}

        bool WantsKey(const IKeyEvent& event) override;
        void OnFocusLost(const IEvent& event) override;

    protected:
        void RouteKey(KeyCall call, const IKeyEvent& event) override;
        void RouteFocus(FocusCall call, const IEvent& event) override;

    private:
        CInputManager& m_InputManager;
    };

    // Hosts the root from now on; ownership 1: the adapter deletes it.
    CLightWidgetAdapter(ILightWidget* root, int ownership);
    CLightWidgetAdapter(const CLightWidgetAdapter&) = delete;
    CLightWidgetAdapter& operator=(const CLightWidgetAdapter&) = delete;
    ~CLightWidgetAdapter() override;

    void SetMouseSensitive(bool sensitive) override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() const override;
    bool CreateSystemObject(IWidget& parent) override;
    bool HitTestPoint(const Core::C2DPoint& point) const override;
    Graphics::I2DGraphics* GetDrawer() const override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    IMouseTarget& GetMouseTarget() override { return m_MouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_KeyboardTarget; }

    virtual ILightWidget* GetLightWidget() const { return m_RootWidget; }

    IInputManager& GetInputManager() { return m_InputManager; }
    ILightWidget* GetHovered() const { return m_MouseTarget.GetHovered(); }

    // The light widget at a point of the view (see above); null when none.
    ILightWidget* FindWidgetAt(const Core::C2DPoint& point) const;

private:
    // Events-target notifications, seen before they are passed on.
    void OnSize(const ISizeEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;

    void OnRootSize();
    void OnRootEnable();
    static ILightWidget* Search(ILightWidget& widget, const Core::C2DPoint& point);

    Core::TOwnership<ILightWidget> m_Root;
    ILightWidget* m_RootWidget; // the held root, never null
    CInputManager m_InputManager;
    CMouseTarget m_MouseTarget;
    CKeyboardTarget m_KeyboardTarget;
    Core::TCommand<CLightWidgetAdapter> m_RootSizeListener;
    Core::TCommand<CLightWidgetAdapter> m_RootEnableListener;
};

} // namespace GUI
} // namespace Zephal
