/*
 * Drives the parser past each of its bounds and checks what is logged, how much was dispatched
 * before the bound was met and whether the parse goes on. Count feeds shared counters instead of
 * the event list, since some inputs would expand to millions of elements. Bounds differ in effect:
 * some refuse one element or value and let the rest of the skin load, others stop the parse for
 * good. Tests therefore place a further element behind the offending one and use its presence or
 * absence to tell the two apart. Expected messages are compared as whole lists, so a bound that
 * reported itself twice would fail.
 */
#include "SkinParserFixture.h"

#include "Zephal/Core/Limits.h"

using namespace Zephal;
using namespace Zephal::Testing;

namespace
{
class SkinLimits : public SkinParserFixture
{
protected:
    // Counts the starts and ends of the element, and the deepest nesting of its starts.
    void Count(const char* name)
    {
        // Names counted this way share one set of counters. Counting "AFTER" next to "E" thus
        // shows up as a wrong total if AFTER is ever reached.
        m_Parser.RegisterElementStartHandler(name,
                                             new CStartFunction(
                                                 [this](const Containers::IConstNamedAttributes&)
                                                 {
                                                     ++m_Starts;
                                                     // m_Open is raised before the comparison, so an
                                                     // element counts itself: a single E gives a deepest
                                                     // nesting of 1.
                                                     m_Deepest = std::max(m_Deepest, ++m_Open);
                                                     return true;
                                                 }));
        m_Parser.RegisterElementEndHandler(name, new CEndFunction(
                                                     [this]()
                                                     {
                                                         ++m_Ends;
                                                         --m_Open;
                                                         return true;
                                                     }));
    }
    void RaiseObjectsLimit()
    {
        // The budget is shared with the parser through the shared_ptr. Its limit has to be in
        // place before ParseText, as objects are counted while the elements are dispatched.
        auto budget = std::make_shared<SkinEngine::CBuildBudget>();
        budget->SetLimit(SkinEngine::CBuildBudget::kObjects, 2000000);
        m_Parser.SetBudget(budget);
    }
    int m_Starts = 0;
    int m_Ends = 0;
    // Starts still waiting for their end. It returns to 0 after a balanced parse, but keeps its
    // value when a stopped parse discards open elements.
    int m_Open = 0;
    int m_Deepest = 0;
};

std::string Repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}
} // namespace

TEST_F(SkinLimits, ASelfIncludingFileStopsAtTheIncludeDepthWithOneError)
{
    // E stands before the INCLUDE in self.xml, so each of the 32 levels dispatches its E first.
    // The INCLUDE at level 32 is refused, the levels close again, and the root file goes on to its
    // own E: 33 starts. This bound refuses the one include and does not stop the parse.
    Count("E");
    Write("self.xml", "<PART><E/><INCLUDE file=\"self.xml\"/></PART>");
    EXPECT_FALSE(ParseText("<R><INCLUDE file=\"self.xml\"/><E/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: include depth exceeds 32"}), Errors());
    EXPECT_EQ(32 + 1, m_Starts) << "one per included level, and the root file's own";
    EXPECT_EQ(m_Starts, m_Ends);
}

TEST_F(SkinLimits, IncludedFilesPerParseAreBounded)
{
    // Each level includes the next twice: 2^11 files in all.
    for (int level = 0; level < 11; ++level)
        Write("f" + std::to_string(level) + ".xml",
              "<PART><INCLUDE file=\"f" + std::to_string(level + 1) + ".xml\"/><INCLUDE file=\"f" +
                  std::to_string(level + 1) + ".xml\"/></PART>");
    // f0 is included once, f1 twice, f2 four times, so f11 alone would be reached 2048 times.
    // There are just twelve different files: the bound of 1024 counts inclusions, not names. The
    // depth stays at 12, well below the include depth of 32.
    Write("f11.xml", "<PART/>");
    EXPECT_FALSE(ParseText("<R><INCLUDE file=\"f0.xml\"/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: included files exceeds 1024"}), Errors());
}

