/*
 * Connects native buttons to click events and keeps their captions, style and checked state in
 * step with the control. The constructor makes an action target around the click command, and
 * CreateButtonView attaches it to a new view. A native click then runs the command, which calls
 * the virtual OnNativeClick. Unbinding cuts that path on both sides, and creating a view again
 * restores it. Captions are kept in the control, while the checked state is read from the view.
 */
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
    // The cast gives null for an object that is not a CNSButton, so callers test the result before
    // using it.
    return dynamic_cast<Kit::CNSButton*>(Kit::AsKitObject(static_cast<Kit::id>(view)));
}

void SetTitle(NativeViewHandle view, const char* text)
{
    // The temporary string returned by WellFormedUTF8 lives until the end of this full statement,
    // so its pointer is valid for the duration of the call.
    if (Kit::CNSButton* button = AsButton(view))
        button->SetTitleText(OSXGUIUtils::WellFormedUTF8(text).GetString());
}
} // namespace

// ---- CNativeButtonBase ----------------------------------------------------------------------

CNativeButtonBase::CNativeButtonBase(const Core::C2DSize& size)
    : m_ActionTarget(nullptr), m_ClickCommand(this, &CNativeButtonBase::OnNativeClick)
{
    // Created in the body because m_ActionTarget is declared before m_ClickCommand: in the
    // initializer list it would be set up before the command was constructed.
    m_ActionTarget = COSXActionTarget::Create(&m_ClickCommand);
    SetSize(size);
    SetFocusable(true);
}

CNativeButtonBase::~CNativeButtonBase()
{
    // Called directly because the override of UnbindView in this class can no longer be reached
    // once the base destructor runs. It must come before the release, as it still uses the target,
    // and it drops the pointer to m_ClickCommand before that member dies.
    UnbindControl(static_cast<Kit::id>(m_View));
    Kit::Release(m_ActionTarget);
}

bool CNativeButtonBase::CreateButtonView(IWidget& parent, const char* name)
{
    if (!CreateNSView(parent.GetSystemHandle(), Kit::CNSButton::GetNSButtonClass(), name))
        return false;
    // Unbinding an earlier view cleared the command, so it is set again for each new view; without
    // this a recreated button would send its action to a target that runs nothing.
    if (m_ActionTarget)
        COSXActionTarget::SetCommand(m_ActionTarget, &m_ClickCommand);
    if (Kit::CNSButton* button = AsButton(m_View))
    {
        button->SetAllowsMixedState(false);
        button->SetAction(Private::g_OnActionSelector);
        button->SetTarget(m_ActionTarget);
    }
    return true;
}

// The control's side of unbinding: its view sends no action to the target any more, and the
// target runs no command.
void CNativeButtonBase::UnbindControl(Kit::id view)
{
    // The target is cleared only if it is still this control's own, so one installed by other code
    // stays in place.
    if (Kit::CNSButton* button = AsButton(view))
        if (button->GetTarget() == m_ActionTarget)
            button->SetTarget(nullptr);
    if (m_ActionTarget)
        COSXActionTarget::SetCommand(m_ActionTarget, nullptr);
}

void CNativeButtonBase::UnbindView(Kit::id view)
{
    UnbindControl(view);
    // The control is unbound first, so no click can reach the command while the base class lets go
    // of the view.
    CWidget::UnbindView(view);
}

void CNativeButtonBase::OnNativeClick()
{
    m_ClickEvent.Notify();
}

// ---- CButton ------------------------------------------------------------------------------

CButton::CButton() : CNativeButtonBase(Core::C2DSize(80, 25)) {}

bool CButton::CreateSystemObject(IWidget& parent)
{
    if (!CreateButtonView(parent, "CButton"))
        return false;
    if (Kit::CNSButton* button = AsButton(m_View))
    {
        button->SetButtonType(kMomentaryLightButton);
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
    // The window records its default button by cell, so the cell is what gets set and compared. If
    // another button has become the default since, SetDefault(false) here leaves that one in
    // place.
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

// ---- CCheckBoxBase ------------------------------------------------------------------------

CCheckBoxBase::CCheckBoxBase() : CNativeButtonBase(Core::C2DSize(18, 18)), m_PushButtonStyle(false)
{
}

bool CCheckBoxBase::CreateSystemObject(IWidget& parent)
{
    if (!CreateButtonView(parent, "CCheckBoxBase"))
        return false;
    // Applies a style chosen before creation, when SetPushButtonStyle could only store the flag.
    ApplyStyle();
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
    // State 1 is checked. A missing button gives false, and mixed state was switched off in
    // CreateButtonView.
    return button && button->GetState() == 1;
}

void CCheckBoxBase::OnNativeClick()
{
    // The handler runs before the click event's listeners, so they see whatever it has changed.
    GetEventsHandler().OnClick();
    CNativeButtonBase::OnNativeClick();
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
