// The budget of a build: its accounting, and model builds that spend it (nested collections,
// counts, objects, expanded bytes, quoted values), each past its limit with one message and
// nothing built beyond it.

#include "Support/ManualTimerProvider.h"
#include "Support/TempFolder.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinCollection.h"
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

using SkinEngine::CBuildBudget;
using SkinEngine::CSkinModel;
using SkinEngine::CSkinModelFactory;
using SkinEngine::CSkinParser;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureParam;

std::vector<std::string> ErrorsOf(const CoreUtilities::CMemMessageLog& log)
{
    std::vector<std::string> texts;
    for (const auto& entry : log)
        if (entry.type == Core::IMessageLog::kError)
            texts.push_back(entry.text.GetString());
    return texts;
}

std::string Repeated(const std::string& text, int count)
{
    std::string result;
    for (int i = 0; i < count; ++i)
        result += text;
    return result;
}

// ---------------------------------------------------------------------------------------------
// The accounting.

TEST(BuildBudget, ASpentKindStopsTheBuildWithOneMessageToTheOutermostLog)
{
    CoreUtilities::CMemMessageLog outer;
    CoreUtilities::CMemMessageLog inner;
    CBuildBudget budget;
    budget.SetLimit(CBuildBudget::kReplayedElements, 10);
    budget.BeginBuild(&outer);
    budget.BeginBuild(nullptr); // an item build inside the parse
    EXPECT_TRUE(budget.Spend(CBuildBudget::kReplayedElements, 10, 3, &inner));
    EXPECT_FALSE(budget.IsSpent());
    EXPECT_FALSE(budget.Spend(CBuildBudget::kReplayedElements, 1, 4, &inner));
    EXPECT_TRUE(budget.IsSpent());
    EXPECT_FALSE(budget.Spend(CBuildBudget::kExpandedBytes, 1, 5, &inner)) << "spent: nothing more";
    budget.EndBuild();
    EXPECT_TRUE(budget.IsSpent()) << "the parse is still spent";
    budget.EndBuild();
    EXPECT_EQ((std::vector<std::string>{"Line 4: element replay exceeds 10"}), ErrorsOf(outer));
    EXPECT_TRUE(ErrorsOf(inner).empty());
    EXPECT_EQ(10, budget.GetSpent(CBuildBudget::kReplayedElements));

    // A later build (a count change outside the parse) starts its work afresh; with no
    // outermost log its message goes to the log given.
    budget.BeginBuild(nullptr);
    EXPECT_FALSE(budget.IsSpent());
    EXPECT_EQ(0, budget.GetSpent(CBuildBudget::kReplayedElements));
    EXPECT_FALSE(budget.Spend(CBuildBudget::kReplayedElements, 11, 0, &inner));
    budget.EndBuild();
    EXPECT_EQ((std::vector<std::string>{"Line 0: element replay exceeds 10"}), ErrorsOf(inner));
}

TEST(BuildBudget, ObjectsWidgetsAndItemsAreLiveTotalsThatSharesGiveBack)
{
    CoreUtilities::CMemMessageLog log;
    auto budget = std::make_shared<CBuildBudget>();
    budget->SetLimit(CBuildBudget::kItems, 5);
    budget->SetLimit(CBuildBudget::kObjects, 8);
    budget->SetLimit(CBuildBudget::kWidgets, 4);
    budget->BeginBuild(&log);
    EXPECT_EQ(3, budget->GrantItems(3, "a", nullptr));
    EXPECT_EQ(2, budget->GrantItems(4, "b", nullptr));
    EXPECT_EQ(0, budget->GrantItems(4, "c", nullptr));
    EXPECT_FALSE(budget->IsSpent()) << "a cut count does not stop the build";
    EXPECT_TRUE(budget->Spend(CBuildBudget::kObjects, 8, 1, nullptr));
    EXPECT_TRUE(budget->Spend(CBuildBudget::kWidgets, 4, 1, nullptr));
    budget->EndBuild();
    EXPECT_EQ((std::vector<std::string>{"Collection 'b': 4 items cut to 2 (collection items "
                                        "exceeds 5)"}),
              ErrorsOf(log));
    {
        CBuildBudget::CShare share(budget, 6, 3, 2);
        CBuildBudget::CShare moved(std::move(share));
        EXPECT_EQ(5, budget->GetSpent(CBuildBudget::kItems));
    }
    EXPECT_EQ(3, budget->GetSpent(CBuildBudget::kItems));
    EXPECT_EQ(2, budget->GetSpent(CBuildBudget::kObjects));
    EXPECT_EQ(1, budget->GetSpent(CBuildBudget::kWidgets));
    budget->BeginBuild(nullptr);
    EXPECT_EQ(2, budget->GrantItems(9, "a", nullptr));
    budget->EndBuild();
}

