#include "Platform/Kit/ControlTestSupport.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSAutoreleasePool.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSTextField.h"

#include <gtest/gtest.h>

namespace Platform
{
namespace Kit
{
namespace
{

using namespace Testing;

const char* const kLeft = "\xef\x9c\x82";          // 0xF702
const char* const kRight = "\xef\x9c\x83";         // 0xF703
const char* const kHome = "\xef\x9c\xa9";          // 0xF729
const char* const kEnd = "\xef\x9c\xab";           // 0xF72B
const char* const kForwardDelete = "\xef\x9c\xa8"; // 0xF728

class TextFieldTest : public CAppKitTest
{
protected:
    void SetUp() override
    {
        CAppKitTest::SetUp();
        Actions().clear();
        m_Window = MakeWindow(200, 100, kNSTitledWindowMask);
        m_Window->MakeKeyAndOrderFront(nullptr);
        m_Field = AddField(FieldClass(), NSMakeRect(10, 60, 120, 22));
    }
    void TearDown() override
    {
        if (m_Window)
            m_Window->Close();
        Actions().clear();
        CAppKitTest::TearDown();
    }

    CNSTextField* AddField(Class cls, NSRect frame)
    {
        CNSTextField* field = static_cast<CNSTextField*>(CNSView::New(cls, frame));
        field->SetBordered(true);
        m_Window->GetContentView()->AddSubview(field);
        Release(field);
        return field;
    }

    void ClickIn(CNSView* view)
    {
        const NSPoint at = MiddleOf(view);
        m_Driver.Click(m_Window, at.x, at.y);
    }

    void Type(const std::vector<std::string>& keys)
    {
        for (const std::string& key : keys)
        {
            m_Driver.KeyDown(m_Window, key);
            m_Driver.KeyUp(m_Window, key);
        }
    }

    std::vector<std::string> Notifications() const
    {
        std::vector<std::string> out;
        for (const SAction& a : Actions())
            if (a.Selector.compare(0, 4, "text") == 0)
                out.push_back(a.Selector);
        return out;
    }

