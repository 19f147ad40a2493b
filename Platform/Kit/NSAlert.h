#pragma once
// Alerts ("NSAlert"): a modal message with one OK button.
//
// Contract:
// - Texts are Kit or Quartz strings (nil refused with a fault); styles 0 warning, 1
//   informational, 2 critical (others are kept as given).
// - runModal records the style and texts (KitScripts.h) and answers 1000 (the first button)
//   when answered: by the next alert script (its response, after one run-loop pass in the modal
//   panel mode), else under a presenter by the Kit's alert panel (its OK button, Return or Escape),
//   else by a modal script that stops the loop (NSApplication AddModalScript). Without any of them
//   the modal watchdog ends it: -1001 and a fault "Kit: modal loop watchdog expired (runModal
//   \"<message>\")".
// - Inside a host's call (Platform/Kit/HostCall.h: a call a host waits for) runModal waits
//   on nobody: the alert is kept, answered 1000 at once and recorded only when it is shown.
//   RunDeferred, outside such a call (the editor's loop posts it once the call has returned),
//   shows the alerts kept so far, first kept first, each as runModal would; GetDeferredCount
//   tells how many wait. Kit shutdown drops them.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"

#include <string>

namespace Platform
{
namespace Kit
{

constexpr long kNSWarningAlertStyle = 0;
constexpr long kNSInformationalAlertStyle = 1;
constexpr long kNSCriticalAlertStyle = 2;
constexpr long kNSAlertFirstButtonReturn = 1000;

class CNSAlert : public CNSObject
{
public:
    static Class GetNSAlertClass();
    static CNSObject* Create(Class cls);
    // alloc + init (retain count 1).
    static CNSAlert* New();

    void SetMessageText(id text);
    void SetInformativeText(id text);
    void SetAlertStyle(long style);
    const std::string& GetMessageText() const { return m_Message; }
    const std::string& GetInformativeText() const { return m_Informative; }
    long GetAlertStyle() const { return m_Style; }
    long RunModal();
    static size_t GetDeferredCount();
    static void RunDeferred();
    static void DropDeferred();

private:
    explicit CNSAlert(Class cls) : CNSObject(cls), m_Style(kNSWarningAlertStyle) {}

    std::string m_Message;
    std::string m_Informative;
    long m_Style;
};

} // namespace Kit
} // namespace Platform
