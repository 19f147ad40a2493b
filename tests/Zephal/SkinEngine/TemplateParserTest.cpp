/*
 * Templates are recorded, given their parameters and replayed, first through the whole skin parser
 * and then through the template recorder alone. The fixture tests parse a short text and compare
 * the events, where "+A v=P" is a start with its attributes and "-A" an end. The direct tests
 * record elements between BeginTemplate and EndTemplate, look the template up and instantiate it
 * into a handler; a replay that stops at the inner content marker continues with Resume. The last
 * tests store templates, read them back, and try the limits on counts, nesting and text length.
 */
#include "SkinParserFixture.h"

#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/NamedAttributesSerializer.h"
#include "Zephal/SkinEngine/TemplateParser.h"

using namespace Zephal;
using namespace Zephal::Testing;
using Zephal::SkinEngine::CTemplateParser;
using Zephal::SkinEngine::EExpansion;
using Zephal::SkinEngine::IParsedTemplate;
using Zephal::SkinEngine::IParsedTemplateInstance;

namespace
{
class TemplateUse : public SkinParserFixture
{
protected:
    // Only these tags yield events. Any other tag that is neither a template nor a known element
    // is skipped with an "unknown tag" message, which some tests check.
    void SetUp() override { Record({"R", "A", "B", "C", "E", "X", "Y", "KNOB"}); }
};

Containers::CNamedAttributes
Attributes(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    Containers::CNamedAttributes attributes;
    for (const auto& pair : pairs)
        attributes.SetValue(pair.first, pair.second);
    return attributes;
}

// A stored node holding a chain of nested single children.
class CChainWriter : public virtual Serialization::ISerialize
{
public:
    explicit CChainWriter(int depth) : m_Depth(depth) {}
    // Writes the keys a template node is read from and calls itself for the child. A depth of 3
    // gives three nested nodes with child counts 1, 1 and 0; the innermost has no child0, which
    // ends the recursion.
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        Containers::CNamedAttributes none;
        stream.WriteString("name", "N");
        stream.WriteObject("attributes", Serialization::CNamedAttributesSerializer(&none));
        stream.WriteInt("childrenCount", m_Depth > 1 ? 1 : 0);
        if (m_Depth > 1)
            stream.WriteObject("child0", CChainWriter(m_Depth - 1));
        return true;
    }

private:
    int m_Depth;
};

// Records elements into a recorder directly, as the parser does for a definition.
void RecordTree(CTemplateParser& recorder)
{
    // Must run between BeginTemplate and EndTemplate. The templates give no default for p, so its
    // value has to come from the use, while q falls back to the template's own attribute.
    recorder.RecordElementStart("A", Attributes({{"v", "$p$"}}));
    recorder.RecordElementStart("B", Attributes({}));
    recorder.RecordElementStart("TEMPLATE_INNER_CONTENT", Attributes({}));
    // Lies inside the marker, so a live replay leaves it out. It shows up only when the marker has
    // lost its meaning, as after a round trip through storage.
    recorder.RecordElementStart("HIDDEN", Attributes({}));
    recorder.RecordElementEnd("HIDDEN");
    recorder.RecordElementEnd("TEMPLATE_INNER_CONTENT");
    recorder.RecordElementEnd("B");
    recorder.RecordElementEnd("A");
    // Comes after the marker, so it is replayed only once the suspended instance is resumed.
    recorder.RecordElementStart("C", Attributes({{"w", "$q$"}}));
    recorder.RecordElementEnd("C");
}
} // namespace

TEST_F(TemplateUse, WithoutMarkerTheTemplateComesFirstThenTheUsersChildren)
{
    EXPECT_TRUE(ParseText("<R><TEMPLATE id=\"T\"><A/><B/></TEMPLATE><T><C/></T></R>"));
    EXPECT_EQ((Events{"+R", "+A", "-A", "+B", "-B", "+C", "-C", "-R"}), m_Events);
}

