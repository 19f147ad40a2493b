/*
 * Attaches a system tooltip to one target at a time and answers the system's requests for its
 * text. Attaching runs Detach, sets the target pointer, then Register places a rectangle on the
 * native view and Subscribe listens for size changes and for the target's end. A size change runs
 * Register again; the target's end runs Detach. Text requests arrive at a runtime object, the
 * owner, whose bound variable leads back to the tooltip and on to GetTextAt. The tag and the
 * retained view together describe the current registration.
 */
#include "Zephal/GUI/Widgets/TooltipBase.h"

#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"
#include "Zephal/GUI/Widget.h"
#include "Zephal/GUI/WidgetRoot.h"
#include "Zephal/GUI/Window.h"
#include "Zephal/Graphics/FontManager.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

namespace Kit = ::Platform::Kit;

namespace
{
// Build declares the variable under this name and the binding calls look it up by it, so they all
// have to share the one constant.
const char* const kCallbackDataMember = "m_CallbackDataMember";
const Kit::SEL g_StringForToolTip = Kit::RegisterSelector("view:stringForToolTip:point:userData:");

Kit::CNSView* AsView(Kit::id view)
{
    return OSXGUIUtils::AsNSView(view);
}
} // namespace

void CTooltipBase::Build(Kit::Class cls)
{
    Private::AddObjectObjectIntPointPointerMethod(cls, g_StringForToolTip,
                                                  &CTooltipBase::StringForToolTip);
    // The type encoding "^v" is a void pointer, which is what the binding stores: the address of
    // the CTooltipBase.
    Private::AddBindingVariable(cls, kCallbackDataMember, "^v");
}

CTooltipBase::CTooltipBase(const Core::TIConstValue<const char*>* text)
    : m_Text(text), m_Font(nullptr), m_Widget(nullptr), m_LightWidget(nullptr),
      m_RectangleListener(this, &CTooltipBase::OnSizeChanged), m_Tag(-1), m_Owner(nullptr),
      m_RegisteredView(nullptr), m_WatchedWidget(nullptr),
      m_GoneListener(this, &CTooltipBase::OnTargetGone)
{
    m_Font = new Graphics::CFont(Graphics::GetDefaultFontDescription());
    // Without the class m_Owner stays null; Register then returns before adding a rectangle and no
    // tooltip appears.
    if (Kit::Class cls = Private::GetOrCreateClass("CTooltipBase_COSXTooltipOwner", "NSObject",
                                                   &CTooltipBase::Build))
    {
        m_Owner = Kit::CreateInstance(cls);
        Private::SetBinding(m_Owner, kCallbackDataMember, this);
    }
}

CTooltipBase::~CTooltipBase()
{
    delete m_Font;
    m_Font = nullptr;
    // Detach comes before the owner's release because the view's tooltip rectangle still names the
    // owner as the object to ask.
    Detach();
    // A request still on its way finds no tooltip.
    if (m_Owner)
        Private::SetBinding(m_Owner, kCallbackDataMember, nullptr);
    Kit::Release(m_Owner);
}

void CTooltipBase::SetFont(const Graphics::IFont& font)
{
    delete m_Font;
    m_Font = font.Clone();
}

// Returns true even when the widget has no view yet: the size subscription is in place, so a later
// size change tries Register again.
bool CTooltipBase::Create(IWidget& parent)
{
    Detach();
    m_Widget = &parent;
    Register();
    Subscribe();
    return true;
}

bool CTooltipBase::Create(ILightWidget& parent)
{
    Detach();
    m_LightWidget = &parent;
    Register();
    Subscribe();
    // Register reports nothing itself; Detach has set the tag to -1, so a tag from 0 up means that
    // this call registered a rectangle.
    return m_Tag >= 0;
}

bool CTooltipBase::Create(IWindow& parent)
{
    IWidget* content = parent.GetContent();
    // Returns before any Detach, so a window without content leaves an earlier attachment as it
    // was.
    if (!content)
        return false;
    return Create(*content);
}

void CTooltipBase::Register()
{
    // Removing the old rectangle first keeps repeated calls from piling up rectangles on the view.
    RemoveRegistration();
    IWidget* host = m_Widget;
    Core::C2DRectangle rect;
    if (m_Widget)
        rect = Core::C2DRectangle(0, 0, m_Widget->GetSize().width, m_Widget->GetSize().height);
    else if (m_LightWidget)
    {
        host = m_LightWidget->GetHostWidget();
        // Only CLightWidget can tell its visible part; another implementation gets its full,
        // unclipped position and size.
        if (auto* light = dynamic_cast<CLightWidget*>(m_LightWidget))
            rect = light->GetVisibleRectInHost();
        else
            rect = Core::C2DRectangle(m_LightWidget->GetPositionInSystemParent(),
                                      m_LightWidget->GetSize());
    }
    Kit::id viewHandle = host ? static_cast<Kit::id>(host->GetSystemHandle()) : nullptr;
    Kit::CNSView* view = AsView(viewHandle);
    if (!view || !m_Owner)
        return;
    m_Tag = view->AddToolTipRect(OSXGUIUtils::RectToNativeInView(view, rect), m_Owner, this);
    m_RegisteredView = view;
    // RemoveRegistration calls this view later, possibly after the widget has let go of it, so a
    // reference of its own is needed.
    Kit::Retain(m_RegisteredView);
}

