// The report of a parse: the message log turned into one modal alert.
#include "Zephal/SkinEngine/SkinParser.h"

#include "Platform/System/MessageBox.h"
#include "Zephal/GUI/Widget.h"

namespace Zephal
{
namespace SkinEngine
{
using Core::CCharString;
using Core::IMessageLog;

namespace
{
void AppendLine(CCharString& body, const char* prefix, const CCharString& text)
{
    body.Append("\n- ");
    body.Append(prefix);
    body.AppendString(text);
}
} // namespace

CSkinParser::EReportStyle CSkinParser::ComposeReport(CoreUtilities::CMemMessageLog& log,
                                                     bool showWarnings, bool showInformation,
                                                     CCharString& body, CCharString& headline)
{
    body.Clear();
    headline.Clear();
    if (log.GetMessagesCount(IMessageLog::kError) > 0)
    {
        body = "There were errors while parsing the skin:";
        for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
        {
            if (entry.type == IMessageLog::kError)
                AppendLine(body, "error: ", entry.text);
            else if (entry.type == IMessageLog::kWarning && showWarnings)
                AppendLine(body, "warning: ", entry.text);
            else if (entry.type == IMessageLog::kInformation && showInformation)
                AppendLine(body, "info: ", entry.text);
        }
        headline = "Skin Parsing Error";
        return EReportStyle::kError;
    }
    if (showWarnings && log.GetMessagesCount(IMessageLog::kWarning) > 0)
    {
        body = "There were warnings while parsing the skin:";
        for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
        {
            if (entry.type == IMessageLog::kWarning)
                AppendLine(body, "warning: ", entry.text);
            else if (entry.type == IMessageLog::kInformation && showInformation)
                AppendLine(body, "info: ", entry.text);
        }
        headline = "Skin Parsing Warning";
        return EReportStyle::kWarning;
    }
    log.AddMessage(IMessageLog::kInformation, "Skin parsing successful", 0);
    if (!showInformation)
        return EReportStyle::kNone;
    body = "Information logged during skin parsing:";
    for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
        if (entry.type == IMessageLog::kInformation)
            AppendLine(body, "", entry.text);
    headline = "Skin Parsing Info";
    return EReportStyle::kInfo;
}

void CSkinParser::ShowReport(CoreUtilities::CMemMessageLog& log, void* owner, bool showWarnings,
                             bool showInformation)
{
    CCharString body;
    CCharString headline;
    switch (ComposeReport(log, showWarnings, showInformation, body, headline))
    {
    case EReportStyle::kError:
        Platform::ShowErrorMessage(owner, body.GetString(), headline.GetString());
        break;
    case EReportStyle::kWarning:
        Platform::ShowWarningMessage(owner, body.GetString(), headline.GetString());
        break;
    case EReportStyle::kInfo:
        Platform::ShowInfoMessage(owner, body.GetString(), headline.GetString());
        break;
    case EReportStyle::kNone:
        break;
    }
}

void CSkinParser::ShowReport(CoreUtilities::CMemMessageLog& log, GUI::IWidget* owner,
                             bool showWarnings, bool showInformation)
{
    ShowReport(log, owner != nullptr ? owner->GetSystemHandle() : nullptr, showWarnings,
               showInformation);
}

} // namespace SkinEngine
} // namespace Zephal