    CNSWindow* m_Window = nullptr;
    CNSTextField* m_Field = nullptr;
};

TEST_F(TextFieldTest, TypingAndReturnSendTheNotificationsInOrder)
{
    ClickIn(m_Field);
    EXPECT_EQ(m_Field, m_Window->GetFirstResponder());
    EXPECT_TRUE(m_Field->IsEditing());
    Type({"x", "y", "z", "\r"});
    EXPECT_EQ((std::vector<std::string>{"textDidBeginEditing:", "textDidChange:", "textDidChange:",
                                        "textDidChange:", "textDidEndEditing:"}),
              Notifications());
    // Each notification saw the text as it was then.
    EXPECT_EQ("x", Actions()[1].SenderText);
    EXPECT_EQ("xyz", Actions()[3].SenderText);
    EXPECT_EQ("xyz", m_Field->GetStringValueText());
    // The field stays first responder, its text selected for the next edit.
    EXPECT_EQ(m_Field, m_Window->GetFirstResponder());
    EXPECT_TRUE(m_Field->IsEditing());
    EXPECT_EQ(0u, m_Field->GetSelectionStart());
    EXPECT_EQ(3u, m_Field->GetSelectionEnd());
}

TEST_F(TextFieldTest, FocusInAndOutWithoutTypingOnlyEndsTheEdit)
{
    CNSTextField* other =
        AddField(CNSTextField::GetNSTextFieldClass(), NSMakeRect(10, 20, 120, 22));
    ClickIn(m_Field);
    ClickIn(other);
    EXPECT_EQ(other, m_Window->GetFirstResponder());
    EXPECT_EQ(std::vector<std::string>{"textDidEndEditing:"}, Notifications());
    EXPECT_FALSE(m_Field->IsEditing());
}

TEST_F(TextFieldTest, SelectAllThenCopyThroughTheResponderChainFillsThePasteboard)
{
    ClickIn(m_Field);
    Type({"x", "y", "z", "\r"});
    EXPECT_TRUE(NSApp()->SendAction(RegisterSelector("selectAll:"), nullptr, nullptr));
    EXPECT_TRUE(NSApp()->SendAction(RegisterSelector("copy:"), nullptr, nullptr));
    EXPECT_EQ("xyz", m_Driver.Pasteboard());
    // cut: empties the field, paste: brings the text back, each a change of the edit.
    Actions().clear();
    NSApp()->SendAction(RegisterSelector("cut:"), nullptr, nullptr);
    EXPECT_EQ("", m_Field->GetStringValueText());
    NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
    NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
    EXPECT_EQ("xyzxyz", m_Field->GetStringValueText());
    EXPECT_EQ((std::vector<std::string>{
                  "textDidBeginEditing:", "textDidChange:", "textDidChange:", "textDidChange:"}),
              Notifications());
}

// A desktop clipboard behind the pasteboard: copies are offered to it, pastes take its text, and
// where it has none nothing is pasted (not the process's last text, which another program's
// copy has replaced).
class CDesktopClipboard : public IPasteboardBackend
{
public:
    void WriteText(const std::string& text) override { Written.push_back(text); }
    bool ReadText(std::string* text) override
    {
        if (!Has)
            return false;
        *text = Text;
        return true;
    }
    std::vector<std::string> Written;
    bool Has = false;
    std::string Text;
};

TEST_F(TextFieldTest, APresentersClipboardBacksThePasteboard)
{
    CDesktopClipboard desktop;
    Scripts::SetPasteboardBackend(&desktop);
    ClickIn(m_Field);
    Type({"a", "b"});
    NSApp()->SendAction(RegisterSelector("selectAll:"), nullptr, nullptr);
    NSApp()->SendAction(RegisterSelector("copy:"), nullptr, nullptr);
    EXPECT_EQ(std::vector<std::string>{"ab"}, desktop.Written);
    // Another program's text is pasted; with none on the desktop, nothing.
    desktop.Has = true;
    desktop.Text = "from elsewhere";
    NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
    EXPECT_EQ("from elsewhere", m_Field->GetStringValueText());
    desktop.Has = false;
    NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
    EXPECT_EQ("from elsewhere", m_Field->GetStringValueText());
    EXPECT_EQ("", m_Driver.Pasteboard());
    // Without the backend the process string is the whole pasteboard again.
    Scripts::SetPasteboardBackend(nullptr);
    desktop.Has = true;
    desktop.Text = "unseen";
    EXPECT_EQ("from elsewhere", m_Driver.Pasteboard());
    EXPECT_EQ(1u, desktop.Written.size());
}

// The pasteboard holds only UTF-8 text, whoever hands it bytes (a copy, the driver, the
// desktop's clipboard): bytes that are not UTF-8 are read as Latin-1, and a field pastes what it
// holds. Bytes holding a NUL are not text: the pasteboard holds nothing, the desktop is offered
// nothing, and a paste leaves the field as it was (never the text around the NUL run together).
TEST_F(TextFieldTest, ThePasteboardHoldsOnlyUTF8Text)
{
    struct SCase
    {
        std::string Given;
        std::string Held;
    };
    const SCase cases[] = {
        {"caf\xc3\xa9 \xe2\x88\x92 \xf0\x9f\x8e\xb5", "caf\xc3\xa9 \xe2\x88\x92 \xf0\x9f\x8e\xb5"},
        {"caf\xe9", "caf\xc3\xa9"},
        {"3\xe9", "3\xc3\xa9"},
        {"\xc0\xaf", "\xc3\x80\xc2\xaf"},             // an overlong '/'
        {"\xed\xa0\x80", "\xc3\xad\xc2\xa0\xc2\x80"}, // a surrogate
        {"ab\xe2\x88", "ab\xc3\xa2\xc2\x88"},         // a character cut short
        {std::string{'2', '\0', '3'}, ""},
        {std::string("a\0b\0", 4), ""},
        {std::string("\0", 1), ""},
        {std::string("caf\xe9\0", 5), ""},  // not UTF-8 either
        {std::string("\xc3\0\xa9", 3), ""}, // a character cut by the NUL
    };
    CDesktopClipboard desktop;
    ClickIn(m_Field);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.Given));
        m_Driver.SetPasteboard(c.Given);
        EXPECT_EQ(c.Held, m_Driver.Pasteboard());
        // Offered to the desktop as held; the desktop's own bytes pasted by the same rule.
        Scripts::SetPasteboardBackend(&desktop);
        m_Driver.SetPasteboard(c.Given);
        EXPECT_EQ(c.Held, desktop.Written.back());
        desktop.Has = true;
        desktop.Text = c.Given;
        NSApp()->SendAction(RegisterSelector("selectAll:"), nullptr, nullptr);
        Type({"5", "5"});
        NSApp()->SendAction(RegisterSelector("selectAll:"), nullptr, nullptr);
        NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
        Scripts::SetPasteboardBackend(nullptr);
        EXPECT_EQ(c.Held.empty() ? "55" : c.Held, m_Field->GetStringValueText());
        EXPECT_EQ(c.Held, m_Driver.Pasteboard());
    }
}