TEST_F(TemplateUse, AMarkerTwoElementsDeepWrapsTheUsersChildren)
{
    EXPECT_TRUE(
        ParseText("<R><TEMPLATE id=\"T\"><A><B><TEMPLATE_INNER_CONTENT><E/>"
                  "</TEMPLATE_INNER_CONTENT></B></A><X/></TEMPLATE><T><C/><C/></T><Y/></R>"));
    // A and B stay open while both C elements of the user run, and X follows once they are closed.
    // The E inside the marker is never replayed.
    EXPECT_EQ((Events{"+R", "+A", "+B", "+C", "-C", "+C", "-C", "-B", "-A", "+X", "-X", "+Y", "-Y",
                      "-R"}),
              m_Events);
}

TEST_F(TemplateUse, UseSiteAttributesOverrideDefaultsAndUnknownReferencesStay)
{
    EXPECT_TRUE(ParseText("<R><TEMPLATE id=\"T\" size=\"1\" color=\"red\"><KNOB s=\"$size$\" "
                          "c=\"$color$\" i=\"$id$\" u=\"$unknown$\"/></TEMPLATE><T size=\"5\" "
                          "id=\"k\"/></R>"));
    // The size 5 of the use beats the default 1, red stays as the default, and $id$ gives the "k"
    // of the use rather than the template's own "T". The unknown reference stays as written. The
    // events list the attributes as c, i, s, u, not in the order of the text.
    EXPECT_EQ((Events{"+R", "+KNOB c=red i=k s=5 u=$unknown$", "-KNOB", "-R"}), m_Events);
}

TEST_F(TemplateUse, ParametersWinOverVariablesOfTheSameName)
{
    EXPECT_TRUE(
        ParseText("<R><VARIABLE id=\"p\" value=\"var\"/><VARIABLE id=\"v\" value=\"V\"/>"
                  "<TEMPLATE id=\"T\"><KNOB a=\"$p$\" b=\"$v$\"/></TEMPLATE><T p=\"param\"/>"
                  "</R>"));
    // The name p exists both as variable and as parameter, and the parameter wins; v is a variable
    // only and is still replaced.
    EXPECT_EQ((Events{"+R", "+KNOB a=param b=V", "-KNOB", "-R"}), m_Events);
}

TEST_F(TemplateUse, AnElementNamedLikeATemplateBeforeItsDefinitionIsNoUse)
{
    EXPECT_TRUE(ParseText("<R><X/><TEMPLATE id=\"X\"><A/></TEMPLATE><X/><TEMPLATE id=\"x\"><B/>"
                          "</TEMPLATE><x/></R>"));
    // The first X comes before the definition and is an ordinary element. Afterwards X replays A
    // while x replays B, so template names differ by case.
    EXPECT_EQ((Events{"+R", "+X", "-X", "+A", "-A", "+B", "-B", "-R"}), m_Events);
}

TEST_F(TemplateUse, ATemplateDefinedInsideATemplateExistsOnceTheOuterIsReplayed)
{
    EXPECT_TRUE(ParseText(
        "<R><TEMPLATE id=\"OUTER\"><TEMPLATE id=\"INNER\"><A><TEMPLATE_INNER_CONTENT/></A>"
        "</TEMPLATE><B><TEMPLATE_INNER_CONTENT/></B></TEMPLATE>"
        "<INNER/><OUTER><C/></OUTER><INNER><E/></INNER></R>"))
        << Log();
    // The first INNER is skipped because its definition is still only recorded content of OUTER.
    // Replaying OUTER defines it, and the marker within INNER is left for INNER's own use: C lands
    // in B, and E later in A.
    EXPECT_EQ((Events{"+R", "+B", "+C", "-C", "-B", "+A", "+E", "-E", "-A", "-R"}), m_Events);
    EXPECT_EQ((std::vector<std::string>{"Skipping 'INNER': unknown tag"}), Infos());
}

