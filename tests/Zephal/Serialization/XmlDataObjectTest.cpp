/*
 * Writes, saves, loads and reads XML documents in the layouts of modes 0, 1 and 2. Mode 0 makes a
 * key an element name, mode 1 puts it in a "name" attribute of an element named by type, and mode
 * 2 makes values attributes and nested objects child elements. Most tests write into one object,
 * pass its text through memory or a file, and read it from a fresh one. Loading is all or nothing:
 * after a failed load the object has no element until a later load succeeds. Texts and data blocks
 * that a read hands out are freed by the caller.
 */
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/Serialization/XmlInputGate.h"

#include "Support/FifoUnblocker.h"
#include "Support/TempFolder.h"
#include "Zephal/Core/Limits.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <locale.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using Zephal::Serialization::CXmlBaseDataObject;
using Zephal::Serialization::CXmlDataObject;
using Zephal::Serialization::IDeSerialize;
using Zephal::Serialization::IReadDataStream;
using Zephal::Serialization::ISerialize;
using Zephal::Serialization::IWriteDataStream;

namespace
{
// Serializable objects made of a function, so that each test says what it writes and reads.
class CWriter : public ISerialize
{
public:
    // The function's result becomes that of the nested write, so a test can make WriteObject fail
    // by returning false.
    explicit CWriter(std::function<bool(IWriteDataStream&)> write) : m_Write(std::move(write)) {}
    bool Serialize(IWriteDataStream& stream) const override { return m_Write(stream); }

private:
    std::function<bool(IWriteDataStream&)> m_Write;
};

class CReader : public IDeSerialize
{
public:
    explicit CReader(std::function<bool(const IReadDataStream&)> read) : m_Read(std::move(read)) {}
    bool DeSerialize(const IReadDataStream& stream) override { return m_Read(stream); }

private:
    std::function<bool(const IReadDataStream&)> m_Read;
};

// Reads the nested object under name with the given reading function.
bool ReadObjectWith(const IReadDataStream& stream, const char* name,
                    std::function<bool(const IReadDataStream&)> read)
{
    // The reader lives only for this call, so the function passed in may capture the test's locals
    // by reference.
    CReader reader(std::move(read));
    return stream.ReadObject(name, reader);
}

// Returns the compact text and frees the array it came in. An object without an element still
// saves successfully and gives an empty string, which several tests rely on after a failed load.
std::string SaveToString(CXmlDataObject& object)
{
    char* text = nullptr;
    EXPECT_TRUE(object.SaveToString(text));
    if (!text)
        return std::string();
    std::string result(text);
    delete[] text;
    return result;
}

// What an object built with a root name puts in front of its compact text. A loaded document keeps
// its own declaration, or none if it had none.
const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>";

// Saves the object as text and loads the text into a fresh object.
void ReloadThroughString(CXmlDataObject& source, CXmlDataObject& target)
{
    // The size leaves out the terminating zero. It must, since a NUL byte after the document makes
    // the load fail.
    const std::string text = SaveToString(source);
    ASSERT_TRUE(target.LoadFromMemory(text.data(), static_cast<int>(text.size()))) << text;
}

// Gives a marker text for a key that cannot be read, which keeps a missing value apart from an
// empty one.
std::string ReadText(const CXmlBaseDataObject& stream, const char* name)
{
    char* text = nullptr;
    if (!stream.ReadString(name, text))
        return "<missing>";
    std::string result(text);
    delete[] text;
    return result;
}

bool LoadText(CXmlDataObject& object, const std::string& text)
{
    return object.LoadFromMemory(text.data(), static_cast<int>(text.size()));
}

std::string TempFolder()
{
    // A writable array is needed because mkdtemp replaces the six X characters in place.
    char pattern[] = "/tmp/xmldataobject-XXXXXX";
    const char* folder = mkdtemp(pattern);
    EXPECT_NE(folder, nullptr);
    return folder ? folder : "/tmp";
}

std::string FileContent(const std::string& path)
{
    // Binary mode, so that line ends are compared byte for byte.
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Counts the entries apart from "." and "..", with which tests show that saving leaves nothing
// beside the target file.
int CountEntries(const std::string& folder)
{
    int count = 0;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                ++count;
        }
        closedir(dir);
    }
    return count;
}

void RemoveTree(const std::string& folder)
{
    std::error_code error;
    // The overload with an error code does not throw for file system errors, so a failed removal
    // shows up as a failed check.
    std::filesystem::remove_all(folder, error);
    EXPECT_FALSE(error) << error.message();
}
} // namespace

TEST(XmlDataObjectTest, CompactTextOfModeZero)
{
    CXmlDataObject object("Root", 0);
    EXPECT_TRUE(object.WriteInt("count", 3));
    EXPECT_TRUE(object.WriteString("label", "x"));
    // The compact form has no white space between elements, and the keys stand in the order in
    // which they were written.
    EXPECT_EQ(SaveToString(object),
              "<?xml version=\"1.0\" encoding=\"utf-8\" ?><Root><count>3</count>"
              "<label>x</label></Root>");
}

TEST(XmlDataObjectTest, CompactTextOfModesOneAndTwo)
{
    const struct
    {
        int mode;
        const char* body;
    } cases[] = {
        {1, "<Root><INTEGER name=\"count\">3</INTEGER><STRING name=\"label\">x</STRING>"
            "<BOOL name=\"on\">1</BOOL><DATA name=\"d\">AQI=</DATA><OBJECT name=\"o\">"
            "<FLOAT name=\"f\">0.5</FLOAT></OBJECT></Root>"},
        {2, "<Root count=\"3\" label=\"x\" on=\"1\" d=\"AQI=\"><o f=\"0.5\" /></Root>"},
    };
    for (const auto& c : cases)
    {
        CXmlDataObject object("Root", c.mode);
        // The two bytes give the sixteen bits 00000001 00000010. Split into groups of six and
        // padded they are 0, 16 and 8, which is "AQI=" in Base64.
        const unsigned char bytes[] = {1, 2};
        EXPECT_TRUE(object.WriteInt("count", 3));
        EXPECT_TRUE(object.WriteString("label", "x"));
        EXPECT_TRUE(object.WriteBool("on", true));
        EXPECT_TRUE(object.WriteData("d", bytes, 2));
        EXPECT_TRUE(object.WriteObject(
            "o", CWriter([](IWriteDataStream& s) { return s.WriteFloat("f", 0.5f); })));
        EXPECT_EQ(SaveToString(object), kDeclaration + c.body) << "mode " << c.mode;
    }
}

