#pragma once
// ILightWidget, CLightWidget: window-less widgets. A light widget has a position inside its
// parent light widget, a look given by its graphics (which also gives its size and answers hit
// tests), an ordered list of children (first drawn first, i.e. lowest), enabled and shown flags,
// an opacity, a cursor and a widget state (disabled, normal, focused, mouse over). A tree of
// light widgets lives inside one native host widget, which paints it through the top widget's
// recursive graphics and routes input to the widgets' light targets.
//
// Contract:
// - A widget is either a child (parent set) or a top-level widget (host and input manager
//   set); children reach host and input manager through their parent. Setting a parent clears
//   the own host fields; setting a host detaches the widget from its parent.
// - The position of a top-level widget counts only in GetPositionInSystemParent: painting,
//   invalidation, the host's hit search and GetVisibleRectInHost place it at (0, 0).
// - Setters compare first: an unchanged value changes and notifies nothing (a NaN opacity
//   always counts as a change). Enable updates the state and redraws nothing.
// - InvalidateRect: dropped when empty or when the widget is not visible; otherwise clipped to
//   the parent, reduced by the shown, opaque later siblings that cover it, and passed up; a
//   top-level widget hands it to its host. Only the kOcclusionWalk siblings listed next after
//   the widget are looked at, so that placing n widgets costs O(n) however many share a parent
//   (the rectangle is at worst larger than needed: what is drawn stays the same). The widget's own
//   redraw events then hear of the rectangle it was given (also when nothing reached the host).
// - InsertChild of null, of the widget itself or of one of its ancestors is refused (it would
//   make a cycle). Inserting a present child changes only its ownership flag. RemoveChild
//   answers the flag the child had (0 when it was no child) and never deletes it. A child is
//   found in its parent's list through an index: inserting, removing and raising cost O(1).
// - Focus, capture and the host's record of the widget under the mouse never dangle: when a
//   widget really leaves its tree (RemoveChild, SetParent elsewhere or to none, SetHost of a
//   child, RemoveAllChildren, destruction) the input manager's Forget is called while it is
//   still linked. BringToFront and re-inserting a present child keep them.
// - Ownership: a child held with flag 1 is deleted by its parent (RemoveAllChildren, parent's
//   destruction), unlinked first. A child destroyed while still listed unlinks itself; a child
//   held with flag 0 that outlives its parent's RemoveAllChildren or destruction is left
//   without parent. The cursor is owned (a clone of what SetCursor gets).
// - Opacity is stored as given; drawing takes NaN and values above 1 as opaque (alpha 255) and
//   values below 0 as alpha 0.
// - Dispatch survives its handlers: the light targets hand each event to the widget's
//   controller and then to its input listeners; any of these may delete the widget (a click
//   that reloads the skin). The targets hold the widget's liveness token across every such call
//   and touch neither the widget nor its state once the token is dead. Controllers that do more
//   after calling out can check the same token (GetLiveness).
// - Concrete widgets call ConnectGraphics at the end of their constructor and
//   DisconnectGraphics first in their destructor.
//
// Threads: the UI thread only; nothing is locked.

#include "Zephal/Containers/Iterator.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/Core/Value.h"
#include "Zephal/GUI/InputManager.h"
#include "Zephal/GUI/KeyboardTarget.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/GUI/WidgetBase.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/Simple2DRegion.h"
#include "Zephal/System/ThreadInvoker.h"

#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>

