/*
 * Parses small skin texts and checks what the directive elements, such as VARIABLE, REPEAT,
 * INCLUDE, DEFINE and TEMPLATE, do to the elements around them. Many tests put the text of
 * interest into attribute v of a KNOB and read the expanded result back through KnobValues, while
 * tests about element names and order compare the events recorded by the fixture. Messages are
 * mostly compared as complete lists, so an extra error fails a test just as a missing one does.
 * Loops over cases clear the log before each parse to keep the messages of one case out of the
 * next.
 */
#include "SkinParserFixture.h"
#include "Support/FifoUnblocker.h"

#include <locale.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

using namespace Zephal;
using namespace Zephal::Testing;
using Zephal::SkinEngine::CSkinParser;

namespace
{
class SkinDirectives : public SkinParserFixture
{
protected:
    // The value of attribute "v" of every KNOB of the text, in order.
    std::vector<std::string> KnobValues(const std::string& body)
    {
        std::vector<std::string> values;
        // The handler keeps a reference to the local vector, so it is registered on each call and
        // is only good for the parse that follows in this method.
        m_Parser.RegisterElementStartHandler(
            "KNOB", new CStartFunction(
                        [&values](const Containers::IConstNamedAttributes& attributes)
                        {
                            const char* v = attributes.GetValue("v");
                            values.push_back(v != nullptr ? v : "<none>");
                            return true;
                        }));
        // The root element lets the body hold several siblings. It adds no line break, so line
        // numbers in messages match those of the body.
        m_LastResult = ParseText("<R>" + body + "</R>");
        return values;
    }
    // Result of the latest KnobValues parse. The next call overwrites it, so check it before
    // parsing again.
    bool m_LastResult = false;
};

using Values = std::vector<std::string>;
} // namespace

TEST_F(SkinDirectives, ReferencesExpandByTheDollarRules)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // A dollar that closes one reference cannot open the next: in $a$b$ the second dollar ends
    // $a$, and b$ stays as text. In $$a$ the first dollar encloses no name and stays, and the
    // second one opens $a$, giving $A.
    const Case withBoth[] = {{"$a$b$", "Ab$"}, {"$a$$b$", "AB"}, {"$$a$", "$A"},
                             {"100$", "100$"}, {"a$b", "a$b"},   {"$c$", "x$b$y"},
                             {"$$", "$$"},     {"$a", "$a"},     {"$a$ and $b$", "A and B"}};
    for (const Case& c : withBoth)
    {
        m_Log.Clear();
        // The order matters: c is defined before b, so the $b$ in its value is not known yet and
        // is stored as written. Getting x$b$y for $c$ then shows that an inserted value is not
        // expanded a second time, although b exists by then.
        const Values values =
            KnobValues("<VARIABLE id=\"c\" value=\"x$b$y\"/><VARIABLE id=\"a\" value=\"A\"/>"
                       "<VARIABLE id=\"b\" value=\"B\"/><KNOB v=\"" +
                       std::string(c.text) + "\"/>");
        EXPECT_EQ((Values{c.expected}), values) << c.text << "\n" << Log();
    }
    // Without a variable b the result is the same, because b$ was never a reference in the first
    // place.
    const Values onlyA = KnobValues("<VARIABLE id=\"a\" value=\"A\"/><KNOB v=\"$a$b$\"/>");
    EXPECT_EQ((Values{"Ab$"}), onlyA);
}

