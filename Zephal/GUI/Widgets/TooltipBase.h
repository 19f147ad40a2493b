#pragma once
// CTooltipBase: shows a text as the system tooltip over a native widget, over a window's
// content widget or over a window-less light widget. It is no widget: the creation calls of
// IChildCreate attach it to a parent. The text is read from the text source each time the
// system is about to show the tooltip; the system draws it, so the font is only kept and the
// colour, delay, show-time and show-on-click settings are accepted and not applied.
//
// - Create(widget): detaches, then registers a tooltip rectangle of the widget's whole size on
//   its view; always true. Create(light widget): detaches, then registers the light widget's
//   visible rectangle in its host (clipped by every ancestor) on the host's view; false (and
//   nothing registered) without a host. Create(window): the same on the window's content
//   widget; false without one.
// - A size change of the widget or light widget replaces the rectangle; a move alone does not.
// - A text request answers the source's text (null as "") when the point hits the widget (or
//   lies in the light widget and hits it); nil otherwise, and nil for a request that reaches
//   an owner whose tooltip is gone.
// - The rectangle is removed from the very view it was registered on (kept retained), and the
//   tooltip detaches itself when the widget (or the light widget's host) is destroyed or lets
//   go of its view, so neither a deleted widget nor a deleted tooltip is ever reached.
//
// Ownership: the text source is not owned and must outlive the tooltip; the tooltip owns its
// font clone and its owner object (one reference).
//
// Threads: the UI thread only.
#include "Platform/Kit/Runtime.h"
#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Value.h"
#include "Zephal/GUI/ChildCreate.h"
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/Font.h"

namespace Zephal
{
namespace GUI
{

class CLightWidget;

namespace Widgets
{

class CTooltipBase : public IChildCreate
{
public:
    explicit CTooltipBase(const Core::TIConstValue<const char*>* text);
    CTooltipBase(const CTooltipBase&) = delete;
    CTooltipBase& operator=(const CTooltipBase&) = delete;
    ~CTooltipBase() override;

    bool Create(ILightWidget& parent) override;
    bool Create(IWidget& parent) override;
    bool Create(IWindow& parent) override;

    void SetFont(const Graphics::IFont& font);
    const Graphics::IFont* GetFont() const { return m_Font; }
    void SetBackgroundColor(const Graphics::CColor&) {}
    void SetTextColor(const Graphics::CColor&) {}
    void SetDelay(int) {}
    void SetShowTime(int) {}
    void SetShowOnClick(bool) {}

    // The registered tag (-1 when none) and the view it is registered on.
    int GetTag() const { return m_Tag; }
    ::Platform::Kit::id GetRegisteredView() const { return m_RegisteredView; }
    ::Platform::Kit::id GetOwnerObject() const { return m_Owner; }

    // The text the system would show at a point of the registered view (framework
    // coordinates); null when none. The owner object's method answers this as a string.
    bool GetTextAt(const Core::C2DPoint& viewPoint, Core::CCharString& text) const;

private:
    static ::Platform::Kit::id StringForToolTip(::Platform::Kit::id self, ::Platform::Kit::SEL,
                                                ::Platform::Kit::id view, int tag,
                                                ::Platform::Kit::NSPoint point, void* userData);
    static void Build(::Platform::Kit::Class cls);
    void Detach();
    void Register();
    void RemoveRegistration();
    void OnSizeChanged();
    void OnTargetGone();
    void Subscribe();
    void Unsubscribe();

    const Core::TIConstValue<const char*>* m_Text;
    Graphics::IFont* m_Font;
    IWidget* m_Widget;
    ILightWidget* m_LightWidget;
    Core::TCommand<CTooltipBase> m_RectangleListener;
    int m_Tag;
    ::Platform::Kit::id m_Owner;
    // The view the rectangle is registered on (retained) and the widget whose destruction
    // detaches the tooltip (the widget, or the light widget's host).
    ::Platform::Kit::id m_RegisteredView;
    IWidget* m_WatchedWidget;
    Core::TCommand<CTooltipBase> m_GoneListener;
};

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
