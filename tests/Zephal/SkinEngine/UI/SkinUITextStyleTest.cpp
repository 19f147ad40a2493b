// Text style inheritance: font and colour attributes, text layout, "cursor".
#include "SkinUIBuilderFixture.h"

#include "Platform/Kit/Kit.h"
#include "Zephal/GUI/OSX/NativeServices.h"
#include "Zephal/Graphics/TextDrawer.h"
#include "Zephal/SkinEngine/UI/SkinUIElementsHandler.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Zephal;
using SkinEngine::CSkinUIElementsHandler;

namespace
{

// Checks how style attributes become fonts, text colours, drawer formats and cursors.
// ApplyFontAttributes edits a font passed to it and so needs no stack, while PushTextStyle stacks
// a style on top of the inherited one and EndTableRow takes it off again, so pushes and pops must
// pair up within a test. Failed cursor reads are told from a missing attribute by the warnings in
// the handler's log. System cursors need the windowing kit, which has to be initialized before the
// first read and shut down after the last cursor is released.
Containers::CNamedAttributes
Attributes(std::initializer_list<std::pair<const char*, const char*>> values)
{
    Containers::CNamedAttributes attributes;
    for (const auto& value : values)
        attributes.SetValue(value.first, value.second);
    return attributes;
}

class SkinUITextStyleTest : public SkinUITest::SkinUIHandlerTest
{
protected:
    // A font of the given height and width with the attributes applied.
    std::unique_ptr<Graphics::CFontDescription>
    Apply(int height, int width, const Containers::CNamedAttributes& attributes)
    {
        std::unique_ptr<Graphics::CFontDescription> font(new Graphics::CFontDescription());
        font->SetHeight(height);
        font->SetWidth(width);
        // The font is edited in place: what the attributes do not mention keeps the height and
        // width set just above, and the unchanged cases depend on that.
        m_Handler.ApplyFontAttributes(*font, attributes);
        return font;
    }