TEST_F(SkinDirectives, VariableFormulasStoreIntegersOrGeneralNotation)
{
    struct Case
    {
        const char* formula;
        const char* expected;
    };
    // Division is real, so 7/2 gives 3.5. The value is held in single precision and shown with up
    // to 11 significant digits, which is why 0.1 becomes 0.10000000149. Results beyond the int
    // range, such as 3000000000, must not wrap, and 1/0 is stored as inf without failing the
    // parse.
    const Case cases[] = {{"1+2", "3"},
                          {"7/2", "3.5"},
                          {"0.1", "0.10000000149"},
                          {"100000*100000", "10000000000"},
                          {"-4", "-4"},
                          {"1/0", "inf"},
                          {"3000000*1000", "3000000000"}};
    for (const Case& c : cases)
    {
        m_Log.Clear();
        // When both attributes are present the formula wins, so the text "ignored" must not show
        // up.
        const Values values = KnobValues("<VARIABLE id=\"x\" formula=\"" + std::string(c.formula) +
                                         "\" value=\"ignored\"/><KNOB v=\"$x$\"/>");
        EXPECT_TRUE(m_LastResult) << c.formula << "\n" << Log();
        EXPECT_EQ((Values{c.expected}), values) << c.formula;
    }
}

TEST_F(SkinDirectives, FloatToStringShowsTheSinglePrecisionError)
{
    Core::CCharString text;
    SkinEngine::FloatToString(0.1f, text);
    EXPECT_STREQ("0.10000000149", text.GetString());
    // A very small number switches to exponent form, still with 11 significant digits. The same
    // string object is reused, so each call has to replace the old text.
    SkinEngine::FloatToString(1.5e-20f, text);
    EXPECT_STREQ("1.4999999524e-20", text.GetString());
    // -2.25 is exact in binary, so no error digits follow it.
    SkinEngine::FloatToString(-2.25f, text);
    EXPECT_STREQ("-2.25", text.GetString());
}

TEST_F(SkinDirectives, VariableMessagesAndDefaults)
{
    // The broken formula leaves x at its old value, so the first KNOB still reads 1. Variable e
    // has neither value nor formula but counts as defined, so [$e$] becomes [] instead of staying
    // as written. Parsing goes on after each error, and only the final result turns false.
    const Values values = KnobValues(
        "<VARIABLE id=\"x\" value=\"1\"/><VARIABLE id=\"x\" formula=\"1+\"/><KNOB v=\"$x$\"/>"
        "<VARIABLE id=\"x\" value=\"2\"/><KNOB v=\"$x$\"/>"
        "<VARIABLE id=\"x\" value=\"3\" override=\"true\"/><KNOB v=\"$x$\"/>"
        "<VARIABLE id=\"e\"/><KNOB v=\"[$e$]\"/><VARIABLE value=\"1\"/><VARIABLE id=\"\"/>");
    EXPECT_FALSE(m_LastResult);
    EXPECT_EQ((Values{"1", "2", "3", "[]"}), values);
    EXPECT_EQ((std::vector<std::string>{"x:'1+' is an invalid formula.",
                                        "mandatory id for VARIABLE attribute empty or missing",
                                        "mandatory id for VARIABLE attribute empty or missing"}),
              Errors());
    EXPECT_EQ((std::vector<std::string>{
                  "x variable already in use. New definition will overwrite previous one.",
                  "x variable already in use. New definition will overwrite previous one."}),
              Warnings());
}

TEST_F(SkinDirectives, LocalVariablesLiveUntilTheirEnclosingElementEnds)
{
    Record("BOX");
    // l is visible in the nested BOX and gone after the outer one, where $l$ stays as text. A
    // LOCAL_VARIABLE naming the existing global g changes that global, and the end of the BOX does
    // not bring the old value back.
    const Values values = KnobValues("<VARIABLE id=\"g\" value=\"global\"/>"
                                     "<BOX><LOCAL_VARIABLE id=\"l\" value=\"local\"/><KNOB "
                                     "v=\"$l$\"/><BOX><KNOB v=\"$l$\"/></BOX>"
                                     "<LOCAL_VARIABLE id=\"g\" value=\"changed\"/></BOX>"
                                     "<KNOB v=\"$l$ $g$\"/>");
    EXPECT_EQ((Values{"local", "local", "$l$ changed"}), values) << Log();
}