namespace Zephal
{
namespace GUI
{

class IWidget;

class ILightWidget : public virtual IWidgetBase
{
public:
    virtual IWidget* GetHostWidget() const = 0;
    virtual IInputManager* GetInputManager() const = 0;
    virtual void SetHost(IWidget* host, IInputManager* inputManager) = 0;
    virtual ILightWidget* GetParent() const = 0;
    virtual void SetParent(ILightWidget* parent, int ownership) = 0;
    virtual void InsertChild(ILightWidget* child, int ownership) = 0;
    virtual int RemoveChild(ILightWidget* child) = 0;
    virtual void RemoveAllChildren() = 0;
    // Children in list order (bottom to top); the caller deletes the iterator.
    virtual Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() = 0;
    virtual Graphics::I2DGraphics& GetGraphics() = 0;
    virtual const Graphics::I2DGraphics& GetGraphics() const = 0;
    // Draws the widget with its whole subtree.
    virtual Graphics::I2DGraphics& GetRecursiveGraphics() = 0;
    virtual IKeyboardTarget& GetKeyboardTarget() = 0;
    virtual IMouseTarget& GetMouseTarget() = 0;
    virtual Core::TIValue<EWidgetState>& GetStateValue() = 0;
    virtual void SetBuffered(bool buffered) = 0;
    virtual bool IsBuffered() const = 0;
    // Whether the widget does something with the right button. A right press on a widget that
    // does not goes past it to the host's own view and on to what lies under it (the editor's
    // menu), as if the widget were not there.
    virtual bool UsesRightButton() const = 0;
};

class CLightWidget : public virtual ILightWidget
{
public:
    // Every mouse event goes to the controller, then to the input listeners; a button down
    // first marks the mouse over and afterwards takes the focus, enter and hover mark the mouse
    // over too, and leave clears it.
    class CLightMouseTarget : public CRoutingMouseTarget
    {
    public:
        explicit CLightMouseTarget(CLightWidget& widget);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;

        bool m_MouseOver;
        bool m_AutoFocus;

    protected:
        void Route(MouseCall call, const IMouseEvent& event) override;
        void RouteLeave(const IEvent& event) override;
        void RouteWheel(const IMouseWheelEvent& event) override;

    private:
        void ButtonDown(MouseCall call, const IMouseEvent& event);
        // Controller, then input listeners; false when the widget died on the way.
        bool Pass(MouseCall call, const IMouseEvent& event);
        // Marks the mouse over (or not) and updates the state; false when the widget died.
        bool SetMouseOver(bool over);

        CLightWidget& m_Widget;
    };

    // Every key and focus event goes to the controller, then to the input listeners; a focus
    // change first updates the state and then tells the focus listeners too.
    class CLightKeyboardTarget : public CRoutingKeyboardTarget
    {
    public:
        explicit CLightKeyboardTarget(CLightWidget& widget);

        bool WantsKey(const IKeyEvent& event) override;

    protected:
        void RouteKey(KeyCall call, const IKeyEvent& event) override;
        void RouteFocus(FocusCall call, const IEvent& event) override;

    private:
        // Tells the input listeners after a controller call, and the focus listeners when
        // focus is set; called only while the widget lives, stops as soon as it is gone.
        void Notify(const System::LivenessTokenPtr& alive, const IEvent& event, bool focus);

        CLightWidget& m_Widget;
    };

    // Draws the widget's graphics, then its shown children in list order, each clipped to its
    // part of the dirty region; translucent (opacity below 1) and buffered widgets go through an
    // off-screen bitmap of the part of the widget its ancestors do not cut off. A buffered
    // widget redraws its bitmap only after something in its subtree was invalidated or that
    // part changed. The bitmaps are kept from one drawing to the next while all of them
    // together stay within a budget of pixels; beyond it a bitmap lives for its drawing only.
    class CRecursiveGraphics : public virtual Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveGraphics(CLightWidget& widget);
        CRecursiveGraphics(const CRecursiveGraphics&) = delete;
        CRecursiveGraphics& operator=(const CRecursiveGraphics&) = delete;
        ~CRecursiveGraphics() override;

        void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
        bool HitTest(const Core::C2DPoint& point) const override;
        Core::TArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvents() override;
        bool IsTransparent() const override;
        void SetSize(const Core::C2DSize& size) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeEvents() override;

