#include "Zephal/GUI/Widgets/Button.h"

#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/GUI/OSX/OSXActionTarget.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

namespace Kit = ::Platform::Kit;

namespace
{
// NSButton types and bezel styles.
constexpr long kMomentaryLightButton = 0;
constexpr long kPushOnPushOffButton = 1;
constexpr long kSwitchButton = 3;
constexpr long kRoundedBezelStyle = 1;

Kit::CNSButton* AsButton(NativeViewHandle view)
{
    return dynamic_cast<Kit::CNSButton*>(Kit::AsKitObject(static_cast<Kit::id>(view)));
}

// The control's side of unbinding: its view sends no action to the target any more, and the
// target runs no command.
void UnbindControl(Kit::id view, Kit::id actionTarget)
{
    if (Kit::CNSButton* button = AsButton(view))
        if (button->GetTarget() == actionTarget)
            button->SetTarget(nullptr);
    if (actionTarget)
        Private::SetBinding(actionTarget, "m_callbackMember", nullptr);
}

void SetTitle(NativeViewHandle view, const char* text)
{
    if (Kit::CNSButton* button = AsButton(view))
        button->SetTitleText(OSXGUIUtils::WellFormedUTF8(text).GetString());
}

void Connect(Kit::CNSButton* button, Kit::id actionTarget)
{
    button->SetAction(Private::g_OnActionSelector);
    button->SetTarget(actionTarget);
}
} // namespace

// ---- CButton ------------------------------------------------------------------------------

CButton::CButton()
    : m_ActionTarget(nullptr), m_ClickCommand(this, &CButton::OnNativeClick)
{
    m_ActionTarget = COSXActionTarget::Create(&m_ClickCommand);
    SetSize(Core::C2DSize(80, 25));
    SetFocusable(true);
}

CButton::~CButton()
{
    UnbindControl(static_cast<Kit::id>(m_View), m_ActionTarget);
    Kit::Release(m_ActionTarget);
}

void CButton::UnbindView(Kit::id view)
{
    UnbindControl(view, m_ActionTarget);
    CWidget::UnbindView(view);
}

bool CButton::CreateSystemObject(IWidget& parent)
{
    if (!CreateNSView(parent.GetSystemHandle(), Kit::CNSButton::GetNSButtonClass(), "CButton"))
        return false;
    if (m_ActionTarget)
        Private::SetBinding(m_ActionTarget, "m_callbackMember",
                            static_cast<Core::ICommand*>(&m_ClickCommand));
    if (Kit::CNSButton* button = AsButton(m_View))
    {
        button->SetAllowsMixedState(false);
        button->SetButtonType(kMomentaryLightButton);
        Connect(button, m_ActionTarget);
        button->SetBezelStyle(kRoundedBezelStyle);
    }
    return m_View != nullptr;
}

void CButton::SetText(const char* text)
{
    m_Caption = text;
    SetTitle(m_View, m_Caption.GetString());
}

void CButton::SetDefault(bool isDefault)
{
    Kit::CNSButton* button = AsButton(m_View);
    Kit::CNSWindow* window = button ? button->GetWindow() : nullptr;
    if (!window)
        return;
    Kit::id cell = button->GetCell();
    if (isDefault)
        window->SetDefaultButtonCell(cell);
    else if (window->GetDefaultButtonCell() == cell)
        window->SetDefaultButtonCell(nullptr);
}

void CButton::Click()
{
    if (Kit::CNSButton* button = AsButton(m_View))
        button->PerformClick(nullptr);
}

void CButton::OnNativeClick()
{
    m_ClickEvent.Notify();
}

// ---- CCheckBoxBase ------------------------------------------------------------------------

CCheckBoxBase::CCheckBoxBase()
    : m_ActionTarget(nullptr), m_ClickCommand(this, &CCheckBoxBase::OnNativeClick),
      m_PushButtonStyle(false)
{
    m_ActionTarget = COSXActionTarget::Create(&m_ClickCommand);
    SetSize(Core::C2DSize(18, 18));
    SetFocusable(true);
}

CCheckBoxBase::~CCheckBoxBase()
{
    UnbindControl(static_cast<Kit::id>(m_View), m_ActionTarget);
    Kit::Release(m_ActionTarget);
}

void CCheckBoxBase::UnbindView(Kit::id view)
{
    UnbindControl(view, m_ActionTarget);
    CWidget::UnbindView(view);
}

bool CCheckBoxBase::CreateSystemObject(IWidget& parent)
{
    if (!CreateNSView(parent.GetSystemHandle(), Kit::CNSButton::GetNSButtonClass(),
                      "CCheckBoxBase"))
        return false;
    if (m_ActionTarget)
        Private::SetBinding(m_ActionTarget, "m_callbackMember",
                            static_cast<Core::ICommand*>(&m_ClickCommand));
    if (Kit::CNSButton* button = AsButton(m_View))
    {
        button->SetAllowsMixedState(false);
        ApplyStyle();
        Connect(button, m_ActionTarget);
    }
    // Through the virtual table: a derived box brings the native state up to date here.
    Invalidate();
    return m_View != nullptr;
}

void CCheckBoxBase::ApplyStyle()
{
    Kit::CNSButton* button = AsButton(m_View);
    if (!button)
        return;
    if (m_PushButtonStyle)
    {
        button->SetButtonType(kPushOnPushOffButton);
        button->SetBezelStyle(kRoundedBezelStyle);
    }
    else
        button->SetButtonType(kSwitchButton);
}

void CCheckBoxBase::SetText(const char* text)
{
    m_Label = text;
    SetTitle(m_View, m_Label.GetString());
}

void CCheckBoxBase::SetPushButtonStyle(bool pushButton)
{
    m_PushButtonStyle = pushButton;
    ApplyStyle();
}

void CCheckBoxBase::SetChecked(bool checked)
{
    if (Kit::CNSButton* button = AsButton(m_View))
        button->SetState(checked ? 1 : 0);
}

bool CCheckBoxBase::IsChecked() const
{
    Kit::CNSButton* button = AsButton(m_View);
    return button && button->GetState() == 1;
}

void CCheckBoxBase::OnNativeClick()
{
    GetEventsHandler().OnClick();
    m_ClickEvent.Notify();
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