TEST_F(SkinDirectives, LocalVariablesOfARepeatBodyAndOfATemplateUse)
{
    Record("BOX");
    // In a REPEAT the local ends with each round, so the second round starts with [$l$] unexpanded
    // again. For a template, t from its body ends with the use of T, while c, written inside the
    // use, belongs to the surrounding BOX and lasts until that ends.
    const Values values = KnobValues(
        "<REPEAT count=\"2\"><KNOB v=\"[$l$]\"/><LOCAL_VARIABLE id=\"l\" value=\"$index$\"/>"
        "<KNOB v=\"$l$\"/></REPEAT><KNOB v=\"$l$\"/>"
        "<TEMPLATE id=\"T\"><LOCAL_VARIABLE id=\"t\" value=\"T\"/><KNOB v=\"$t$\"/>"
        "</TEMPLATE><BOX><T><LOCAL_VARIABLE id=\"c\" value=\"C\"/></T><KNOB v=\"$t$ $c$\"/></BOX>"
        "<KNOB v=\"$c$\"/>");
    EXPECT_EQ((Values{"[$l$]", "0", "[$l$]", "1", "$l$", "T", "$t$ C", "$c$"}), values) << Log();
}

TEST_F(SkinDirectives, RepeatReplaysItsBodyOncePerIndex)
{
    struct Case
    {
        const char* attributes;
        Values expected;
    };
    // The count is a number of rounds and not an end value: count 3 from start 1 gives 1, 2, 3. A
    // zero, negative or absent count gives no rounds. In index_list each semicolon separates two
    // items, so "a;;b;" has four, two of them empty. With index_name set, the default name index
    // is not defined and $index$ stays as text.
    const Case cases[] = {
        {"count=\"3\" start=\"1\"", {"1", "2", "3"}},
        {"count=\"2+1\"", {"0", "1", "2"}},
        {"count=\"0\"", {}},
        {"count=\"-2\"", {}},
        {"", {}},
        {"count=\"2\" start=\"-1\"", {"-1", "0"}},
        {"index_list=\"a;;b;\"", {"a", "", "b", ""}},
        {"count=\"1\" index_name=\"i\"", {"$index$"}},
    };
    for (const Case& c : cases)
    {
        m_Log.Clear();
        const Values values =
            KnobValues("<REPEAT " + std::string(c.attributes) + "><KNOB v=\"$index$\"/></REPEAT>");
        EXPECT_TRUE(m_LastResult) << c.attributes << "\n" << Log();
        EXPECT_EQ(c.expected, values) << c.attributes;
        EXPECT_TRUE(Errors().empty() && Warnings().empty()) << c.attributes << "\n" << Log();
    }
}

TEST_F(SkinDirectives, RepeatWithAnInvalidCountLogsTheLineAndReplaysNothing)
{
    const Values values = KnobValues("\n<REPEAT count=\"two\"><KNOB v=\"$index$\"/></REPEAT><KNOB "
                                     "v=\"after\"/>");
    EXPECT_FALSE(m_LastResult);
    EXPECT_EQ((Values{"after"}), values);
    EXPECT_EQ((std::vector<std::string>{"Line 2:'two' is an invalid formula."}), Errors());
}