        void SetBuffered(bool buffered);
        bool IsBuffered() const { return m_Buffered; }
        bool IsStale() const { return m_Stale; }
        // The opacity as the alpha the off-screen copy uses (0..255, whatever the opacity).
        static unsigned char OpacityToAlpha(float opacity);
        // Pixels of the off-screen copies all widgets hold now.
        static int64_t GetKeptPixels();
        // The size of the off-screen copy held now ((0, 0) for none).
        Core::C2DSize GetOffscreenSize() const
        {
            return m_Bitmap != nullptr ? m_Bitmap->GetSize() : Core::C2DSize(0, 0);
        }

    private:
        void OnRedrawRect(const Core::C2DRectangle& rect);
        void FreeBitmap();
        // The part of the widget (in its own coordinates) not cut off by its ancestors.
        Core::C2DRectangle GetVisibleArea(const Core::C2DSize& size) const;
        void DrawContent(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion& region);

        CLightWidget& m_Widget;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawRectEvents;
        Core::TArgCommand<CRecursiveGraphics, const Core::C2DRectangle&> m_RedrawListener;
        bool m_Buffered;
        Graphics::IBitmap* m_Bitmap;
        // Where the off-screen copy's top-left pixel lies in the widget.
        Core::C2DPoint m_BitmapOrigin;
        bool m_Stale;
        // The region handed to a child while drawing, reused from frame to frame.
        std::unique_ptr<Graphics::CSimple2DRegion> m_ChildRegion;
        // The whole area as a region (no dirty region given, or buffered), and the surface over
        // the off-screen copy, kept from one drawing to the next.
        std::unique_ptr<Graphics::CSimple2DRegion> m_FullRegion;
        Graphics::CKeptDrawSurface m_BitmapSurface;
    };

    // The later siblings an invalidation looks at for opaque ones that hide it.
    static constexpr int kOcclusionWalk = 64;

    CLightWidget();
    CLightWidget(const CLightWidget&) = delete;
    CLightWidget& operator=(const CLightWidget&) = delete;
    ~CLightWidget() override;

    // IEnable
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() override;
    void Enable(bool enable) override;

    // IObject
    NativeWindowHandle GetParentSystemWindow() const override;
    void Show(bool show) override;
    bool IsShown() const override;
    bool IsVisible() const override;
    Core::IEventProvider& GetShowEvents() override;
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusEvents() override;
    void SetOpacity(float opacity) override;
    float GetOpacity() const override;
    Core::IEventProvider& GetOpacityEvents() override;
    Core::TIArgEventProvider<const IEvent&>& GetEvents() override;

    // IWidgetBase
    void SetAutoFocus(bool autoFocus) override;
    bool IsAutoFocus() const override;
    bool IsMouseOver() const override;
    bool HitTest(const Core::C2DPoint& point) const override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMousePositionEvents() override;
    Core::IEventProvider& GetMouseOverEvents() override;
    void SetMouseSensitive(bool sensitive) override;
    bool IsMouseSensitive() const override;
    void InvalidateRect(const Core::C2DRectangle& rectangle) override;
    void Invalidate() override;
    void SetCursor(const ICursor* cursor) override;
    ICursor* GetCursor() const override;
    Core::C2DPoint GetPositionInSystemParent() const override;

    // ILightWidget
    IWidget* GetHostWidget() const override;
    IInputManager* GetInputManager() const override;
    void SetHost(IWidget* host, IInputManager* inputManager) override;
    ILightWidget* GetParent() const override;
    void SetParent(ILightWidget* parent, int ownership) override;
    void InsertChild(ILightWidget* child, int ownership) override;
    int RemoveChild(ILightWidget* child) override;
    void RemoveAllChildren() override;
    Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() override;
    Graphics::I2DGraphics& GetGraphics() override = 0;
    const Graphics::I2DGraphics& GetGraphics() const override;
    Graphics::I2DGraphics& GetRecursiveGraphics() override;
    IKeyboardTarget& GetKeyboardTarget() override;
    IMouseTarget& GetMouseTarget() override;
    Core::TIValue<EWidgetState>& GetStateValue() override;
    void SetBuffered(bool buffered) override;
    bool IsBuffered() const override;
    bool UsesRightButton() const override { return m_UsesRightButton; }