// A loaded document copied into a new one of its mode is the same document: values, types
// (mode 1), nesting, empty objects and empty texts alike.
TEST(XmlDataObjectTest, CopyToWritesALoadedDocumentBackUnchanged)
{
    for (int mode : {0, 1, 2})
    {
        CXmlDataObject written("Root", mode);
        const unsigned char bytes[] = {1, 2, 3};
        written.WriteBool("on", true);
        written.WriteInt("count", -3);
        written.WriteFloat("f", 0.75f);
        written.WriteDouble("d", 1e-300);
        written.WriteString("label", "a <b> & \"c\"");
        written.WriteString("empty", "");
        written.WriteData("data", bytes, 3);
        // An object that writes nothing still has to exist in the copy, as does the empty text
        // above.
        written.WriteObject("none", CWriter([](IWriteDataStream&) { return true; }));
        written.WriteObject(
            "o", CWriter(
                     [](IWriteDataStream& s)
                     {
                         return s.WriteString("path", "Skins/x.xml") &&
                                s.WriteObject("inner", CWriter([](IWriteDataStream& t)
                                                               { return t.WriteInt("n", 7); }));
                     }));
        written.WriteInt("last", 1);
        const std::string text = SaveToString(written);

        CXmlDataObject loaded("Root", mode);
        ASSERT_TRUE(loaded.LoadFromMemory(text.data(), static_cast<int>(text.size())));
        CXmlDataObject copy("Root", mode);
        EXPECT_TRUE(loaded.CopyTo(copy)) << "mode " << mode;
        // Read back as the loaded one was (an empty value written as text in mode 1 holds an
        // empty text node until then).
        const std::string copied = SaveToString(copy);
        CXmlDataObject reloaded("Root", mode);
        ASSERT_TRUE(reloaded.LoadFromMemory(copied.data(), static_cast<int>(copied.size())));
        EXPECT_EQ(SaveToString(loaded), SaveToString(reloaded)) << "mode " << mode;
        // In modes 0 and 2 the copy already has the same text without being loaded again.
        if (mode != 1)
        {
            EXPECT_EQ(SaveToString(loaded), copied) << "mode " << mode;
        }
    }

    // Into a typed stream: texts and nested objects as they stand.
    CXmlDataObject source("Root", 0);
    const std::string text = std::string(kDeclaration) +
                             "<Root><useDefault>0</useDefault><state><v>2</v></state></Root>";
    ASSERT_TRUE(source.LoadFromMemory(text.data(), static_cast<int>(text.size())));
    // Mode 0 stores no types, so the copy can't tell that "0" may have been a bool: each value
    // becomes a STRING, and only the element with child elements becomes an OBJECT.
    CXmlDataObject target("Other", 1);
    EXPECT_TRUE(source.CopyTo(target));
    EXPECT_EQ(SaveToString(target),
              kDeclaration + std::string("<Other><STRING name=\"useDefault\">0</STRING>"
                                         "<OBJECT name=\"state\"><STRING name=\"v\">2</STRING>"
                                         "</OBJECT></Other>"));

    // Nothing to copy from a stream without an element.
    CXmlDataObject noRoot(nullptr, 0);
    EXPECT_FALSE(noRoot.CopyTo(target));
}

// Whatever a loaded declaration holds, its values are written as text that reads back the same.
TEST(XmlDataObjectTest, ADeclarationIsWrittenSoThatItReadsBack)
{
    // The values hold both kinds of quotes, markup, an end tag and control characters. Written
    // back raw, such characters could end the value or the declaration too early.
    const char* const declarations[] = {
        "<?xml version=\"1.0\" encoding=\"utf-8\" ?>",
        "<?xml version=\"1.&quot;A&quot; &lt;1&gt; &amp; &apos;b&apos;</x><y>\" ?>",
        "<?xml version=\"1.0&#x09;&#x1F;\" encoding='UTF-8' ?>",
        "<?xml version='1.\"0\"' ?>",
    };
    for (const char* declaration : declarations)
    {
        for (int mode : {0, 1, 2})
        {
            CXmlDataObject loaded("Root", mode);
            ASSERT_TRUE(LoadText(loaded, std::string(declaration) + "<Root><a>1</a></Root>"))
                << declaration;
            const std::string saved = SaveToString(loaded);
            CXmlDataObject reloaded("Root", mode);
            ASSERT_TRUE(LoadText(reloaded, saved)) << declaration << "\nsaved as\n" << saved;
            // Saving a second time must give the same text, so escaping does not pile up from one
            // save to the next.
            EXPECT_EQ(SaveToString(reloaded), saved) << declaration;
            // The document keeps its value in an element named "a". Mode 1 would look for a "name"
            // attribute, and mode 2 finds the element but takes its text as empty.
            if (mode == 0)
            {
                EXPECT_EQ(ReadText(reloaded, "a"), "1") << declaration;
            }
        }
    }
}

TEST(XmlDataObjectTest, NumberTexts)
{
    CXmlDataObject object("Root", 0);
    // Floats are written with 11 significant digits and doubles with 20. The float nearest to 0.1
    // is 0.100000001490116..., hence "0.10000000149". All cases write the same key, each replacing
    // the value before it.
    const struct
    {
        std::function<bool()> write;
        const char* text;
    } cases[] = {
        {[&] { return object.WriteFloat("v", 0.1f); }, "0.10000000149"},
        {[&] { return object.WriteFloat("v", 1.0f); }, "1"},
        {[&] { return object.WriteFloat("v", 1e-5f); }, "9.9999997474e-06"},
        {[&] { return object.WriteFloat("v", -2.5f); }, "-2.5"},
        {[&] { return object.WriteDouble("v", 0.1); }, "0.10000000000000000555"},
        {[&] { return object.WriteDouble("v", 1e300); }, "1.0000000000000000525e+300"},
        {[&] { return object.WriteInt("v", -42); }, "-42"},
        {[&] { return object.WriteInt("v", INT_MIN); }, "-2147483648"},
        {[&] { return object.WriteBool("v", false); }, "0"},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(c.write());
        EXPECT_EQ(ReadText(object, "v"), c.text);
    }
}

TEST(XmlDataObjectTest, NumbersRoundTripBitForBit)
{
    // Covers the ends of the range, the smallest subnormal and negative zero. 16777217 is 2^24 +
    // 1, which a float can't hold, so the compiler already rounds it to 16777216 and that is the
    // value that has to return.
    const float floats[] = {0.1f,    1.0f / 3.0f,  -0.0f,        FLT_MIN,
                            FLT_MAX, -FLT_MAX,     FLT_TRUE_MIN, FLT_EPSILON,
                            1e-5f,   123456789.0f, 16777217.0f,  -3.4028233e38f};
    // The same for doubles: 9007199254740993 is 2^53 + 1 and rounds to an even neighbour, and
    // 4.9e-324 is the smallest subnormal. Seventeen significant digits are enough to restore any
    // double, so the 20 written leave a margin.
    const double doubles[] = {0.1,
                              1.0 / 3.0,
                              -0.0,
                              DBL_MIN,
                              DBL_MAX,
                              -DBL_MAX,
                              4.9e-324,
                              DBL_EPSILON,
                              2.2250738585072009e-308,
                              9007199254740993.0,
                              M_PI,
                              -1e-300};
    const int ints[] = {0, 1, -1, INT_MAX, INT_MIN, 1000000};

    CXmlDataObject source("Root", 0);
    for (size_t i = 0; i < sizeof(floats) / sizeof(floats[0]); ++i)
        ASSERT_TRUE(source.WriteFloat(("f" + std::to_string(i)).c_str(), floats[i]));
    for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i)
        ASSERT_TRUE(source.WriteDouble(("d" + std::to_string(i)).c_str(), doubles[i]));
    for (size_t i = 0; i < sizeof(ints) / sizeof(ints[0]); ++i)
        ASSERT_TRUE(source.WriteInt(("i" + std::to_string(i)).c_str(), ints[i]));
    ASSERT_TRUE(source.WriteBool("yes", true));
    ASSERT_TRUE(source.WriteBool("no", false));

    // The differing root name does no harm, since a load replaces the root with the one in the
    // text.
    CXmlDataObject target("Other", 0);
    ReloadThroughString(source, target);
    for (size_t i = 0; i < sizeof(floats) / sizeof(floats[0]); ++i)
    {
        float value = 7.0f;
        ASSERT_TRUE(target.ReadFloat(("f" + std::to_string(i)).c_str(), value));
        // Compares the bytes because -0.0f == 0.0f holds: a lost sign of zero would pass an
        // ordinary comparison.
        EXPECT_EQ(std::memcmp(&value, &floats[i], sizeof(float)), 0) << floats[i];
    }
    for (size_t i = 0; i < sizeof(doubles) / sizeof(doubles[0]); ++i)
    {
        double value = 7.0;
        ASSERT_TRUE(target.ReadDouble(("d" + std::to_string(i)).c_str(), value));
        EXPECT_EQ(std::memcmp(&value, &doubles[i], sizeof(double)), 0) << doubles[i];
    }
    for (size_t i = 0; i < sizeof(ints) / sizeof(ints[0]); ++i)
    {
        int value = 7;
        ASSERT_TRUE(target.ReadInt(("i" + std::to_string(i)).c_str(), value));
        EXPECT_EQ(value, ints[i]);
    }
    // Each starts as the opposite of what is expected, so a read that leaves its target alone is
    // noticed.
    bool yes = false, no = true;
    EXPECT_TRUE(target.ReadBool("yes", yes));
    EXPECT_TRUE(target.ReadBool("no", no));
    EXPECT_TRUE(yes);
    EXPECT_FALSE(no);
}