TEST(BuildBudget, QuotedValuesHoldALineAtMost)
{
    Core::CCharString text("'");
    SkinEngine::AppendQuotedValue(text, std::string(Core::Limits::kMaxQuotedValue, 'x').c_str());
    EXPECT_EQ(1 + Core::Limits::kMaxQuotedValue, text.GetLength()) << "short values stay whole";

    // A long value is cut on a character boundary (a 2-byte character straddles the cut).
    const std::string value = std::string(Core::Limits::kMaxQuotedValue - 1, 'x') + "\xC3\xA9" +
                              std::string(1000000, 'y');
    Core::CCharString quoted;
    SkinEngine::AppendQuotedValue(quoted, value.c_str());
    EXPECT_EQ(std::string(Core::Limits::kMaxQuotedValue - 1, 'x') + "\xE2\x80\xA6",
              quoted.GetString());
}

// ---------------------------------------------------------------------------------------------
// Model builds.

class BuildBudgetModel : public ::testing::Test
{
protected:
    BuildBudgetModel()
        : m_Budget(std::make_shared<CBuildBudget>()), m_Parser(&m_Log),
          m_Model(&m_Timer, nullptr, &m_Log),
          m_Factory(new CSkinModelFactory(&m_Log, &m_Parser, &m_Model))
    {
        m_Parser.SetBudget(m_Budget);
    }
    ~BuildBudgetModel() override
    {
        // The model's collections (and their items) go before the factory and the parser.
        m_Model.Disconnect();
        m_Model.Clear();
    }

    bool Build(const std::string& body)
    {
        m_Folder.WriteFile("model.xml", "<MODEL>" + body + "</MODEL>");
        return m_Factory->Parse(m_Folder.Join("model.xml").c_str(), false);
    }
    TICaptureParam* Param(const std::string& id)
    {
        return FindDynamicObject<TICaptureParam>(m_Model.GetAllObjects(), id.c_str(), false);
    }
    bool Has(const std::string& id) { return m_Model.GetAllObjects().Find(id.c_str()) != nullptr; }
    int Count(const std::string& id)
    {
        TICaptureParam* count = Param(id + ".count");
        return count != nullptr ? static_cast<int>(count->GetValue()) : -1;
    }
    // The items of the inner collections of the first n outer items.
    int InnerItems(int n)
    {
        int total = 0;
        for (int i = 0; i < n; ++i)
            total += Count("outer[" + std::to_string(i) + "].inner");
        return total;
    }

    Testing::CTempFolder m_Folder{"build-budget"};
    Testing::CManualTimerProvider m_Timer;
    CoreUtilities::CMemMessageLog m_Log;
    std::shared_ptr<CBuildBudget> m_Budget;
    CSkinParser m_Parser;
    CSkinModel m_Model;
    std::unique_ptr<CSkinModelFactory> m_Factory;
};

const char* const kNested = "<COLLECTION id=\"outer\" count=\"300\">"
                            "<COLLECTION id=\"$item_id$.inner\" count=\"300\" item_name=\"in\">"
                            "<PARAM id=\"$in$.p\" min=\"0\" max=\"1\"/>"
                            "</COLLECTION></COLLECTION>";