// A one-line field takes one line: each line break (LF, CR, CR LF, vertical tab, form feed,
// NEL, the line and paragraph separators) and each tab in a paste becomes one space, as
// desktop entries show multi-line text; nothing else of the text is lost, and the pasteboard
// keeps the lines. Two pasted numbers stay two numbers, never the first one alone.
TEST_F(TextFieldTest, APasteIntoAOneLineFieldTakesOneLine)
{
    struct SCase
    {
        std::string Copied;
        std::string Pasted;
    };
    const SCase cases[] = {
        {"a\nb\tc", "a b c"},
        {"12\n34", "12 34"},
        {"12\r\n34\r\n", "12 34 "},
        {"a\rb\n\nc", "a b  c"},
        {"\t\v\f", "   "},
        {"a\xc2\x85"
         "b\xe2\x80\xa8"
         "c\xe2\x80\xa9"
         "d",
         "a b c d"},
        // Other characters, the breaks' neighbours among the code points included, are kept.
        {"a b\xc2\xa0"
         "c\xe2\x80\xa7",
         "a b\xc2\xa0"
         "c\xe2\x80\xa7"},
    };
    ClickIn(m_Field);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Pasted);
        NSApp()->SendAction(RegisterSelector("selectAll:"), nullptr, nullptr);
        Type({"<", ">", kLeft});
        m_Driver.SetPasteboard(c.Copied);
        NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
        EXPECT_EQ("<" + c.Pasted + ">", m_Field->GetStringValueText());
        EXPECT_EQ(c.Copied, m_Driver.Pasteboard());
    }
    // The bound counts the characters pasted: a CR LF is one.
    const size_t bound = CNSTextField::kMaxPasteCharacters;
    std::string lines;
    for (size_t i = 0; i + 1 < bound; ++i)
        lines += "\r\n";
    m_Driver.SetPasteboard(lines + "xy");
    NSApp()->SendAction(RegisterSelector("selectAll:"), nullptr, nullptr);
    NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
    EXPECT_TRUE(std::string(bound - 1, ' ') + "x" == m_Field->GetStringValueText());
}