TEST_F(SkinLimits, ADefinitionCycleIsRefusedOnceAndItsEndDoesNotLoop)
{
    // A leads to B and B back to A, so looking up the base of A never ends by itself and is cut at
    // 64 steps. The second A adds no second error. Neither A makes an E, but the C inside the
    // first one is still dispatched, and with the last C that gives two starts and two ends.
    Count("E");
    EXPECT_FALSE(ParseText("<R><DEFINE><A base_type=\"B\"/><B base_type=\"A\"/><C base_type=\"E\"/>"
                           "</DEFINE>\n<A><C/></A><A/><C/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 2: define chain exceeds 64"}), Errors());
    EXPECT_EQ(2, m_Starts);
    EXPECT_EQ(2, m_Ends);
}

TEST_F(SkinLimits, ATemplateBombStopsAtTheReplayBoundWithOneError)
{
    // E makes an object: the objects bound is raised so that the replay bound is met first.
    RaiseObjectsLimit();
    Count("E");
    // Each level multiplies by ten: T0 holds 10 E, T1 stands for 100 and T6 for 10,000,000. The
    // text itself stays tiny, so the bound has to work on what is replayed, not on what is read.
    std::string text = "<R><TEMPLATE id=\"T0\">" + Repeated("<E/>", 10) + "</TEMPLATE>";
    for (int level = 1; level <= 6; ++level)
        text += "<TEMPLATE id=\"T" + std::to_string(level) + "\">" +
                Repeated("<T" + std::to_string(level - 1) + "/>", 10) + "</TEMPLATE>";
    text += "<T6/><E/></R>";
    EXPECT_FALSE(ParseText(text));
    const int64_t bound = Zephal::Core::Limits::kMaxBuildReplayedElements;
    EXPECT_EQ((std::vector<std::string>{"Line 1: element replay exceeds " + std::to_string(bound)}),
              Errors());
    // In the full expansion 10,000,000 of 11,111,110 replayed tags are E and the rest are template
    // names, about nine in ten. The E starts must therefore end up somewhat below the bound, and
    // 8/10 leaves a margin for where the replay is cut.
    EXPECT_LT(m_Starts, bound);
    EXPECT_GT(m_Starts, bound * 8 / 10);
    // Elements already open when the replay stops still get their ends here, unlike those cut off
    // by the nesting limit.
    EXPECT_EQ(m_Starts, m_Ends);
}

TEST_F(SkinLimits, NestedRepeatsStopAtTheReplayBound)
{
    // Each count is exactly the 100000 a REPEAT may have, so neither is refused on its own. Their
    // product of 10^10 passes is what the replay bound has to catch. The raised objects limit
    // keeps E from meeting its own bound first.
    RaiseObjectsLimit();
    Count("E");
    EXPECT_FALSE(ParseText("<R><REPEAT count=\"100000\"><REPEAT count=\"100000\" index_name=\"j\">"
                           "<E/></REPEAT></REPEAT></R>"));
    EXPECT_EQ(
        (std::vector<std::string>{"Line 1: element replay exceeds " +
                                  std::to_string(Zephal::Core::Limits::kMaxBuildReplayedElements)}),
        Errors());
    EXPECT_EQ(m_Starts, m_Ends);
}

TEST_F(SkinLimits, HundredsOfUsesOfSmallEntitiesLoad)
{
    // An ordinary skin: two colours and a markup block used a few hundred times over.
    Count("E");
    // An entity may hold markup: &row; in the content becomes an E element of its own, whose
    // attribute again uses pair.
    std::string text = "<!DOCTYPE R [<!ENTITY fg \"#FF8800\"><!ENTITY bg \"#202020\">"
                       "<!ENTITY pair \"&fg;;&bg;\"><!ENTITY row \"<E c='&pair;'/>\">]><R>";
    for (int i = 0; i < 300; ++i)
        text += "<E c=\"&fg;\" d=\"&pair;\"/>&row;";
    text += "</R>";
    EXPECT_TRUE(ParseText(text)) << Log();
    // Each pass gives one E written out and one from &row;, so 300 passes make 600. A pass
    // resolves eight references (fg, then pair with its two, then row with pair and its two), 2400
    // in total, which has to stay below the reader's own count of expansions.
    EXPECT_EQ(600, m_Starts);
    EXPECT_TRUE(Errors().empty()) << Log();
}

