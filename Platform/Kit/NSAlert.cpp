#include "Platform/Kit/NSAlert.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitDialog.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/HostCall.h"

#include <deque>

namespace Platform
{
namespace Kit
{
namespace
{

void NoteAlert(const char* selector)
{
    NoteOperation(CNSAlert::GetNSAlertClass(), RegisterSelector(selector), true);
}

struct SDeferredAlert
{
    long Style;
    std::string Message;
    std::string Informative;
};

// The alerts asked for inside a host's call, waiting to be shown (the UI thread's).
std::deque<SDeferredAlert>& Deferred()
{
    static std::deque<SDeferredAlert> alerts;
    return alerts;
}

} // namespace

Class CNSAlert::GetNSAlertClass()
{
    static const Class cls =
        DefineBuiltInClass("NSAlert", CNSObject::GetNSObjectClass(), &CNSAlert::Create);
    return cls;
}

CNSObject* CNSAlert::Create(Class cls)
{
    return new CNSAlert(cls);
}

CNSAlert* CNSAlert::New()
{
    NoteAlert("init");
    return static_cast<CNSAlert*>(CNSObject::Alloc(GetNSAlertClass()));
}

void CNSAlert::SetMessageText(id text)
{
    NoteAlert("setMessageText:");
    if (!Internal::GetStringText(text, &m_Message))
        RecordFault("Kit: setMessageText: nil string");
}

void CNSAlert::SetInformativeText(id text)
{
    NoteAlert("setInformativeText:");
    if (!Internal::GetStringText(text, &m_Informative))
        RecordFault("Kit: setInformativeText: nil string");
}

void CNSAlert::SetAlertStyle(long style)
{
    NoteAlert("setAlertStyle:");
    m_Style = style;
}

long CNSAlert::RunModal()
{
    NoteAlert("runModal");
    // A host waits for the call this runs in: the person reads the alert once it has returned.
    if (IsInHostCall())
    {
        Deferred().push_back(SDeferredAlert{m_Style, m_Message, m_Informative});
        return kNSAlertFirstButtonReturn;
    }
    Scripts::RecordAlert(SAlertRecord{m_Style, m_Message, m_Informative});
    Kit::Retain(this);
    long result = kNSRunAbortedResponse;
    long scripted = 0;
    if (Scripts::TakeAlertScript(&scripted))
    {
        // The alert takes the keys and the pointer as its session would, and the modal loop
        // turns once, as it would while a person reads it.
        NSApp()->EndHeldInputForModal();
        CNSRunLoop::GetCurrent()->RunPass(NSModalPanelRunLoopMode, 0);
        result = scripted;
    }
    else if (GetPresenter())
    {
        Dialog::SDialog dialog;
        dialog.Title = m_Style == kNSCriticalAlertStyle ? "Error" : "Alert";
        dialog.Message = m_Message;
        dialog.Informative = m_Informative;
        dialog.Call = "runModal";
        result = Dialog::Run(dialog) == 1 ? kNSAlertFirstButtonReturn : kNSRunAbortedResponse;
    }
    else
    {
        const long session = NSApp()->RunModalSession(nullptr, "runModal", m_Message);
        result = session == kNSRunStoppedResponse ? kNSAlertFirstButtonReturn : session;
    }
    Kit::Release(this);
    return result;
}

size_t CNSAlert::GetDeferredCount()
{
    return Deferred().size();
}

void CNSAlert::RunDeferred()
{
    // One at a time: an alert's loop may run a host's call that keeps another.
    while (!Deferred().empty() && !IsInHostCall())
    {
        SDeferredAlert kept = std::move(Deferred().front());
        Deferred().pop_front();
        CNSAlert* alert = New();
        alert->m_Style = kept.Style;
        alert->m_Message = std::move(kept.Message);
        alert->m_Informative = std::move(kept.Informative);
        alert->RunModal();
        Kit::Release(alert);
    }
}

void CNSAlert::DropDeferred()
{
    Deferred().clear();
}

} // namespace Kit
} // namespace Platform