    std::vector<std::string> Messages(int type) const
    {
        // Log order is kept, so back() on the result is the latest message of that type.
        std::vector<std::string> texts;
        for (const auto& entry : m_Log)
            if (entry.type == type)
                texts.push_back(entry.text.GetString());
        return texts;
    }
};

TEST_F(SkinUITextStyleTest, FontSizeAndHeightRules)
{
    struct Case
    {
        const char* attribute;
        const char* value;
        int height, width; // the font before
        int wantHeight, wantWidth;
    };
    // A percentage scales the current value: 150% of 12 is 18. For "font_size" it scales the width
    // too, so 50% turns 12 by 8 into 6 by 4, while "font_height" leaves the width alone. A sign
    // makes the number relative: 12 - 20 is -8, which "font_size" raises to 0 and "font_height"
    // keeps. The huge percentage gives 2147483647 * 12 / 100 = 257698037 after truncation, and the
    // huge increment stops at the largest int instead of wrapping.
    const Case cases[] = {
        {"font_size", "150%", 12, 0, 18, 0},
        {"font_size", "50%", 12, 8, 6, 4},
        {"font_size", "-20", 12, 5, 0, 0},    // not above 0 gives 0
        {"font_size", "+2%", 12, 8, 14, 0},   // a sign wins: current + n, natural width
        {"font_size", "14", 12, 8, 14, 0},    // width back to natural
        {"font_size", "big", 12, 8, 12, 8},   // no number: unchanged
        {"font_height", "-20", 12, 0, -8, 0}, // no lower bound
        {"font_height", "200%", 12, 3, 24, 3},
        {"font_height", "+3", 12, 3, 15, 3},
        {"font_width", "7", 12, 3, 12, 7},
        {"font_width", "-1", 12, 3, 12, 2},
        {"font_size", "99999999999999999999%", 12, 0, 257698037, 0}, // read as INT_MAX, no overflow
        {"font_height", "+99999999999", 12, 0, 2147483647, 0},
    };
    for (const Case& c : cases)
    {
        auto font = Apply(c.height, c.width, Attributes({{c.attribute, c.value}}));
        EXPECT_EQ(c.wantHeight, font->GetHeight()) << c.attribute << "=" << c.value;
        EXPECT_EQ(c.wantWidth, font->GetWidth()) << c.attribute << "=" << c.value;
    }
    // "font_height" comes after "font_size" and wins.
    auto both = Apply(10, 4, Attributes({{"font_size", "12"}, {"font_height", "14"}}));
    EXPECT_EQ(14, both->GetHeight());
    // The width of 0 shows that "font_size" was applied as well: it reset the width of 4 to
    // natural, and "font_height" then changed the height alone.
    EXPECT_EQ(0, both->GetWidth());
}

TEST_F(SkinUITextStyleTest, FontKeywords)
{
    auto fontHolder = Apply(12, 0,
                            Attributes({{"font_face", "Sans"},
                                        {"font_weight", "bold"},
                                        {"text_decoration", "underline"},
                                        {"font_style", "italic"},
                                        {"font_quality", "cleartype"},
                                        {"font_escapement", "12.5"}}));
    Graphics::CFontDescription& font = *fontHolder;
    EXPECT_STREQ("Sans", font.GetFaceName());
    EXPECT_EQ(700, font.GetWeight());
    EXPECT_TRUE(font.IsUnderline());
    EXPECT_TRUE(font.IsItalic());
    EXPECT_EQ(2, font.GetQuality());
    EXPECT_FLOAT_EQ(12.5f, font.GetEscapement());

    // Starting from a bold, underlined font turned by 12.5 makes a rejected keyword visible:
    // weight and underline keep these values, whereas the unreadable escapement is reset to 0.
    Graphics::CFontDescription other(font);
    m_Handler.ApplyFontAttributes(other, Attributes({{"font_weight", "600"},
                                                     {"text_decoration", "Underline"},
                                                     {"font_quality", "no_anti_alias"},
                                                     {"font_escapement", "x"}}));
    EXPECT_EQ(700, other.GetWeight()) << "an unknown weight changes nothing";
    EXPECT_TRUE(other.IsUnderline()) << "keywords are case-sensitive";
    EXPECT_EQ(3, other.GetQuality());
    EXPECT_FLOAT_EQ(0.0f, other.GetEscapement()) << "an unreadable escapement gives 0";

    // An inherited style can only be undone by naming the plain keyword, so each of these must
    // actively write its value and not count as absent.
    m_Handler.ApplyFontAttributes(other, Attributes({{"font_weight", "normal"},
                                                     {"text_decoration", "none"},
                                                     {"font_style", "normal"},
                                                     {"font_quality", "anti_alias"}}));
    EXPECT_EQ(400, other.GetWeight());
    EXPECT_FALSE(other.IsUnderline());
    EXPECT_FALSE(other.IsItalic());
    EXPECT_EQ(1, other.GetQuality());
}

TEST_F(SkinUITextStyleTest, TextStyleIsInheritedAndPoppedWithTheElement)
{
    EXPECT_EQ(0, m_Handler.GetCurrentTextColor());
    EXPECT_EQ(400, m_Handler.GetCurrentFont().GetWeight());

    m_Handler.PushTextStyle(Attributes({{"text_color", "#FF8000"}, {"font_size", "20"}}));
    // This style gives only a weight. Colour and height therefore have to come from the style
    // below it on the stack.
    m_Handler.PushTextStyle(Attributes({{"font_weight", "bold"}}));
    EXPECT_EQ(CSkinUIElementsHandler::PackColor(Graphics::CColor(255, 128, 0)),
              m_Handler.GetCurrentTextColor());
    EXPECT_EQ(20, m_Handler.GetCurrentFont().GetHeight());
    EXPECT_EQ(700, m_Handler.GetCurrentFont().GetWeight());

    struct Case
    {
        const char* value;
        Graphics::CColor want;
    };
    // "#FFF" is read as the plain number 0x000FFF, which splits into red 0x00, green 0x0F and blue
    // 0xFF, hence 0, 15, 255.
    const Case colors[] = {
        {"#FFF", Graphics::CColor(0, 15, 255)},    // no short form
        {"FF8000", Graphics::CColor(255, 128, 0)}, // no "#": inherited
        {"#0000FF", Graphics::CColor(0, 0, 255)},
    };
    for (const Case& c : colors)
    {
        m_Handler.PushTextStyle(Attributes({{"text_color", c.value}}));
        EXPECT_EQ(CSkinUIElementsHandler::PackColor(c.want), m_Handler.GetCurrentTextColor())
            << c.value;
        // EndTableRow serves here as the call that pops a text style. Without it the next case
        // would inherit the colour of this one, and "FF8000" would yield 0, 15, 255 instead of the
        // outer orange.
        m_Handler.EndTableRow();
    }

    m_Handler.EndTableRow();
    EXPECT_EQ(400, m_Handler.GetCurrentFont().GetWeight());
    m_Handler.EndTableRow();
    EXPECT_EQ(0, m_Handler.GetCurrentTextColor());
    EXPECT_EQ(0u, m_Handler.GetFontStackSize());
}

TEST_F(SkinUITextStyleTest, TextLayoutGivesTheDrawerTheStyleAndTheFormat)
{
    m_Handler.PushTextStyle(Attributes({{"text_color", "#102030"}}));
    struct Case
    {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        Graphics::CTextFormat want;
    };
    // Without attributes both alignments are 1, and "Left" falls back to that because keywords are
    // case-sensitive. Only "true" turns on multiline, so "yes" stays single-line. The second case
    // keeps word break without a width: dropping it is up to the text element's builder and not to
    // this call.
    const Case cases[] = {
        {{}, Graphics::CTextFormat(Graphics::CTextFormat::kSingleLine, 1, 1)},
        {{{"multiline", "true"},
          {"word_break", "true"},
          {"text_h_align", "left"},
          {"text_v_align", "bottom"}},
         Graphics::CTextFormat(Graphics::CTextFormat::kWordBreak, 2, 0)},
        {{{"multiline", "yes"}, {"text_h_align", "right"}, {"text_v_align", "top"}},
         Graphics::CTextFormat(Graphics::CTextFormat::kSingleLine, 0, 2)},
        {{{"text_h_align", "Left"}},
         Graphics::CTextFormat(Graphics::CTextFormat::kSingleLine, 1, 1)},
    };
    for (const Case& c : cases)
    {
        // Declared before the drawer that is built on it, so it is also destroyed after the
        // drawer.
        Core::TValue<const char*> text("text");
        Graphics::CTextDrawer drawer(text);
        EXPECT_TRUE(m_Handler.ApplyTextLayout(drawer, Attributes(c.attributes)));
        EXPECT_EQ(c.want, drawer.GetTextFormat());
    }
}

TEST_F(SkinUITextStyleTest, Cursors)
{
    // No attribute: no cursor and no message.
    EXPECT_EQ(nullptr, m_Handler.ReadCursor(Attributes({})));
    EXPECT_EQ(0, m_Log.GetMessagesCount());

    // System cursors are the windowing kit's own.
    ASSERT_TRUE(::Platform::Kit::Initialize());
    std::unique_ptr<GUI::ICursor> hand(
        m_Handler.ReadCursor(Attributes({{"cursor", "system::hand"}})));
    ASSERT_NE(nullptr, hand);
    EXPECT_EQ(GUI::NativeCursor::GetSystemCursor(GUI::SystemCursor::kHand),
              hand->GetSystemHandle());
    // The cursor is released while the kit is still running; left to the end of the scope, it
    // would go after Shutdown.
    hand.reset();

    EXPECT_EQ(nullptr, m_Handler.ReadCursor(Attributes({{"cursor", "system::Hand"}})));
    // Comparing the whole list also proves that the successful read of "system::hand" logged no
    // warning. The message quotes the name without its "system::" prefix.
    EXPECT_EQ(
        std::vector<std::string>{"'Hand': unknown system cursor. Using default cursor instead."},
        Messages(Core::IMessageLog::kWarning));

    // Cursor files are not loaded on this platform.
    EXPECT_EQ(nullptr, m_Handler.ReadCursor(Attributes({{"cursor", "/cursors/pen.cur"}})));
    // The earlier warning is still in the log, so only the last one is compared. A file cursor is
    // quoted with its full path.
    EXPECT_EQ("'/cursors/pen.cur': could not load cursor. Using default cursor instead.",
              Messages(Core::IMessageLog::kWarning).back());
    ::Platform::Kit::Shutdown();
}

} // namespace
