#pragma once
// Native buttons over run-time subclasses of NSButton, whose clicks come back through an action
// target (COSXActionTarget) holding the control's click command.
//
// CNativeButtonBase: what the buttons share, the click event, the action target with its click
// command, making the NSButton view bound to the target, and the unbinding below. A click calls
// OnNativeClick, which fires the click event.
//
// CButton (80 x 25, focusable): a push button with a caption and a click event.
// - SetText stores the caption and shows it when the native button exists; creation does not
//   apply a stored caption (callers set it after creating the button).
// - SetDefault(true) makes it its window's default button; SetDefault(false) clears the
//   window's default only when it is this button; without a window nothing happens.
// - Click clicks it as the user would: the click event fires once.
//
// CCheckBoxBase (18 x 18, focusable): a check box, or in push-button style a push-on/push-off
// button. The checked state lives only in the native button (false without one; SetChecked
// before creation does nothing). Creation calls Invalidate, so a derived class can bring the
// native state up to date. A click first calls OnClick of GetEventsHandler, then fires the
// click event; both already see the new state.
//
// Unbinding: when the widget lets go of its view (or is destroyed), the view's target is set to
// nil and the action target's command cleared, so a late click reaches nothing.
//
// Ownership: each control owns its action target (one reference).
//
// Threads: the UI thread only.
#include "Zephal/Core/CharString.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/GUI/Button.h"
#include "Zephal/GUI/OSX/OSXWidget.h"

namespace Zephal
{
namespace GUI
{

class IButtonEventsHandler
{
public:
    virtual void OnClick() = 0;
    virtual ~IButtonEventsHandler() {}
};

namespace Widgets
{

class CNativeButtonBase : public CWidget
{
public:
    Core::IEventProvider& GetClickEvent() { return m_ClickEvent; }

protected:
    // The size before creation.
    explicit CNativeButtonBase(const Core::C2DSize& size);
    ~CNativeButtonBase() override;

    // Makes the view (CreateNSView over NSButton, under the name given), not in mixed state,
    // with its action going to the target; false when the view could not be made.
    bool CreateButtonView(IWidget& parent, const char* name);
    void UnbindView(::Platform::Kit::id view) override;
    virtual void OnNativeClick();

private:
    void UnbindControl(::Platform::Kit::id view);

    Core::CEventProvider m_ClickEvent;
    ::Platform::Kit::id m_ActionTarget;
    Core::TCommand<CNativeButtonBase> m_ClickCommand;
};

class CButton : public CNativeButtonBase, public virtual IButton
{
public:
    CButton();

    virtual void SetDefault(bool isDefault) override;
    virtual void Click() override;
    bool CreateSystemObject(IWidget& parent) override;

    void SetText(const char* text);
    const char* GetText() const { return m_Caption.GetString(); }

private:
    Core::CCharString m_Caption;
};

class CCheckBoxBase : public CNativeButtonBase
{
public:
    CCheckBoxBase();

    virtual IButtonEventsHandler& GetEventsHandler() = 0;
    bool CreateSystemObject(IWidget& parent) override;

    void SetText(const char* text);
    const char* GetText() const { return m_Label.GetString(); }
    void SetPushButtonStyle(bool pushButton);
    bool IsPushButtonStyle() const { return m_PushButtonStyle; }
    void SetChecked(bool checked);
    bool IsChecked() const;

protected:
    void OnNativeClick() override;

private:
    void ApplyStyle();

    bool m_PushButtonStyle;
    Core::CCharString m_Label;
};

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