void CTooltipBase::RemoveRegistration()
{
    if (m_RegisteredView)
    {
        // The rectangle has to go before the release below, which may drop the last reference to
        // the view.
        if (m_Tag >= 0)
            AsView(m_RegisteredView)->RemoveToolTip(m_Tag);
        Kit::Release(m_RegisteredView);
        m_RegisteredView = nullptr;
    }
    m_Tag = -1;
}

void CTooltipBase::Subscribe()
{
    if (m_Widget)
        m_Widget->GetSizeEvents().AddListener(m_RectangleListener);
    else if (m_LightWidget)
        m_LightWidget->GetSizeEvents().AddListener(m_RectangleListener);
    // The watched widget is remembered so that Unsubscribe takes the listeners off the same
    // object, even if the light widget has another host by then.
    m_WatchedWidget = m_Widget        ? m_Widget
                      : m_LightWidget ? m_LightWidget->GetHostWidget()
                                      : nullptr;
    if (m_WatchedWidget)
    {
        m_WatchedWidget->GetSystemEvents().AddListener(m_GoneListener);
        if (auto* root = dynamic_cast<CWidgetRoot*>(m_WatchedWidget))
            root->GetDestroyEvents().AddListener(m_GoneListener);
    }
}

void CTooltipBase::Unsubscribe()
{
    if (m_Widget)
        m_Widget->GetSizeEvents().RemoveListener(&m_RectangleListener);
    else if (m_LightWidget)
        m_LightWidget->GetSizeEvents().RemoveListener(&m_RectangleListener);
    if (m_WatchedWidget)
    {
        m_WatchedWidget->GetSystemEvents().RemoveListener(&m_GoneListener);
        if (auto* root = dynamic_cast<CWidgetRoot*>(m_WatchedWidget))
            root->GetDestroyEvents().RemoveListener(&m_GoneListener);
    }
    m_WatchedWidget = nullptr;
}

// Unsubscribe finds the size events through m_Widget and m_LightWidget, so the pointers are
// cleared last. With nothing attached all steps do nothing.
void CTooltipBase::Detach()
{
    RemoveRegistration();
    Unsubscribe();
    m_Widget = nullptr;
    m_LightWidget = nullptr;
}

void CTooltipBase::OnSizeChanged()
{
    Register();
}

// Runs inside the notification of an event that Detach removes this listener from.
void CTooltipBase::OnTargetGone()
{
    Detach();
}

// A miss returns false and leaves text untouched; a hit with an empty text still returns true.
bool CTooltipBase::GetTextAt(const Core::C2DPoint& point, Core::CCharString& text) const
{
    bool show = false;
    if (m_Widget)
        show = m_Widget->HitTest(point);
    else if (m_LightWidget)
    {
        const Core::C2DRectangle rect(m_LightWidget->GetPositionInSystemParent(),
                                      m_LightWidget->GetSize());
        // HitTest wants a point relative to the light widget. With the widget at (30, 20), sized
        // 100 by 40, the point (45, 25) lies inside and is tested as (15, 5).
        if (rect.Contains(point))
            show = m_LightWidget->HitTest(
                Core::C2DPoint(point.x - rect.GetPosition().x, point.y - rect.GetPosition().y));
    }
    if (!show)
        return false;
    const char* value = m_Text ? m_Text->GetValue() : nullptr;
    text = value ? value : "";
    return true;
}

Kit::id CTooltipBase::StringForToolTip(Kit::id self, Kit::SEL, Kit::id view, int,
                                       Kit::NSPoint point, void*)
{
    // The owner's own variable, not the user data: it is cleared when the tooltip goes.
    auto* tooltip = static_cast<CTooltipBase*>(Private::GetBinding(self, kCallbackDataMember));
    if (!tooltip)
        return nullptr;
    Core::CCharString text;
    if (!tooltip->GetTextAt(OSXGUIUtils::PointFromNativeInView(view, point), text))
        return nullptr;
    Kit::CNSString* string = OSXGUIUtils::NewNSString(text.GetString());
    // The new string is handed to the autorelease pool, so the system gets it without having to
    // release it.
    return string ? Kit::Autorelease(string) : nullptr;
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