    // Added here
    // Set by the widgets whose controllers take the right button (false at first).
    void SetUsesRightButton(bool uses) { m_UsesRightButton = uses; }
    virtual Core::C2DPoint GetScreenPosition() const;
    virtual Core::IEventProvider& GetRedrawEvents();
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawRectEvents();
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    // Relays the graphics' size event.
    Core::IEventProvider& GetSizeEvents() override;
    virtual IKeyboardTarget& GetKeyboardController();
    virtual IMouseTarget& GetMouseController();

    void ConnectGraphics();
    void DisconnectGraphics();
    // The visible part of the widget in host coordinates: its rectangle clipped by every
    // ancestor's rectangle.
    Core::C2DRectangle GetVisibleRectInHost() const;
    // Widget coordinates to screen coordinates, in place; unchanged without host.
    void ClientToScreen(Core::C2DPoint& point) const;

    // Notified on every position change.
    Core::IEventProvider& GetPositionEvents() { return m_PositionEvents; }

    // Alive until the widget is destroyed (killed as CLightWidget's destructor starts). Copy it
    // before calling out of the widget and check it before touching the widget again.
    const System::LivenessTokenPtr& GetLiveness() const { return m_Liveness; }

    // Siblings looked at by every InvalidateRect so far (a measure of layout cost for tests).
    static uint64_t GetSiblingVisitCount();

protected:
    void UpdateState();

private:
    typedef Core::TOwnership<ILightWidget> CHolder;
    typedef std::list<CHolder*> CChildren;

    std::list<CHolder*>::iterator Find(const ILightWidget* child);
    // Unlinks the holder at it from the list and the index.
    void EraseChild(CChildren::iterator it);
    bool IsSelfOrAncestor(const ILightWidget* widget) const;
    Core::C2DRectangle GetRectInParent(ILightWidget& child) const;
    void OnGraphicsSize();
    void RemoveAllChildren(bool dying);
    void DetachFromParentOnDeath();

    System::LivenessTokenPtr m_Liveness;
    CChildren m_Children;
    // Each listed child's place in m_Children.
    std::unordered_map<const ILightWidget*, CChildren::iterator> m_ChildIndex;
    bool m_Shown;
    bool m_Enabled;
    bool m_MouseSensitive;
    bool m_UsesRightButton;
    Core::C2DPoint m_Position;
    float m_Opacity;
    Core::TValue<EWidgetState> m_State;
    ICursor* m_Cursor;
    ILightWidget* m_Parent;
    IWidget* m_Host;
    IInputManager* m_InputManager;
    Core::CEventProvider m_ShowEvents;
    Core::CEventProvider m_EnableEvents;
    Core::CEventProvider m_PositionEvents;
    Core::CEventProvider m_RedrawEvents;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_RedrawRectEvents;
    Core::CEventProvider m_SizeEvents;
    Core::CEventProvider m_MouseOverEvents;
    Core::CEventProvider m_FocusEvents;
    Core::CEventProvider m_OpacityEvents;
    Core::TArgEventProvider<const Core::C2DPoint&> m_MousePositionEvents;
    Core::TArgEventProvider<const IEvent&> m_InputEvents;
    CKeyboardTarget m_KeyboardController;
    CMouseTarget m_MouseController;
    CLightMouseTarget m_LightMouseTarget;
    CLightKeyboardTarget m_LightKeyboardTarget;
    CRecursiveGraphics m_RecursiveGraphics;
    Core::TArgCommand<IWidgetBase, const Core::C2DRectangle&> m_GraphicsRedrawListener;
    Core::TCommand<CLightWidget> m_GraphicsSizeListener;
};

} // namespace GUI
} // namespace Zephal