TEST_F(SkinLimits, ABillionLaughsIsRefusedAtItsDeclarationsBeforeAnyElement)
{
    Count("E");
    // Each entity is ten times the one before: a is 10 characters, b 100, c 1000, d already
    // 10,000, and j would be 10^10.
    std::string laughs = "<!DOCTYPE R [<!ENTITY a \"aaaaaaaaaa\">";
    const char* names = "abcdefghij";
    for (int i = 1; i < 10; ++i)
        laughs += std::string("<!ENTITY ") + names[i] + " \"" +
                  Repeated(std::string("&") + names[i - 1] + ";", 10) + "\">";
    laughs += "]><R><E v=\"&b;\"/><E v=\"&j;\"/></R>";
    EXPECT_FALSE(ParseText(laughs));
    EXPECT_EQ((std::vector<std::string>{"Line 1: entity expansion exceeds 8192"}), Errors());
    // The first E uses b, which is just 100 characters and harmless by itself. That it does not
    // start either shows the refusal comes while the declarations are read, not at the first
    // oversized use.
    EXPECT_EQ(0, m_Starts);
}

TEST_F(SkinLimits, EntitiesNestedTooDeeplyOrUsedTooOftenAreRefused)
{
    // A chain of 20 entities, each naming the next: small, but deeper than 16.
    Count("E");
    // Written from e20 back to e0, so each entity is declared before the one that names it. The
    // full expansion is the single character x: length cannot be the cause, and too deep a nesting
    // is reported with the same message as too long a text.
    std::string chain = "<!DOCTYPE R [<!ENTITY e20 \"x\">";
    for (int i = 19; i >= 0; --i)
        chain += "<!ENTITY e" + std::to_string(i) + " \"&e" + std::to_string(i + 1) + ";\">";
    chain += "]><R><E v=\"&e0;\"/></R>";
    EXPECT_FALSE(ParseText(chain));
    EXPECT_EQ((std::vector<std::string>{"Line 1: entity expansion exceeds 8192"}), Errors());
    EXPECT_EQ(0, m_Starts);

    // More expansions than the library's count allows: a fatal error of the reader.
    m_Log.Clear();
    // c is short and not nested, so its declaration passes and only the number of uses is too
    // high. The reader notices this while it is already delivering elements.
    EXPECT_FALSE(ParseText("<!DOCTYPE R [<!ENTITY c \"#fff\">]><R>" +
                           Repeated("<E v=\"&c;\"/>", 5000) + "</R>"));
    // The wording after the prefix belongs to the XML library, so just the start of the message is
    // compared.
    ASSERT_EQ(1u, Errors().size()) << Log();
    EXPECT_EQ(0u, Errors()[0].find("Fatal error line 1: ")) << Errors()[0];
    // Some E may have been dispatched before the error, since the elements come while the text is
    // read. The counter is still 0 from the first half, so it needs no reset here.
    EXPECT_LT(m_Starts, 4097);
}

TEST_F(SkinLimits, ObjectsPerBuildStopTheParseButDirectivesDoNotCount)
{
    // Sets a small limit in place of the default so that a REPEAT within its own count limit can
    // exceed it.
    auto budget = std::make_shared<SkinEngine::CBuildBudget>();
    budget->SetLimit(SkinEngine::CBuildBudget::kObjects, 1000);
    m_Parser.SetBudget(budget);
    Count("E");
    Count("AFTER");
    EXPECT_FALSE(ParseText("<R><REPEAT count=\"100000\"><VARIABLE id=\"v\" value=\"$index$\"/>"
                           "<E/></REPEAT><AFTER/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: objects exceeds 1000"}), Errors());
    // Each pass replays a VARIABLE and an E. Were directives counted as objects, the bound would
    // be met after about 500 E; were AFTER dispatched, the total would be 1001.
    EXPECT_EQ(1000, m_Starts) << "R has no command: it makes no object";
    EXPECT_EQ(m_Starts, m_Ends);
}