TEST_F(SkinDirectives, ReadIntAttributeRefusesNonFiniteAndOutOfRangeFormulas)
{
    struct Case
    {
        const char* text;
        bool valid;
        int expected;
    };
    // Fractions are cut toward zero, so -2.7 gives -2, and an empty text counts as 0. The last
    // case is the largest single-precision value below 2^31 (2^31 - 128), the upper edge of what
    // still fits an int.
    const Case cases[] = {{"12", true, 12},
                          {"", true, 0},
                          {"-2.7", true, -2},
                          {"7/2", true, 3},
                          {"1/0", false, 0},
                          {"100000*100000", false, 0},
                          {"-3000000*1000", false, 0},
                          {"0/0", false, 0},
                          {"x", false, 0},
                          {"2147483520", true, 2147483520}};
    for (const Case& c : cases)
    {
        m_Log.Clear();
        Containers::CNamedAttributes attributes;
        attributes.SetValue("n", c.text);
        // The unusual start value shows that a refused formula leaves the output untouched.
        int value = -99;
        EXPECT_EQ(c.valid, m_Parser.ReadIntAttribute(attributes, "n", value)) << c.text;
        EXPECT_EQ(c.valid ? c.expected : -99, value) << c.text;
        if (!c.valid)
        {
            EXPECT_EQ((std::vector<std::string>{"Line 0:'" + std::string(c.text) +
                                                "' is an invalid formula."}),
                      Errors());
        }
    }
    // An absent attribute is no error: the call succeeds and writes 0.
    Containers::CNamedAttributes none;
    int value = -99;
    EXPECT_TRUE(m_Parser.ReadIntAttribute(none, "n", value));
    EXPECT_EQ(0, value);
}

TEST_F(SkinDirectives, IndexListOverridesCount)
{
    const Values values =
        KnobValues("<REPEAT index_list=\"a;b\" count=\"5\"><KNOB v=\"$index$\"/></REPEAT>");
    EXPECT_TRUE(m_LastResult);
    EXPECT_EQ((Values{"a", "b"}), values);
    EXPECT_EQ((std::vector<std::string>{"REPEAT: index_list attribute overrides count attribute"}),
              Warnings());
}

TEST_F(SkinDirectives, NestedRepeatsShareTheDefaultIndexNameUnlessTheyNameTheirOwn)
{
    // With a shared name the outer index wins. The inner loop alone would show 5 and 6, yet both
    // of its rounds show the outer 0 and then the outer 1.
    const Values shared = KnobValues("<REPEAT count=\"2\"><REPEAT count=\"2\" start=\"5\"><KNOB "
                                     "v=\"$index$\"/></REPEAT></REPEAT>");
    EXPECT_EQ((Values{"0", "0", "1", "1"}), shared) << Log();
    const Values own = KnobValues("<REPEAT count=\"2\"><REPEAT count=\"2\" start=\"5\" "
                                  "index_name=\"j\"><KNOB v=\"$index$.$j$\"/></REPEAT></REPEAT>");
    EXPECT_EQ((Values{"0.5", "0.6", "1.5", "1.6"}), own) << Log();
}

TEST_F(SkinDirectives, IncludesAreNamedFromTheRootFolder)
{
    // The include inside sub/a.xml must lead to sub/x.xml. If names were resolved from the
    // including file's folder, the decoy sub/sub/x.xml would be read and give "wrong".
    Write("sub/a.xml", "<PART><INCLUDE file=\"sub/x.xml\"/></PART>");
    Write("sub/x.xml", "<KNOB v=\"x\"/>");
    Write("sub/sub/x.xml", "<KNOB v=\"wrong\"/>");
    // A leading slash also means the root folder, and the doubled slash is tolerated.
    const Values values =
        KnobValues("<INCLUDE file=\"sub/a.xml\"/><INCLUDE file=\"/sub//x.xml\"/>");
    EXPECT_TRUE(m_LastResult) << Log();
    EXPECT_EQ((Values{"x", "x"}), values);
}

TEST_F(SkinDirectives, IncludeOnceReadsAFileOncePerPathText)
{
    Write("x.xml", "<KNOB v=\"x\"/>");
    // Three reads are expected: the first INCLUDE_ONCE, the plain INCLUDE, which ignores the set,
    // and ./x.xml, which is the same file but a different text.
    const Values values = KnobValues(
        "<INCLUDE_ONCE file=\"x.xml\"/><INCLUDE_ONCE file=\"x.xml\"/><INCLUDE file=\"x.xml\"/>"
        "<INCLUDE_ONCE file=\"./x.xml\"/>");
    EXPECT_EQ((Values{"x", "x", "x"}), values) << Log();
    const Values again = KnobValues("<INCLUDE_ONCE file=\"x.xml\"/>");
    EXPECT_EQ((Values{"x"}), again) << "the set lasts one parse";
}

