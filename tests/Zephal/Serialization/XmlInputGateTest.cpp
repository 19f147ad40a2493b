/*
 * Feeds texts to the gate and compares the answer with the expected one. One table holds texts to
 * refuse, each with its reason, and a second holds texts to accept. Both tables meet at the depth
 * limit: kMaxDepth levels pass and one more is refused. A last test builds texts of about 300,000
 * bytes to check references far from the start. Answers are compared as descriptions, so a failure
 * prints words instead of a number.
 */
#include "Zephal/Serialization/XmlInputGate.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <gtest/gtest.h>

#include <string>

using Zephal::Serialization::CXmlDataObject;
using Zephal::Serialization::CXmlInputGate;

namespace
{
// The size is passed along with the pointer, so a NUL inside the text reaches the gate instead of
// ending the text there.
CXmlInputGate::EResult Check(const std::string& text)
{
    return CXmlInputGate::Check(text.data(), text.size());
}

std::string Repeat(const std::string& piece, int count)
{
    std::string text;
    // The largest tables repeat a piece 100,000 times; reserving the final size avoids regrowing
    // the string on the way.
    text.reserve(piece.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        text += piece;
    return text;
}

// Nested(2) gives <a><a></a></a>: the tags balance, so depth is the only reason to refuse the
// result.
std::string Nested(int depth)
{
    return Repeat("<a>", depth) + Repeat("</a>", depth);
}

// Two results with the same description would pass for equal here, so the comparisons rely on the
// descriptions being distinct.
std::string Describe(CXmlInputGate::EResult result)
{
    return CXmlInputGate::Describe(result);
}
} // namespace

// Texts found to crash, hang or overflow the document model, and their kin: each is refused
// before the model sees a byte, for the reason given.
TEST(XmlInputGateTest, HostileTextsAreRefused)
{
    const struct
    {
        const char* name;
        // A std::string, because the NUL rows need an explicit length: "<a>x\0y</a>" is 10 bytes,
        // and without the 10 the text would end after "<a>x".
        std::string text;
        // Where a text has two faults, the row also fixes which one is reported. "<a>\xe2\x82" is
        // both unclosed and cut off inside a character, and kNotUTF8 is expected; "<a>" with a NUL
        // after it is unclosed too, and kNulByte is expected. An empty text shares kTooLarge with
        // texts over the size limit.
        CXmlInputGate::EResult expected;
    } cases[] = {
        {"cut-off end tag into CDATA", "<a></<![CDATA[", CXmlInputGate::kMalformed},
        {"NUL after a start tag", std::string("<a>\0", 4), CXmlInputGate::kNulByte},
        {"NUL inside text", std::string("<a>x\0y</a>", 10), CXmlInputGate::kNulByte},
        {"0x7F as element names", "<Preset>" + Repeat("<\x7f>", 100000), CXmlInputGate::kMalformed},
        {"unterminated quote", "<a q=\"" + Repeat("<a>", 100000), CXmlInputGate::kMalformed},
        {"quoted '>' in a declaration", Repeat("<a><?xml version=\"></a>\"?>", 100000),
         CXmlInputGate::kMalformed},
        {"markup hidden in an instruction", "<r><?pi <a><a><a> ?></r>",
         CXmlInputGate::kProcessingInstruction},
        {"deep plain nesting", Nested(100000), CXmlInputGate::kTooDeep},
        {"one level too deep", Nested(CXmlInputGate::kMaxDepth + 1), CXmlInputGate::kTooDeep},
        {"internal entity", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>",
         CXmlInputGate::kDocumentType},
        {"entity expansion",
         "<!DOCTYPE r [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;\">]><r>&b;</r>",
         CXmlInputGate::kDocumentType},
        {"outside DTD", "<!DOCTYPE r SYSTEM \"http://localhost:1/x.dtd\"><r/>",
         CXmlInputGate::kDocumentType},
        {"outside entity", "<!DOCTYPE r [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><r>&e;</r>",
         CXmlInputGate::kDocumentType},
        {"undeclared entity", "<r>&nbsp;</r>", CXmlInputGate::kMalformed},
        {"reference to NUL", "<r>&#x00;</r>", CXmlInputGate::kMalformed},
        {"decimal control reference", "<r>&#1;</r>", CXmlInputGate::kMalformed},
        {"control character as such", "<r>\x01</r>", CXmlInputGate::kMalformed},
        {"cut-off document", "<?xml version=\"1.0\"?><Preset><a>1</a><b>2",
         CXmlInputGate::kMalformed},
        {"header only", "<?xml version=\"1.0\" encoding=\"utf-8\" ?>", CXmlInputGate::kMalformed},
        {"trailing element", "<a/><b/>", CXmlInputGate::kMalformed},
        {"text outside the root", "<a/>tail", CXmlInputGate::kMalformed},
        {"mismatched end tag", "<a></ab>", CXmlInputGate::kMalformed},
        {"unquoted attribute", "<a b=c/>", CXmlInputGate::kMalformed},
        {"'<' in an attribute", "<a b='<'/>", CXmlInputGate::kMalformed},
        {"no markup", "no markup", CXmlInputGate::kMalformed},
        {"lone continuation byte", "<a>\x80</a>", CXmlInputGate::kNotUTF8},
        {"overlong slash", "<a>\xc0\xaf</a>", CXmlInputGate::kNotUTF8},
        {"surrogate", "<a>\xed\xa0\x80</a>", CXmlInputGate::kNotUTF8},
        {"beyond U+10FFFF", "<a>\xf4\x90\x80\x80</a>", CXmlInputGate::kNotUTF8},
        {"cut-off sequence", "<a>\xe2\x82", CXmlInputGate::kNotUTF8},
        {"Latin-1 text", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>\xe9</a>",
         CXmlInputGate::kNotUTF8},
        {"empty", "", CXmlInputGate::kTooLarge},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(Check(c.text)), Describe(c.expected)) << c.name;
    // A null pointer gets the same answer as an empty text, even with a size of 10.
    EXPECT_EQ(CXmlInputGate::kTooLarge, CXmlInputGate::Check(nullptr, 10));
}

// Hexadecimal control references such as &#x01; must pass although XML 1.0 forbids them; the
// decimal &#1; and the bare byte 0x01 stay refused in the table above.
TEST(XmlInputGateTest, DocumentsTheDataObjectWritesAreAccepted)
{
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"declaration and root", "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Preset />"},
        {"no declaration", "<GlobalSettings><v>5</v></GlobalSettings>"},
        {"byte order mark", "\xef\xbb\xbf<?xml version=\"1.0\"?><r/>"},
        {"control references", "<r a='&#x01;&#x1f;'>&#x01;&#x02;&#x0A;&#x1F;&#x09;&#x0D;</r>"},
        {"predefined entities", "<r a=\"&quot;&apos;\">&amp;&lt;&gt;&quot;&apos;</r>"},
        {"numeric references", "<r>&#x41;&#65;&#x20AC;&#x1F600;</r>"},
        {"comments, CDATA and white space", "<!-- c --><r>\n  <![CDATA[<a>&]]><!-- <b> --></r>\n"},
        {"names with colons and dots", "<a:b:c x.y='1' z-w=\"2\"><_q/></a:b:c>"},
        {"UTF-8 names and text",
         "<\xc3\xa9t\xc3\xa9>\xc2\xb5s \xe2\x82\xac \xf0\x9f\x98\x80</\xc3\xa9t\xc3\xa9>"},
        {"Windows line ends", "<r>\r\n<v>1</v>\r\n</r>\r\n"},
        {"deepest allowed nesting", Nested(CXmlInputGate::kMaxDepth)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Describe(Check(c.text)), Describe(CXmlInputGate::kAccepted)) << c.name;
}

// The parser reads the text in pieces; a control reference is recognised wherever a piece
// boundary falls.
TEST(XmlInputGateTest, ControlReferencesAreRecognisedAcrossTheWholeText)
{
    // A group is 17 bytes plus the filler, so the eight rounds repeat the references every 17 to
    // 24 bytes and move them to different offsets against any fixed piece size.
    for (size_t filler = 0; filler < 8; ++filler)
    {
        std::string text = "<r>";
        while (text.size() < 300000)
            text += std::string(filler, 'x') + "&#x01;&#x1F;&amp;";
        text += "</r>";
        EXPECT_EQ(Describe(Check(text)), Describe(CXmlInputGate::kAccepted)) << filler;
        // Four bytes back from the end is just before </r>. The text was accepted a moment ago, so
        // the refusal can only come from this reference, and only if the gate still checks
        // references after some 300,000 bytes.
        text.insert(text.size() - 4, "&#x00;");
        EXPECT_EQ(Describe(Check(text)), Describe(CXmlInputGate::kMalformed)) << filler;
    }
}