TEST_F(SkinLimits, EntityExpansionIsBoundedAndExternalEntitiesResolveToNothing)
{
    Record("SKIN");
    std::string laughs = "<!DOCTYPE SKIN [<!ENTITY a \"aaaaaaaaaa\">";
    const char* names = "abcdefghij";
    for (int i = 1; i < 10; ++i)
        laughs += std::string("<!ENTITY ") + names[i] + " \"" +
                  Repeated(std::string("&") + names[i - 1] + ";", 10) + "\">";
    // The oversized entity is used both as an attribute value and as content, and neither use is
    // reached: SKIN itself does not start.
    laughs += "]><SKIN a=\"&j;\">&j;</SKIN>";
    EXPECT_FALSE(ParseText(laughs));
    EXPECT_EQ((std::vector<std::string>{"Line 1: entity expansion exceeds 8192"}), Errors());
    EXPECT_TRUE(m_Events.empty());

    m_Log.Clear();
    m_Events.clear();
    // The external subset, a remote entity and one naming a local file are declared and two of
    // them used. The parse succeeds and SKIN arrives as if it were empty, with no error for
    // entities that were not loaded.
    EXPECT_TRUE(ParseText("<?xml version=\"1.0\"?>\n<!DOCTYPE SKIN SYSTEM "
                          "\"http://example.invalid/skin.dtd\" [<!ENTITY remote SYSTEM "
                          "\"http://example.invalid/e.xml\"><!ENTITY local SYSTEM "
                          "\"/etc/hostname\">]>\n<SKIN>&remote;&local;</SKIN>"))
        << Log();
    EXPECT_EQ((Events{"+SKIN", "-SKIN"}), m_Events);
}

TEST_F(SkinLimits, RepeatCountsBeyondTheLimitRecordTheirBodyAndReplayNothing)
{
    Count("E");
    // The three REPEATs probe the edges: one pass more than 100000, two passes from 2147483647,
    // whose second index would be 2147483648, and one pass from the same start, whose single index
    // is still the largest int. Just the last one runs, which gives the one E. A refused REPEAT
    // still takes in its body, so that body is not dispatched as ordinary elements.
    EXPECT_FALSE(ParseText("<R>\n<REPEAT count=\"100001\"><E/></REPEAT>\n<REPEAT "
                           "count=\"2\" start=\"2147483647\"><E/></REPEAT><REPEAT count=\"1\" "
                           "start=\"2147483647\"><E/></REPEAT></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 2: REPEAT count exceeds 100000",
                                        "Line 3: REPEAT start + count exceeds 2147483647"}),
              Errors());
    EXPECT_EQ(1, m_Starts);
    EXPECT_EQ(1, m_Ends);
}

TEST_F(SkinLimits, AttributeValuesThatGrowBeyondTheLimitAreRefused)
{
    // Holds the length of each v that arrives, because the values reach a million characters and
    // would be useless in a failure message.
    std::vector<std::string> seen;
    m_Parser.RegisterElementStartHandler(
        "E", new CStartFunction(
                 [&seen](const Containers::IConstNamedAttributes& attributes)
                 {
                     seen.push_back(std::to_string(std::string(attributes.GetValue("v")).size()));
                     return true;
                 }));
    const std::string kilo(1000, 'x');
    // a has 1000 characters, and b repeats it 1000 times: 1,000,000, still under 1,048,576. c
    // would repeat b 1000 times, 10^9, and is refused, as is the E in T, where $p$ stands for b.
    // What is left is an E with b, one with the three characters $c$, and one with "ok".
    EXPECT_FALSE(ParseText(
        "<R><VARIABLE id=\"a\" value=\"" + kilo + "\"/><VARIABLE id=\"b\" value=\"" +
        Repeated("$a$", 1000) + "\"/><VARIABLE id=\"c\" value=\"" + Repeated("$b$", 1000) +
        "\"/><E v=\"$b$\"/><E v=\"$c$\"/><TEMPLATE id=\"T\"><E v=\"" + Repeated("$p$", 1000) +
        "\"/></TEMPLATE><T p=\"$b$\"/><E v=\"ok\"/></R>"));
    // c was refused, so its reference stays as written; the template's element was refused.
    EXPECT_EQ((std::vector<std::string>{"1000000", "3", "2"}), seen);
    // Two values were refused, but one error is logged. The parse goes on after it, as the last E
    // shows.
    EXPECT_EQ((std::vector<std::string>{"Line 1: expanded value exceeds 1048576"}), Errors());
}

