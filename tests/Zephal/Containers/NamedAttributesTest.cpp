/*
 * Exercises a table of named text attributes through its public calls: setting, removing, copying
 * and iterating entries, reading them as ints, floats and paths, and substituting delimited
 * variables. Entries() is the shared probe: it walks the name and value iterators in lockstep and
 * collects the pairs in a std::map, so tests can compare whole contents without depending on the
 * table's own order. The number tests build a new table per case, while the path and variable
 * tests share one table across their cases. GetValue hands out text that callers do not free,
 * whereas iterators and the paths from GetPathAttribute are deleted by the caller.
 */
#include "Zephal/Containers/NamedAttributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <locale.h>
#include <map>
#include <string>

using Zephal::Containers::CNamedAttributes;
using Zephal::Containers::GetFloatAttribute;
using Zephal::Containers::GetIntAttribute;
using Zephal::Containers::GetPathAttribute;
using Zephal::Containers::IConstNamedAttributes;
using Zephal::Containers::IConstValueIterator;
using Zephal::Containers::IsAttributeEqual;
using Zephal::Containers::ReplaceVariables;
using Zephal::Containers::ReplaceVariablesInAttributes;
using Zephal::Core::CCharString;

namespace
{
// The table's entries as walked by its two iterators advanced together.
std::map<std::string, std::string> Entries(const IConstNamedAttributes& attributes)
{
    std::map<std::string, std::string> entries;
    IConstValueIterator<const char*>* names = attributes.NewNamesIterator();
    IConstValueIterator<const char*>* values = attributes.NewValuesIterator();
    // A new iterator starts in the done state, so First() has to come before Get() or Next(). A
    // loop that left it out would take the table for empty.
    EXPECT_TRUE(names->IsDone());
    EXPECT_TRUE(values->IsDone());
    names->First();
    values->First();
    while (!names->IsDone())
    {
        EXPECT_FALSE(values->IsDone());
        // Both sides are const char*, so this compares addresses: GetValue and the value iterator
        // must hand out the same stored buffer, not just equal text.
        EXPECT_EQ(attributes.GetValue(names->Get()), values->Get());
        // emplace reports false for a name already in the map, so a table that yields a name twice
        // fails here instead of being hidden by the map.
        EXPECT_TRUE(entries.emplace(names->Get(), values->Get()).second);
        names->Next();
        values->Next();
    }
    EXPECT_TRUE(values->IsDone());
    // The checks above are EXPECT and not ASSERT, so a failed check still reaches these deletes.
    delete names;
    delete values;
    return entries;
}
} // namespace

TEST(NamedAttributesTest, SetGetAndRemove)
{
    CNamedAttributes attributes;
    EXPECT_EQ(attributes.GetValue("a"), nullptr);
    EXPECT_EQ(attributes.GetValue(nullptr), nullptr);

    // A null value is stored as empty text, so the name exists afterwards. GetValue returns null
    // for a name that is missing or itself null.
    attributes.SetValue("a", nullptr);
    ASSERT_NE(attributes.GetValue("a"), nullptr);
    EXPECT_STREQ(attributes.GetValue("a"), "");

    attributes.SetValue("a", "first");
    attributes.SetValue("a", "second");
    // Names are case sensitive, so "a" and "A" are separate entries. The second "a" overwrites the
    // first and the null name adds nothing, which leaves two entries.
    attributes.SetValue("A", "upper");
    attributes.SetValue(nullptr, "ignored");
    EXPECT_STREQ(attributes.GetValue("a"), "second");
    EXPECT_STREQ(attributes.GetValue("A"), "upper");
    EXPECT_EQ(Entries(attributes).size(), 2u);

    // A value set from its own text.
    attributes.SetValue("a", attributes.GetValue("a"));
    EXPECT_STREQ(attributes.GetValue("a"), "second");

    // Removing an unknown or null name does nothing, and "A" has to survive all three calls.
    attributes.RemoveValue("a");
    attributes.RemoveValue("missing");
    attributes.RemoveValue(nullptr);
    EXPECT_EQ(attributes.GetValue("a"), nullptr);
    EXPECT_STREQ(attributes.GetValue("A"), "upper");

    attributes.Clear();
    EXPECT_TRUE(Entries(attributes).empty());
}

