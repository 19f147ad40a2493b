#include "Platform/Kit/KitDialog.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSButton.h"
#include "Platform/Kit/NSNotificationCenter.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSWindow.h"

namespace Platform
{
namespace Kit
{
namespace Dialog
{
namespace
{

void OK(id, SEL, id)
{
    NSApp()->StopModal();
}

void Cancel(id, SEL, id)
{
    NSApp()->AbortModal();
}

// The buttons' target: OK stops the dialog's session, Cancel and closing abort it.
id Target()
{
    static id s_Target = []
    {
        Class cls = DefineBuiltInClass("KitDialogTarget", CNSObject::GetNSObjectClass(), nullptr);
        AddMethod(cls, RegisterSelector("dialogOK:"), &OK);
        AddMethod(cls, RegisterSelector("dialogCancel:"), &Cancel);
        AddMethod(cls, RegisterSelector("dialogClosed:"), &Cancel);
        CNSObject* target = CNSObject::Alloc(cls);
        target->MarkKitOwned();
        return static_cast<id>(target);
    }();
    return s_Target;
}

CNSTextField* AddText(CNSView* content, const std::string& text, NSRect frame, bool editable)
{
    CNSTextField* field = static_cast<CNSTextField*>(
        CNSView::New(CNSTextField::GetNSTextFieldClass(), frame));
    field->SetStringValueText(text);
    field->SetEditable(editable);
    field->SetBordered(editable);
    field->SetDrawsBackground(editable);
    content->AddSubview(field);
    Kit::Release(field);
    return field;
}

CNSButton* AddButton(CNSView* content, const std::string& title, NSRect frame, const char* action)
{
    CNSButton* button =
        static_cast<CNSButton*>(CNSView::New(CNSButton::GetNSButtonClass(), frame));
    button->SetTitleText(title);
    button->SetTarget(Target());
    button->SetAction(RegisterSelector(action));
    content->AddSubview(button);
    Kit::Release(button);
    return button;
}

} // namespace

long Run(SDialog& dialog)
{
    const double width = 460;
    double height = 92;
    if (!dialog.Informative.empty())
        height += 22;
    if (dialog.HasPathField)
        height += 30;
    CNSWindow* window = CNSWindow::New(CNSWindow::GetNSPanelClass(),
                                       NSMakeRect(0, 0, width, height),
                                       kNSTitledWindowMask | kNSClosableWindowMask);
    if (!window)
        return 0;
    window->SetReleasedWhenClosed(false);
    if (CNSString* title = CNSString::NewWithUTF8String(dialog.Title.c_str()))
    {
        window->SetTitle(title);
        Kit::Release(title);
    }
    window->Center();
    CNSView* content = window->GetContentView();
    double top = height - 16;
    AddText(content, dialog.Message, NSMakeRect(20, top - 20, width - 40, 20), false);
    top -= 24;
    if (!dialog.Informative.empty())
    {
        AddText(content, dialog.Informative, NSMakeRect(20, top - 20, width - 40, 20), false);
        top -= 22;
    }
    CNSTextField* path = nullptr;
    if (dialog.HasPathField)
    {
        path = AddText(content, dialog.Path, NSMakeRect(20, top - 24, width - 40, 24), true);
        top -= 30;
    }
    CNSButton* ok = AddButton(content, "OK", NSMakeRect(width - 100, 12, 80, 28), "dialogOK:");
    if (dialog.HasCancel)
        AddButton(content, "Cancel", NSMakeRect(width - 190, 12, 80, 28), "dialogCancel:");
    window->SetDefaultButtonCell(ok->GetCell());
    CNSNotificationCenter::DefaultCenter()->AddObserver(Target(), RegisterSelector("dialogClosed:"),
                                                        NSWindowWillCloseNotification, window);
    window->MakeKeyAndOrderFront(nullptr);
    if (path)
        window->MakeFirstResponder(path);
    const long result = NSApp()->RunModalSession(window, dialog.Call, dialog.Title);
    CNSNotificationCenter::DefaultCenter()->RemoveObserver(Target(), NSWindowWillCloseNotification,
                                                           window);
    if (path)
        dialog.Path = path->GetStringValueText();
    window->Close();
    Kit::Release(window);
    return result == kNSRunStoppedResponse ? 1 : 0;
}

} // namespace Dialog
} // namespace Kit
} // namespace Platform