TEST_F(SkinLimits, AnOverlongFormulaStopsTheParseAtItsFirstUseWithOneError)
{
    Count("E");
    // 1,048,562 characters: just under the limit for an expanded value, so the variable itself is
    // accepted and the formula length is the bound that answers.
    const std::string formula = "1+" + std::string((1 << 20) - 16, '(');
    EXPECT_FALSE(ParseText("<R><VARIABLE id=\"f\" value=\"" + formula + "\"/>\n" +
                           Repeated("<REPEAT count=\"$f$\"><E/></REPEAT><E/>", 20) +
                           "<VARIABLE id=\"g\" formula=\"" + formula + "\"/><E/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 2: formula length exceeds 16384"}), Errors());
    EXPECT_EQ(0, m_Starts);

    // A formula variable is held to the same length; a long formula under it is read.
    m_Log.Clear();
    EXPECT_FALSE(ParseText("<R><VARIABLE id=\"g\" formula=\"" + formula + "\"/><E/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: formula length exceeds 16384"}), Errors());
    EXPECT_EQ(0, m_Starts);
    m_Log.Clear();
    // 16001 characters, under the limit of 16384. The spaces do not change the value, so the
    // formula is still 2 and the E is replayed twice.
    EXPECT_TRUE(
        ParseText("<R><REPEAT count=\"2" + std::string(16000, ' ') + "\"><E/></REPEAT></R>"))
        << Log();
    EXPECT_EQ(2, m_Starts);
}

TEST_F(SkinLimits, DeepElementNestingStopsTheParseAtTheLimit)
{
    // The reader stops at the first element past the limit: nothing after it is dispatched,
    // and the elements left open are discarded without their ends.
    Count("E");
    Count("AFTER");
    EXPECT_FALSE(ParseText("<R>" + Repeated("<E>", 300) + "<AFTER/>" + Repeated("</E>", 300) +
                           "<AFTER/></R>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: element nesting exceeds 256"}), Errors());
    // R takes level 1 and the E take levels 2 to 256, so 255 of them start. The next E would be
    // level 257.
    EXPECT_EQ(255, m_Deepest);
    EXPECT_EQ(255, m_Starts) << "the 255 E below the root, nothing after the limit";
    EXPECT_EQ(0, m_Ends);
    EXPECT_TRUE(m_Parser.IsStopped());

    // The next parse starts afresh.
    m_Log.Clear();
    // The stopped parse ran no ends and left m_Open at 255. Without the reset the second parse
    // would count from there, and the totals below would include the first one's.
    m_Starts = m_Ends = m_Open = 0;
    EXPECT_TRUE(ParseText("<R><E/></R>")) << Log();
    EXPECT_EQ(1, m_Starts);
    EXPECT_EQ(1, m_Ends);
}

TEST_F(SkinLimits, VeryDeepNestingIsReadNoFurtherThanTheLimit)
{
    // 100,000 levels: the read stops at level 257, so only a few hundred tags are looked at.
    int starts = 0;
    m_Parser.RegisterElementStartHandler(
        "E", new CStartFunction([&starts](const Containers::IConstNamedAttributes&)
                                { return ++starts > 0; }));
    EXPECT_FALSE(ParseText(Repeated("<E>", 100000) + Repeated("</E>", 100000)));
    EXPECT_EQ((std::vector<std::string>{"Line 1: element nesting exceeds 256"}), Errors());
    // Here E is the root as well, so all 256 allowed levels are E, one more than in the test
    // above, where R takes the first.
    EXPECT_EQ(256, starts);
}

