#pragma once
// CWindowRoot: the portable half of a native window. It holds the native window handle, the
// cached state (position, size, shown, enabled, opacity, title), the content widget, the
// default-button manager and the Escape flag; each operation answers from that state or calls
// one native window operation. The native layer derives its window classes from it, creates
// and closes the window, sets and clears the handle and supplies the operations left pure.
//
// Contract, where it is easy to get wrong:
// - Enable and Show: an unchanged value does nothing; a new one is stored, handed on and
//   notified once, also without a window. Windows themselves are never disabled natively.
// - SetOpacity clamps as CWidgetRoot::ClampOpacity; a changed value sets the window's alpha
//   and notifies; nothing is invalidated.
// - Without a window GetSize, GetClientSize are (0, 0) and GetClientRect empty, even after
//   SetSize (the size is kept for creation). GetTitle answers the last title set, or the
//   native title once a window exists.
// - SetPosition and SetSize move or resize the window only when its current value differs.
// - The content widget (HoldContent, called by the native layer's SetContent): the window
//   follows its size. When it grows by (dx, dy) the window's SetSize gets its own size plus
//   (dx, dy) relative to its client area: w + c - r for each dimension (w window size,
//   c content size, r client rectangle size).
// - A content widget that is a CWidgetRoot may be destroyed before the window: the window then
//   stops listening to it and holds no content any more.
// - EnableDefaultButton(true): the native window closes itself on a key-down of Escape.
//
// Lifetime: destruction notifies GetDestroyEvents first (derived classes are already gone:
// listeners use only what the root itself implements), forgets the handle, stops listening to
// the content widget, destroys the default-button manager (unsubscribing from its buttons),
// then deletes the content widget when it is held with flag 1.
//
// Threads: the UI thread of the window; nothing is locked.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/GUI/DefaultButtonManager.h"
#include "Zephal/GUI/Event.h"
#include "Zephal/GUI/Widget.h"
#include "Zephal/GUI/Window.h"
#include "Zephal/GUI/WindowProc.h"

namespace Zephal
{
namespace GUI
{

class CWidgetRoot;

class CWindowRoot : public virtual IWindow, public virtual IWindowProc
{
public:
    CWindowRoot();
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;
    ~CWindowRoot() override;

    // IEnable
    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableEvents; }
    void Enable(bool enable) override;

    // I2DSize
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeEvents() override { return m_SizeEvents; }
    void SetSize(const Core::C2DSize& size) override;

    // IObject
    NativeWindowHandle GetParentSystemWindow() const override;
    void Show(bool show) override;
    bool IsShown() const override { return m_Shown; }
    bool IsVisible() const override;
    Core::IEventProvider& GetShowEvents() override { return m_ShowEvents; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DPoint& offset) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusEvents() override { return m_FocusEvents; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_Opacity; }
    Core::IEventProvider& GetOpacityEvents() override { return m_OpacityEvents; }
    Core::TIArgEventProvider<const IEvent&>& GetEvents() override { return m_Events; }

    // ISystemObject
    void DestroySystemObject() override;
    Core::IEventProvider& GetSystemEvents() override { return m_SystemEvents; }
    bool IsCreated() const override { return m_Window != nullptr; }
    Core::C2DSize GetClientSize() const override;
    Core::C2DRectangle GetClientRect() const override;

    // IWindow
    NativeWindowHandle GetSystemHandle() const override { return m_Window; }
    void ShowTopMost() override;
    void SetTitle(const char* title) override;
    const char* GetTitle() const override;
    CDefaultButtonManager& GetDefaultButtonManager() override { return m_DefaultButtons; }
    void EnableDefaultButton(bool enable) override { m_EscapeCloses = enable; }
    bool IsEscapeClosing() const { return m_EscapeCloses; }

    virtual Core::IEventProvider& GetDestroyEvents() { return m_DestroyEvents; }

    // The framework window bound to a native window, null when none (defined by the native
    // layer).
    static IWindow* FromSystemWindow(NativeWindowHandle window);

protected:
    // Holds the content widget for the native layer's SetContent: stops listening to the old
    // content (deleting it when it was held with flag 1 and is not the new one), then holds
    // the new one and follows its size and its destruction. The same widget again only takes
    // the new flag. Null holds nothing.
    void HoldContent(IWidget* content, int ownership);
    IWidget* GetHeldContent() { return m_Content.Get(); }

    NativeWindowHandle m_Window; // set and cleared by the native layer
    Core::CEventProvider m_DestroyEvents;
    Core::CEventProvider m_SystemEvents; // the native window is destroyed
    Core::CEventProvider m_SizeEvents;
    Core::CEventProvider m_FocusEvents; // the window became or stopped being key
    Core::CEventProvider m_OpacityEvents;
    Core::CEventProvider m_EnableEvents;
    Core::CEventProvider m_ShowEvents;
    Core::TArgEventProvider<const IEvent&> m_Events;
    mutable Core::CCharString m_Title; // cache, refreshed from the window
    bool m_Enabled;
    mutable Core::C2DSize m_Size; // cache, refreshed from the window
    bool m_Shown;
    mutable Core::C2DPoint m_Position; // cache, refreshed from the window
    float m_Opacity;                   // within 0 to 1
    Core::TOwnership<IWidget> m_Content;
    Core::TCommand<CWindowRoot> m_ContentSizeListener;
    Core::TCommand<CWindowRoot> m_ContentDestroyListener;
    CDefaultButtonManager m_DefaultButtons;
    bool m_EscapeCloses;

private:
    void OnContentSize();
    void OnContentDestroyed();
    void StopListeningToContent();

    // Held by address, so that letting go of a content widget under destruction calls
    // nothing on it.
    Core::IEventProvider* m_ContentSizeEvents; // null without content
    CWidgetRoot* m_ContentRoot;                // the content as a widget root, or null
};

} // namespace GUI
} // namespace Zephal