TEST_F(BuildBudgetModel, NestedCollectionItemsShareTheBudgetOfTheBuild)
{
    // 300 outer items, then 300 inner items for each outer item while the items last.
    m_Budget->SetLimit(CBuildBudget::kItems, 1000);
    EXPECT_TRUE(Build(kNested)) << "a cut count is not fatal";
    EXPECT_EQ(300, Count("outer"));
    EXPECT_EQ(300, Count("outer[1].inner"));
    EXPECT_EQ(100, Count("outer[2].inner"));
    EXPECT_EQ(0, Count("outer[3].inner"));
    EXPECT_EQ(700, InnerItems(300));
    EXPECT_TRUE(Has("outer[2].inner[99].p"));
    EXPECT_FALSE(Has("outer[2].inner[100].p"));
    EXPECT_EQ((std::vector<std::string>{"Collection 'outer[2].inner': 300 items cut to 100 "
                                        "(collection items exceeds 1000)"}),
              ErrorsOf(m_Log));
    EXPECT_EQ(1000, m_Budget->GetSpent(CBuildBudget::kItems));

    // A later count change draws from what the items gave back.
    Param("outer.count")->SetValue(0.0f);
    EXPECT_EQ(0, m_Budget->GetSpent(CBuildBudget::kItems));
    Param("outer.count")->SetValue(4.0f);
    EXPECT_EQ(4, Count("outer"));
    EXPECT_EQ(996, InnerItems(4));
    EXPECT_FALSE(Has("outer[3].inner[96].p"));
    EXPECT_EQ(1000, m_Budget->GetSpent(CBuildBudget::kItems));
}

TEST_F(BuildBudgetModel, HugeCountsAreCutToTheItemsOfTheBuild)
{
    // Two collections of the largest count, and one of a million.
    m_Budget->SetLimit(CBuildBudget::kItems, 1000);
    EXPECT_TRUE(
        Build("<COLLECTION id=\"a\" count=\"65536\"><PARAM id=\"$item_id$.p\"/></COLLECTION>"
              "<COLLECTION id=\"b\" count=\"65536\"><PARAM id=\"$item_id$.p\"/></COLLECTION>"
              "<COLLECTION id=\"c\" count=\"1000000\"><PARAM id=\"$item_id$.p\"/>"
              "</COLLECTION>"));
    EXPECT_EQ(1000, Count("a"));
    EXPECT_EQ(0, Count("b"));
    EXPECT_EQ(0, Count("c"));
    EXPECT_EQ((std::vector<std::string>{
                  "Collection 'a': " + std::to_string(SkinEngine::CSkinCollection::kMaxCount) +
                  " items cut to 1000 (collection items exceeds 1000)"}),
              ErrorsOf(m_Log))
        << "one message for the build";
    EXPECT_TRUE(Has("a[999].p"));
    EXPECT_FALSE(Has("a[1000].p"));
}

TEST_F(BuildBudgetModel, ObjectsPerBuildStopTheBuild)
{
    m_Budget->SetLimit(CBuildBudget::kObjects, 1000);
    EXPECT_FALSE(Build("<REPEAT count=\"100000\"><PARAM id=\"p$index$\" persistent=\"true\"/>"
                       "</REPEAT><PARAM id=\"after\"/>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: objects exceeds 1000",
                                        "Fatal error: model parsing failed"}),
              ErrorsOf(m_Log));
    EXPECT_TRUE(Has("p998"));
    EXPECT_FALSE(Has("p999")) << "the MODEL element is the first object";
    EXPECT_FALSE(Has("after"));
}

