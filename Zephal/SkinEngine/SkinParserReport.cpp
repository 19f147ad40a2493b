// The report of a parse: the message log turned into one modal alert.
#include "Zephal/SkinEngine/SkinParser.h"

#include "Platform/System/MessageBox.h"
#include "Platform/System/Utf8.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/GUI/Widget.h"

#include <algorithm>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{
using Core::CCharString;
using Core::IMessageLog;

namespace
{
// An alert stays readable whatever a file made the log hold: each message shows at most a few
// lines' worth, and the body at most kMaxLines messages (an error report cut so puts the file's
// own errors first).
constexpr int kMaxLineBytes = 4 * Core::Limits::kMaxQuotedValue;
constexpr int kMaxLines = 100;

// Appends list lines to a text it only refers to, so that text must outlive it. The count of
// left-out messages is written by the destructor, which means the body is complete only once the
// writer has gone out of scope.
class CBodyWriter
{
public:
    explicit CBodyWriter(CCharString& body) : m_Body(body) {}
    ~CBodyWriter()
    {
        if (m_Skipped > 0)
            m_Body.AppendFormat("\n- \xE2\x80\xA6 (%d more)", m_Skipped);
    }
    CBodyWriter(const CBodyWriter&) = delete;
    CBodyWriter& operator=(const CBodyWriter&) = delete;

    void AppendLine(const char* prefix, const CCharString& text)
    {
        // With 103 messages, 100 are written and the closing line says 3 more.
        if (m_Lines >= kMaxLines)
        {
            ++m_Skipped;
            return;
        }
        ++m_Lines;
        m_Body.Append("\n- ");
        m_Body.Append(prefix);
        // Only the message text is measured, in bytes; the prefix comes on top.
        if (text.GetLength() <= kMaxLineBytes)
        {
            m_Body.AppendString(text);
            return;
        }
        // The cut falls on a character boundary, because splitting a multi-byte character would
        // leave invalid UTF-8. The kept text may therefore be a little shorter than the limit.
        const size_t cut = Platform::System::Utf8CutBefore(text.GetString(), kMaxLineBytes);
        m_Body.AppendChars(text.GetString(), static_cast<int>(cut));
        m_Body.Append("\xE2\x80\xA6");
    }

private:
    CCharString& m_Body;
    int m_Lines = 0;
    int m_Skipped = 0;
};

// Both pointers are borrowed: the entry belongs to the log, which must not change while lines are
// held.
struct SLine
{
    const char* prefix;
    const CoreUtilities::CMemMessageLog::CEntry* entry;
};

// The lines in log order. When they do not all fit, the file's own errors (level 0: those that
// refuse it, such as a limit that stopped the build) come first, so that the cut never hides
// why the file was refused among its items' errors.
void WriteLines(CCharString& body, std::vector<SLine>& lines)
{
    // A report that fits keeps plain log order. Otherwise the stable partition moves the level 0
    // errors forward and keeps the log order within both groups.
    if (lines.size() > static_cast<size_t>(kMaxLines))
        std::stable_partition(lines.begin(), lines.end(),
                              [](const SLine& line) {
                                  return line.entry->type == IMessageLog::kError &&
                                         line.entry->level == 0;
                              });
    CBodyWriter writer(body);
    for (const SLine& line : lines)
        writer.AppendLine(line.prefix, line.entry->text);
}
} // namespace

// The most serious kind of message picks the style. Errors are reported whatever the flags say,
// while warnings and information need theirs. Lower kinds are added to a higher report only if
// their flag is set.
CSkinParser::EReportStyle CSkinParser::ComposeReport(CoreUtilities::CMemMessageLog& log,
                                                     bool showWarnings, bool showInformation,
                                                     CCharString& body, CCharString& headline)
{
    body.Clear();
    headline.Clear();
    if (log.GetMessagesCount(IMessageLog::kError) > 0)
    {
        body = "There were errors while parsing the skin:";
        // Collected first rather than written directly, because WriteLines may have to reorder
        // them.
        std::vector<SLine> lines;
        for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
        {
            if (entry.type == IMessageLog::kError)
                lines.push_back(SLine{"error: ", &entry});
            else if (entry.type == IMessageLog::kWarning && showWarnings)
                lines.push_back(SLine{"warning: ", &entry});
            else if (entry.type == IMessageLog::kInformation && showInformation)
                lines.push_back(SLine{"info: ", &entry});
        }
        WriteLines(body, lines);
        headline = "Skin Parsing Error";
        return EReportStyle::kError;
    }
    if (showWarnings && log.GetMessagesCount(IMessageLog::kWarning) > 0)
    {
        body = "There were warnings while parsing the skin:";
        CBodyWriter writer(body);
        for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
        {
            if (entry.type == IMessageLog::kWarning)
                writer.AppendLine("warning: ", entry.text);
            else if (entry.type == IMessageLog::kInformation && showInformation)
                writer.AppendLine("info: ", entry.text);
        }
        headline = "Skin Parsing Warning";
        return EReportStyle::kWarning;
    }
    // Also reached when warnings exist but showWarnings is off. The entry goes into the caller's
    // log even if no alert follows, and it is added before the loop below so that the information
    // report includes it.
    log.AddMessage(IMessageLog::kInformation, "Skin parsing successful", 0);
    if (!showInformation)
        return EReportStyle::kNone;
    body = "Information logged during skin parsing:";
    CBodyWriter writer(body);
    for (const CoreUtilities::CMemMessageLog::CEntry& entry : log)
        if (entry.type == IMessageLog::kInformation)
            writer.AppendLine("", entry.text);
    headline = "Skin Parsing Info";
    return EReportStyle::kInfo;
}

void CSkinParser::ShowReport(CoreUtilities::CMemMessageLog& log, void* owner, bool showWarnings,
                             bool showInformation)
{
    CCharString body;
    CCharString headline;
    // The texts are complete here, since the writers inside ComposeReport have ended. Style kNone
    // opens no box.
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

void CSkinParser::ShowUnreadableFile(const char* why, void* owner)
{
    CCharString body("The skin file cannot be read:");
    CBodyWriter writer(body);
    // A single line cannot exceed kMaxLines, so the writer's destructor has nothing to add, and
    // the body can be shown while the writer still exists.
    writer.AppendLine("error: ", why != nullptr ? why : "");
    Platform::ShowErrorMessage(owner, body.GetString(), "Skin File Cannot Be Read");
}

void CSkinParser::ShowReport(CoreUtilities::CMemMessageLog& log, GUI::IWidget* owner,
                             bool showWarnings, bool showInformation)
{
    // A null widget is passed on as a null owner handle.
    ShowReport(log, owner != nullptr ? owner->GetSystemHandle() : nullptr, showWarnings,
               showInformation);
}

} // namespace SkinEngine
} // namespace Zephal