TEST(NamedAttributesTest, IteratorsYieldMatchingPairs)
{
    CNamedAttributes attributes;
    EXPECT_TRUE(Entries(attributes).empty());
    // Squares tie a value to its name, so a mix-up between entries shows: name17 must hold 17 * 17
    // = 289. Together with "empty" the table has 251 entries.
    for (int i = 0; i < 250; ++i)
        attributes.SetValue(("name" + std::to_string(i)).c_str(), std::to_string(i * i).c_str());
    attributes.SetValue("empty", "");
    const std::map<std::string, std::string> entries = Entries(attributes);
    ASSERT_EQ(entries.size(), 251u);
    EXPECT_EQ(entries.at("name17"), "289");
    EXPECT_EQ(entries.at("empty"), "");

    // Setting an existing name keeps an iterator valid.
    IConstValueIterator<const char*>* names = attributes.NewNamesIterator();
    int count = 0;
    // The key passed to SetValue is the iterator's own pointer into the table. Overwriting a value
    // must therefore leave the stored name and the iterator's position alone, and the walk must
    // again take 251 steps.
    for (names->First(); !names->IsDone(); names->Next(), ++count)
        attributes.SetValue(names->Get(), "changed");
    delete names;
    EXPECT_EQ(count, 251);
    EXPECT_STREQ(attributes.GetValue("name17"), "changed");
}

TEST(NamedAttributesTest, CopyFromKeepsOtherNames)
{
    CNamedAttributes source;
    source.SetValue("shared", "from source");
    source.SetValue("new", "added");
    CNamedAttributes target;
    target.SetValue("shared", "old");
    target.SetValue("own", "kept");
    // CopyFrom merges instead of replacing: "shared" is overwritten, "new" is added and "own",
    // which the source lacks, stays.
    target.CopyFrom(source);
    const std::map<std::string, std::string> expected = {
        {"shared", "from source"}, {"new", "added"}, {"own", "kept"}};
    EXPECT_EQ(Entries(target), expected);

    CNamedAttributes copy(target);
    EXPECT_EQ(Entries(copy), expected);
    // Changing the original after copy construction must not show in the copy, so the two tables
    // cannot share their text.
    target.SetValue("own", "changed");
    EXPECT_STREQ(copy.GetValue("own"), "kept");

    // With the same table as source and target, the entries being read are those being written;
    // the text must come through intact.
    target.CopyFrom(target);
    EXPECT_STREQ(target.GetValue("own"), "changed");
}

TEST(NamedAttributesTest, IntAttribute)
{
    // The leading decimal integer counts and the rest is ignored, so "12px" gives 12 and "0x1A"
    // gives 0, as reading stops at the x. Text without digits, such as "-", yields the default 99.
    // A number too large for int is clamped to 2147483647 and does not fall back to the default.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {{"12px", 12}, {"-7", -7}, {" +3", 3},  {"abc", 99},
                 {"", 99},     {"-", 99},  {"0x1A", 0}, {"99999999999", 2147483647}};
    for (const auto& c : cases)
    {
        CNamedAttributes attributes;
        attributes.SetValue("v", c.text);
        EXPECT_EQ(GetIntAttribute(attributes, "v", 99), c.expected) << c.text;
    }
    CNamedAttributes empty;
    EXPECT_EQ(GetIntAttribute(empty, "v", 99), 99);
}

TEST(NamedAttributesTest, FloatAttribute)
{
    // Trailing text is ignored as for ints, so "75%" gives 75 and "3,5" stops at the comma and
    // gives 3. Results that are not finite count as failures and return the default: "nan", "inf"
    // and also "1e39", which is above the largest float of about 3.4e38. The expected values are
    // exact in binary, so plain equality is enough.
    const struct
    {
        const char* text;
        float expected;
    } cases[] = {{"1.5e3", 1500.0f}, {"0.25", 0.25f}, {"-2", -2.0f},  {"75%", 75.0f},
                 {"abc", -1.0f},     {"", -1.0f},     {"nan", -1.0f}, {"inf", -1.0f},
                 {"1e39", -1.0f},    {"3,5", 3.0f}};
    for (const auto& c : cases)
    {
        CNamedAttributes attributes;
        attributes.SetValue("v", c.text);
        EXPECT_EQ(GetFloatAttribute(attributes, "v", -1.0f), c.expected) << c.text;
    }
    CNamedAttributes empty;
    EXPECT_EQ(GetFloatAttribute(empty, "v", -1.0f), -1.0f);
}

TEST(NamedAttributesTest, FloatAttributeIgnoresADecimalCommaLocale)
{
    // newlocale returns null when the system lacks the locale; the test is then skipped, not
    // failed.
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (!german)
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    locale_t previous = uselocale(german);
    char check[16];
    std::snprintf(check, sizeof(check), "%.1f", 1.5);
    CNamedAttributes attributes;
    attributes.SetValue("v", "1.5");
    // Even where the locale would read this as one and a half, parsing must stop at the comma and
    // give 1.
    attributes.SetValue("comma", "1,5");
    const float value = GetFloatAttribute(attributes, "v", 0.0f);
    const float comma = GetFloatAttribute(attributes, "comma", 0.0f);
    // The locale is put back before the checks, so their output and later tests run under the
    // former one. The order matters too: a locale must not be freed while the thread still uses
    // it.
    uselocale(previous);
    freelocale(german);
    EXPECT_STREQ(check, "1,5"); // the locale was really in force
    EXPECT_EQ(value, 1.5f);
    EXPECT_EQ(comma, 1.0f);
}

