/*
 * Puts a table of named element definitions through defining, redefining, applying, undefining,
 * storing and reading back. A definition is a set of attributes that has to name a base_type, and
 * a refused one shows up as a null base type for its name. Messages go to an in-memory log, which
 * the tests filter by type: 0 for errors, 1 for warnings. Stored input comes either from the
 * parser's own Serialize or is put together by hand, so that reads of short and empty input can be
 * tried too.
 */
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/NamedAttributesSerializer.h"
#include "Zephal/SkinEngine/DefineParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zephal;
using Zephal::SkinEngine::CDefineParser;

namespace
{
Containers::CNamedAttributes
Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    Containers::CNamedAttributes attributes;
    for (const auto& pair : pairs)
        attributes.SetValue(pair.first, pair.second);
    return attributes;
}

// One stored definition: "X" based on KNOB.
class CItemWriter : public virtual Serialization::ISerialize
{
public:
    // Writes the two fields of one stored item, name and value, so that a test can build a table
    // by hand whose count and items disagree.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // The serializer gets the address of this local, so the local has to live until
        // WriteObject has returned.
        Containers::CNamedAttributes value = Attributes({{"base_type", "KNOB"}});
        stream.WriteString("name", "X");
        return stream.WriteObject("value", Serialization::CNamedAttributesSerializer(&value));
    }
};

// Keeps the order of the log, so comparing the result with a vector checks the sequence of the
// messages as well as their wording.
std::vector<std::string> Texts(const CoreUtilities::CMemMessageLog& log, int type)
{
    std::vector<std::string> texts;
    for (const auto& entry : log)
        if (entry.type == type)
            texts.push_back(entry.text.GetString());
    return texts;
}
} // namespace

TEST(DefineParser, InvalidDefinitionsAreReportedAndNotAdded)
{
    CoreUtilities::CMemMessageLog log;
    CDefineParser definitions(&log);
    definitions.Define("A", Attributes({{"size", "1"}}));
    definitions.Define("B", Attributes({{"base_type", "B"}}));
    EXPECT_EQ(nullptr, definitions.GetBaseType("A"));
    EXPECT_EQ(nullptr, definitions.GetBaseType("B"));
    EXPECT_EQ((std::vector<std::string>{
                  "A: invalid definition, the mandatory 'base_type' attribute is not defined",
                  "B: base_type cannot be the same as the defined element name."}),
              Texts(log, 0));
}

TEST(DefineParser, RedefiningWarnsAndAnInvalidRedefinitionLeavesTheNameUndefined)
{
    CoreUtilities::CMemMessageLog log;
    CDefineParser definitions(&log);
    definitions.Define("BIG", Attributes({{"base_type", "KNOB"}, {"size", "1"}}));
    definitions.Define("BIG", Attributes({{"base_type", "SLIDER"}}));
    EXPECT_STREQ("SLIDER", definitions.GetBaseType("BIG"));
    // Without a base_type this definition is refused, yet the SLIDER one is dropped as well: the
    // name ends up undefined and does not fall back to its earlier meaning.
    definitions.Define("BIG", Attributes({{"size", "2"}}));
    EXPECT_EQ(nullptr, definitions.GetBaseType("BIG"));
    const std::string warning = "BIG: this element has already been defined. The new definition "
                                "overrides the previous one.";
    // Three calls give two warnings: the second and the third found BIG already defined, the first
    // did not.
    EXPECT_EQ((std::vector<std::string>{warning, warning}), Texts(log, 1));
    EXPECT_EQ(1u, Texts(log, 0).size());
    // Error first, then the warning.
    ASSERT_EQ(3, log.GetMessagesCount());
    // Entry 0 is the warning of the second call; entries 1 and 2 both come from the third.
    EXPECT_EQ(0, log.GetFirstEntry()[1].type);
    EXPECT_EQ(1, log.GetFirstEntry()[2].type);
}

TEST(DefineParser, ApplyingFillsOnlyMissingAttributesAndNamesAreCaseSensitive)
{
    CDefineParser definitions(nullptr);
    // The definition has size 9 and the element has size 3, so the value left after applying shows
    // which side wins. The element has no color and no base_type, and gets both from the
    // definition.
    definitions.Define("BIG", Attributes({{"base_type", "KNOB"}, {"size", "9"}, {"color", "red"}}));
    Containers::CNamedAttributes element = Attributes({{"size", "3"}});
    EXPECT_STREQ("KNOB", definitions.ApplyDefinition("BIG", element));
    EXPECT_STREQ("3", element.GetValue("size"));
    EXPECT_STREQ("red", element.GetValue("color"));
    EXPECT_STREQ("KNOB", element.GetValue("base_type"));
    Containers::CNamedAttributes other;
    // An unknown name answers null and leaves the element as it was.
    EXPECT_EQ(nullptr, definitions.ApplyDefinition("big", other));
    EXPECT_EQ(nullptr, other.GetValue("size"));
    definitions.Undefine("never");
    definitions.Undefine("BIG");
    EXPECT_EQ(nullptr, definitions.GetBaseType("BIG"));
}

TEST(DefineParser, SerializedFormRoundTripsAndAPartialReadKeepsWhatWasRead)
{
    CDefineParser definitions(nullptr);
    definitions.Define("A", Attributes({{"base_type", "KNOB"}, {"size", "1"}}));
    definitions.Define("B", Attributes({{"base_type", "A"}}));
    Serialization::CMemDataObject stored;
    EXPECT_TRUE(definitions.Serialize(stored));

    CoreUtilities::CMemMessageLog log;
    CDefineParser copy(&log);
    // Defined before the read, so it collides with the stored B, which is based on A.
    copy.Define("B", Attributes({{"base_type", "KEEP"}}));
    EXPECT_TRUE(copy.DeSerialize(stored));
    EXPECT_STREQ("KNOB", copy.GetBaseType("A"));
    EXPECT_STREQ("KEEP", copy.GetBaseType("B")) << "an existing definition stays";
    // Skipping the stored duplicate is silent, whereas Define on a taken name logs a warning.
    EXPECT_EQ(0, log.GetMessagesCount());

    Serialization::CMemDataObject empty;
    // A count of zero is a valid empty table; an object with no count at all, tried at the end, is
    // a failure.
    empty.WriteInt("itemsCount", 0);
    CDefineParser none(nullptr);
    EXPECT_TRUE(none.DeSerialize(empty));
    EXPECT_EQ(0, none.GetCount());

    Serialization::CMemDataObject partial;
    // The count promises two items but only item0 is written. The read fails, and X, which was
    // read before the gap, stays defined.
    partial.WriteInt("itemsCount", 2);
    CItemWriter item;
    partial.WriteObject("item0", item);
    CDefineParser some(nullptr);
    EXPECT_FALSE(some.DeSerialize(partial));
    EXPECT_STREQ("KNOB", some.GetBaseType("X"));

    Serialization::CMemDataObject huge;
    // Claims 1048576 items and holds none, so the read has to report failure.
    huge.WriteInt("itemsCount", 1 << 20);
    EXPECT_FALSE(some.DeSerialize(huge));
    Serialization::CMemDataObject missing;
    EXPECT_FALSE(some.DeSerialize(missing));
}