TEST_F(SkinDirectives, IncludeOfAMissingFileNamesThePath)
{
    const Values values = KnobValues("<INCLUDE file=\"none.xml\"/><INCLUDE/><KNOB v=\"1\"/>");
    EXPECT_FALSE(m_LastResult);
    EXPECT_EQ((Values{"1"}), values);
    // Without a file attribute there is no path to show, so the second message starts with the
    // colon.
    EXPECT_EQ((std::vector<std::string>{m_Folder.Join("none.xml") + ": file does not exist",
                                        ": file does not exist"}),
              Errors());
}

TEST_F(SkinDirectives, IncludeReadsOnlyRegularFilesAndNeverBlocks)
{
    ASSERT_EQ(0, ::mkfifo(m_Folder.Join("pipe.xml").c_str(), 0600));
    std::filesystem::create_directories(m_Folder.Join("folder.xml"));
    // Opening a FIFO for reading waits for a writer, so the helper has to exist before the parse
    // or a regression would hang the test instead of failing it.
    CFifoUnblocker unblocker(m_Folder.Join("pipe.xml"));
    // Surplus ".." steps stop at the file system root, so the last include reaches the device from
    // a folder up to five levels deep. It exists but is not a regular file, and gets the same
    // message as a missing one.
    const Values values = KnobValues(
        "<INCLUDE file=\"pipe.xml\"/><INCLUDE file=\".\"/><INCLUDE file=\"\"/>"
        "<INCLUDE file=\"folder.xml\"/><INCLUDE file=\"../../../../../dev/null\"/><KNOB v=\"1\"/>");
    EXPECT_FALSE(unblocker.Stop()) << "the parse blocked on the FIFO";
    EXPECT_FALSE(m_LastResult);
    EXPECT_EQ((Values{"1"}), values);
    const std::vector<std::string> errors = Errors();
    // This has to be fatal, since the checks below index into the list.
    ASSERT_EQ(5u, errors.size()) << Log();
    EXPECT_EQ(m_Folder.Join("pipe.xml") + ": file does not exist", errors[0]);
    // An empty name is the including file's folder.
    EXPECT_EQ(m_Folder.Join("") + ": file does not exist", errors[2]);
    EXPECT_EQ(m_Folder.Join("folder.xml") + ": file does not exist", errors[3]);
    EXPECT_EQ(m_Folder.Join("../../../../../dev/null") + ": file does not exist", errors[4]);
    // The loop also covers errors[1], the "." include, whose path is not compared above.
    for (const std::string& error : errors)
        EXPECT_NE(std::string::npos, error.find(": file does not exist")) << error;
}

TEST_F(SkinDirectives, DefinitionsFillMissingAttributesAndChainToTheirBase)
{
    Record("KNOB");
    // HUGE resolves through BIG to KNOB: its own size 12 stays, color comes from BIG, and
    // base_type keeps the nearest value, BIG. After UNDEFINE the last BIG produces no event, and
    // undefining the unknown NEVER logs nothing. The two bad definitions log errors, but the parse
    // still succeeds.
    EXPECT_TRUE(ParseText(
        "<R><DEFINE><BIG base_type=\"KNOB\" size=\"9\" color=\"red\"/><HUGE base_type=\"BIG\" "
        "size=\"12\"/><NONE size=\"1\"/><SELF base_type=\"SELF\"/></DEFINE>"
        "<BIG/><BIG size=\"3\"/><HUGE/><UNDEFINE><BIG/><NEVER/></UNDEFINE><BIG/></R>"));
    EXPECT_EQ((Events{"+KNOB base_type=KNOB color=red size=9", "-KNOB",
                      "+KNOB base_type=KNOB color=red size=3", "-KNOB",
                      "+KNOB base_type=BIG color=red size=12", "-KNOB"}),
              m_Events)
        << Log();
    EXPECT_EQ((std::vector<std::string>{
                  "NONE: invalid definition, the mandatory 'base_type' attribute is not defined",
                  "SELF: base_type cannot be the same as the defined element name."}),
              Errors());
}