// A paste into the one-line field takes at most kMaxPasteCharacters characters (counted as
// characters, cut between two), in place of the selection; the pasteboard keeps the whole text.
TEST_F(TextFieldTest, APasteTakesABoundedNumberOfCharacters)
{
    const size_t bound = CNSTextField::kMaxPasteCharacters;
    const auto repeat = [](const std::string& character, size_t count)
    {
        std::string out;
        for (size_t i = 0; i < count; ++i)
            out += character;
        return out;
    };
    struct SCase
    {
        std::string Copied;
        std::string Pasted;
    };
    const SCase cases[] = {
        {repeat("\xc3\xa9", bound - 1), repeat("\xc3\xa9", bound - 1)},
        {repeat("\xc3\xa9", bound), repeat("\xc3\xa9", bound)},
        {repeat("\xc3\xa9", bound + 1), repeat("\xc3\xa9", bound)},
        {repeat("\xe2\x88\x92", 3 * bound), repeat("\xe2\x88\x92", bound)},
        {std::string(1000000, 'x'), std::string(bound, 'x')},
    };
    ClickIn(m_Field);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.Copied.size());
        NSApp()->SendAction(RegisterSelector("selectAll:"), nullptr, nullptr);
        Type({"<", ">", kLeft});
        m_Driver.SetPasteboard(c.Copied);
        NSApp()->SendAction(RegisterSelector("paste:"), nullptr, nullptr);
        const std::string text = m_Field->GetStringValueText();
        EXPECT_EQ(c.Pasted.size() + 2, text.size());
        EXPECT_TRUE("<" + c.Pasted + ">" == text);
        EXPECT_EQ(c.Copied.size(), m_Driver.Pasteboard().size());
    }
}

TEST_F(TextFieldTest, EditingKeysChangeTheText)
{
    struct SCase
    {
        std::vector<std::string> Keys;
        const char* Expected;
    };
    const SCase cases[] = {
        {{"a", "b", "c", "\x7f"}, "ab"},
        {{"a", "b", "c", kLeft, kLeft, "\x7f"}, "bc"},
        {{"a", "b", "c", kHome, "x"}, "xabc"},
        {{"a", "b", "c", kHome, kEnd, "x"}, "abcx"},
        {{"a", "b", "c", kHome, kForwardDelete}, "bc"},
        {{"\xc3\xa9", "\xe2\x82\xac", "\x7f", "!"}, "\xc3\xa9!"},
        {{"a", "b", kLeft, "\xef\x9c\x83", "c"}, "abc"},
        {{"a", "\x7f", "\x7f", "b"}, "b"},
    };
    for (const SCase& c : cases)
    {
        m_Field->SetStringValueText("");
        ClickIn(m_Field);
        Type(c.Keys);
        EXPECT_EQ(c.Expected, m_Field->GetStringValueText()) << c.Keys.size() << " keys";
        m_Window->MakeFirstResponder(nullptr);
    }
    (void)kRight;
}

TEST_F(TextFieldTest, EscapeGoesUpTheResponderChainAndTheEditGoesOn)
{
    ClickIn(m_Field);
    Type({"a"});
    Recorder().Calls.clear();
    Type({"\x1b"});
    EXPECT_EQ(1u, Recorder().Count("keyDown:", "content"));
    EXPECT_EQ("\x1b", Recorder().Of("keyDown:")[0].Characters);
    EXPECT_TRUE(m_Field->IsEditing());
    EXPECT_EQ("a", m_Field->GetStringValueText());
    // Command keys are not the field's either.
    m_Driver.KeyDown(m_Window, "v", kNSCommandKeyMask);
    EXPECT_EQ(2u, Recorder().Count("keyDown:", "content"));
    EXPECT_EQ("a", m_Field->GetStringValueText());
}

TEST_F(TextFieldTest, TabEndsTheEditAndMovesToTheNextKeyView)
{
    CNSTextField* next = AddField(FieldClass(), NSMakeRect(10, 20, 120, 22));
    ClickIn(m_Field);
    Type({"a", "\t"});
    EXPECT_EQ(next, m_Window->GetFirstResponder());
    EXPECT_TRUE(next->IsEditing());
    EXPECT_FALSE(m_Field->IsEditing());
    EXPECT_EQ("a", m_Field->GetStringValueText());
    EXPECT_EQ(1u, CountActions("textDidEndEditing:"));
    EXPECT_EQ(m_Field, Actions().back().Receiver);
}