TEST_F(TemplateUse, ASecondMarkerIsAnOrdinaryElementWithAWarning)
{
    EXPECT_TRUE(ParseText("<R><TEMPLATE id=\"T\"><TEMPLATE_INNER_CONTENT/><TEMPLATE_INNER_CONTENT "
                          "a=\"1\"/></TEMPLATE><T><C/></T></R>"));
    // The C appears once, at the first marker. The second one has no handler, so besides the
    // warning from the definition it is skipped as an unknown tag.
    EXPECT_EQ((Events{"+R", "+C", "-C", "-R"}), m_Events);
    EXPECT_EQ((std::vector<std::string>{
                  "TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE"}),
              Warnings());
    EXPECT_EQ((std::vector<std::string>{"Skipping 'TEMPLATE_INNER_CONTENT': unknown tag"}),
              Infos());
}

TEST_F(TemplateUse, ASelfUsingTemplateNestsTwoHundredFiftySixTimes)
{
    // The start handler counts up and the end handler down, so deepest is the largest number of E
    // elements open at one time.
    int depth = 0;
    int deepest = 0;
    m_Parser.RegisterElementStartHandler("E", new CStartFunction(
                                                  [&](const Containers::IConstNamedAttributes&)
                                                  {
                                                      deepest = std::max(deepest, ++depth);
                                                      return true;
                                                  }));
    m_Parser.RegisterElementEndHandler("E", new CEndFunction(
                                                [&]()
                                                {
                                                    --depth;
                                                    return true;
                                                }));
    EXPECT_FALSE(ParseText("<R><TEMPLATE id=\"T\"><E><T/></E></TEMPLATE><T/><E/></R>"));
    EXPECT_EQ(256, deepest);
    // Zero means that every E that was started was also ended, even though the parse as a whole
    // fails.
    EXPECT_EQ(0, depth);
    EXPECT_EQ((std::vector<std::string>{"Recursion detected: 'T has been recursively instantiated "
                                        "more than 256 times."}),
              Warnings());
    EXPECT_TRUE(Errors().empty()) << Log();
}

TEST(TemplateParser, RecordsATreeAndReplaysItWithParametersSuspendingAtTheMarker)
{
    CoreUtilities::CMemMessageLog log;
    CTemplateParser recorder("TEMPLATE", "TEMPLATE_INNER_CONTENT", &log);
    EXPECT_TRUE(recorder.BeginTemplate(Attributes({{"id", "T"}, {"q", "default"}})));
    RecordTree(recorder);
    EXPECT_TRUE(recorder.EndTemplate());
    EXPECT_FALSE(recorder.IsRecording());

    IParsedTemplate* found = recorder.GetTemplates().GetTemplate("T");
    ASSERT_NE(nullptr, found);
    // The lookup is case sensitive: "t" does not find "T".
    EXPECT_EQ(nullptr, recorder.GetTemplates().GetTemplate("t"));
    CRecordingHandler handler;
    // A replay that stops at the marker returns an instance, which the caller owns and has to
    // resume to get the rest.
    std::unique_ptr<IParsedTemplateInstance> instance(
        found->Instantiate(Attributes({{"p", "P"}}), handler));
    ASSERT_NE(nullptr, instance);
    // Both elements are still open here, so whatever the user puts inside would land within B.
    EXPECT_EQ((Events{"+A v=P", "+B"}), handler.m_Events);
    // An instance waiting at its marker does not count as active.
    EXPECT_EQ(0, found->GetActiveInstancesCount());
    EXPECT_TRUE(instance->Resume());
    // Resume goes on behind the marker: it closes B and A and then replays C, with q taken from
    // the template's default.
    EXPECT_EQ((Events{"+A v=P", "+B", "-B", "-A", "+C w=default", "-C"}), handler.m_Events);
    EXPECT_TRUE(log.GetMessagesCount() == 0);
}

