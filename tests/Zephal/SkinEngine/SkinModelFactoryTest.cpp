// The model factory over real model files: the two passes, the MODEL pipeline, the value
// object elements and the attribute readers.

#include "SkinModelFakes.h"
#include "Support/TempFolder.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"
#include "Zephal/SkinEngine/ConnectCommand.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace
{

using Containers::CNamedAttributes;
using SkinEngine::CSkinModel;
using SkinEngine::CSkinModelFactory;
using SkinEngine::CSkinParser;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureParam;
using SkinEngine::TICaptureString;
using SkinEngine::TIConstCaptureCurve;
using SkinEngine::TIConstCaptureParam;
using SkinEngine::TIConstCaptureString;

// Formats a value the way the info's own converter shows it, so the tests can compare enumeration
// names and other texts as strings.
std::string FactoryText(const DataModel::Objects::IConstParamInfo& info, float value)
{
    // ValueToText hands back an array that belongs to the caller. It is copied into the string
    // before delete[] frees it, and a pointer left null reads as an empty text.
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// Gives each test a fresh folder, log, parser, model and factory. The factory works on the other
// objects through plain pointers, so tests that need a second build on a clean state make their
// own local model and factory and usually share the log and the parser.
class CSkinModelFactoryTest : public ::testing::Test
{
protected:
    CSkinModelFactoryTest()
        : m_Parser(&m_Log), m_Model(nullptr, nullptr, &m_Log),
          m_Factory(new CSkinModelFactory(&m_Log, &m_Parser, &m_Model))
    {
    }

    // Each call overwrites the same model.xml, so a path from an earlier call then leads to the
    // newest body. A test that needs two models has to parse the first before it writes the
    // second.
    std::string Write(const std::string& body)
    {
        const std::string path = m_Folder.Join("model.xml");
        m_Folder.WriteFile("model.xml", body);
        return path;
    }
    // With preParseFirst left false, objects are built even if nothing refers to them. With true
    // on a fresh factory, the pre-parse runs first and an object nothing uses is left out, so a
    // test that passes true must reference or expose what it looks up.
    bool Build(const std::string& body, bool preParseFirst = false)
    {
        return m_Factory->Parse(Write(body).c_str(), preParseFirst);
    }

    // Keeps the order of the log, which the test of the build steps relies on when it searches
    // forward through the result.
    std::vector<std::string> Messages(int32_t type) const
    {
        std::vector<std::string> texts;
        for (const auto& entry : m_Log)
            if (entry.type == type)
                texts.push_back(entry.text.GetString());
        return texts;
    }
    // Compares the whole text and ignores the message type. A message that merely contains the
    // text does not count, so an expected string has to match to the last full stop.
    bool Logged(const std::string& text) const
    {
        for (const auto& entry : m_Log)
            if (text == entry.text.GetString())
                return true;
        return false;
    }
    // Serves where the number matters: that a warning came once per bad entry, or that a message
    // did not come at all.
    int CountLogged(const std::string& text) const
    {
        int count = 0;
        for (const auto& entry : m_Log)
            count += text == entry.text.GetString() ? 1 : 0;
        return count;
    }
    std::string LastMessage() const
    {
        // The end entry lies one past the last message, so stepping back from it is valid only
        // when the log is not empty.
        return m_Log.GetFirstEntry() == m_Log.GetEndEntry()
                   ? std::string()
                   : (m_Log.GetEndEntry() - 1)->text.GetString();
    }
    // Returns null when the model has no param under this id, which the tests read as "not built".
    TIConstCaptureParam* Param(const char* id)
    {
        return FindDynamicObject<TIConstCaptureParam>(m_Model.GetAllObjects(), id, false);
    }

    Testing::CTempFolder m_Folder;
    CoreUtilities::CMemMessageLog m_Log;
    CSkinParser m_Parser;
    CSkinModel m_Model;
    // Declared last so that it is destroyed first, while the log, the parser and the model it
    // points to still exist. The constructor also needs them to be built before it.
    std::unique_ptr<CSkinModelFactory> m_Factory;
};

// ---------------------------------------------------------------------------------------------
// The two passes.

TEST_F(CSkinModelFactoryTest, ParseWithoutPreParseBuildsEverything)
{
    // Nothing refers to this param, so it can exist after the parse only because a parse without a
    // pre-parse does not filter by use.
    const std::string path = Write("<MODEL><PARAM id=\"unused\"/></MODEL>");
    ASSERT_TRUE(m_Factory->Parse(path.c_str(), false));
    EXPECT_NE(nullptr, Param("unused"));

    // After an explicit pre-parse the parse opens the filter with "*" as well.
    CSkinModel model(nullptr, nullptr, &m_Log);
    // A second model keeps the object built above out of the lookup below.
    CSkinModelFactory factory(&m_Log, &m_Parser, &model);
    ASSERT_TRUE(factory.PreParse(path.c_str()));
    // An element does not declare its own id as used. The param found after the parse is therefore
    // not there because of the pre-parse.
    EXPECT_FALSE(model.GetExposure().IsUsed("unused"));
    // The flag is true as in the next test, but this factory has already pre-parsed, so the
    // outcome differs: there the unused param is dropped, here it is built.
    ASSERT_TRUE(factory.Parse(path.c_str(), true));
    EXPECT_NE(nullptr,
              FindDynamicObject<TIConstCaptureParam>(model.GetAllObjects(), "unused", false));
}

// Neither param is referenced by another element. The exposed flag alone makes "kept" count as
// used, while "unused" is filtered out.
TEST_F(CSkinModelFactoryTest, ParseOnAFreshFactoryRunsThePreParseWithoutStar)
{
    ASSERT_TRUE(
        Build("<MODEL><PARAM id=\"unused\"/><PARAM id=\"kept\" exposed=\"true\"/></MODEL>", true));
    EXPECT_EQ(nullptr, Param("unused"));
    EXPECT_NE(nullptr, Param("kept"));
    // In this order (the parser adds information of its own in between).
    const std::vector<std::string> steps = {"Pre-Parsing the model...",
                                            "Parsing the model...",
                                            "Pre-Linking objects (managing dynamic collections)...",
                                            "Setting up collections count...",
                                            "Linking objects...",
                                            "Storing objects information...",
                                            "Cleaning..."};
    const std::vector<std::string> information = Messages(Core::IMessageLog::kInformation);
    auto next = information.begin();
    for (const std::string& step : steps)
    {
        // The search resumes at the last hit, so a step logged too early is not found and the test
        // fails. Other messages may lie between two steps. The hit itself is not skipped, which
        // does no harm because the step texts all differ.
        next = std::find(next, information.end(), step);
        ASSERT_NE(information.end(), next) << step;
    }
    EXPECT_TRUE(m_Model.IsEnabled());
    // A finished build leaves no pre-parsed state behind on the factory.
    EXPECT_FALSE(m_Factory->IsPreParsed());
}

// Ids that an element refers to become used, and its own id does not. A link or connection with
// one end missing declares neither end, which is why "c", "k1" and "k2" stay unused. In formulas,
// names in call position such as spectrum and map count as references just as gain does.
TEST_F(CSkinModelFactoryTest, PreParseDeclaresReferencesAndReportsMissingEnds)
{
    const std::string path =
        Write("<MODEL>"
              "<PARAM_LINK from=\"a\" to=\"b\"/>"
              "<PARAM_LINK from=\"c\"/>"
              "<CURVE_MULTI_LINK from=\"m1;m2\" to=\"m3\"/>"
              "<PARAM_CONNECTION id1=\"k1\"/>"
              "<PARAM_CONNECTION id2=\"k2\"/>"
              "<FUNCTION_INVOKE_ACTION function=\"OpenUrl\" arg_url=\"'http://example.org'\"/>"
              "<FUNCTION_INVOKE_ACTION function=\"OpenUrl\" arg_url=\"site\"/>"
              "<CURVE_VALUE_PARAM id=\"v\" curve_id=\"cv\" x_param_id=\"xv\"/>"
              "<FORMULA_SURFACE id=\"s\" formula=\"gain + spectrum(x) + map(x, y)\"/>"
              "<PERSISTENT_PARAMS param_ids=\"pa\" object_ids=\"pb\"/>"
              "</MODEL>");
    // The three incomplete elements are reported, yet the pre-parse still succeeds.
    ASSERT_TRUE(m_Factory->PreParse(path.c_str()));
    SkinEngine::ISkinModelExposure& exposure = m_Model.GetExposure();
    for (const char* id :
         {"a", "b", "m1", "m2", "m3", "site", "cv", "xv", "gain", "spectrum", "map", "pa", "pb"})
        EXPECT_TRUE(exposure.IsUsed(id)) << id;
    // The quoted url is a literal text and no id, in contrast to the unquoted "site" above. "v"
    // and "s" are the ids of elements that nothing else mentions.
    for (const char* id : {"c", "k1", "k2", "'http://example.org'", "v", "s"})
        EXPECT_FALSE(exposure.IsUsed(id)) << id;
    EXPECT_TRUE(Logged("PARAM_LINK: invalid link, missing to attribute."));
    EXPECT_TRUE(Logged("PARAM_CONNECTION: invalid connection, missing id2 attribute."));
    EXPECT_TRUE(Logged("PARAM_CONNECTION: invalid connection, missing id1 attribute."));
}

// The number of items is not known during the pre-parse, so item placeholders must become patterns
// that match an arbitrary index. In the FOREACH, $it$ stands for an item of "f" itself, while
// $a_it$ and $b_it$ stand for items of the collections "a" and "b".
TEST_F(CSkinModelFactoryTest, PreParseReplaysCollectionContentWithPatterns)
{
    const std::string path = Write(
        "<MODEL>"
        "<FOREACH id=\"f\" item_name=\"it\" collection_id=\"a;b\">"
        "<PARAM_LINK from=\"$it$.x\" to=\"$a_it$.y\"/><PARAM_LINK from=\"$b_it$.z\" to=\"q\"/>"
        "</FOREACH>"
        "<COLLECTION id=\"voices\"><PARAM_LINK from=\"$item_id$.gain\" to=\"out\"/></COLLECTION>"
        "</MODEL>");
    ASSERT_TRUE(m_Factory->PreParse(path.c_str()));
    SkinEngine::ISkinModelExposure& exposure = m_Model.GetExposure();
    // The indexes are picked freely, since the model gives no sizes. "voices[12].gain", for
    // example, comes from $item_id$.gain inside the collection "voices", while "out" and "q" hold
    // no placeholder and are declared as they stand.
    for (const char* id : {"f[0].x", "a[7].y", "b[2].z", "voices[12].gain", "out", "q"})
        EXPECT_TRUE(exposure.IsUsed(id)) << id;
    // The pattern demands an index, so the collection id followed directly by the member name does
    // not match.
    EXPECT_FALSE(exposure.IsUsed("voices.gain"));
}

// The broken formula stops the build in the first pass: the message that opens the second pass
// must be absent.
TEST_F(CSkinModelFactoryTest, InvalidFormulaFailsThePreParse)
{
    EXPECT_FALSE(Build("<MODEL><FORMULA_CURVE id=\"c\" formula=\"x +* \"/></MODEL>", true));
    EXPECT_TRUE(Logged("Cannot create curve, invalid formula."));
    EXPECT_EQ("Fatal error: model parsing failed", LastMessage());
    EXPECT_FALSE(Logged("Parsing the model..."));
}

// A formula past the length or the nesting limit is not called invalid: its message names the
// limit, in the pre-parse and in the parse, for each element that reads a formula.
TEST_F(CSkinModelFactoryTest, AFormulaPastALimitNamesTheLimit)
{
    // The limits come from the constants, but the expected messages spell out 16384 and 256, so
    // changing a constant means changing these texts too. The long formula is "1" padded with
    // spaces to one character over the limit, so that nothing but its length can be at fault. In
    // the last row, 256 parentheses are within the limit and the leading minus makes level 257.
    const size_t depth = static_cast<size_t>(Core::Limits::kMaxNesting);
    const struct
    {
        std::string formula;
        std::string why;
    } limits[] = {
        {"1" + std::string(Core::Limits::kMaxFormulaLength, ' '),
         "the formula is longer than 16384 characters."},
        {std::string(depth + 1, '(') + "x" + std::string(depth + 1, ')'),
         "the formula nests deeper than 256 levels."},
        // The parser finds the level past the limit (the open parentheses alone are not too
        // many): each "-" is one.
        {"-(" + std::string(depth - 1, '(') + "x" + std::string(depth, ')'),
         "the formula nests deeper than 256 levels."},
    };
    for (const auto& limit : limits)
    {
        const std::string& formula = limit.formula;
        // The second member is the word the element puts into its message. The link case brings
        // its own two params so that both of its ends exist and the formula is the only thing
        // wrong.
        const struct
        {
            std::string element;
            const char* what;
        } cases[] = {
            {"<FORMULA_PARAM id=\"p\" formula=\"" + formula + "\"/>", "param"},
            {"<FORMULA_CURVE id=\"c\" formula=\"" + formula + "\"/>", "curve"},
            {"<FORMULA_SURFACE id=\"s\" formula=\"" + formula + "\"/>", "surface"},
            {"<PARAM id=\"a\"/><PARAM id=\"b\"/><PARAM_LINK from=\"a\" to=\"b\" formula=\"" +
                 formula + "\"/>",
             "curve for link"},
        };
        for (const auto& c : cases)
        {
            for (bool preParseFirst : {true, false})
            {
                SCOPED_TRACE(limit.why + " " + c.what +
                             (preParseFirst ? ", pre-parse" : ", parse"));
                // The log is emptied for each round, or a message from an earlier case could
                // satisfy the check.
                m_Log.Clear();
                EXPECT_FALSE(Build("<MODEL>" + c.element + "</MODEL>", preParseFirst));
                const std::string expected =
                    "Cannot create " + std::string(c.what) + ", " + limit.why;
                // On a failure the first logged error is printed. The empty list is tested first
                // because indexing it would be undefined.
                EXPECT_TRUE(Logged(expected)) << (Messages(Core::IMessageLog::kError).empty()
                                                      ? std::string()
                                                      : Messages(Core::IMessageLog::kError)[0]);
                // Naming the limit has to replace the general message, not come in addition to it.
                EXPECT_EQ(
                    0, CountLogged("Cannot create " + std::string(c.what) + ", invalid formula."));
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// MODEL begin and end.

TEST_F(CSkinModelFactoryTest, ObjectRefreshTimeBeatsTheModelRefreshTime)
{
    // The pointers are kept so that the refresh times can be read straight from the proxies after
    // the build.
    Testing::CFakeParamTimerProxy* first = new Testing::CFakeParamTimerProxy(nullptr, "first");
    Testing::CFakeParamTimerProxy* second = new Testing::CFakeParamTimerProxy(nullptr, "second");
    ASSERT_TRUE(m_Model.AddParam("dsp.output1",
                                 static_cast<SkinEngine::TICaptureParamTimerProxy*>(first), 1, 1));
    ASSERT_TRUE(m_Model.AddParam("dsp.output2",
                                 static_cast<SkinEngine::TICaptureParamTimerProxy*>(second), 1, 1));
    // An attribute made of an object's id and "_refresh_time" applies to that object alone. So
    // dsp.output1 gets 10, and dsp.output2, which has no attribute of its own, gets the model's
    // 50.
    ASSERT_TRUE(
        Build("<MODEL id=\"main\" refresh_time_ms=\"50\" dsp.output1_refresh_time=\"10\"/>"));
    EXPECT_EQ(10, first->GetRefreshTime());
    EXPECT_EQ(50, second->GetRefreshTime());
    EXPECT_STREQ("main", m_Model.GetName());

    // A file without refresh attributes leaves them alone.
    CSkinModelFactory again(&m_Log, &m_Parser, &m_Model);
    // The value "x" is not a number and has the same effect as a missing attribute: the 10 and the
    // 50 of the first build stay.
    ASSERT_TRUE(again.Parse(Write("<MODEL refresh_time_ms=\"x\"/>").c_str(), false));
    EXPECT_EQ(10, first->GetRefreshTime());
    EXPECT_EQ(50, second->GetRefreshTime());
}

TEST_F(CSkinModelFactoryTest, AliveReadsAsleepUntilTheEndOfTheBuild)
{
    // No pre-parse runs here, so the id is declared used by hand, and it has to be done before
    // OnModelBegin, which creates the object.
    m_Factory->GetExposure().DeclareUsed("alive");
    CNamedAttributes none;
    ASSERT_TRUE(m_Factory->OnModelBegin(none));
    TIConstCaptureParam* alive = Param("alive");
    ASSERT_NE(nullptr, alive);
    EXPECT_EQ("asleep", FactoryText(alive->GetInfo(), alive->GetValue()));
    EXPECT_NE(nullptr, FindDynamicObject<DataModel::Objects::IConstParamInfo>(
                           m_Model.GetAllObjects(), "alive.info", false));
    ASSERT_TRUE(m_Factory->OnModelEnd());
    // The same object is read again: OnModelEnd changes the value of the param that OnModelBegin
    // made, so a pointer taken during the build stays usable.
    EXPECT_EQ("alive", FactoryText(alive->GetInfo(), alive->GetValue()));

    // Never in a child model.
    CSkinModel child(nullptr, nullptr, &m_Log);
    // The last argument makes m_Model the parent. "alive" is still declared used in that model's
    // exposure at this point.
    CSkinModelFactory factory(&m_Log, &m_Parser, &child, &m_Model);
    ASSERT_TRUE(factory.OnModelBegin(none));
    EXPECT_EQ(nullptr,
              FindDynamicObject<TIConstCaptureParam>(child.GetAllObjects(), "alive", false));
}

// The second "a" in the persistent list is a duplicate and "x" does not exist. Each gives one
// message, since one text covers both causes, and the build goes on to record the valid "a" in
// both dictionaries.
TEST_F(CSkinModelFactoryTest, PersistenceAndExposureFailuresAreWarnings)
{
    ASSERT_TRUE(Build("<MODEL><PARAM id=\"a\"/><PERSISTENT_OBJECTS object_ids=\"a;a\"/>"
                      "<EXPOSED_OBJECTS object_ids=\"a;x\"/></MODEL>"));
    EXPECT_EQ(
        1, CountLogged("a: cannot make object persistent (already persistent or unknown object)."));
    EXPECT_EQ(1, CountLogged("x: cannot expose object (already exposed or unknown object)."));
    EXPECT_NE(nullptr, m_Model.GetPersistentObjects().Find("a"));
    EXPECT_NE(nullptr, m_Model.GetExposedObjects().Find("a"));
}

// Both attributes declare their ids as used, so "a" and "b" survive a build with a pre-parse. Only
// the ids in param_ids are then made persistent.
TEST_F(CSkinModelFactoryTest, PersistentParamsPersistOnlyTheParamList)
{
    const std::string path = Write("<MODEL><PARAM id=\"a\"/><PARAM id=\"b\"/>"
                                   "<PERSISTENT_PARAMS param_ids=\"a\" object_ids=\"b\"/></MODEL>");
    ASSERT_TRUE(m_Factory->Parse(path.c_str(), true));
    EXPECT_NE(nullptr, Param("a"));
    EXPECT_NE(nullptr, Param("b"));
    EXPECT_NE(nullptr, m_Model.GetPersistentObjects().Find("a"));
    EXPECT_EQ(nullptr, m_Model.GetPersistentObjects().Find("b"));

    CSkinModelFactory factory(&m_Log, &m_Parser, &m_Model);
    factory.AddPersistentId("a");
    factory.AddPersistentId("b");
    // Ids are joined with semicolons, the same form in which the model files list them.
    EXPECT_STREQ("a;b", factory.GetPersistentIds());
}

// The formula refers to an object that does not exist, which shows up when the objects are linked.
// The later steps still run: the persistent object is recorded, the cleaning takes place and the
// model is enabled. The fatal error is logged after all of that.
TEST_F(CSkinModelFactoryTest, MissingLinkTargetFailsButTheModelIsSwitchedOn)
{
    EXPECT_FALSE(
        Build("<MODEL><FORMULA_PARAM id=\"f\" formula=\"missing + 1\" persistent=\"true\"/>"
              "</MODEL>"));
    EXPECT_TRUE(Logged("missing: Unknown identifier (object does not exist)."));
    EXPECT_EQ("Fatal error: model parsing failed", LastMessage());
    EXPECT_TRUE(Logged("Cleaning..."));
    EXPECT_NE(nullptr, m_Model.GetPersistentObjects().Find("f"));
    EXPECT_TRUE(m_Model.IsEnabled());
}

// A factory with a parent also enters its objects into the parent's dictionary, so ids must be
// unique across both models. "fresh" is free and gets in; "taken" is already there and fails the
// child's build.
TEST_F(CSkinModelFactoryTest, ChildObjectsJoinTheParentDictionary)
{
    DataModel::Objects::CCaptureParam* taken = new DataModel::Objects::CCaptureParam();
    ASSERT_TRUE(m_Model.AddParam("taken", taken, 1, 1));

    CSkinModel child(nullptr, nullptr, &m_Log);
    CSkinParser parser(&m_Log);
    CSkinModelFactory factory(&m_Log, &parser, &child, &m_Model);
    ASSERT_TRUE(factory.Parse(Write("<MODEL><PARAM id=\"fresh\"/></MODEL>").c_str(), false));
    EXPECT_NE(nullptr, m_Model.GetAllObjects().Find("fresh"));

    CSkinModel clash(nullptr, nullptr, &m_Log);
    CSkinModelFactory clashing(&m_Log, &parser, &clash, &m_Model);
    EXPECT_FALSE(clashing.Parse(Write("<MODEL><PARAM id=\"taken\"/></MODEL>").c_str(), false));
    // Even a build that fails over an id leaves the child model switched on.
    EXPECT_TRUE(clash.IsEnabled());
}

// The parent decides two things together: where ids are looked up and which exposure receives the
// used ids. Without a parent the factory falls back to its own model for lookup, also after a
// parent has been set and removed again.
TEST_F(CSkinModelFactoryTest, ParentModelSuppliesLookupAndExposure)
{
    CSkinModel child(nullptr, nullptr, &m_Log);
    CSkinModelFactory factory(&m_Log, &m_Parser, &child);
    EXPECT_TRUE(factory.LooksUpIn(child));
    EXPECT_EQ(&child.GetExposure(), &factory.GetExposure());
    factory.SetParentModel(&m_Model);
    EXPECT_TRUE(factory.LooksUpIn(m_Model));
    EXPECT_EQ(&m_Model.GetExposure(), &factory.GetExposure());
    // The list is split at each semicolon and empty pieces are kept, so "a;;b" declares three ids:
    // "a", the empty one and "b".
    factory.DeclareUsedIds("a;;b");
    EXPECT_TRUE(m_Model.GetExposure().IsUsed("a"));
    EXPECT_TRUE(m_Model.GetExposure().IsUsed(""));
    // The ids went to the parent's exposure and left the child's own untouched.
    EXPECT_FALSE(child.GetExposure().IsUsed("b"));
    factory.SetParentModel(nullptr);
    EXPECT_TRUE(factory.LooksUpIn(child));
}

// ---------------------------------------------------------------------------------------------
// Value objects.

TEST_F(CSkinModelFactoryTest, ParamDescriptions)
{
    // The elements leave out different attributes to show what is filled in: a missing type reads
    // as real, a boolean gets the range 0 to 1, and a missing max or default is 0.
    ASSERT_TRUE(
        Build("<MODEL>"
              "<PARAM id=\"flag\" type=\"boolean\"/>"
              "<PARAM id=\"plain\" type=\"real\" min=\"-3\" default=\"2\"/>"
              "<PARAM id=\"level\" min=\"-10\" max=\"10\" default=\"5\" unit=\"dB\" "
              "name=\"Level\" comment=\"Output level\"/>"
              "<PARAM id=\"odd\" min=\"nan\" max=\"inf\" default=\"1e40\"/>"
              "<PARAM id=\"count\" type=\"integer\" min=\"0\" max=\"4\" enum_values=\"a;b\"/>"
              "</MODEL>"));
    struct Row
    {
        const char* id;
        int type;
        float min, max, def, value;
    };
    // For "plain", the missing max gives the range -3 to 0. Its info keeps the default 2, but the
    // value is 0, the upper end of that range. For "odd", nan, inf and 1e40, which is too large
    // for a float, all read as 0. The default 5 of "level" fits its range and becomes its value.
    const Row rows[] = {{"flag", 0, 0, 1, 0, 0},
                        {"plain", 2, -3, 0, 2, 0},
                        {"level", 2, -10, 10, 5, 5},
                        {"odd", 2, 0, 0, 0, 0},
                        {"count", 1, 0, 4, 0, 0}};
    for (const Row& row : rows)
    {
        TIConstCaptureParam* param = Param(row.id);
        ASSERT_NE(nullptr, param) << row.id;
        EXPECT_EQ(row.type, param->GetInfo().GetType()) << row.id;
        EXPECT_EQ(row.min, param->GetInfo().GetMin()) << row.id;
        EXPECT_EQ(row.max, param->GetInfo().GetMax()) << row.id;
        EXPECT_EQ(row.def, param->GetInfo().GetDefault()) << row.id;
        EXPECT_EQ(row.value, param->GetValue()) << row.id;
    }
    EXPECT_STREQ("dB", Param("level")->GetInfo().GetUnit());
    EXPECT_STREQ("Level", Param("level")->GetInfo().GetName());
    EXPECT_STREQ("Output level", Param("level")->GetInfo().GetDescription());
    // "integer" is not "enumeration": no list.
    EXPECT_EQ(nullptr, m_Model.GetAllObjects().Find("count.enum_values"));
}

// The range 1 to 5 has room for five values, but only three names are given. The names decide: the
// maximum becomes 1 + 3 - 1 = 3, and the mismatch is logged without failing the build.
TEST_F(CSkinModelFactoryTest, EnumerationListWinsOverMax)
{
    ASSERT_TRUE(Build("<MODEL><PARAM id=\"gain\" type=\"enumeration\" min=\"1\" max=\"5\" "
                      "enum_values=\"a;b;c\"/></MODEL>"));
    EXPECT_TRUE(Logged(
        "the number of values in the enumeration list is different from specified min/max range"));
    TIConstCaptureParam* gain = Param("gain");
    ASSERT_NE(nullptr, gain);
    EXPECT_EQ(1, gain->GetInfo().GetType());
    EXPECT_EQ(3.0f, gain->GetInfo().GetMax());
    EXPECT_EQ("a", FactoryText(gain->GetInfo(), 1));
    EXPECT_EQ("b", FactoryText(gain->GetInfo(), 2));
    EXPECT_EQ("c", FactoryText(gain->GetInfo(), 3));
    // The names are also published as a string object of their own, under the param's id followed
    // by ".enum_values".
    TICaptureString* texts =
        FindDynamicObject<TICaptureString>(m_Model.GetAllObjects(), "gain.enum_values", false);
    ASSERT_NE(nullptr, texts);
    EXPECT_STREQ("a;b;c", texts->GetValue());
    // Writing the list relabels the enumeration.
    texts->SetValue("x;y;z");
    // Entries count from the minimum 1, so the value 2 picks the second name of the new list.
    EXPECT_EQ("y", FactoryText(gain->GetInfo(), 2));
}

// The list of an enumeration starts at the lower end of its range whichever end is written
// first (without a maximum, at the minimum), and the record is written lower end first; the
// warning compares the names with the range's width, whichever way it runs.
TEST_F(CSkinModelFactoryTest, AnEnumerationStartsAtTheLowerEndOfItsRange)
{
    // A lone max of -2 is paired with a minimum of 0, so the range runs from -2 to 0 and three
    // names fit it exactly. A lone min of 2 starts at 2 and ends at 2 + 3 - 1 = 4. For 5 and 1 the
    // lower end 1 is the start and three names reach 3.
    const struct
    {
        const char* range;
        float min, max;
    } cases[] = {
        {"min=\"0\" max=\"2\"", 0.0f, 2.0f},
        {"min=\"2\" max=\"0\"", 0.0f, 2.0f},
        {"min=\"-1\" max=\"1\"", -1.0f, 1.0f},
        {"min=\"1\" max=\"-1\"", -1.0f, 1.0f},
        {"min=\"2\"", 2.0f, 4.0f},
        {"max=\"-2\"", -2.0f, 0.0f},
        // Names that do not fit the range: the two warnings of this table.
        {"min=\"1\" max=\"5\"", 1.0f, 3.0f},
        {"min=\"5\" max=\"1\"", 1.0f, 3.0f},
    };
    std::string model = "<MODEL>";
    // One model holds the whole table, and the row number in the id leads back to the expected
    // range.
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
        model += "<PARAM id=\"e" + std::to_string(i) + "\" type=\"enumeration\" " + cases[i].range +
                 " enum_values=\"a;b;c\"/>";
    ASSERT_TRUE(Build(model + "</MODEL>"));
    // One count covers all rows, so it also proves that the six fitting ranges log no warning.
    EXPECT_EQ(2, CountLogged("the number of values in the enumeration list is different from "
                             "specified min/max range"));
    for (size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i)
    {
        const auto& c = cases[i];
        SCOPED_TRACE(c.range);
        TIConstCaptureParam* e = Param(("e" + std::to_string(i)).c_str());
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(c.min, e->GetInfo().GetMin());
        EXPECT_EQ(c.max, e->GetInfo().GetMax());
        // Checking the first name at the minimum and the last at the maximum would catch a list
        // laid out in reverse.
        EXPECT_EQ("a", FactoryText(e->GetInfo(), c.min));
        EXPECT_EQ("c", FactoryText(e->GetInfo(), c.max));
    }
}

// A curve that nobody has written gives y_default wherever it is evaluated, here 0.5 at 3. Two x
// names starting at 0 make the maximum of the x axis 1.
TEST_F(CSkinModelFactoryTest, CurvesAndStrings)
{
    ASSERT_TRUE(Build("<MODEL><CURVE id=\"spectrum\" y_default=\"0.5\" x_type=\"enumeration\" "
                      "x_enum_values=\"lo;hi\"/>"
                      "<STRING id=\"title\" default=\"Hello\" name=\"Title\"/></MODEL>"));
    TIConstCaptureCurve* curve =
        FindDynamicObject<TIConstCaptureCurve>(m_Model.GetAllObjects(), "spectrum", false);
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ(0.5f, curve->GetValue().Evaluate(3.0f));
    EXPECT_EQ(1.0f, curve->GetInfo().GetXInfo().GetMax());
    // The list of the x axis gets an id built from the curve's id, "x_" and ".enum_values", with
    // no separator after the curve's id.
    EXPECT_NE(nullptr, m_Model.GetAllObjects().Find("spectrumx_.enum_values"));
    TIConstCaptureString* title =
        FindDynamicObject<TIConstCaptureString>(m_Model.GetAllObjects(), "title", false);
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Hello", title->GetValue());
    EXPECT_STREQ("Title", title->GetInfo().GetName());
}

// A missing id and an empty one are treated alike. The wording differs between elements: PARAM
// says "parameter", FORMULA_PARAM says "param" and SURFACE_VALUE_PARAM says "surface", so each row
// carries its own text.
TEST_F(CSkinModelFactoryTest, EmptyIdsFailTheirElement)
{
    struct Row
    {
        const char* element;
        const char* message;
    };
    const Row rows[] = {
        {"<PARAM/>", "Cannot create parameter, id field is empty."},
        {"<CURVE id=\"\"/>", "Cannot create curve, id field is empty."},
        {"<STRING/>", "Cannot create string, id field is empty."},
        {"<FORMULA_PARAM formula=\"1\"/>", "Cannot create param, id field is empty."},
        {"<SURFACE_VALUE_PARAM/>", "Cannot create surface, id field is empty."}};
    for (const Row& row : rows)
    {
        // Log, model and factory start anew for each row, so a row cannot pass on what an earlier
        // one left behind.
        m_Log.Clear();
        CSkinModel model(nullptr, nullptr, &m_Log);
        CSkinModelFactory factory(&m_Log, &m_Parser, &model);
        EXPECT_FALSE(
            factory.Parse(Write(std::string("<MODEL>") + row.element + "</MODEL>").c_str(), false))
            << row.element;
        EXPECT_TRUE(Logged(row.message)) << row.element;
    }
}

// The variable attribute makes t the curve's argument, while gain stays a reference to the param.
// At 3 the curve gives 3 * 2 = 6.
TEST_F(CSkinModelFactoryTest, FormulaCurveFollowsItsParams)
{
    ASSERT_TRUE(Build("<MODEL><PARAM id=\"gain\" max=\"10\" default=\"2\"/>"
                      "<FORMULA_CURVE id=\"c\" variable=\"t\" formula=\"t*gain\"/></MODEL>"));
    TIConstCaptureCurve* curve =
        FindDynamicObject<TIConstCaptureCurve>(m_Model.GetAllObjects(), "c", false);
    ASSERT_NE(nullptr, curve);
    EXPECT_EQ(6.0f, curve->GetValue().Evaluate(3.0f));
    FindDynamicObject<TICaptureParam>(m_Model.GetAllObjects(), "gain", false)->SetValue(4.0f);
    // No rebuild takes place in between: the curve reads the current value of the param, so the
    // result is now 3 * 4 = 12.
    EXPECT_EQ(12.0f, curve->GetValue().Evaluate(3.0f));
}

// The same formula as above without the variable attribute. Now t is looked up as an object id,
// and since no such object exists the linking fails.
TEST_F(CSkinModelFactoryTest, FormulaCurveWithoutVariableTakesTAsAnIdentifier)
{
    EXPECT_FALSE(Build("<MODEL><PARAM id=\"gain\" max=\"10\" default=\"2\"/>"
                       "<FORMULA_CURVE id=\"c\" formula=\"t*gain\"/></MODEL>"));
    EXPECT_TRUE(Logged("t: Unknown identifier (object does not exist)."));
    EXPECT_EQ("Fatal error: model parsing failed", LastMessage());
}

TEST_F(CSkinModelFactoryTest, FormulaParamAndSurface)
{
    // The max attributes matter, because a missing max is 0 and would keep a positive value from
    // getting through. With them, a is 3 and twice is 3 * 2 = 6.
    ASSERT_TRUE(Build("<MODEL><PARAM id=\"a\" max=\"10\" default=\"3\"/>"
                      "<FORMULA_PARAM id=\"twice\" formula=\"a*2\" max=\"100\"/>"
                      "<FORMULA_SURFACE id=\"s\" x_variable=\"u\" y_variable=\"v\" "
                      "formula=\"u+v+a\"/></MODEL>"));
    TIConstCaptureParam* twice = Param("twice");
    ASSERT_NE(nullptr, twice);
    EXPECT_EQ(6.0f, twice->GetValue());
    EXPECT_EQ(100.0f, twice->GetInfo().GetMax());
    auto* surface =
        FindDynamicObject<SkinEngine::TIConstCaptureSurface>(m_Model.GetAllObjects(), "s", false);
    ASSERT_NE(nullptr, surface);
    // The arguments 1 and 2 go to u and v, and a adds 3.
    EXPECT_EQ(6.0f, surface->GetValue().Evaluate(1.0f, 2.0f));
}

// Without x_param_id the element fails and so does the build, though the param "v" is already in
// the dictionary by then.
TEST_F(CSkinModelFactoryTest, ValueParamWithAMissingReference)
{
    EXPECT_FALSE(
        Build("<MODEL><CURVE id=\"spectrum\"/><CURVE_VALUE_PARAM id=\"v\" curve_id=\"spectrum\"/>"
              "</MODEL>"));
    EXPECT_TRUE(Logged("Cannot create curve, an id field is missing."));
    EXPECT_NE(nullptr, Param("v"));

    CSkinModel model(nullptr, nullptr, &m_Log);
    CSkinModelFactory factory(&m_Log, &m_Parser, &model);
    ASSERT_TRUE(factory.Parse(
        Write("<MODEL><FORMULA_CURVE id=\"spectrum\" formula=\"x*2\"/><PARAM id=\"x\" max=\"10\" "
              "default=\"4\"/><CURVE_VALUE_PARAM id=\"v\" curve_id=\"spectrum\" "
              "x_param_id=\"x\"/></MODEL>")
            .c_str(),
        false));
    TIConstCaptureParam* value =
        FindDynamicObject<TIConstCaptureParam>(model.GetAllObjects(), "v", false);
    ASSERT_NE(nullptr, value);
    // The param x supplies 4, and the formula x*2 turns it into 8.
    EXPECT_EQ(8.0f, value->GetValue());
}

// An unused element must be skipped as a whole. The formula names an object "other" that does not
// exist, and the persistent and exposed flags name objects that are not built, so handling any
// part of these elements could leave a message in the log.
TEST_F(CSkinModelFactoryTest, UnusedObjectsAreNotBuiltNorRecorded)
{
    // The parse handlers alone, without a pre-parse and without "*": nothing is used.
    m_Parser.ResetElementHandlers();
    m_Parser.SetRootElementName("MODEL");
    // Registers the handlers of the second pass directly on the parser, which goes around Parse of
    // the factory and therefore around its choice of filter.
    m_Factory->RegisterParseHandlers();
    ASSERT_TRUE(m_Parser.Parse(Write("<MODEL><PARAM id=\"p\" persistent=\"true\"/>"
                                     "<FORMULA_PARAM id=\"f\" formula=\"other\" exposed=\"true\"/>"
                                     "</MODEL>")
                                   .c_str()));
    EXPECT_EQ(nullptr, Param("p"));
    EXPECT_EQ(nullptr, Param("f"));
    EXPECT_EQ(0, m_Log.GetMessagesCount(Core::IMessageLog::kWarning));
    EXPECT_EQ(0, m_Log.GetMessagesCount(Core::IMessageLog::kError));
}

// ---------------------------------------------------------------------------------------------
// Value text options.

TEST_F(CSkinModelFactoryTest, ValueFormatsAreCheckedBeforeUse)
{
    struct Row
    {
        const char* value;
        const char* format;
        bool warned;
    };
    // The attribute holds what stands between "%" and "f", so ".2" becomes "%.2f". Text with
    // further conversions, such as "10s%n" or ".2f %s", must be refused: printf-style formatting
    // would then look for arguments that are not passed. A refused value leaves the converter's
    // "%.1f" in place.
    const Row rows[] = {{".2", "%.2f", false},   {"+8.3", "%+8.3f", false}, {"abc", "%.1f", true},
                        {"", "%.1f", true},      {"10s%n", "%.1f", true},   {"5", "%5f", false},
                        {".2f %s", "%.1f", true}};
    for (const Row& row : rows)
    {
        m_Log.Clear();
        // A new converter for each row, so the expected "%.1f" is its starting format and not the
        // result of the row before.
        DataModel::Objects::CParamValueToText converter("%.1f", false, "{value}");
        CNamedAttributes attributes;
        attributes.SetValue("value_format", row.value);
        // A refused format is a warning only: the call reports success for the bad rows too.
        EXPECT_TRUE(m_Factory->ReadValueTextOptions(converter, attributes));
        EXPECT_STREQ(row.format, converter.GetFormat()) << row.value;
        const std::string warning =
            std::string(", '") + row.value + "' : Invalid value format. Using default.";
        EXPECT_EQ(row.warned ? 1 : 0, CountLogged(warning)) << row.value;
    }

    DataModel::Objects::CParamValueToText converter("%.1f", false, "{value}");
    CNamedAttributes attributes;
    attributes.SetValue("content", "{value} Hz");
    attributes.SetValue("value_suffix", "true");
    attributes.SetValue("significant_digits", "3");
    m_Factory->ReadValueTextOptions(converter, attributes);
    EXPECT_STREQ("{value} Hz", converter.GetTemplate());
    EXPECT_TRUE(converter.GetUseUnitPrefixes());
    EXPECT_EQ(3, converter.GetSignificantDigits());
    // Reading an empty set of attributes resets the unit prefixes to false and the digits to -1,
    // but keeps the template. A converter that is read twice therefore does not keep all of its
    // earlier options.
    m_Factory->ReadValueTextOptions(converter, CNamedAttributes());
    EXPECT_FALSE(converter.GetUseUnitPrefixes());
    EXPECT_EQ(-1, converter.GetSignificantDigits());
    EXPECT_STREQ("{value} Hz", converter.GetTemplate());
}

// Type names are compared with regard to case: "Boolean" is not "boolean" and reads as real, the
// same result as for an attribute that is missing.
TEST_F(CSkinModelFactoryTest, ParamTypeNamesAndCleaning)
{
    CNamedAttributes attributes;
    attributes.SetValue("type", "boolean");
    attributes.SetValue("x_type", "enumeration");
    attributes.SetValue("y_type", "Boolean");
    EXPECT_EQ(0, CSkinModelFactory::ParseParamType(attributes, "type"));
    EXPECT_EQ(1, CSkinModelFactory::ParseParamType(attributes, "x_type"));
    EXPECT_EQ(2, CSkinModelFactory::ParseParamType(attributes, "y_type"));
    EXPECT_EQ(2, CSkinModelFactory::ParseParamType(attributes, "z_type"));

    CSkinModelFactory factory(&m_Log, &m_Parser, &m_Model);
    attributes.SetValue("persistent", "true");
    attributes.SetValue("exposed", "true");
    factory.DeclareObjectFlags("p", attributes);
    EXPECT_STREQ("p", factory.GetPersistentIds());
    EXPECT_STREQ("p", factory.GetExposedIds());
    DataModel::Objects::CCaptureParam param;
    // Leaves a pending connection for an id that no object has, so that Clean has a command to
    // drop as well as the two id lists.
    factory.BindObjectWithFallback<SkinEngine::TConnectByRefWithIdCommand, TIConstCaptureParam>(
        "never", param, nullptr, m_Model.GetFallbackParam());
    factory.Clean();
    EXPECT_STREQ("", factory.GetPersistentIds());
    EXPECT_STREQ("", factory.GetExposedIds());
    // Nothing left to run: the end of the build links nothing.
    EXPECT_TRUE(factory.OnModelEnd());
}

} // namespace
} // namespace Zephal