TEST_F(BuildBudgetModel, ObjectsOfItemBuildsCountAndStopTheBuild)
{
    // Items within the items limit, but whose objects are not.
    m_Budget->SetLimit(CBuildBudget::kObjects, 500);
    EXPECT_FALSE(Build("<COLLECTION id=\"c\" count=\"100\"><REPEAT count=\"10\">"
                       "<PARAM id=\"$item_id$.p$index$\"/></REPEAT></COLLECTION>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: objects exceeds 500",
                                        "Fatal error: model parsing failed"}),
              ErrorsOf(m_Log));
    // MODEL and COLLECTION, then 49 items of ten and eight of the fiftieth.
    EXPECT_TRUE(Has("c[48].p9"));
    EXPECT_TRUE(Has("c[49].p7"));
    EXPECT_FALSE(Has("c[49].p8"));
    EXPECT_FALSE(Has("c[60].p0"));
}

TEST_F(BuildBudgetModel, ReplaysOfItemBuildsDrawFromTheParse)
{
    // Each item replays its content (a REPEAT and its 100 PARAMs): 5,000 replays are spent in
    // the fiftieth item, whatever parser builds it.
    m_Budget->SetLimit(CBuildBudget::kReplayedElements, 5000);
    EXPECT_FALSE(Build("<COLLECTION id=\"c\" count=\"100\"><REPEAT count=\"100\">"
                       "<PARAM id=\"$item_id$.p$index$\"/></REPEAT></COLLECTION>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: element replay exceeds 5000",
                                        "Fatal error: model parsing failed"}),
              ErrorsOf(m_Log));
    EXPECT_TRUE(Has("c[48].p99"));
    EXPECT_FALSE(Has("c[49].p99"));
    EXPECT_FALSE(Has("c[50].p0"));
}

TEST_F(BuildBudgetModel, ExpandedBytesPerBuildStopTheBuild)
{
    // A 1.5 KB file whose every replay expands to 512 KB: 4 MiB is reached after 8 replays.
    m_Budget->SetLimit(CBuildBudget::kExpandedBytes, 4 << 20);
    const std::string kilo(1024, 'x');
    EXPECT_FALSE(Build("<VARIABLE id=\"a\" value=\"" + kilo +
                       "\"/>"
                       "<VARIABLE id=\"b\" value=\"" +
                       Repeated("$a$", 512) +
                       "\"/>"
                       "<TEMPLATE id=\"T\"><PARAM id=\"p$index$\" name=\"$b$\"/></TEMPLATE>"
                       "<REPEAT count=\"100000\"><T index=\"$index$\"/></REPEAT>"
                       "<PARAM id=\"after\"/>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: expanded bytes exceeds 4194304",
                                        "Fatal error: model parsing failed"}),
              ErrorsOf(m_Log));
    EXPECT_TRUE(Has("p5"));
    EXPECT_FALSE(Has("p7"));
    EXPECT_FALSE(Has("after"));
}