TEST(TemplateParser, TemplatesRoundTripThroughADataObject)
{
    CTemplateParser recorder("TEMPLATE", "TEMPLATE_INNER_CONTENT", nullptr);
    recorder.BeginTemplate(Attributes({{"id", "T"}, {"q", "default"}}));
    RecordTree(recorder);
    recorder.EndTemplate();
    // A template without any elements is stored and found again like the other one, hence the
    // count of 2.
    recorder.BeginTemplate(Attributes({{"id", "Empty"}}));
    recorder.EndTemplate();

    Serialization::CMemDataObject stored;
    EXPECT_TRUE(recorder.GetTemplates().Serialize(stored));
    int count = 0;
    EXPECT_TRUE(stored.ReadInt("itemsCount", count));
    EXPECT_EQ(2, count);

    CTemplateParser copy("TEMPLATE", "TEMPLATE_INNER_CONTENT", nullptr);
    EXPECT_TRUE(copy.GetTemplates().DeSerialize(stored));
    IParsedTemplate* found = copy.GetTemplates().GetTemplate("T");
    ASSERT_NE(nullptr, found);
    ASSERT_NE(nullptr, copy.GetTemplates().GetTemplate("Empty"));
    // The marker comes back as an ordinary element: nothing suspends.
    CRecordingHandler handler;
    // Null is no failure here: the replay ran to its end in one go, so there is nothing to resume.
    // The marker and the HIDDEN inside it are replayed as plain elements.
    EXPECT_EQ(nullptr, found->Instantiate(Attributes({{"p", "P"}}), handler));
    EXPECT_EQ((Events{"+A v=P", "+B", "+TEMPLATE_INNER_CONTENT", "+HIDDEN", "-HIDDEN",
                      "-TEMPLATE_INNER_CONTENT", "-B", "-A", "+C w=default", "-C"}),
              handler.m_Events);
}

TEST(TemplateParser, StoredCountsAndNestingBeyondTheLimitsAreRefused)
{
    Serialization::CMemDataObject huge;
    // The count alone is written, without any items.
    huge.WriteInt("itemsCount", 65537);
    CTemplateParser recorder("TEMPLATE", "", nullptr);
    EXPECT_FALSE(recorder.GetTemplates().DeSerialize(huge));

    // Nodes nested deeper than the nesting limit are refused; within it they read.
    Serialization::CMemDataObject deepStore;
    // A chain of 300 nodes is refused and one of 200 is read, so the nesting limit lies between
    // the two.
    CChainWriter(300).Serialize(deepStore);
    SkinEngine::CTemplateNode deep;
    EXPECT_FALSE(deep.DeSerialize(deepStore));
    Serialization::CMemDataObject fineStore;
    CChainWriter(200).Serialize(fineStore);
    SkinEngine::CTemplateNode fine;
    EXPECT_TRUE(fine.DeSerialize(fineStore));

    Serialization::CMemDataObject wide;
    wide.WriteString("name", "N");
    wide.WriteInt("childrenCount", 70000);
    Serialization::CMemDataObject attributes;
    wide.WriteObject("attributes", attributes);
    SkinEngine::CTemplateNode node;
    EXPECT_FALSE(node.DeSerialize(wide));
    // The refused node is left with no children.
    EXPECT_EQ(0, node.GetChildrenCount());
}

TEST(TemplateParser, BoundedExpansionStopsOnePastTheLimit)
{
    Containers::CNamedAttributes variables;
    variables.SetValue("a", "0123456789");
    Core::CCharString text("$a$$a$");
    // Each reference becomes ten characters, so the result is exactly 20 long: a text that just
    // fills the limit still counts as replaced.
    EXPECT_EQ(EExpansion::kReplaced, SkinEngine::ReplaceVariablesBounded(variables, text, '$', 20));
    EXPECT_STREQ("01234567890123456789", text.GetString());
    text = "$a$$a$x";
    EXPECT_EQ(EExpansion::kTooLong, SkinEngine::ReplaceVariablesBounded(variables, text, '$', 20));
    // The added x makes it 21 characters, one more than allowed, and the text is left at that
    // length rather than put back.
    EXPECT_EQ(21, text.GetLength());
    text = "no reference";
    // The text has 12 characters against a limit of 5, but without a reference nothing is
    // expanded, so the limit does not apply.
    EXPECT_EQ(EExpansion::kUnchanged, SkinEngine::ReplaceVariablesBounded(variables, text, '$', 5));
    EXPECT_STREQ("no reference", text.GetString());
}