TEST_F(SkinLimits, NamespacePrefixesArePartOfTheNameAndDeclarationsAreDropped)
{
    // A command is registered under the name as written, prefix included: "a:KNOB" is a different
    // element from "KNOB".
    Record({"SKIN", "a:KNOB"});
    // The two xmlns attributes vanish, while b:v stays although the prefix b is never declared.
    // Prefixes are taken as plain text and not resolved.
    EXPECT_TRUE(ParseText("<SKIN xmlns=\"urn:x\" xmlns:a=\"urn:a\" b:v=\"1\"><a:KNOB/></SKIN>"))
        << Log();
    EXPECT_EQ((Events{"+SKIN b:v=1", "+a:KNOB", "-a:KNOB", "-SKIN"}), m_Events);
}

TEST_F(SkinLimits, TemplatesUsingEachOtherInACircleStopAtTheDispatchDepth)
{
    Count("E");
    // T0 uses T1 and so on up to T4, which uses T0 again. Each step replays a single element, so
    // the depth of 1024 is met long before the number of replayed elements matters.
    std::string text = "<R>";
    for (int i = 0; i < 5; ++i)
        text += "<TEMPLATE id=\"T" + std::to_string(i) + "\"><T" + std::to_string((i + 1) % 5) +
                "/></TEMPLATE>";
    text += "<T0/><E/></R>";
    EXPECT_FALSE(ParseText(text));
    EXPECT_EQ((std::vector<std::string>{"Line 1: dispatch depth exceeds 1024"}), Errors());
    EXPECT_TRUE(Warnings().empty()) << Log();
    // The E after T0 is ordinary markup outside the circle. Its absence tells this bound from the
    // include depth, which lets the rest of the file run.
    EXPECT_EQ(0, m_Starts) << "the parse stopped at the limit";
}

TEST_F(SkinLimits, ASuspendedTemplateLeftOpenByAFatalErrorNeverReachesTheNextParse)
{
    Record({"R", "A", "B"});
    // The text ends inside T. By then T's body is suspended at TEMPLATE_INNER_CONTENT, with A
    // started and the rest of the body still to be replayed, so no end of A or R is recorded.
    EXPECT_FALSE(ParseText("<R><TEMPLATE id=\"T\"><A><TEMPLATE_INNER_CONTENT/></A></TEMPLATE>"
                           "<T><LOCAL_VARIABLE id=\"x\" value=\"1\"/><B/>"));
    EXPECT_EQ((Events{"+R", "+A", "+B", "-B"}), m_Events);
    m_Events.clear();
    // Three things could leak from the parse before: the local variable x, the template T and the
    // suspended body. $x$ stays as written, T no longer replays its A, and no late "-A" appears.
    EXPECT_TRUE(ParseText("<R><B v=\"$x$\"/><T/></R>")) << Log();
    EXPECT_EQ((Events{"+R", "+B v=$x$", "-B", "-R"}), m_Events);
}

TEST_F(SkinLimits, SchemaLocationsAndXIncludesFetchNothing)
{
    Record({"SKIN", "KNOB"});
    EXPECT_TRUE(ParseText("<SKIN xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xsi:noNamespaceSchemaLocation=\"http://example.invalid/skin.xsd\" "
                          "xmlns:xi=\"http://www.w3.org/2001/XInclude\"><xi:include "
                          "href=\"http://example.invalid/part.xml\"/><KNOB/></SKIN>"))
        << Log();
    // The schema location is passed on like any other attribute, and xi:include is an element
    // without a command. Neither is acted on, and the skin loads without an error.
    EXPECT_EQ((Events{"+SKIN xsi:noNamespaceSchemaLocation=http://example.invalid/skin.xsd",
                      "+KNOB", "-KNOB", "-SKIN"}),
              m_Events);
    EXPECT_EQ((std::vector<std::string>{"Skipping 'xi:include': unknown tag"}), Infos());
}