// A stored count the build cannot afford is refused whole, with an error; while the collection
// keeps the count it had, a captured state holds what was stored (the count and the values of
// the items not built), so that saving again loses nothing. A count that fits comes back whole.
TEST_F(BuildBudgetModel, ARestoredCountTheBuildCannotAffordIsRefusedAndSavedAsStored)
{
    m_Budget->SetLimit(CBuildBudget::kItems, 1000);
    ASSERT_TRUE(Build("<COLLECTION id=\"a\" count=\"2\" persistent=\"true\">"
                      "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
                      "<COLLECTION id=\"b\" count=\"2\" persistent=\"true\">"
                      "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"));
    m_Log.Clear();
    CSkinModel::CState stored;
    stored.AddCollectionCountState("a.count", 900);
    stored.AddCollectionCountState("b.count", 500);
    stored.AddParamState("a[899].p", 0.75f);
    stored.AddParamState("b[1].p", 0.5f);
    stored.AddParamState("b[400].p", 0.25f);
    m_Model.ApplyState(stored);
    EXPECT_EQ(900, Count("a"));
    ASSERT_NE(nullptr, Param("a[899].p"));
    EXPECT_EQ(0.75f, Param("a[899].p")->GetValue());
    EXPECT_EQ(2, Count("b")) << "refused whole, not cut";
    ASSERT_NE(nullptr, Param("b[1].p"));
    EXPECT_EQ(0.5f, Param("b[1].p")->GetValue());
    EXPECT_FALSE(Has("b[2].p"));
    EXPECT_EQ((std::vector<std::string>{"Collection 'b': the stored count 500 is more than one "
                                        "build of the skin can make (refused; it keeps 2 items, "
                                        "and the stored count is saved again)"}),
              ErrorsOf(m_Log));

    auto countOf = [](const CSkinModel::CState& state, const std::string& id)
    {
        for (const auto& item : state.GetCollectionCountStates())
            if (id == item.GetName())
                return item.GetValue();
        return -1;
    };
    auto paramOf = [](const CSkinModel::CState& state, const std::string& id)
    {
        for (const auto& item : state.GetParamStates())
            if (id == item.GetName())
                return item.GetValue();
        return -1.0f;
    };
    CSkinModel::CState saved;
    m_Model.CaptureState(saved);
    EXPECT_EQ(900, countOf(saved, "a.count"));
    EXPECT_EQ(500, countOf(saved, "b.count"));
    EXPECT_EQ(0.5f, paramOf(saved, "b[1].p"));
    EXPECT_EQ(0.25f, paramOf(saved, "b[400].p"));

    // Once the user gives the collection a count of their own, that count is saved.
    Param("b.count")->SetValue(3.0f);
    m_Model.CaptureState(saved);
    EXPECT_EQ(3, countOf(saved, "b.count"));
    EXPECT_EQ(-1.0f, paramOf(saved, "b[400].p"));

    // A stored count beyond what any build makes (yet one a state may store) is refused before
    // anything is built.
    m_Log.Clear();
    CSkinModel::CState huge;
    huge.AddCollectionCountState("a.count", 900);
    huge.AddCollectionCountState("b.count", SkinEngine::CSkinCollection::kMaxCount + 1);
    m_Model.ApplyState(huge);
    EXPECT_EQ(3, Count("b"));
    EXPECT_EQ(1u, ErrorsOf(m_Log).size());
    m_Model.CaptureState(saved);
    EXPECT_EQ(SkinEngine::CSkinCollection::kMaxCount + 1, countOf(saved, "b.count"));
}