TEST(NamedAttributesTest, IsAttributeEqual)
{
    CNamedAttributes attributes;
    attributes.SetValue("mode", "Linear");
    EXPECT_TRUE(IsAttributeEqual(attributes, "mode", "Linear"));
    EXPECT_FALSE(IsAttributeEqual(attributes, "mode", "linear"));
    EXPECT_FALSE(IsAttributeEqual(attributes, "missing", "Linear"));
    // A missing attribute is not equal to empty text, so callers can tell an absent name from an
    // empty value.
    EXPECT_FALSE(IsAttributeEqual(attributes, "missing", ""));
}

TEST(NamedAttributesTest, PathAttribute)
{
    CNamedAttributes attributes;
    attributes.SetValue("image", "img/knob.png");
    attributes.SetValue("messy", "img//sub\\knob.png");
    // Base and value are joined by exactly one slash, whether or not the base ends in one. An
    // empty or null base leaves the value relative. In the "messy" case repeated slashes collapse
    // and the backslash becomes a slash, in the base as well as in the value.
    const struct
    {
        const char* name;
        const char* base;
        const char* expected;
    } cases[] = {{"image", "/skins/default", "/skins/default/img/knob.png"},
                 {"image", "/skins/default/", "/skins/default/img/knob.png"},
                 {"image", "", "img/knob.png"},
                 {"image", nullptr, "img/knob.png"},
                 {"messy", "/skins//x", "/skins/x/img/sub/knob.png"}};
    for (const auto& c : cases)
    {
        char* path = GetPathAttribute(attributes, c.name, c.base);
        ASSERT_NE(path, nullptr);
        EXPECT_STREQ(path, c.expected);
        delete[] path;
    }
    // Without the attribute there is no path at all; the base is not returned on its own.
    EXPECT_EQ(GetPathAttribute(attributes, "missing", "/skins"), nullptr);
}

TEST(NamedAttributesTest, ReplaceVariables)
{
    CNamedAttributes variables;
    variables.SetValue("X", "1");
    variables.SetValue("Y", "2");
    variables.SetValue("NAME", "Spectrum");
    variables.SetValue("A", "a");
    variables.SetValue("B", "b");
    variables.SetValue("SELF", "$X$");
    // The result tells whether at least one variable was replaced, so "a $X$ b $Z$" is true
    // although $Z$ stays. In "$A$B$" the first pair becomes "a", B is then plain text and the last
    // delimiter has no partner, giving "aB$".
    const struct
    {
        const char* text;
        bool replaced;
        const char* expected;
    } cases[] = {
        {"a $X$ b $Y$", true, "a 1 b 2"},
        {"$NAME$ view", true, "Spectrum view"},
        {"$OTHER$ view", false, "$OTHER$ view"},
        {"a $X$ b $Z$", true, "a 1 b $Z$"},
        {"single $ only", false, "single $ only"},
        {"no delimiter", false, "no delimiter"},
        {"$Z$X$", true, "$Z1"},  // an unknown name's closing delimiter opens the next
        {"$A$B$", true, "aB$"},  // a replaced name's closing delimiter opens nothing
        {"$SELF$", true, "$X$"}, // inserted values are not scanned again
        {"$X$$Y$", true, "12"},
        {"", false, ""},
    };
    for (const auto& c : cases)
    {
        CCharString text(c.text);
        EXPECT_EQ(ReplaceVariables(variables, text, '$'), c.replaced) << c.text;
        EXPECT_STREQ(text.GetString(), c.expected) << c.text;
    }
}

TEST(NamedAttributesTest, ReplaceVariablesInAttributes)
{
    CNamedAttributes variables;
    variables.SetValue("W", "320");
    CNamedAttributes attributes;
    attributes.SetValue("width", "$W$");
    attributes.SetValue("label", "W is $W$px");
    attributes.SetValue("plain", "nothing");
    // One changed value is enough for true. In "label" the bare W stays, because only the
    // delimited form is a variable. The second call returns false since no delimiters are left.
    EXPECT_TRUE(ReplaceVariablesInAttributes(variables, attributes, '$'));
    EXPECT_STREQ(attributes.GetValue("width"), "320");
    EXPECT_STREQ(attributes.GetValue("label"), "W is 320px");
    EXPECT_STREQ(attributes.GetValue("plain"), "nothing");
    EXPECT_FALSE(ReplaceVariablesInAttributes(variables, attributes, '$'));
}