TEST_F(TextFieldTest, RemovalAndClosingEndTheEditAndCommit)
{
    ClickIn(m_Field);
    Type({"a"});
    Retain(m_Field);
    m_Field->RemoveFromSuperview();
    EXPECT_EQ(1u, CountActions("textDidEndEditing:"));
    EXPECT_EQ("a", m_Field->GetStringValueText());
    EXPECT_FALSE(m_Field->IsEditing());
    EXPECT_NE(m_Field, m_Window->GetFirstResponder());
    Release(m_Field);

    m_Field = AddField(FieldClass(), NSMakeRect(10, 60, 120, 22));
    ClickIn(m_Field);
    Type({"b"});
    Retain(m_Field);
    m_Window->Close();
    m_Window = nullptr;
    EXPECT_EQ(2u, CountActions("textDidEndEditing:"));
    EXPECT_EQ("b", m_Field->GetStringValueText());
    Release(m_Field);
}

TEST_F(TextFieldTest, WithoutTheBaseEndTheOldValueStays)
{
    CNSTextField* stubborn = AddField(StubbornFieldClass(), NSMakeRect(10, 20, 120, 22));
    stubborn->SetStringValueText("old");
    ClickIn(stubborn);
    Type({"n", "e", "w", "\r"});
    EXPECT_EQ(1u, CountActions("textDidEndEditing:"));
    // The next edit starts from the committed (old) value.
    EXPECT_EQ("old", stubborn->GetStringValueText());
}

TEST_F(TextFieldTest, SetStringValueDuringAnEditReplacesTheEditorsText)
{
    ClickIn(m_Field);
    Type({"a"});
    CNSString* text = CNSString::NewWithUTF8String("12.5");
    m_Field->SetStringValue(text);
    Release(text);
    EXPECT_EQ("12.5", m_Field->GetStringValueText());
    EXPECT_EQ(2u, Actions().size());
    Type({"0"});
    EXPECT_EQ("12.50", m_Field->GetStringValueText());
    m_Field->SetStringValue(nullptr);
    EXPECT_EQ(1u, CountFaults("Kit: setStringValue: nil string"));
}

TEST_F(TextFieldTest, SelectTextMakesTheFieldFirstResponderWithAllSelected)
{
    m_Field->SetStringValueText("hello");
    m_Field->SelectText(nullptr);
    EXPECT_EQ(m_Field, m_Window->GetFirstResponder());
    EXPECT_EQ(0u, m_Field->GetSelectionStart());
    EXPECT_EQ(5u, m_Field->GetSelectionEnd());
    Type({"x"});
    EXPECT_EQ("x", m_Field->GetStringValueText());
    // A field that is not editable takes no edit.
    CNSTextField* label =
        AddField(CNSTextField::GetNSTextFieldClass(), NSMakeRect(10, 20, 120, 22));
    label->SetEditable(false);
    ClickIn(label);
    EXPECT_EQ(m_Field, m_Window->GetFirstResponder());
}

TEST_F(TextFieldTest, TheFieldDrawsItsBackgroundFrameAndText)
{
    CNSAutoreleasePool* pool = CNSAutoreleasePool::New();
    m_Field->SetBackgroundColor(CNSColor::ColorWithCalibratedRed(1, 1, 0, 1));
    m_Field->SetTextColor(CNSColor::ColorWithCalibratedRed(0, 0, 1, 1));
    Release(pool);
    m_Field->SetStringValueText("WWW");
    m_Driver.PumpUntilIdle();
    // Content (x, y): the field spans x 10..129, y 18..39.
    EXPECT_EQ(0xFFFFFF00u, m_Driver.PixelAt(m_Window, 125, 20));
    const uint32_t frame = m_Driver.PixelAt(m_Window, 10, 25);
    EXPECT_LT((frame >> 16) & 0xFF, 0x80u);
    int blue = 0;
    for (int y = 18; y < 40; ++y)
        for (int x = 12; x < 60; ++x)
        {
            const uint32_t p = m_Driver.PixelAt(m_Window, x, y);
            blue += (p & 0xFF) > 0x80 && ((p >> 16) & 0xFF) < 0x80;
        }
    EXPECT_GT(blue, 10);
}

// What the field shows during an edit: its sideways scroll and, read back from the pixels, the
// columns its text and caret ink (dark pixels inside the field's frame).
struct SShown
{
    double scroll;
    int firstInk; // content x of the leftmost dark pixel, -1 for none
    int lastInk;  // content x of the rightmost one
};