TEST(XmlDataObjectTest, StringsRoundTripThroughTextAndFile)
{
    // Plain XML reading would change several of these: line ends are normalized, outer white space
    // may be dropped, and "&#x41;" would turn into "A". They return unchanged only if the writer
    // escapes what the reader would alter.
    const struct
    {
        const char* written;
        const char* read;
    } cases[] = {
        {"  two leading and trailing  ", "  two leading and trailing  "},
        {"doubled  spaces   inside", "doubled  spaces   inside"},
        {"line\nbreak\r\nand\ttab", "line\nbreak\r\nand\ttab"},
        {"\n  indented\n", "\n  indented\n"},
        {"<&>\"' markup", "<&>\"' markup"},
        {"literal &#x41; and &amp; stay", "literal &#x41; and &amp; stay"},
        {"UTF-8 \xc2\xb5s \xe2\x82\xac", "UTF-8 \xc2\xb5s \xe2\x82\xac"},
        {"", ""},
    };
    for (int mode = 0; mode <= 2; ++mode)
    {
        CXmlDataObject source("Root", mode);
        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
            ASSERT_TRUE(source.WriteString(("s" + std::to_string(i)).c_str(), cases[i].written));

        CXmlDataObject fromText("Root", mode);
        ReloadThroughString(source, fromText);

        const std::string folder = TempFolder();
        const std::string path = folder + "/strings.xml";
        ASSERT_TRUE(source.SaveToFile(path.c_str()));
        CXmlDataObject fromFile("Root", mode);
        ASSERT_TRUE(fromFile.LoadFromFile(path.c_str()));
        // The folder can go before the values are compared, as the loaded object no longer needs
        // its file.
        RemoveTree(folder);

        for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        {
            const std::string name = "s" + std::to_string(i);
            EXPECT_EQ(ReadText(fromText, name.c_str()), cases[i].read) << mode << " " << i;
            EXPECT_EQ(ReadText(fromFile, name.c_str()), cases[i].read) << mode << " " << i;
        }
    }
}

// The stored text itself: markup characters as entities, control characters as two-digit
// upper-case hexadecimal references, a double quote in an attribute under single quotes.
TEST(XmlDataObjectTest, EscapedTextsAreWrittenAsEntitiesAndReferences)
{
    CXmlDataObject element("Root", 0);
    ASSERT_TRUE(element.WriteString("s", "a\nb\t<&>\"'\x1f"));
    EXPECT_EQ(SaveToString(element),
              kDeclaration + "<Root><s>a&#x0A;b&#x09;&lt;&amp;&gt;&quot;&apos;&#x1F;</s></Root>");

    CXmlDataObject attribute("Root", 2);
    // The carriage return matters too: XML turns a raw one into a line feed, so only the reference
    // &#x0D; brings it back.
    ASSERT_TRUE(attribute.WriteString("s", "say \"hi\"\r"));
    EXPECT_EQ(SaveToString(attribute), kDeclaration + "<Root s='say &quot;hi&quot;&#x0D;' />");

    CXmlDataObject back("Root", 2);
    ReloadThroughString(attribute, back);
    EXPECT_EQ(ReadText(back, "s"), "say \"hi\"\r");
}

TEST(XmlDataObjectTest, SpacesOnlyTextReadsBackEmptyExceptAsAnAttribute)
{
    for (int mode = 0; mode <= 2; ++mode)
    {
        CXmlDataObject source("Root", mode);
        ASSERT_TRUE(source.WriteString("s", "   "));
        CXmlDataObject target("Root", mode);
        ReloadThroughString(source, target);
        // In modes 0 and 1 the spaces stand between two tags and are dropped as layout. In mode 2
        // they are inside a quoted attribute value and survive.
        EXPECT_EQ(ReadText(target, "s"), mode == 2 ? "   " : "") << mode;
    }
}

TEST(XmlDataObjectTest, NumberReadingEdgeCases)
{
    // Marks a target that a failed read must leave alone. None of the texts below spells this
    // number, so the same mark in the table also says that the read should fail.
    const int kUnchanged = -99;
    // A number is read from the start of the text as far as it goes: "12px" gives 12, "1e3" gives
    // 1 as an int but 1000 as a double, and "0x1A" stops after the 0. Out-of-range values fail
    // instead of being clamped: 2147483648 is INT_MAX + 1, and 1e400 is beyond a double. The comma
    // in "3,5" ends the number.
    const struct
    {
        const char* text;
        int asInt;
        double asDouble;
    } cases[] = {
        {"1e3", 1, 1000.0},
        {"12px", 12, 12.0},
        {" 7", 7, 7.0},
        {"abc", kUnchanged, kUnchanged},
        {"-", kUnchanged, kUnchanged},
        {"0x1A", 0, 0.0},
        {"+5", 5, 5.0},
        {"2147483648", kUnchanged, 2147483648.0},
        {"nan", kUnchanged, kUnchanged},
        {"inf", kUnchanged, kUnchanged},
        {"1e400", 1, kUnchanged},
        {"1.5e", 1, 1.5},
        {".5", kUnchanged, 0.5},
        {"3,5", 3, 3.0},
    };
    for (const auto& c : cases)
    {
        const std::string document = "<R><v>" + std::string(c.text) + "</v></R>";
        CXmlDataObject object("R", 0);
        ASSERT_TRUE(LoadText(object, document));
        int i = kUnchanged;
        double d = kUnchanged;
        float f = kUnchanged;
        // A text that gives no finite number is a failed read: the target keeps its value.
        EXPECT_EQ(object.ReadInt("v", i), c.asInt != kUnchanged) << c.text;
        EXPECT_EQ(object.ReadDouble("v", d), c.asDouble != kUnchanged) << c.text;
        EXPECT_EQ(object.ReadFloat("v", f), c.asDouble != kUnchanged) << c.text;
        EXPECT_EQ(i, c.asInt) << c.text;
        EXPECT_EQ(d, c.asDouble) << c.text;
        EXPECT_EQ(f, static_cast<float>(c.asDouble)) << c.text;
    }
}

TEST(XmlDataObjectTest, BoolReadingEdgeCases)
{
    // Only 0 and 1 are accepted, with spaces around them allowed. The word "true" is tried with
    // both starting values to show that the target keeps whichever it had.
    const struct
    {
        const char* text;
        bool initial;
        bool expected;
    } cases[] = {{"0", true, false},   {"1", false, true},  {"true", false, false},
                 {"true", true, true}, {"2", false, false}, {" 1 ", false, true}};
    for (const auto& c : cases)
    {
        CXmlDataObject object("R", 0);
        ASSERT_TRUE(LoadText(object, "<R><b>" + std::string(c.text) + "</b></R>"));
        bool value = c.initial;
        const bool readable = std::string(c.text) != "true" && std::string(c.text) != "2";
        EXPECT_EQ(object.ReadBool("b", value), readable) << c.text;
        EXPECT_EQ(value, c.expected) << c.text;
    }
}

