/*
 * Checks how the parser turns a message log into the one alert shown after a skin has been read.
 * Each case fills a log, calls ShowReport with a hook in place of the real message box, and
 * compares the recorded style, headline and text. The hook is installed for the scope of a test,
 * so nothing appears on screen. When no message qualifies for an alert, ShowReport instead adds an
 * entry to the log it was given, and ComposeReport answers kNone.
 */
#include "Platform/System/MessageBox.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

using namespace Zephal;
using Zephal::SkinEngine::CSkinParser;

namespace
{
// One log entry. As the expected texts show, type 0 is reported as an error, 1 as a warning and 2
// as information.
struct Message
{
    int type;
    const char* text;
};

void Fill(CoreUtilities::CMemMessageLog& log, std::initializer_list<Message> messages)
{
    for (const Message& message : messages)
        log.AddMessage(message.type, message.text, 0);
}
} // namespace

TEST(SkinParserReport, ComposesTheAlertForEachCase)
{
    // The two flags are passed to ShowReport and choose which messages besides errors may appear.
    struct Case
    {
        std::initializer_list<Message> messages;
        bool warnings;
        bool information;
        Platform::EMessageStyle style;
        const char* headline;
        const char* body;
    };
    // Errors are shown whatever the flags say; warnings and information need theirs. The gravest
    // type shown decides style and headline, while the lines keep the log's order: i1, e1, w1 with
    // both flags set stays i1, e1, w1 under the error headline. With information alone the lines
    // lose their "info:" prefix and a closing success line is added.
    const Case cases[] = {
        {{{2, "i1"}, {0, "e1"}, {1, "w1"}, {0, "e2"}},
         false,
         false,
         Platform::EMessageStyle::kError,
         "Skin Parsing Error",
         "There were errors while parsing the skin:\n- error: e1\n- error: e2"},
        {{{2, "i1"}, {0, "e1"}, {1, "w1"}},
         true,
         true,
         Platform::EMessageStyle::kError,
         "Skin Parsing Error",
         "There were errors while parsing the skin:\n- info: i1\n- error: e1\n- warning: w1"},
        {{{1, "w1"}, {2, "i1"}, {1, "w2"}},
         true,
         false,
         Platform::EMessageStyle::kWarning,
         "Skin Parsing Warning",
         "There were warnings while parsing the skin:\n- warning: w1\n- warning: w2"},
        {{{1, "w1"}, {2, "i1"}},
         true,
         true,
         Platform::EMessageStyle::kWarning,
         "Skin Parsing Warning",
         "There were warnings while parsing the skin:\n- warning: w1\n- info: i1"},
        {{{1, "w1"}, {2, "i1"}},
         false,
         true,
         Platform::EMessageStyle::kInfo,
         "Skin Parsing Info",
         "Information logged during skin parsing:\n- i1\n- Skin parsing successful"},
    };
    for (const Case& c : cases)
    {
        CoreUtilities::CMemMessageLog log;
        Fill(log, c.messages);
        // New for each case, so exactly one recorded box is expected. The recorder is declared
        // before the scope and therefore outlives the hook that refers to it.
        Platform::CRecordingMessageBoxHook recorder;
        Platform::CScopedMessageBoxHook scope(recorder);
        // Just an address to recognise: it stands in for a view and must come back as the box's
        // owner.
        int view = 0;
        CSkinParser::ShowReport(log, &view, c.warnings, c.information);
        ASSERT_EQ(1u, recorder.GetBoxes().size()) << c.body;
        EXPECT_EQ(c.style, recorder.GetBoxes()[0].style) << c.body;
        EXPECT_EQ(&view, recorder.GetBoxes()[0].owner);
        EXPECT_EQ(c.headline, recorder.GetBoxes()[0].headline);
        EXPECT_EQ(c.body, recorder.GetBoxes()[0].text);
    }
}

TEST(SkinParserReport, NothingToShowLogsSuccessAndShowsNoAlert)
{
    Platform::CRecordingMessageBoxHook recorder;
    Platform::CScopedMessageBoxHook scope(recorder);
    CoreUtilities::CMemMessageLog empty;
    // An empty log gives no alert even with warnings enabled. The success line goes into the
    // caller's own log, which is why the count rises from 0 to 1.
    CSkinParser::ShowReport(empty, nullptr, true, false);
    ASSERT_EQ(1, empty.GetMessagesCount());
    EXPECT_EQ(2, empty.GetFirstEntry()->type);
    EXPECT_STREQ("Skin parsing successful", empty.GetFirstEntry()->text.GetString());

    CoreUtilities::CMemMessageLog warnings;
    Fill(warnings, {{1, "w1"}});
    CSkinParser::ShowReport(warnings, nullptr, false, false);
    // w1 is in the log but its flag is off, so it counts as nothing to show: the log then holds w1
    // and the success line.
    EXPECT_EQ(2, warnings.GetMessagesCount());
    EXPECT_TRUE(recorder.GetBoxes().empty());

    Core::CCharString body;
    Core::CCharString headline;
    CoreUtilities::CMemMessageLog composed;
    // ComposeReport is the step without side effects on screen: it fills body and headline and
    // returns the style. With nothing to report the body stays empty.
    EXPECT_EQ(CSkinParser::EReportStyle::kNone,
              CSkinParser::ComposeReport(composed, false, false, body, headline));
    EXPECT_STREQ("", body.GetString());
}