class TextFieldScrollTest : public TextFieldTest
{
protected:
    // A field of that width at content x 10, y 18..39.
    CNSTextField* Field(double width)
    {
        m_Field->RemoveFromSuperview();
        m_Field = AddField(FieldClass(), NSMakeRect(10, 60, width, 22));
        return m_Field;
    }
    SShown Shown()
    {
        m_Driver.PumpUntilIdle();
        SShown shown{m_Field->GetScrollOffset(), -1, -1};
        const int right = 10 + static_cast<int>(m_Field->GetFrame().size.width);
        // Inside the one-pixel frame.
        for (int x = 11; x < right - 1; ++x)
            for (int y = 19; y < 39; ++y)
            {
                const uint32_t p = m_Driver.PixelAt(m_Window, x, y);
                if (((p >> 16) & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60 && (p & 0xFF) < 0x60)
                {
                    if (shown.firstInk < 0)
                        shown.firstInk = x;
                    shown.lastInk = x;
                }
            }
        return shown;
    }
    // The caret's column after text (the field's left edge at 10, its text from 12), give or
    // take the pixel the text's width rounds to.
    int CaretColumn(const std::string& text)
    {
        return 12 + static_cast<int>(m_Field->GetWidthToShow(text)) - 6;
    }
};

TEST_F(TextFieldScrollTest, TextThatFitsShowsWholeFromItsStartAndTheCaretStaysInView)
{
    // A number wider than a narrow field: selected whole, its end (the caret) is in view.
    Field(50)->SetStringValueText("120.000000");
    m_Field->SelectText(nullptr);
    SShown shown = Shown();
    EXPECT_GT(shown.scroll, 0.0);
    EXPECT_LE(shown.lastInk, 10 + 50 - 3) << "the last digit is inside the frame";

    // Typing over the selection: what is left fits and shows from its start, caret after it.
    Type({"5", "0"});
    EXPECT_EQ("50", m_Field->GetStringValueText());
    shown = Shown();
    EXPECT_EQ(0.0, shown.scroll);
    EXPECT_LE(shown.firstInk, 14) << "the 5 shows";
    EXPECT_NEAR(CaretColumn("50"), shown.lastInk, 1) << "the caret shows after the 0";

    // Long text typed, then taken back to a short one: no scroll is left over.
    Type({"1", "2", "3", "4", "5", "6", "7", "8", "9"});
    shown = Shown();
    EXPECT_GT(shown.scroll, 0.0);
    EXPECT_LE(shown.lastInk, 10 + 50 - 3) << "the caret at the end is inside the frame";
    Type({"\x7f", "\x7f", "\x7f", "\x7f", "\x7f", "\x7f", "\x7f", "\x7f", "\x7f"});
    EXPECT_EQ("50", m_Field->GetStringValueText());
    shown = Shown();
    EXPECT_EQ(0.0, shown.scroll);
    EXPECT_NEAR(CaretColumn("50"), shown.lastInk, 1);

    // The caret going home on long text shows the start; going to the end, the end.
    m_Field->SetStringValueText("1234567890123");
    Type({kHome});
    EXPECT_EQ(0.0, Shown().scroll);
    Type({kEnd});
    shown = Shown();
    EXPECT_GT(shown.scroll, 0.0);
    EXPECT_LE(shown.lastInk, 10 + 50 - 3);

    // A field wide enough for the number shows it whole, selected, from its first digit.
    Field(m_Field->GetWidthToShow("120.000000"))->SetStringValueText("120.000000");
    m_Field->SelectText(nullptr);
    shown = Shown();
    EXPECT_EQ(0.0, shown.scroll);
    EXPECT_LE(shown.firstInk, 17) << "the 1 shows";
    EXPECT_LE(shown.lastInk, CaretColumn("120.000000")) << "the last digit is whole";
    EXPECT_GE(shown.lastInk, CaretColumn("120.000000") - 3);
}

} // namespace
} // namespace Kit
} // namespace Platform