TEST(XmlDataObjectTest, StructureReadingEdgeCases)
{
    CXmlDataObject object("R", 0);
    // "value" occurs twice, and the first one begins with a comment instead of its number. The
    // read settles on the first match and fails there, without going on to the 9. The data has
    // five Base64 characters, which do not make whole groups of four.
    ASSERT_TRUE(LoadText(object, "<R><value><!-- note -->5</value><nested><x>1</x></nested>"
                                 "<empty/><data>AAAAA</data><value>9</value></R>"));
    int number = 4;
    EXPECT_FALSE(object.ReadInt("value", number));
    EXPECT_FALSE(object.ReadInt("nested", number));
    EXPECT_FALSE(object.ReadInt("empty", number));
    EXPECT_FALSE(object.ReadInt("missing", number));
    EXPECT_EQ(number, 4);

    // An element that exists but has no text of its own reads as an empty string. Only an absent
    // key makes the string read fail.
    EXPECT_EQ(ReadText(object, "nested"), "");
    EXPECT_EQ(ReadText(object, "empty"), "");
    EXPECT_EQ(ReadText(object, "missing"), "<missing>");

    // Starts as a junk pointer so that the null below is known to be set by the read.
    void* data = reinterpret_cast<void*>(1);
    int size = 17;
    // The call answers true because the key exists, yet it gives a null pointer and leaves the
    // size alone. A caller has to test the pointer before it uses the size.
    EXPECT_TRUE(object.ReadData("data", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 17);
    EXPECT_FALSE(object.ReadData("missing", data, size));

    // A nested object read as a nested object.
    int x = 0;
    EXPECT_TRUE(ReadObjectWith(object, "nested",
                               [&](const IReadDataStream& s) { return s.ReadInt("x", x); }));
    EXPECT_EQ(x, 1);
    EXPECT_FALSE(ReadObjectWith(object, "missing", [](const IReadDataStream&) { return true; }));
}

TEST(XmlDataObjectTest, EmptyDataBlockBeforeAndAfterSaving)
{
    CXmlDataObject object("Root", 0);
    // A null pointer is accepted together with size 0; with a positive size it is refused.
    ASSERT_TRUE(object.WriteData("d", nullptr, 0));
    void* data = nullptr;
    int size = 5;
    ASSERT_TRUE(object.ReadData("d", data, size));
    // Read before saving, the block is a real allocation of no bytes, which the caller still has
    // to free.
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    delete[] static_cast<unsigned char*>(data);

    CXmlDataObject reloaded("Root", 0);
    ReloadThroughString(object, reloaded);
    data = reinterpret_cast<void*>(1);
    size = 5;
    // After a save and load the same key gives no block at all: the pointer becomes null and the
    // size keeps its 5, while the read still answers true.
    ASSERT_TRUE(reloaded.ReadData("d", data, size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 5);
}

TEST(XmlDataObjectTest, DataBlocksRoundTrip)
{
    unsigned char bytes[300];
    // The product wraps at 256, so i = 20 gives 260 - 256 = 4. As 13 is odd, the first 256 entries
    // take each byte value once.
    for (int i = 0; i < 300; ++i)
        bytes[i] = static_cast<unsigned char>(i * 13);
    for (int mode = 0; mode <= 2; ++mode)
    {
        CXmlDataObject source("Root", mode);
        ASSERT_TRUE(source.WriteData("d", bytes, 300));
        // A null block with a size and a negative size are both refused before anything is stored,
        // so no empty key is left behind.
        EXPECT_FALSE(source.WriteData("bad", nullptr, 3));
        EXPECT_FALSE(source.WriteData("bad", bytes, -1));
        EXPECT_FALSE(source.HasKey("bad"));
        CXmlDataObject target("Root", mode);
        ReloadThroughString(source, target);
        void* data = nullptr;
        int size = 0;
        ASSERT_TRUE(target.ReadData("d", data, size));
        ASSERT_EQ(size, 300);
        EXPECT_EQ(std::memcmp(data, bytes, 300), 0);
        delete[] static_cast<unsigned char*>(data);
    }
}

TEST(XmlDataObjectTest, RewritingMovesTheNameToTheEndAndReplacesItsType)
{
    CXmlDataObject object("Root", 0);
    EXPECT_TRUE(object.WriteInt("a", 1));
    EXPECT_TRUE(object.WriteInt("b", 2));
    // The old element is taken out and the new one appended, so the order in the text is that of
    // the last write of each key.
    EXPECT_TRUE(object.WriteString("a", "text"));
    EXPECT_EQ(SaveToString(object), kDeclaration + "<Root><b>2</b><a>text</a></Root>");
    int a = 0;
    EXPECT_FALSE(object.ReadInt("a", a)); // the text holds no number: a failed read, unchanged
    EXPECT_EQ(a, 0);
}

TEST(XmlDataObjectTest, HasKeyRemoveAndClear)
{
    for (int mode = 0; mode <= 2; ++mode)
    {
        CXmlDataObject object("Root", mode);
        EXPECT_TRUE(object.WriteInt("a", 1));
        EXPECT_TRUE(object.WriteObject("o", CWriter([](IWriteDataStream&) { return true; })));
        EXPECT_TRUE(object.HasKey("a"));
        EXPECT_TRUE(object.HasKey("o"));
        // Keys are compared with regard to case.
        EXPECT_FALSE(object.HasKey("A"));
        EXPECT_TRUE(object.Remove("a"));
        EXPECT_FALSE(object.HasKey("a"));
        // Removing a key that is already gone answers true as well, so callers need no check
        // beforehand.
        EXPECT_TRUE(object.Remove("a"));
        EXPECT_TRUE(object.WriteInt("a", 1));
        object.Clear();
        EXPECT_FALSE(object.HasKey("a"));
        EXPECT_FALSE(object.HasKey("o"));
        // Clear empties the root element but keeps it, which is why the object can still be saved
        // and written to.
        EXPECT_EQ(SaveToString(object), kDeclaration + "<Root />") << mode;
    }
}

// A long list written and read back costs a few key comparisons per key in every layout, not
// one per key already there (saving and restoring a large state would be quadratic).
TEST(XmlDataObjectTest, ManyKeysAreWrittenAndReadInLinearWork)
{
    const int kKeys = 1024;
    // Allows 4 * 1024 = 4096 comparisons. Walking the keys already there for each new one would
    // need about 1024 * 1023 / 2 = 523776, so a fall back to searching child by child goes far
    // over the bound.
    const unsigned long long kBound = 4ULL * kKeys;
    auto key = [](int i) { return "item" + std::to_string(i); };
    for (int mode = 0; mode <= 2; ++mode)
    {
        CXmlDataObject source("Root", mode);
        // The counter is shared by all objects and is not reset here, so each phase is measured as
        // a difference.
        unsigned long long before = CXmlBaseDataObject::GetKeyComparisonsCount();
        EXPECT_TRUE(source.WriteObject(
            "list",
            CWriter(
                [&](IWriteDataStream& list)
                {
                    bool ok = true;
                    for (int i = 0; i < kKeys; ++i)
                        ok = list.WriteObject(key(i).c_str(),
                                              CWriter([i](IWriteDataStream& item)
                                                      { return item.WriteInt("value", i); })) &&
                             ok;
                    // Rewriting a key that is there is as cheap.
                    for (int i = 0; i < kKeys; i += 2)
                        ok = list.WriteObject(key(i).c_str(),
                                              CWriter([i](IWriteDataStream& item)
                                                      { return item.WriteInt("value", -i); })) &&
                             ok;
                    // Even keys have now been written twice and hold -i, while odd keys hold i.
                    // The rewritten ones also moved behind the others.
                    return ok;
                })));
        EXPECT_LE(CXmlBaseDataObject::GetKeyComparisonsCount() - before, kBound) << mode;

        CXmlDataObject target("Root", mode);
        ReloadThroughString(source, target);
        before = CXmlBaseDataObject::GetKeyComparisonsCount();
        int wrong = 0;
        EXPECT_TRUE(ReadObjectWith(target, "list",
                                   [&](const IReadDataStream& list)
                                   {
                                       // Keys are asked for from last to first, so a search that
                                       // merely continues from the previous hit would gain
                                       // nothing.
                                       for (int i = kKeys - 1; i >= 0; --i)
                                       {
                                           int value = 0;
                                           const bool read = ReadObjectWith(
                                               list, key(i).c_str(),
                                               [&](const IReadDataStream& item)
                                               { return item.ReadInt("value", value); });
                                           // The expected value follows from the two writing
                                           // passes: item 6 holds -6 and item 7 holds 7. Misses
                                           // are counted and checked once, which keeps a failure
                                           // from printing a thousand messages.
                                           if (!read || value != (i % 2 == 0 ? -i : i))
                                               ++wrong;
                                       }
                                       return true;
                                   }));
        EXPECT_EQ(0, wrong) << mode;
        EXPECT_LE(CXmlBaseDataObject::GetKeyComparisonsCount() - before, kBound) << mode;
    }
}

// Past a few children an element is indexed; the index answers as the walk did.
TEST(XmlDataObjectTest, AnIndexedElementAnswersAsTheWalk)
{
    // Mode 1 (keys are attributes), 40 children, "k" stored twice: the first is found, and
    // once it is removed the second.
    std::string text = "<R>";
    for (int i = 0; i < 40; ++i)
    {
        // The children at 5 and 30 are both called "k", and every other one is "n" plus its
        // position, so neither "n5" nor "n30" exists.
        const std::string name = i == 5 || i == 30 ? "k" : "n" + std::to_string(i);
        text += "<INTEGER name=\"" + name + "\">" + std::to_string(i) + "</INTEGER>";
    }
    text += "<INTEGER>99</INTEGER></R>"; // no key: never found
    CXmlDataObject object("R", 1);
    ASSERT_TRUE(LoadText(object, text));
    int value = 0;
    EXPECT_TRUE(object.ReadInt("n39", value)); // indexes the element
    EXPECT_EQ(39, value);
    EXPECT_TRUE(object.ReadInt("k", value));
    EXPECT_EQ(5, value);
    // Removes only the first of the two. The index must then lead to the second, whose value is
    // 30, instead of reporting the key as gone.
    EXPECT_TRUE(object.Remove("k"));
    EXPECT_TRUE(object.ReadInt("k", value));
    EXPECT_EQ(30, value);
    EXPECT_TRUE(object.Remove("k"));
    EXPECT_FALSE(object.HasKey("k"));
    // The child without a name attribute is not found under an empty key either.
    EXPECT_FALSE(object.HasKey(""));

    // Written keys are found, a rewritten one moves to the end, a removed one is gone.
    EXPECT_TRUE(object.WriteInt("k", 7));
    // "n0" was the first child. Rewriting takes it from there and appends it after the new "k",
    // which is the order the saved text is searched for below.
    EXPECT_TRUE(object.WriteInt("n0", 8));
    EXPECT_TRUE(object.ReadInt("k", value));
    EXPECT_EQ(7, value);
    EXPECT_TRUE(object.ReadInt("n0", value));
    EXPECT_EQ(8, value);
    EXPECT_TRUE(object.Remove("n1"));
    EXPECT_FALSE(object.HasKey("n1"));
    const std::string saved = SaveToString(object);
    EXPECT_NE(std::string::npos,
              saved.find("<INTEGER name=\"k\">7</INTEGER><INTEGER name=\"n0\">8</INTEGER></R>"))
        << saved;

    // A copy made now indexes for itself, and the original keeps its own in step.
    const CXmlBaseDataObject copy(object);
    // The copy refers to the same elements and does not clone them, so "n2" removed through the
    // original is gone for the copy as well. The copy is not asked again once those elements are
    // cleared.
    EXPECT_TRUE(object.Remove("n2"));
    EXPECT_FALSE(copy.HasKey("n2"));
    EXPECT_TRUE(copy.HasKey("n3"));

    // Clear and a new document leave nothing of the old index.
    object.Clear();
    EXPECT_FALSE(object.HasKey("n3"));
    EXPECT_TRUE(object.WriteInt("n3", 3));
    EXPECT_TRUE(object.HasKey("n3"));
    ASSERT_TRUE(LoadText(object, text));
    EXPECT_TRUE(object.ReadInt("n20", value));
    EXPECT_EQ(20, value);
    // The second load must discard the index of the first document, or "n20" would still be found.
    ASSERT_TRUE(LoadText(object, "<R><INTEGER name=\"other\">1</INTEGER></R>"));
    EXPECT_FALSE(object.HasKey("n20"));
    EXPECT_TRUE(object.HasKey("other"));
}

TEST(XmlDataObjectTest, ModeTwoSeesChildElementsAsKeys)
{
    CXmlDataObject object("R", 2);
    // In mode 2 a child element stands for a nested object, so its key is seen but its text is not
    // a value. The values are the attributes, such as "a".
    ASSERT_TRUE(LoadText(object, "<R a=\"5\"><child>text</child></R>"));
    EXPECT_TRUE(object.HasKey("child"));
    EXPECT_EQ(ReadText(object, "child"), "");
    int a = 0;
    EXPECT_TRUE(object.ReadInt("a", a));
    EXPECT_EQ(a, 5);
}

TEST(XmlDataObjectTest, ModeOneFindsChildrenByNameAttribute)
{
    CXmlDataObject object("R", 1);
    // Two children carry the same name. The first one wins, and its tag, which is not one of the
    // usual type names, does not get in the way of an int read.
    ASSERT_TRUE(LoadText(object, "<R><ANY name=\"x\">4</ANY><INTEGER name=\"x\">5</INTEGER></R>"));
    int x = 0;
    EXPECT_TRUE(object.ReadInt("x", x));
    EXPECT_EQ(x, 4);
}

TEST(XmlDataObjectTest, NamesThatAreNotXmlNamesAreRefused)
{
    // Beyond ASCII: the micro sign is not a name character, an invalid byte never is.
    const char* invalid[] = {nullptr, "",     "1abc", "a b",       "a<b",       "-x",
                             ".x",    "a\"b", ":x",   "\xc2\xb5s", "a\xc2\xb5", "a\xff"};
    // Modes 0 and 2 turn keys into element or attribute names, so a bad name would spoil the
    // document. Mode 1 is tested separately below.
    for (int mode : {0, 2})
    {
        CXmlDataObject object("Root", mode);
        for (const char* name : invalid)
        {
            EXPECT_FALSE(object.WriteInt(name, 1));
            EXPECT_FALSE(object.WriteString(name, "x"));
            EXPECT_FALSE(object.WriteData(name, "ab", 2));
            EXPECT_FALSE(object.WriteObject(name, CWriter([](IWriteDataStream&) { return true; })));
        }
        // A refused write leaves nothing behind, neither an element nor an empty object.
        EXPECT_EQ(SaveToString(object), kDeclaration + "<Root />");
        // Hyphen, dot, digits and colon are fine after the first character, and the two bytes at
        // the end are a letter beyond ASCII. The list above shows the first three and the colon
        // refused at the start.
        EXPECT_TRUE(object.WriteInt("_a-b.c:d\xc3\xa9", 1));
    }
    // In mode 1 the name is an attribute value, so any text is fine.
    CXmlDataObject source("Root", 1);
    EXPECT_TRUE(source.WriteInt("1 <odd> \"name\"", 12));
    CXmlDataObject target("Root", 1);
    ReloadThroughString(source, target);
    int value = 0;
    EXPECT_TRUE(target.ReadInt("1 <odd> \"name\"", value));
    EXPECT_EQ(value, 12);
}

TEST(XmlDataObjectTest, InvalidRootNameGivesAStreamThatFails)
{
    CXmlDataObject object(nullptr, 0);
    EXPECT_FALSE(object.WriteInt("a", 1));
    CXmlDataObject numeric("1root", 0);
    EXPECT_FALSE(numeric.HasKey("a"));
    // Saving still succeeds and gives the declaration alone, because there is no root element to
    // write. This differs from a failed load, which leaves no declaration either.
    EXPECT_EQ(SaveToString(numeric), kDeclaration);
}

TEST(XmlDataObjectTest, NestedObjectsRoundTrip)
{
    CXmlDataObject source("Root", 0);
    EXPECT_TRUE(source.WriteObject(
        "outer", CWriter(
                     [](IWriteDataStream& s)
                     {
                         return s.WriteInt("n", 1) &&
                                s.WriteObject("inner",
                                              CWriter([](IWriteDataStream& t)
                                                      { return t.WriteString("s", "deep"); }));
                     })));
    // The object's own failure is reported, and what it wrote stays.
    EXPECT_FALSE(source.WriteObject("failing", CWriter(
                                                   [](IWriteDataStream& s)
                                                   {
                                                       s.WriteInt("kept", 3);
                                                       return false;
                                                   })));
    // A nested write that fails is not undone. Whoever needs all or nothing has to remove the key
    // afterwards.
    EXPECT_TRUE(source.HasKey("failing"));

    CXmlDataObject target("Root", 0);
    ReloadThroughString(source, target);
    int n = 0;
    std::string s;
    const auto readInner = [&](const IReadDataStream& t)
    {
        // Starts as null and is used only when the read answers true. The array is copied into the
        // test's string and then freed.
        char* text = nullptr;
        if (!t.ReadString("s", text))
            return false;
        s = text;
        delete[] text;
        return true;
    };
    EXPECT_TRUE(ReadObjectWith(target, "outer",
                               [&](const IReadDataStream& stream) {
                                   return stream.ReadInt("n", n) &&
                                          ReadObjectWith(stream, "inner", readInner);
                               }));
    EXPECT_EQ(n, 1);
    EXPECT_EQ(s, "deep");
}

namespace
{
// Writes itself nested as deep as asked, and reads back counting the levels it finds.
class CChain : public Zephal::Serialization::ISerializable
{
public:
    explicit CChain(int levels) : m_Levels(levels) {}
    bool Serialize(IWriteDataStream& stream) const override
    {
        // The innermost level writes a plain value instead of another object. CChain(2) inside a
        // stream gives c, in it another c, and in that one "end".
        if (m_Levels == 0)
            return stream.WriteInt("end", 1);
        return stream.WriteObject("c", CChain(m_Levels - 1));
    }
    bool DeSerialize(const IReadDataStream& stream) override
    {
        int end = 0;
        // Finding "end" leaves m_Levels as it was constructed, so reading has to start from
        // CChain(0). Each level above then adds 1 to what its child counted.
        if (stream.ReadInt("end", end))
            return true;
        CChain child(0);
        if (!stream.ReadObject("c", child))
            return false;
        m_Levels = child.m_Levels + 1;
        return true;
    }
    int m_Levels;
};
} // namespace

TEST(XmlDataObjectTest, NestingIsBounded)
{
    const int limit = Zephal::Core::Limits::kMaxNesting;
    CXmlDataObject deepest("Root", 0);
    // The call on the root stream opens the first level.
    EXPECT_TRUE(deepest.WriteObject("c", CChain(limit - 1)));
    CXmlDataObject reloaded("Root", 0);
    ReloadThroughString(deepest, reloaded);
    CChain read(0);
    EXPECT_TRUE(reloaded.ReadObject("c", read));
    EXPECT_EQ(read.m_Levels, limit - 1);

    CXmlDataObject tooDeep("Root", 0);
    // One level more is refused at the bottom, and the false travels back up through each
    // enclosing WriteObject.
    EXPECT_FALSE(tooDeep.WriteObject("c", CChain(limit)));

    // A document nested beyond the limit is refused before it is parsed.
    std::string hostile;
    // The attribute values contain "/>" and "<b>" in both kinds of quotes. A depth count that took
    // them for tags would go wrong, so the check has to recognize quoted text.
    for (int i = 0; i < 100000; ++i)
        hostile += "<a x='/>' y=\"<b>\">";
    CXmlDataObject object("Root", 0);
    EXPECT_FALSE(LoadText(object, hostile));
    EXPECT_FALSE(object.HasKey("a"));
    // The root, the nested objects and the values of the deepest one: every element counts,
    // an empty one too.
    const auto nestedDocument = [](int levels)
    {
        std::string text;
        for (int i = 0; i < levels; ++i)
            text += "<a><!-- <b> --><e/>";
        for (int i = 0; i < levels; ++i)
            text += "</a>";
        return text;
    };
    EXPECT_TRUE(LoadText(object, nestedDocument(limit + 1)));
    EXPECT_FALSE(LoadText(object, nestedDocument(limit + 2)));
    // The same bound for a file.
    const std::string folder = TempFolder();
    const std::string path = folder + "/deep.xml";
    for (int levels : {limit + 1, limit + 2})
    {
        // The temporary stream is destroyed at the end of the statement, which writes and closes
        // the file before it is loaded.
        std::ofstream(path, std::ios::binary) << nestedDocument(levels);
        EXPECT_EQ(object.LoadFromFile(path.c_str()), levels == limit + 1) << levels;
    }
    RemoveTree(folder);
}

TEST(XmlDataObjectTest, FailedLoadLeavesNoElement)
{
    CXmlDataObject object("Root", 0);
    const std::string garbage[] = {"", "no markup", "<?xml version=\"1.0\"?>", "\x01\x02"};
    for (const std::string& text : garbage)
    {
        // Works in each round because the round before ended with a good load. The value also
        // shows that a failed load discards what the object already held.
        ASSERT_TRUE(object.WriteInt("a", 1));
        EXPECT_FALSE(LoadText(object, text)) << text;
        int a = 0;
        EXPECT_FALSE(object.ReadInt("a", a));
        // Without an element there is nothing to write under, so even a valid write is refused.
        EXPECT_FALSE(object.WriteInt("a", 1));
        EXPECT_FALSE(object.HasKey("a"));
        EXPECT_FALSE(object.Remove("a"));
        // Clear is allowed in this state but brings no element back. Only the successful load
        // below makes the object usable again.
        object.Clear();
        EXPECT_EQ(SaveToString(object), "");
        ASSERT_TRUE(LoadText(object, "<Again/>"));
    }
    EXPECT_FALSE(object.LoadFromMemory(nullptr, 5));
    EXPECT_FALSE(object.LoadFromMemory("<R/>", -1));
    EXPECT_FALSE(object.LoadFromFile(nullptr));
    EXPECT_FALSE(object.LoadFromFile("/nonexistent/file.xml"));
}

// Presets, banks and global settings are read only from regular files: a FIFO, a device, a
// folder, "" or "." is refused at once (the document stays unloaded), never waited on.
TEST(XmlDataObjectTest, LoadFromFileReadsOnlyRegularFilesWithoutBlocking)
{
    Zephal::Testing::CTempFolder folder("xml-regular");
    ASSERT_FALSE(folder.GetPath().empty());
    const std::string fifo = folder.Join("preset.xml");
    // Opening a FIFO for reading normally waits for a writer, and none is provided by the test, so
    // a load that opened it the ordinary way would hang here.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::filesystem::create_directories(folder.Join("bank.xml"));
    Zephal::Testing::CFifoUnblocker unblocker(fifo);
    for (const std::string& path : {fifo, folder.Join("bank.xml"), std::string("/dev/null"),
                                    std::string(""), std::string(".")})
    {
        CXmlDataObject object("Root", 0);
        EXPECT_FALSE(object.LoadFromFile(path.c_str())) << path;
        int value = 0;
        EXPECT_FALSE(object.ReadInt("v", value)) << path;
    }
    // A true answer would mean that a load had waited on the FIFO and had to be released.
    EXPECT_FALSE(unblocker.Stop()) << "the load blocked on the FIFO";
}

// A file that could not be read or written gives the system's reason; one that was read gives
// none, whether its text was taken or refused (a file larger than the gate takes included).
TEST(XmlDataObjectTest, FilesThatCannotBeReadOrWrittenGiveTheSystemsReason)
{
    Zephal::Testing::CTempFolder folder("xml-reason");
    ASSERT_FALSE(folder.GetPath().empty());
    std::filesystem::create_directories(folder.Join("folder.xml"));
    ASSERT_TRUE(folder.WriteFile("good.xml", "<R><v>1</v></R>"));
    ASSERT_TRUE(folder.WriteFile("bad.xml", "<R><v>1</R>"));
    // Larger than the gate takes, without the room: a file with a hole.
    ASSERT_TRUE(folder.WriteFile("large.xml", ""));
    std::filesystem::resize_file(folder.Join("large.xml"),
                                 Zephal::Serialization::CXmlInputGate::kMaxDocumentSize + 1);
    // A link that points to its own name, so opening it fails with ELOOP.
    std::filesystem::create_symlink("loop.xml", folder.Join("loop.xml"));
    // Separates two kinds of failure: "bad.xml" and "large.xml" are refused with error 0, the
    // others with the reason of the system. /proc/self/mem opens like a regular file, but reading
    // at address 0 fails with EIO, which covers an error after a successful open.
    const struct
    {
        std::string path;
        bool loaded;
        int error;
    } loads[] = {
        {folder.Join("good.xml"), true, 0},         {folder.Join("bad.xml"), false, 0},
        {folder.Join("large.xml"), false, 0},       {folder.Join("none.xml"), false, ENOENT},
        {folder.Join("folder.xml"), false, EISDIR}, {"/proc/self/mem", false, EIO},
    };
    for (const auto& c : loads)
    {
        CXmlDataObject object("Root", 0);
        // Starting at -1 shows that the call sets the error in each case, to 0 when the system
        // reported nothing.
        int error = -1;
        EXPECT_EQ(c.loaded, object.LoadFromFile(c.path.c_str(), &error)) << c.path;
        EXPECT_EQ(c.error, error) << c.path;
    }
    // The same for saving: the target is a folder, its parent folder is absent, the link leads to
    // itself, or the path is empty. Each gives its own reason, so a caller can tell them apart.
    const struct
    {
        std::string path;
        bool saved;
        int error;
    } saves[] = {
        {folder.Join("new.xml"), true, 0},
        {folder.Join("folder.xml"), false, EISDIR},
        {folder.Join("none/new.xml"), false, ENOENT},
        {folder.Join("loop.xml"), false, ELOOP},
        {"", false, ENOENT},
    };
    for (const auto& c : saves)
    {
        CXmlDataObject object("Root", 0);
        ASSERT_TRUE(object.WriteInt("v", 2));
        int error = -1;
        EXPECT_EQ(c.saved, object.SaveToFile(c.path.c_str(), &error)) << c.path;
        EXPECT_EQ(c.error, error) << c.path;
    }
}

TEST(XmlDataObjectTest, LoadsAnyRootFromExactlySizeBytes)
{
    const char buffer[] = "<GlobalSettings><v>5</v></GlobalSettings>trailing garbage <x>";
    // Ends the range right after the closing tag. The buffer goes on with text that would make the
    // load fail, so success shows that nothing past the given size is looked at.
    const int size = static_cast<int>(std::strlen("<GlobalSettings><v>5</v></GlobalSettings>"));
    CXmlDataObject object("Root", 0);
    ASSERT_TRUE(object.LoadFromMemory(buffer, size));
    int v = 0;
    EXPECT_TRUE(object.ReadInt("v", v));
    EXPECT_EQ(v, 5);
    // Loaded without a declaration, saved without one.
    EXPECT_EQ(SaveToString(object), "<GlobalSettings><v>5</v></GlobalSettings>");
}

TEST(XmlDataObjectTest, SaveToFileWritesIndentedText)
{
    CXmlDataObject object("Root", 0);
    EXPECT_TRUE(object.WriteInt("count", 3));
    EXPECT_TRUE(object.WriteObject(
        "o", CWriter(
                 [](IWriteDataStream& s)
                 {
                     return s.WriteString("label", "a&b") &&
                            s.WriteObject("e", CWriter([](IWriteDataStream&) { return true; }));
                 })));
    const std::string folder = TempFolder();
    const std::string path = folder + "/doc.xml";
    ASSERT_TRUE(object.SaveToFile(path.c_str()));
    // The file form puts each element on its own line, four spaces further in per level, and ends
    // with a line break. An element with a plain text stays on one line, as does an empty one.
    EXPECT_EQ(FileContent(path), kDeclaration + "\n<Root>\n    <count>3</count>\n    <o>\n"
                                                "        <label>a&amp;b</label>\n        <e />\n"
                                                "    </o>\n</Root>\n");
    CXmlDataObject loaded("Other", 0);
    ASSERT_TRUE(loaded.LoadFromFile(path.c_str()));
    // Equal compact texts show that the indentation of the file was not taken as content. The root
    // is "Root" again although the object was created as "Other".
    EXPECT_EQ(SaveToString(loaded), SaveToString(object));
    EXPECT_EQ(CountEntries(folder), 1);
    RemoveTree(folder);
}

// The file form indents only what holds no value: an element whose content is its value (a text
// with a CDATA section, a comment, a typed value of mode 1 whatever it holds) stays on one line,
// so that the saved file gives every value back rather than the indentation in its place.
TEST(XmlDataObjectTest, SaveToFileKeepsTheValuesOfLoadedElements)
{
    // The first case reads "t" because the CDATA section after it is not joined to the value. It
    // also has a nested object, so indentation really happens in that file. In the last case a
    // typed value has only an element inside, and line breaks around that element would become its
    // text.
    const struct
    {
        int mode;
        const char* body;
        const char* name;
        const char* value;
    } cases[] = {
        {0, "<Root><a>t<![CDATA[<y>]]></a><o><b>1</b></o></Root>", "a", "t"},
        {0, "<Root><a><!--c--></a></Root>", "a", ""},
        {1, "<Root><STRING name=\"s\"><![CDATA[y]]><!--c--></STRING></Root>", "s", "y"},
        {1, "<Root><STRING name=\"s\"><b /></STRING></Root>", "s", ""},
    };
    const std::string folder = TempFolder();
    const std::string path = folder + "/values.xml";
    for (const auto& c : cases)
    {
        CXmlDataObject loaded("Root", c.mode);
        ASSERT_TRUE(LoadText(loaded, c.body)) << c.body;
        // Pins the value before saving, so that a difference after the second load can only come
        // from the file form.
        ASSERT_EQ(ReadText(loaded, c.name), c.value) << c.body;
        ASSERT_TRUE(loaded.SaveToFile(path.c_str())) << c.body;
        CXmlDataObject reloaded("Root", c.mode);
        ASSERT_TRUE(reloaded.LoadFromFile(path.c_str())) << c.body;
        EXPECT_EQ(ReadText(reloaded, c.name), c.value) << c.body << "\nsaved as\n"
                                                       << FileContent(path);
    }
    RemoveTree(folder);
}

TEST(XmlDataObjectTest, LoadFromFileReadsWindowsLineEnds)
{
    const std::string folder = TempFolder();
    const std::string path = folder + "/crlf.xml";
    {
        // The inner block closes the stream, so the file is complete before it is loaded.
        std::ofstream out(path, std::ios::binary);
        out << "<?xml version=\"1.0\"?>\r\n<Preset>\r\n  <v>2</v>\r\n</Preset>\r\n";
    }
    CXmlDataObject object("Root", 0);
    ASSERT_TRUE(object.LoadFromFile(path.c_str()));
    int v = 0;
    EXPECT_TRUE(object.ReadInt("v", v));
    EXPECT_EQ(v, 2);
    RemoveTree(folder);
}

TEST(XmlDataObjectTest, FailedSaveKeepsThePreviousFile)
{
    const std::string folder = TempFolder();
    const std::string path = folder + "/doc.xml";
    CXmlDataObject first("Root", 0);
    ASSERT_TRUE(first.WriteString("v", "first"));
    ASSERT_TRUE(first.SaveToFile(path.c_str()));
    const std::string previous = FileContent(path);

    CXmlDataObject second("Root", 0);
    // Makes the document far larger than the limit of 4096 bytes set below, so that the write has
    // to break off part way.
    ASSERT_TRUE(second.WriteString("v", std::string(100000, 'x').c_str()));

    // A folder that cannot be written: its "parent" is a regular file.
    EXPECT_FALSE(second.SaveToFile((path + "/inside.xml").c_str()));
    // A target that is a folder.
    EXPECT_FALSE(second.SaveToFile(folder.c_str()));
    EXPECT_FALSE(second.SaveToFile(nullptr));
    EXPECT_FALSE(second.SaveToFile(""));

    // A write that fails half-way (the file size limit stands in for a full disk).
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Exceeding the file size limit raises SIGXFSZ, which by default ends the process. Ignored, it
    // lets the write return an error that SaveToFile can report.
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit keeps its value, so the old soft limit can be
    // set again without privileges.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after limit and handler are restored, since a failure
    // message written to a log file would fall under the limit as well.
    const bool saved4k = second.SaveToFile(path.c_str());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved4k);

    // The old content is complete, which writing straight into the existing file could not
    // guarantee once a write had failed.
    EXPECT_EQ(FileContent(path), previous);
    EXPECT_EQ(CountEntries(folder), 1); // no temporary file left behind
    // The same object saves normally as soon as the limit is lifted, so a failed save does not
    // damage it.
    EXPECT_TRUE(second.SaveToFile(path.c_str()));
    EXPECT_NE(FileContent(path), previous);
    RemoveTree(folder);
}

// Texts that crashed, hung or overflowed the reader: refused from memory and from a file, with
// nothing of them kept.
TEST(XmlDataObjectTest, HostileTextsAreRefusedFromMemoryAndFile)
{
    const auto repeat = [](const std::string& piece, int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += piece;
        return text;
    };
    // Texts with a NUL byte are built with an explicit length, because a string made from the
    // literal alone would stop in front of that byte. "<a>" plus NUL is 4 bytes, and "<a/>" plus
    // NUL is 5.
    const struct
    {
        const char* name;
        std::string text;
    } cases[] = {
        {"cut-off end tag into CDATA", "<a></<![CDATA["},
        {"embedded NUL", std::string("<a>\0", 4)},
        {"NUL after a whole document", std::string("<a/>\0", 5)},
        {"0x7F element names", "<Preset>" + repeat("<\x7f>", 100000)},
        {"unterminated quote", "<a q=\"" + repeat("<a>", 100000)},
        {"quoted '>' in a declaration", repeat("<a><?xml version=\"></a>\"?>", 100000)},
        {"entity declaration", "<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>"},
        {"instruction", "<r><?pi x?></r>"},
        {"not UTF-8", "<r>\xff</r>"},
    };
    const std::string folder = TempFolder();
    const std::string path = folder + "/hostile.xml";
    for (const auto& c : cases)
    {
        CXmlDataObject object("Root", 0);
        // A value from before the load, to show that a refused text takes the former content away
        // too.
        ASSERT_TRUE(object.WriteInt("kept", 1));
        EXPECT_FALSE(LoadText(object, c.text)) << c.name;
        EXPECT_FALSE(object.HasKey("kept")) << c.name;
        EXPECT_EQ(SaveToString(object), "") << c.name;

        // Written in binary so that the file holds the same bytes as the memory case, control
        // characters included.
        std::ofstream(path, std::ios::binary) << c.text;
        CXmlDataObject fromFile("Root", 0);
        EXPECT_FALSE(fromFile.LoadFromFile(path.c_str())) << c.name;
        EXPECT_EQ(SaveToString(fromFile), "") << c.name;
    }
    RemoveTree(folder);
}

// Loading from memory is as strict as loading a file: a text cut anywhere, or with anything
// after its root element, is refused whole rather than read up to the damage.
TEST(XmlDataObjectTest, CutOffTextIsRefusedWhole)
{
    CXmlDataObject source("Preset", 0);
    ASSERT_TRUE(source.WriteInt("version", 3));
    ASSERT_TRUE(source.WriteObject("inputParams", CWriter(
                                                      [](IWriteDataStream& s)
                                                      {
                                                          return s.WriteInt("paramCount", 4) &&
                                                                 s.WriteFloat("param0", 1.5f) &&
                                                                 s.WriteFloat("param1", 2.5f) &&
                                                                 s.WriteFloat("param2", 3.5f) &&
                                                                 s.WriteFloat("param3", 4.5f);
                                                      })));
    const std::string text = SaveToString(source);
    CXmlDataObject whole("Root", 0);
    // The full text has to load, otherwise the refusals in the loop would prove nothing.
    ASSERT_TRUE(LoadText(whole, text));
    // Tries each proper prefix, up to the one that lacks just the final ">". Even that one is
    // refused.
    for (size_t length = 1; length < text.size(); ++length)
    {
        CXmlDataObject cut("Root", 0);
        EXPECT_FALSE(cut.LoadFromMemory(text.data(), static_cast<int>(length))) << length;
        EXPECT_EQ(SaveToString(cut), "") << length;
    }
    CXmlDataObject trailing("Root", 0);
    EXPECT_FALSE(LoadText(trailing, text + "<Preset/>"));
    EXPECT_FALSE(LoadText(trailing, text + "junk"));
    // A comment and white space may follow the root element. Another element or plain text may
    // not.
    EXPECT_TRUE(LoadText(trailing, text + "\n<!-- a comment -->\n"));
}

// Every control character and every markup character in stored strings comes back unchanged,
// in every layout, through the compact text and through a file.
TEST(XmlDataObjectTest, ControlCharactersAndEntitiesRoundTripThroughTheGate)
{
    std::string controls;
    // Characters 1 to 31. Zero is left out because the strings are passed as zero-terminated text
    // and would end there.
    for (char c = 1; c < 32; ++c)
        controls += c;
    // The second value also contains "&#x01;" and "&amp;" as literal text, which must not come
    // back decoded. The third is split into pieces because a hexadecimal escape takes in all the
    // hex digits that follow, so "\x01b" would be a single character.
    const std::string values[] = {controls, "<&>\"'" + controls + "&#x01;&amp;",
                                  "a\x01"
                                  "b\x1f"
                                  "c\r\n",
                                  "\x7f \xc2\xb5"};
    for (int mode = 0; mode <= 2; ++mode)
    {
        CXmlDataObject source("Preset", mode);
        for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
            ASSERT_TRUE(source.WriteString(("s" + std::to_string(i)).c_str(), values[i].c_str()));
        CXmlDataObject fromText("Root", mode);
        ReloadThroughString(source, fromText);
        const std::string folder = TempFolder();
        const std::string path = folder + "/controls.xml";
        ASSERT_TRUE(source.SaveToFile(path.c_str()));
        CXmlDataObject fromFile("Root", mode);
        ASSERT_TRUE(fromFile.LoadFromFile(path.c_str())) << FileContent(path);
        RemoveTree(folder);
        for (size_t i = 0; i < sizeof(values) / sizeof(values[0]); ++i)
        {
            const std::string name = "s" + std::to_string(i);
            EXPECT_EQ(ReadText(fromText, name.c_str()), values[i]) << mode << " " << i;
            EXPECT_EQ(ReadText(fromFile, name.c_str()), values[i]) << mode << " " << i;
        }
        // Saved again, the text is the same.
        EXPECT_EQ(SaveToString(fromText), SaveToString(source)) << mode;
    }
}

// A file over the size bound is refused before it is read.
TEST(XmlDataObjectTest, FileOverTheSizeBoundIsRefused)
{
    const std::string folder = TempFolder();
    const std::string path = folder + "/large.xml";
    {
        std::ofstream(path, std::ios::binary) << "<r>";
    }
    // Extends the short file to one byte over the bound. The added part is a hole, so the test
    // needs hardly any disk space.
    ASSERT_EQ(
        0, truncate(path.c_str(), static_cast<off_t>(
                                      Zephal::Serialization::CXmlInputGate::kMaxDocumentSize + 1)));
    CXmlDataObject object("Root", 0);
    EXPECT_FALSE(object.LoadFromFile(path.c_str()));
    RemoveTree(folder);
}

TEST(XmlDataObjectTest, NumbersIgnoreTheProcessLocale)
{
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Switches only the calling thread to a locale with a decimal comma. Number conversion that
    // followed it would write "0,5" and stop reading "1.5" at the dot.
    locale_t previous = uselocale(german);
    char check[16];
    std::snprintf(check, sizeof(check), "%.1f", 1.5);
    EXPECT_STREQ(check, "1,5"); // the locale is really in force

    CXmlDataObject object("Root", 0);
    EXPECT_TRUE(object.WriteFloat("f", 0.5f));
    EXPECT_TRUE(object.WriteDouble("d", 1234.5));
    EXPECT_EQ(SaveToString(object), kDeclaration + "<Root><f>0.5</f><d>1234.5</d></Root>");
    CXmlDataObject loaded("Root", 0);
    // The results are collected first and checked after the locale is restored, so the checks
    // themselves run under the usual settings.
    const bool ok = LoadText(loaded, "<Root><f>1.5</f><d>2.25</d></Root>");
    float f = 0;
    double d = 0;
    loaded.ReadFloat("f", f);
    loaded.ReadDouble("d", d);
    // The former locale has to be back in force before the German one is freed, as a locale still
    // in use must not be released.
    uselocale(previous);
    freelocale(german);
    EXPECT_TRUE(ok);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(d, 2.25);
}