// A stored count that is no count (a text that is not a whole number, or a number no state may
// store) is refused alone, read from the state's text as a saved document holds it: the error
// names the collection and the text, the collection keeps its count, everything else of the
// state comes back, and saving again keeps what was stored (the text and the values of the
// items not built). Restoring the same state again reports nothing new.
TEST_F(BuildBudgetModel, AStoredCountThatIsNoCountIsRefusedAloneAndSavedAsStored)
{
    ASSERT_TRUE(Build("<COLLECTION id=\"a\" count=\"2\" persistent=\"true\">"
                      "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
                      "<COLLECTION id=\"b\" count=\"2\" persistent=\"true\">"
                      "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"));
    const char* const texts[] = {"abc",  "",      "99999999999", "1e3", "5.5", "0x10",
                                 "7abc", "65537", "-1",          "12x", "+"};
    for (const char* text : texts)
    {
        SCOPED_TRACE(std::string("a.count '") + text + "'");
        // The document as a host hands it back: a text, read as such.
        CSkinModel::CState stored;
        stored.AddCollectionCountText("a.count", text);
        stored.AddCollectionCountState("b.count", 3);
        stored.AddParamState("a[1].p", 0.25f);
        stored.AddParamState("a[4].p", 0.5f);
        stored.AddParamState("b[2].p", 0.75f);
        Serialization::CXmlDataObject written("State", 0);
        ASSERT_TRUE(written.WriteObject("state", stored));
        char* xml = nullptr;
        ASSERT_TRUE(written.SaveToString(xml));
        const std::string document(xml);
        delete[] xml;
        Serialization::CXmlDataObject read("State", 0);
        ASSERT_TRUE(read.LoadFromMemory(document.c_str(), static_cast<int>(document.size())));

        m_Log.Clear();
        ASSERT_TRUE(m_Model.DeSerialize(read)) << document;
        EXPECT_EQ(2, Count("a")) << "refused: the collection keeps its count";
        EXPECT_EQ(3, Count("b"));
        ASSERT_NE(nullptr, Param("a[1].p"));
        EXPECT_EQ(0.25f, Param("a[1].p")->GetValue());
        ASSERT_NE(nullptr, Param("b[2].p"));
        EXPECT_EQ(0.75f, Param("b[2].p")->GetValue());
        EXPECT_EQ(
            (std::vector<std::string>{"Collection 'a': the stored count '" + std::string(text) +
                                      "' is not a whole number from 0 to 65536 (refused; "
                                      "it keeps 2 items, and the stored count is saved "
                                      "again)"}),
            ErrorsOf(m_Log));

        Serialization::CXmlDataObject saved("State", 0);
        ASSERT_TRUE(m_Model.Serialize(saved));
        CSkinModel::CState again;
        ASSERT_TRUE(saved.ReadObject("state", again));
        std::vector<std::string> counts;
        for (const auto& item : again.GetCollectionCountStates())
            counts.push_back(
                std::string(item.GetName()) + "=" +
                (item.IsCount() ? std::to_string(item.GetValue()) : "'" + item.GetText() + "'"));
        std::sort(counts.begin(), counts.end());
        EXPECT_EQ((std::vector<std::string>{"a.count='" + std::string(text) + "'", "b.count=3"}),
                  counts);
        std::vector<std::string> values;
        for (const auto& item : again.GetParamStates())
            values.push_back(std::string(item.GetName()) + "=" + std::to_string(item.GetValue()));
        std::sort(values.begin(), values.end());
        EXPECT_EQ(
            (std::vector<std::string>{"a[0].p=0.000000", "a[1].p=0.250000", "a[4].p=0.500000",
                                      "b[0].p=0.000000", "b[1].p=0.000000", "b[2].p=0.750000"}),
            values);

        m_Log.Clear();
        ASSERT_TRUE(m_Model.DeSerialize(read));
        EXPECT_TRUE(ErrorsOf(m_Log).empty()) << "the same refusal is not told twice";
        EXPECT_EQ(0.25f, Param("a[1].p")->GetValue());
    }
}