TEST_F(SkinDirectives, DefinitionAttributesExpandWhenDefinedAndAgainWhenUsed)
{
    Record("KNOB");
    // x is fixed to A at the definition, so the later change of a to Z has no effect. b is unknown
    // at that point, so $b$ is kept and becomes B when BIG is used.
    EXPECT_TRUE(ParseText("<R><VARIABLE id=\"a\" value=\"A\"/><DEFINE><BIG base_type=\"KNOB\" "
                          "x=\"$a$\" y=\"$b$\"/></DEFINE><VARIABLE id=\"a\" value=\"Z\" "
                          "override=\"true\"/><VARIABLE id=\"b\" value=\"B\"/><BIG/></R>"));
    EXPECT_EQ((Events{"+KNOB base_type=KNOB x=A y=B", "-KNOB"}), m_Events);
}

TEST_F(SkinDirectives, ScriptIsNotSupported)
{
    // With a src the element only causes a warning and the parse succeeds; without one it is an
    // error and the parse fails.
    EXPECT_TRUE(ParseText("<R><SCRIPT src=\"a.js\"/></R>"));
    EXPECT_EQ((std::vector<std::string>{"SCRIPT: current engine does not supports scripts."}),
              Warnings());
    EXPECT_FALSE(ParseText("<R><SCRIPT/></R>"));
    EXPECT_EQ((std::vector<std::string>{"SCRIPT: missing mandatory src attribute."}), Errors());
}

TEST_F(SkinDirectives, TemplateDefinitionErrorsSkipTheBody)
{
    Record("KNOB");
    // The KNOB inside the template without an id must not be reported as an ordinary element, and
    // the second T must not replace the first, so the only event pair comes from v=1.
    EXPECT_FALSE(ParseText("<R><TEMPLATE><KNOB/></TEMPLATE><TEMPLATE id=\"T\"><KNOB v=\"1\"/>"
                           "</TEMPLATE><TEMPLATE id=\"T\"><KNOB v=\"2\"/></TEMPLATE><T/></R>"));
    EXPECT_EQ((Events{"+KNOB v=1", "-KNOB"}), m_Events);
    EXPECT_EQ((std::vector<std::string>{"id attribute missing in template definition.",
                                        "'T': template already defined."}),
              Errors());
}

TEST_F(SkinDirectives, NumbersReadWithAPointUnderADecimalCommaThreadLocale)
{
    locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (german == static_cast<locale_t>(0))
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    // Copied into a string because a later setlocale call may overwrite the returned buffer.
    const std::string global = setlocale(LC_ALL, nullptr);
    const locale_t previous = uselocale(german);
    // In this locale a plain C conversion would stop at the point and read 0.5 as 0. The count 1.5
    // is cut to 1, which gives the single index 0.
    const Values values = KnobValues("<VARIABLE id=\"x\" formula=\"0.5\"/><VARIABLE id=\"y\" "
                                     "formula=\"1.25*2\"/><KNOB v=\"$x$ $y$\"/><REPEAT "
                                     "count=\"1.5\"><KNOB v=\"$index$\"/></REPEAT>");
    // Passing 0 only queries the thread's locale and does not change it.
    EXPECT_EQ(german, uselocale(static_cast<locale_t>(0))) << "the thread's locale is restored";
    // The old locale must be back in place before the German one is freed, since a locale in use
    // must not be released.
    uselocale(previous);
    freelocale(german);
    EXPECT_EQ(global, setlocale(LC_ALL, nullptr)) << "the process locale is never touched";
    EXPECT_TRUE(m_LastResult) << Log();
    EXPECT_EQ((Values{"0.5 2.5", "0"}), values);
}