// A stored count outside the collection's own range (max_count 8, min_count 2) is held to it,
// as any value is held to its range, and the load's report says so on the same path and at the
// same level as a refused count ("Collection '<id>': <what was wrong> (<what became of it>)");
// the count the collection then has is what is saved. A count inside the range reports nothing.
TEST_F(BuildBudgetModel, AStoredCountOutsideTheCollectionsRangeIsHeldAndReported)
{
    ASSERT_TRUE(Build("<COLLECTION id=\"c\" count=\"3\" min_count=\"2\" max_count=\"8\" "
                      "persistent=\"true\"><PARAM id=\"$item_id$.p\" max=\"1\" "
                      "persistent=\"true\"/></COLLECTION>"));
    const struct
    {
        int stored;
        int count;
        const char* error; // null: the report says nothing
        int saved;
    } cases[] = {
        {9, 8,
         "Collection 'c': the stored count 9 is more than its max_count 8 (held to it; it has 8 "
         "items)",
         8},
        {1000, 8,
         "Collection 'c': the stored count 1000 is more than its max_count 8 (held to it; it has "
         "8 items)",
         8},
        {1, 2,
         "Collection 'c': the stored count 1 is less than its min_count 2 (held to it; it has 2 "
         "items)",
         2},
        {8, 8, nullptr, 8},
        {2, 2, nullptr, 2},
        // One rule: beyond the stored-item limit (65,536) or below 0, refused; within it,
        // held to the collection's range, however far beyond the range.
        {65536, 8,
         "Collection 'c': the stored count 65536 is more than its max_count 8 (held to it; it "
         "has 8 items)",
         8},
        {0, 2,
         "Collection 'c': the stored count 0 is less than its min_count 2 (held to it; it has 2 "
         "items)",
         2},
        {65537, 3,
         "Collection 'c': the stored count '65537' is not a whole number from 0 to 65536 "
         "(refused; it keeps 3 items, and the stored count is saved again)",
         -1},
        {-1, 3,
         "Collection 'c': the stored count '-1' is not a whole number from 0 to 65536 "
         "(refused; it keeps 3 items, and the stored count is saved again)",
         -1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Param("c.count")->SetValue(3.0f);
        ASSERT_EQ(3, Count("c"));
        m_Log.Clear();
        CSkinModel::CState stored;
        stored.AddCollectionCountState("c.count", c.stored);
        m_Model.ApplyState(stored);
        EXPECT_EQ(c.count, Count("c"));
        EXPECT_EQ(c.error != nullptr ? std::vector<std::string>{c.error}
                                     : std::vector<std::string>{},
                  ErrorsOf(m_Log));
        EXPECT_EQ(m_Log.GetMessagesCount(), static_cast<int>(ErrorsOf(m_Log).size()))
            << "nothing else is said";
        if (c.saved >= 0)
        {
            CSkinModel::CState saved;
            m_Model.CaptureState(saved);
            for (const auto& item : saved.GetCollectionCountStates())
            {
                if (std::string("c.count") == item.GetName())
                {
                    EXPECT_EQ(c.saved, item.GetValue()) << "what the collection has is saved";
                }
            }
        }
    }
}

// Formula text costs more per byte than any other text: a build reads at most its budget of
// it, so thousands of long formulas (each under the length limit) stop the build early.
TEST_F(BuildBudgetModel, FormulaTextPerBuildStopsTheBuild)
{
    m_Budget->SetLimit(CBuildBudget::kFormulaBytes, 10000);
    const std::string formula = "1" + Repeated("+1", 499); // 999 bytes
    EXPECT_FALSE(Build("<REPEAT count=\"1000\"><FORMULA_PARAM id=\"p$index$\" formula=\"" +
                       formula + "\"/></REPEAT><PARAM id=\"after\"/>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: formula text exceeds 10000",
                                        "Fatal error: model parsing failed"}),
              ErrorsOf(m_Log));
    EXPECT_TRUE(Has("p9"));
    EXPECT_FALSE(Has("p10"));
    EXPECT_FALSE(Has("after"));
}

TEST_F(BuildBudgetModel, FormulasOfVariablesAndCountsDrawFromTheSameBudget)
{
    m_Budget->SetLimit(CBuildBudget::kFormulaBytes, 2500);
    const std::string formula = "1" + Repeated("+1", 499); // 999 bytes
    EXPECT_FALSE(Build("<VARIABLE id=\"v\" formula=\"" + formula +
                       "\"/>"
                       "<REPEAT count=\"" +
                       formula + "\"/><REPEAT count=\"" + formula +
                       "\"/>"
                       "<PARAM id=\"after\"/>"));
    EXPECT_EQ((std::vector<std::string>{"Line 1: formula text exceeds 2500",
                                        "Fatal error: model parsing failed"}),
              ErrorsOf(m_Log));
    EXPECT_FALSE(Has("after"));
}

TEST_F(BuildBudgetModel, MessagesQuoteALineOfAHugeValue)
{
    // A long formula used 3 times: 3 short messages.
    const std::string formula = "1+" + Repeated("(", 10000);
    EXPECT_FALSE(Build("<VARIABLE id=\"f\" value=\"" + formula + "\"/>" +
                       Repeated("<REPEAT count=\"$f$\"/>", 3)));
    const std::vector<std::string> errors = ErrorsOf(m_Log);
    ASSERT_GE(errors.size(), 3u);
    for (const std::string& error : errors)
        EXPECT_LT(error.size(), 200u) << error.substr(0, 200);
    EXPECT_NE(std::string::npos, errors[0].find("1+((((")) << errors[0];
    EXPECT_NE(std::string::npos, errors[0].find("\xE2\x80\xA6' is an invalid formula."))
        << errors[0];
}

} // namespace
} // namespace Zephal
