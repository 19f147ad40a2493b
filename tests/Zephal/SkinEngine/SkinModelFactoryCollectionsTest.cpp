// COLLECTION, FOREACH, FUNCTION_INVOKE_ACTION and the time-based elements, built from real
// model files.

#include "Platform/System/Opener.h"
#include "Support/ManualTimerProvider.h"
#include "Support/TempFolder.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/DataModel/Objects/Action.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace Zephal
{
namespace
{

using SkinEngine::CSkinModel;
using SkinEngine::CSkinModelFactory;
using SkinEngine::CSkinParser;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureParam;
using SkinEngine::TIConstCaptureParam;

// Fixture that writes a model to a temporary file, has the factory parse it into m_Model, and lets
// tests find the built objects by identifier and drive them with SetValue. Parser, model and
// factory report into the same m_Log, so a test can tie a failed build to its message. Time moves
// only when a test advances m_Timer.
class CModelElementsTest : public ::testing::Test
{
protected:
    // Parser, model and factory take the addresses of members declared above them. Members are
    // built in declaration order and destroyed in reverse, so the factory goes before the model,
    // and the log outlives all three.
    CModelElementsTest()
        : m_Parser(&m_Log), m_Model(&m_Timer, nullptr, &m_Log),
          m_Factory(new CSkinModelFactory(&m_Log, &m_Parser, &m_Model))
    {
    }

    // Returns the parse result as it is, so error tests can expect false. Repeated calls overwrite
    // the same file but parse into the same model and log; a test that needs a clean start clears
    // them itself.
    bool Build(const std::string& body)
    {
        m_Folder.WriteFile("model.xml", "<MODEL>" + body + "</MODEL>");
        return m_Factory->Parse(m_Folder.Join("model.xml").c_str(), false);
    }
    // Gives null when the model holds no such param, so tests assert on the pointer before they
    // rely on it.
    TICaptureParam* Param(const char* id)
    {
        return FindDynamicObject<TICaptureParam>(m_Model.GetAllObjects(), id, false);
    }
    // Read-only counterpart of Param(), used for the count of a FOREACH, which follows its
    // sources.
    TIConstCaptureParam* ConstParam(const char* id)
    {
        return FindDynamicObject<TIConstCaptureParam>(m_Model.GetAllObjects(), id, false);
    }
    // Looks at the identifier alone, whatever the type of the object.
    bool Has(const char* id) { return m_Model.GetAllObjects().Find(id) != nullptr; }
    // Compares whole texts, not parts of them, and looks at entries of every type. Expected
    // messages must therefore match to the last character.
    bool Logged(const std::string& text) const
    {
        for (const auto& entry : m_Log)
            if (text == entry.text.GetString())
                return true;
        return false;
    }
    // Keeps the order of the log and leaves out entries that are not errors, so a test can compare
    // the full list or print the first one.
    std::vector<std::string> Errors() const
    {
        std::vector<std::string> texts;
        for (const auto& entry : m_Log)
            if (entry.type == Core::IMessageLog::kError)
                texts.push_back(entry.text.GetString());
        return texts;
    }

    // The declaration order from here on matters: the later members hold pointers to the earlier
    // ones.
    Testing::CTempFolder m_Folder;
    Testing::CManualTimerProvider m_Timer;
    CoreUtilities::CMemMessageLog m_Log;
    CSkinParser m_Parser;
    CSkinModel m_Model;
    std::unique_ptr<CSkinModelFactory> m_Factory;
};

// ---------------------------------------------------------------------------------------------
// Collections.

TEST_F(CModelElementsTest, CollectionCountIsClampedIntoItsRange)
{
    // The second collection has its bounds the wrong way round (10 above 5). The upper bound then
    // wins: a count of 1 ends up as 5.
    ASSERT_TRUE(Build("<COLLECTION id=\"v\" count=\"5\" min_count=\"2\" max_count=\"3\"/>"
                      "<COLLECTION id=\"w\" count=\"1\" min_count=\"10\" max_count=\"5\"/>"));
    TICaptureParam* count = Param("v.count");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(3.0f, count->GetValue());
    EXPECT_EQ(2.0f, count->GetInfo().GetMin());
    EXPECT_EQ(3.0f, count->GetInfo().GetMax());
    // The default is the clamped 3 and not the 5 of the attribute.
    EXPECT_EQ(3.0f, count->GetInfo().GetDefault());
    EXPECT_EQ(5.0f, Param("w.count")->GetValue());
}

TEST_F(CModelElementsTest, CollectionItemsJoinAndLeaveTheParent)
{
    // The link stands outside the collection but names an object of its third item. That works
    // because the objects of items are found in the same list as those of the parent.
    ASSERT_TRUE(Build("<PARAM id=\"master\" min=\"0\" max=\"1\"/>"
                      "<COLLECTION id=\"voices\" count=\"3\">"
                      "<PARAM id=\"$item_id$.gain\" min=\"0\" max=\"1\" default=\"0.5\"/>"
                      "</COLLECTION>"
                      "<PARAM_LINK from=\"master\" to=\"voices[2].gain\"/>"));
    EXPECT_TRUE(Has("voices[0].gain"));
    EXPECT_TRUE(Has("voices[2].gain"));
    Param("master")->SetValue(1.0f);
    EXPECT_EQ(1.0f, Param("voices[2].gain")->GetValue());

    Param("voices.count")->SetValue(3.7f); // truncated: unchanged
    EXPECT_TRUE(Has("voices[2].gain"));
    // Items go from the end: with one left, voices[0] stays and voices[1] and voices[2] are gone.
    Param("voices.count")->SetValue(1.0f);
    EXPECT_TRUE(Has("voices[0].gain"));
    EXPECT_FALSE(Has("voices[1].gain"));
    EXPECT_FALSE(Has("voices[2].gain"));
    // The parent link to the deleted item must not write into freed memory.
    Param("master")->SetValue(0.0f);

    // A negative count is raised to 0, which empties the collection.
    Param("voices.count")->SetValue(-1.0f);
    EXPECT_EQ(0.0f, Param("voices.count")->GetValue());
    EXPECT_FALSE(Has("voices[0].gain"));
}

// Many items each linked to one shared source: however many go at once, or which of them, the
// source keeps a listener for each item left and none for those gone, and the links of the
// items left (and of items made again) still follow it.
TEST_F(CModelElementsTest, ItemsLinkedToOneSourceLetGoOfItWhicheverGo)
{
    ASSERT_TRUE(Build("<PARAM id=\"src\" max=\"1\"/>"
                      "<COLLECTION id=\"c\" count=\"40\" max_count=\"40\">"
                      "<PARAM id=\"$item_id$.q\" max=\"1\"/>"
                      "<PARAM_LINK from=\"src\" to=\"$item_id$.q\"/></COLLECTION>"));
    // The event interface does not offer a listener count here, so the test goes to the provider
    // behind it and fails at once if there is none.
    auto* changed = dynamic_cast<Core::CEventProvider*>(&Param("src")->GetValueChangedEvent());
    ASSERT_NE(nullptr, changed);
    // The source may have listeners besides the 40 links. Taking them as a baseline while all the
    // items exist lets each round expect exactly baseline plus count.
    const int others = changed->GetListenersCount() - 40;
    // The steps cover no change, a partial drop (15 items go), a full drop, a refill from nothing,
    // a drop to a single item and a partial growth (32 items are added).
    const float counts[] = {40, 25, 0, 40, 1, 33};
    float value = 0;
    for (float count : counts)
    {
        SCOPED_TRACE(count);
        Param("c.count")->SetValue(count);
        ASSERT_EQ(count, Param("c.count")->GetValue());
        EXPECT_EQ(others + static_cast<int>(count), changed->GetListenersCount());
        // Flipping between 1 and 0 gives each round a value other than the last one, so an item
        // that stopped following the source would show the old value.
        value = value == 0 ? 1.0f : 0.0f;
        Param("src")->SetValue(value);
        for (int i = 0; i < 40; ++i)
        {
            // Indexes past the count are checked too: their objects must be absent, not merely
            // unlinked.
            const std::string id = "c[" + std::to_string(i) + "].q";
            ASSERT_EQ(i < count, Has(id.c_str())) << id;
            if (i < count)
            {
                EXPECT_EQ(value, Param(id.c_str())->GetValue()) << id;
            }
        }
    }
}

TEST_F(CModelElementsTest, ForEachHasOneItemPerItemOfItsSmallestSource)
{
    // Sources of 3 and 2 items give 2 items. Inside the body, $a_x$ stands for the current item of
    // source a and $b_x$ for that of b, built from the source identifier and item_name, so the
    // first item reads "a[0]+b[0]".
    ASSERT_TRUE(Build("<COLLECTION id=\"a\" count=\"3\"><PARAM id=\"$item_id$.p\"/></COLLECTION>"
                      "<COLLECTION id=\"b\" count=\"2\"><PARAM id=\"$item_id$.p\"/></COLLECTION>"
                      "<FOREACH id=\"f\" collection_id=\"a;b\" item_name=\"x\">"
                      "<STRING id=\"$x$.names\" default=\"$a_x$+$b_x$\"/>"
                      "</FOREACH>"));
    TIConstCaptureParam* count = ConstParam("f.count");
    ASSERT_NE(nullptr, count);
    EXPECT_EQ(2.0f, count->GetValue());
    auto* names = FindDynamicObject<SkinEngine::TIConstCaptureString>(m_Model.GetAllObjects(),
                                                                      "f[0].names", false);
    ASSERT_NE(nullptr, names);
    EXPECT_STREQ("a[0]+b[0]", names->GetValue());
    // Index 2 exists in a but not in b, so the FOREACH must not have it.
    EXPECT_FALSE(Has("f[2].names"));
}

// A FOREACH whose source lives in an item of another collection drops the source when the item
// goes; the FOREACH then has no item and its own removal touches nothing of the source (ASan).
TEST_F(CModelElementsTest, ForEachDropsASourceThatGoesWithItsItem)
{
    // B[0].v is a collection nested in an item of B, and the FOREACH in A's item takes it as its
    // source. Dropping B to 0 therefore removes a source while its user lives on.
    ASSERT_TRUE(Build("<COLLECTION id=\"B\" count=\"1\">"
                      "<COLLECTION id=\"$item_id$.v\" count=\"2\"/>"
                      "</COLLECTION>"
                      "<COLLECTION id=\"A\" count=\"1\">"
                      "<FOREACH id=\"$item_id$.f\" collection_id=\"B[0].v\" item_name=\"x\">"
                      "<PARAM id=\"$x$.p\"/>"
                      "</FOREACH>"
                      "</COLLECTION>"))
        << (Errors().empty() ? std::string() : Errors()[0]);
    // This pointer is used across the changes to B, which leave A's item alone. It must be looked
    // up again once A drops to 0, because the FOREACH goes with that item.
    auto* inner =
        FindDynamicObject<DataModel::IConstCollection>(m_Model.GetAllObjects(), "A[0].f", false);
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(2, inner->GetCount());
    EXPECT_TRUE(Has("A[0].f[1].p"));

    Param("B.count")->SetValue(0.0f); // B[0].v goes with its item
    EXPECT_FALSE(Has("B[0].v"));
    EXPECT_EQ(0, inner->GetCount());
    EXPECT_FALSE(Has("A[0].f[0].p"));

    // Items of both come and go again; none follows the source that went.
    Param("B.count")->SetValue(1.0f);
    // The collection that comes back has the same identifier, but a FOREACH that lost its source
    // does not search for it again. Only a newly made item resolves the name afresh.
    EXPECT_EQ(0, inner->GetCount());
    Param("A.count")->SetValue(0.0f);
    EXPECT_FALSE(Has("A[0].f"));
    Param("A.count")->SetValue(1.0f);
    inner =
        FindDynamicObject<DataModel::IConstCollection>(m_Model.GetAllObjects(), "A[0].f", false);
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(2, inner->GetCount()) << "a new item finds the new source";
    Param("B.count")->SetValue(0.0f);
    EXPECT_EQ(0, inner->GetCount());
    // Closes the model inside the test body, with the FOREACH still alive after its source went,
    // so that this order of removal is exercised as well.
    m_Factory.reset();
    m_Model.Clear();
}

// Every kind of model element that takes an object by identifier, bound to an object whose
// item goes: the binding lets go of the object first (a link cuts loose, a formula or value
// param goes back to the model's fallback object), wherever the binding lies (an item of
// another collection, the object's own item, the top) and whenever the item goes (a count
// drop during the load, one later, the close). Nothing touches an object that went (ASan),
// and the item that comes back is bound again.
TEST_F(CModelElementsTest, ABindingLetsGoOfAnObjectBeforeItsItemGoes)
{
    // The objects named, and the bindings (each with its own target "f").
    const std::string objects = "<PARAM id=\"q\" max=\"1\"/><CURVE id=\"k\"/>"
                                "<FORMULA_SURFACE id=\"s\" formula=\"x*y\"/><STRING id=\"t\"/>";
    // Each entry creates a target "f" and refers to one or more of q, k, s and t. The objects and
    // bindings use no $item_id$, which works because the collections here never hold more than one
    // item, so a plain name is unique.
    const char* const bindings[] = {
        "<FORMULA_PARAM id=\"f\" formula=\"q+1\"/>",
        "<FORMULA_CURVE id=\"f\" formula=\"k(x)+q\"/>",
        "<FORMULA_SURFACE id=\"f\" formula=\"s(x,y)\"/>",
        "<CURVE_VALUE_PARAM id=\"f\" curve_id=\"k\" x_param_id=\"q\"/>",
        "<SURFACE_VALUE_PARAM id=\"f\" surface_id=\"s\" x_param_id=\"q\" y_param_id=\"q\"/>",
        "<PARAM id=\"f\"/><PARAM_LINK from=\"q\" to=\"f\"/>",
        "<PARAM id=\"f\"/><PARAM_LINK from=\"f\" to=\"q\"/>",
        "<STRING id=\"f\"/><PARAM_TO_STRING_LINK from=\"q\" to=\"f\"/>",
        "<CURVE id=\"f\"/><CURVE_LINK from=\"k\" to=\"f\"/>",
        "<STRING id=\"f\"/><STRING_LINK from=\"t\" to=\"f\"/>",
        "<PARAM id=\"f\"/><PARAM_MULTI_LINK from=\"q;q\" to=\"f\"/>",
        "<CURVE id=\"f\"/><CURVE_MULTI_LINK from=\"k\" to=\"f\"/>",
        "<STRING id=\"f\"/><STRING_MULTI_LINK from=\"t\" to=\"f\"/>",
        "<PARAM id=\"f\"/><PARAM_CONNECTION id1=\"q\" id2=\"f\"/>",
        "<PARAM id=\"f\"/><PARAM_ANIMATED_LINK from=\"q\" to=\"f\"/>",
        "<PARAM_ANIMATOR id=\"f\" param_id=\"q\"/>",
        "<CURVE_FROM_PARAM_OVER_TIME id=\"f\" param_id=\"q\"/>",
        "<SURFACE_FROM_CURVE_OVER_TIME id=\"f\" curve_id=\"k\"/>",
        "<FUNCTION_INVOKE_ACTION id=\"f\" function=\"OpenUrl\" arg_url=\"t\"/>",
    };
    // Where the objects ({O}) and the binding ({B}) lie, and the count that takes them apart.
    const struct
    {
        // A label for the failure trace; it plays no part in building the model.
        const char* where;
        // A template in which {O} and {B} each occur once and are replaced by the objects and the
        // binding.
        const char* model;
        // Identifier of the count that, set to 0, removes the object, the binding or both. In the
        // last placement the object stays and its binding goes.
        const char* count;
    } placements[] = {
        {"object in an item of another collection",
         "<COLLECTION id=\"c\" count=\"1\">{O}</COLLECTION><COLLECTION id=\"d\" count=\"1\">{B}"
         "</COLLECTION>",
         "c.count"},
        {"object in the binding's own item", "<COLLECTION id=\"c\" count=\"1\">{O}{B}</COLLECTION>",
         "c.count"},
        {"object in an item, binding at the top",
         "<COLLECTION id=\"c\" count=\"1\">{O}</COLLECTION>{B}", "c.count"},
        {"object at the top, binding in an item",
         "{O}<COLLECTION id=\"d\" count=\"1\">{B}</COLLECTION>", "d.count"},
    };
    enum EMoment
    {
        // A link from the extra param "zero" drives the count to 0 while the file is still being
        // parsed.
        kAtLoad,
        kLater,
        // The count is left alone, so the items go when the model is destroyed at the end of the
        // round.
        kAtClose
    };
    // Counts the rounds that reached their end, so that a combination skipped or cut short shows
    // up in the final check.
    int done = 0;
    for (const char* binding : bindings)
        for (const auto& placement : placements)
            for (EMoment moment : {kAtLoad, kLater, kAtClose})
            {
                SCOPED_TRACE(std::string(binding) + ", " + placement.where + ", moment " +
                             std::to_string(moment));
                std::string model = placement.model;
                // The 3 is the length of the placeholder. The objects contain no "{B}", so the
                // next search finds the one of the template.
                model.replace(model.find("{O}"), 3, objects);
                model.replace(model.find("{B}"), 3, binding);
                // The link comes last in the model, so the items and their bindings already exist
                // when it pulls the count down to 0.
                if (moment == kAtLoad)
                    model += std::string("<PARAM id=\"zero\" max=\"1\"/><PARAM_LINK from=\"zero\" "
                                         "to=\"") +
                             placement.count + "\"/>";
                // Log, parser, model and factory are local to the round, so each combination
                // starts empty and is fully torn down before the next; only the folder and the
                // timer are shared.
                CoreUtilities::CMemMessageLog log;
                CSkinParser parser(&log);
                CSkinModel built(&m_Timer, nullptr, &log);
                std::unique_ptr<CSkinModelFactory> factory(
                    new CSkinModelFactory(&log, &parser, &built));
                m_Folder.WriteFile("model.xml", "<MODEL>" + model + "</MODEL>");
                const bool parsed = factory->Parse(m_Folder.Join("model.xml").c_str(), false);
                std::string errors;
                for (const auto& entry : log)
                    if (entry.type == Core::IMessageLog::kError)
                        errors += std::string(entry.text.GetString()) + "\n";
                ASSERT_TRUE(parsed) << errors;
                // The factory is dropped before the count changes below, so items must be removed,
                // and made again, by what the model itself keeps.
                factory.reset();
                auto* count = FindDynamicObject<TICaptureParam>(built.GetAllObjects(),
                                                                placement.count, false);
                ASSERT_NE(nullptr, count);
                if (moment == kLater)
                {
                    // Moves time on first, so that animators, animated links and histories have
                    // had a chance to run before their object goes.
                    m_Timer.Advance(100);
                    count->SetValue(0.0f);
                }
                if (moment != kAtClose)
                {
                    EXPECT_EQ(0.0f, count->GetValue());
                    // At least one side must be missing: both when they share an item, otherwise
                    // the one whose item went.
                    EXPECT_FALSE(built.GetAllObjects().Find("q") != nullptr &&
                                 built.GetAllObjects().Find("f") != nullptr)
                        << "the object or its binding went";
                    // q survives only where it lies at the top. Writing to it then would reach a
                    // listener left behind by the removed binding.
                    if (auto* q =
                            FindDynamicObject<TICaptureParam>(built.GetAllObjects(), "q", false))
                        q->SetValue(1.0f);
                    // Lets timed elements that outlived their object tick once without it.
                    m_Timer.Advance(100);
                    // The item comes back and binds again: through the link that holds the
                    // count, where one does.
                    if (moment == kAtLoad)
                        FindDynamicObject<TICaptureParam>(built.GetAllObjects(), "zero", false)
                            ->SetValue(1.0f);
                    else
                        count->SetValue(1.0f);
                    // Also proves, for the load case, that the link from "zero" to the count still
                    // works after the count had dropped to 0.
                    EXPECT_EQ(1.0f, count->GetValue());
                }
                ASSERT_NE(nullptr, built.GetAllObjects().Find("f"));
                ASSERT_NE(nullptr, built.GetAllObjects().Find("q"));
                // Writes through the rebound object and then advances time, so both direct and
                // timed bindings use the new q.
                FindDynamicObject<TICaptureParam>(built.GetAllObjects(), "q", false)
                    ->SetValue(0.5f);
                m_Timer.Advance(100);
                ++done;
            }
    // 19 bindings, 4 placements and 3 moments make 228 rounds. Adding a row to either table means
    // changing this product.
    EXPECT_EQ(19 * 4 * 3, done);
}

// An item that declares an identifier the parent already has (a refused duplicate) leaves the
// parent's object, its persistence and its links in place when the item goes.
TEST_F(CModelElementsTest, AnItemNeverRemovesTheParentsObjectOfTheSameName)
{
    // Both items declare a plain "master", which the parent already has. The duplicates are
    // refused without failing the build, and the rest of the item, its gain param, is still made.
    ASSERT_TRUE(Build("<PARAM id=\"master\" max=\"1\" persistent=\"true\"/>"
                      "<PARAM id=\"follower\" max=\"1\"/>"
                      "<PARAM_LINK from=\"master\" to=\"follower\"/>"
                      "<COLLECTION id=\"voices\" count=\"2\">"
                      "<PARAM id=\"master\"/><PARAM id=\"$item_id$.gain\"/>"
                      "</COLLECTION>"));
    TICaptureParam* master = Param("master");
    ASSERT_NE(nullptr, master);
    EXPECT_TRUE(Has("voices[1].gain"));
    master->SetValue(0.25f);
    EXPECT_EQ(0.25f, Param("follower")->GetValue());

    Param("voices.count")->SetValue(0.0f);
    EXPECT_FALSE(Has("voices[0].gain"));
    // Compares addresses: the object must be the very same one, not a new one under the old name.
    EXPECT_EQ(master, Param("master"));
    EXPECT_NE(nullptr, m_Model.GetPersistentObjects().Find("master"));
    master->SetValue(0.75f);
    EXPECT_EQ(0.75f, Param("follower")->GetValue()) << "the link still holds";
    SkinEngine::CSkinModel::CState state;
    m_Model.CaptureState(state);
    // Only master is marked persistent, so the captured state holds one param. A second entry
    // would mean that an item's duplicate had been registered too.
    ASSERT_EQ(1u, state.GetParamStates().size());
    EXPECT_STREQ("master", state.GetParamStates()[0].GetName());
}

// A restored count stays inside the collection's min_count and max_count, as a write through
// the count param does.
TEST_F(CModelElementsTest, ARestoredCountStaysInsideTheCollectionsRange)
{
    // "voices" may hold 2 to 4 items, while "free" has no bounds and serves as the contrast at the
    // end.
    ASSERT_TRUE(Build("<COLLECTION id=\"voices\" count=\"3\" min_count=\"2\" max_count=\"4\""
                      " persistent=\"true\"><PARAM id=\"$item_id$.gain\"/></COLLECTION>"
                      "<COLLECTION id=\"free\" persistent=\"true\"/>"));
    auto* voices =
        FindDynamicObject<DataModel::ICollection>(m_Model.GetAllObjects(), "voices", false);
    auto* free = FindDynamicObject<DataModel::ICollection>(m_Model.GetAllObjects(), "free", false);
    ASSERT_NE(nullptr, voices);
    ASSERT_NE(nullptr, free);
    const struct
    {
        // The count put into the state, before any clamping.
        int stored;
        // The count after the restore: 65536 and 5 come down to 4, 0 and 1 go up to 2, and 3
        // passes unchanged. A negative count is not clamped but ignored, so -1 leaves the 3 set
        // beforehand.
        int expected;
    } cases[] = {{65536, 4}, {5, 4}, {0, 2}, {1, 2}, {3, 3}, {-1, 3}};
    for (const auto& c : cases)
    {
        // Puts the count back to 3, so a case neither inherits the result of the one before nor
        // hides that -1 changes nothing.
        voices->SetCount(3);
        SkinEngine::CSkinModel::CState state;
        // The state goes by the name of the count param, not by that of the collection.
        state.AddCollectionCountState("voices.count", c.stored);
        m_Model.ApplyState(state);
        EXPECT_EQ(c.expected, voices->GetCount()) << c.stored;
        // The fourth item must exist exactly when the count reached 4, which shows that the items
        // follow the restored number.
        EXPECT_EQ(c.expected > 3, Has("voices[3].gain")) << c.stored;
    }
    // A collection without bounds of its own takes the stored count.
    SkinEngine::CSkinModel::CState state;
    state.AddCollectionCountState("free.count", 9);
    m_Model.ApplyState(state);
    EXPECT_EQ(9, free->GetCount());
}

// A count, min_count or max_count that is not a whole decimal number is refused with its
// message; the collection keeps the documented default (no item) and the build fails. A whole
// number, signs and surrounding blanks included, is read as before.
TEST_F(CModelElementsTest, ACollectionCountThatIsNotAWholeNumberIsRefused)
{
    // A bad count gives 0 items, while a bad bound is dropped on its own and leaves the good count
    // of 3 in force. "-4" is a whole number, so it is read without error and then raised to 0.
    const struct
    {
        const char* attributes;
        const char* error; // null: read without error
        int count;
    } cases[] = {
        {"count=\"1e6\"", "Line 1: COLLECTION 'c': count '1e6' is not a whole number.", 0},
        {"count=\"2.5\"", "Line 1: COLLECTION 'c': count '2.5' is not a whole number.", 0},
        {"count=\"two\"", "Line 1: COLLECTION 'c': count 'two' is not a whole number.", 0},
        {"count=\"\"", "Line 1: COLLECTION 'c': count '' is not a whole number.", 0},
        {"count=\"0x10\"", "Line 1: COLLECTION 'c': count '0x10' is not a whole number.", 0},
        {"count=\"3\" min_count=\"1e2\"",
         "Line 1: COLLECTION 'c': min_count '1e2' is not a whole number.", 3},
        {"count=\"3\" max_count=\"2,5\"",
         "Line 1: COLLECTION 'c': max_count '2,5' is not a whole number.", 3},
        {"count=\"3\"", nullptr, 3},
        {"count=\" +2 \"", nullptr, 2},
        {"count=\"-4\"", nullptr, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        // All cases use the identifier "c", so each needs an emptied model and a new factory.
        // Clearing the log keeps an earlier message from satisfying a later check.
        m_Factory.reset(new CSkinModelFactory(&m_Log, &m_Parser, &m_Model));
        m_Model.Clear();
        m_Log.Clear();
        const bool built = Build(std::string("<COLLECTION id=\"c\" ") + c.attributes +
                                 "><PARAM id=\"$item_id$.p\"/></COLLECTION>");
        EXPECT_EQ(c.error == nullptr, built);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(Logged(c.error)) << (Errors().empty() ? std::string() : Errors()[0]);
        }
        auto* collection =
            FindDynamicObject<DataModel::IConstCollection>(m_Model.GetAllObjects(), "c", false);
        // The collection must exist even after a failed build, since a refused attribute does not
        // stop it from being created.
        ASSERT_NE(nullptr, collection);
        EXPECT_EQ(c.count, collection->GetCount());
    }
    m_Factory.reset();
    m_Model.Clear();
}

// The log is cleared between the builds so that each message belongs to the build just made. The
// last build names a source that does not exist, and there just the failure is checked, not a
// text.
TEST_F(CModelElementsTest, CollectionErrors)
{
    EXPECT_FALSE(Build("<COLLECTION count=\"2\"><PARAM id=\"p\"/></COLLECTION>"));
    EXPECT_TRUE(Logged("Cannot create collection, id field is empty."));
    m_Log.Clear();
    EXPECT_FALSE(Build("<FOREACH id=\"f\"/>"));
    EXPECT_TRUE(Logged("Cannot create \"foreach\" collection, collection_id field is empty."));
    m_Log.Clear();
    EXPECT_FALSE(Build("<FOREACH id=\"g\" collection_id=\"nothing\"/>"));
}

// ---------------------------------------------------------------------------------------------
// Actions.

class CActionElementsTest : public CModelElementsTest
{
protected:
    // Hands the recorder to the scoped opener, so that executing an action adds its address to
    // m_Opener's requests.
    CActionElementsTest() : m_Scoped(m_Opener) {}
    DataModel::Objects::IConstAction* Action(const char* id)
    {
        return FindDynamicObject<DataModel::Objects::IConstAction>(m_Model.GetAllObjects(), id,
                                                                   false);
    }
    // Declared before m_Scoped, which refers to it, and therefore destroyed after it.
    Platform::System::CRecordingOpener m_Opener;
    Platform::System::CScopedOpener m_Scoped;
};

// An address in single quotes is taken literally, and one without quotes names a STRING object.
TEST_F(CActionElementsTest, LiteralAndLinkedAddresses)
{
    ASSERT_TRUE(
        Build("<STRING id=\"site\" default=\"http://a\"/>"
              "<FUNCTION_INVOKE_ACTION id=\"go\" function=\"OpenUrl\" arg_url=\"'http://x'\"/>"
              "<FUNCTION_INVOKE_ACTION id=\"web\" function=\"OpenUrl\" arg_url=\"site\"/>"));
    ASSERT_NE(nullptr, Action("go"));
    const_cast<DataModel::Objects::IConstAction*>(Action("go"))->Execute();
    EXPECT_EQ((std::vector<std::string>{"http://x"}), m_Opener.GetRequests());
    // The string changes after the action was built and the later text is what gets opened, so the
    // action reads its argument when it is executed.
    FindDynamicObject<SkinEngine::TICaptureString>(m_Model.GetAllObjects(), "site", false)
        ->SetValue("http://later");
    Action("web")->Execute();
    EXPECT_EQ((std::vector<std::string>{"http://x", "http://later"}), m_Opener.GetRequests());
}

// The element itself is accepted and the build succeeds. It is at execution that an address
// starting with "-" is dropped, without any request.
TEST_F(CActionElementsTest, OptionLikeAddressesNeverReachTheOpener)
{
    ASSERT_TRUE(Build("<FUNCTION_INVOKE_ACTION id=\"go\" function=\"OpenUrl\" arg_url=\"'-x'\"/>"));
    Action("go")->Execute();
    EXPECT_TRUE(m_Opener.GetRequests().empty());
}

// Messages are compared whole, so the spellings in the table have to equal what is logged.
// Function names are case-sensitive: "openurl" is unknown although "OpenUrl" exists.
TEST_F(CActionElementsTest, Errors)
{
    struct SCase
    {
        const char* element;
        const char* message;
    };
    const SCase cases[] = {
        {"<FUNCTION_INVOKE_ACTION function=\"OpenUrl\"/>",
         "Cannot create action, id field is empty."},
        {"<FUNCTION_INVOKE_ACTION id=\"a\"/>", "Cannot create action, 'function' field is empty."},
        {"<FUNCTION_INVOKE_ACTION id=\"a\" function=\"openurl\"/>", "openurl: unkown function"},
        {"<FUNCTION_INVOKE_ACTION id=\"a\" function=\"OpenUrl\"/>",
         "Cannot create action, 'file_name' field is empty."},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.element);
        m_Log.Clear();
        EXPECT_FALSE(Build(c.element));
        EXPECT_TRUE(Logged(c.message));
    }
}

// ---------------------------------------------------------------------------------------------
// Time-based objects.

TEST_F(CModelElementsTest, HistoriesAndTheirSwitches)
{
    ASSERT_TRUE(Build("<PARAM id=\"p\"/>"
                      "<CURVE_FROM_PARAM_OVER_TIME id=\"h\" param_id=\"p\" refresh_time_ms=\"20\" "
                      "paused=\"true\"/>"));
    TICaptureParam* refresh = Param("h.refresh_time_ms");
    ASSERT_NE(nullptr, refresh);
    EXPECT_EQ(20.0f, refresh->GetValue());
    // The default stays at 50 whatever the attribute says, unlike a collection's count, whose
    // default follows the attribute.
    EXPECT_EQ(50.0f, refresh->GetInfo().GetDefault());
    // Fractions are cut off, not rounded: 2.9 becomes 2.
    refresh->SetValue(2.9f);
    EXPECT_EQ(2.0f, refresh->GetValue());

    TICaptureParam* paused = Param("h.paused");
    ASSERT_NE(nullptr, paused);
    EXPECT_EQ(1.0f, paused->GetValue());
    int fired = 0;
    // The command calls a member function on an object, so the counter is a small struct that
    // points at the local variable.
    struct SCounter
    {
        int* count;
        void On() { ++*count; }
    } counter{&fired};
    Core::TCommand<SCounter> listener(&counter, &SCounter::On);
    paused->GetValueChangedEvent().AddListener(listener);
    paused->SetValue(0.0f);
    paused->SetValue(0.0f);
    EXPECT_EQ(2, fired); // no object event: every write notifies
    // The model is a fixture member and outlives this function, so the listener on the stack must
    // be taken off before it goes.
    paused->GetValueChangedEvent().RemoveListener(&listener);
}

// Counterpart of the paused switch above: here the second write of the same value is silent,
// because the link notifies on a change of state.
TEST_F(CModelElementsTest, EnabledWrittenTwiceFiresOnce)
{
    ASSERT_TRUE(Build("<PARAM id=\"p\"/><PARAM id=\"q\"/>"
                      "<PARAM_LINK id=\"l\" from=\"p\" to=\"q\" enabled=\"false\"/>"));
    TICaptureParam* enabled = Param("l.enabled");
    int fired = 0;
    struct SCounter
    {
        int* count;
        void On() { ++*count; }
    } counter{&fired};
    Core::TCommand<SCounter> listener(&counter, &SCounter::On);
    enabled->GetValueChangedEvent().AddListener(listener);
    enabled->SetValue(1.0f);
    // The link is already enabled, so this write changes nothing and the counter must stay at 1.
    enabled->SetValue(1.0f);
    EXPECT_EQ(1, fired);
    enabled->GetValueChangedEvent().RemoveListener(&listener);
}

TEST_F(CModelElementsTest, TimedElementErrors)
{
    // First, on a fresh model: the only error is the parse's own.
    EXPECT_FALSE(Build("<SURFACE_FROM_CURVE_OVER_TIME curve_id=\"c\"/>"));
    // Compares the complete list of errors, so an additional error from the element itself would
    // fail the test.
    EXPECT_EQ((std::vector<std::string>{"Fatal error: model parsing failed"}), Errors());
    m_Log.Clear();
    // The element has an id but an empty param_id, and the logged text still speaks of the id
    // field.
    EXPECT_FALSE(Build("<PARAM_ANIMATOR id=\"a\" param_id=\"\"/>"));
    EXPECT_TRUE(Logged("Cannot create parameter animator, id field is empty."));
    m_Log.Clear();
    EXPECT_FALSE(Build("<CURVE_FROM_PARAM_OVER_TIME id=\"h\"/>"));
    EXPECT_TRUE(Logged("Cannot create curve, an id field is missing."));
    m_Log.Clear();
    EXPECT_FALSE(Build("<SURFACE_FROM_CURVE_OVER_TIME id=\"s\"/>"));
    EXPECT_TRUE(Logged("Cannot create surface, an id field is missing."));
}

// Checks that the animator and the animated link come with their switches. No time is advanced, so
// the animation itself is not exercised here.
TEST_F(CModelElementsTest, AnimatorAndAnimatedLink)
{
    ASSERT_TRUE(Build("<PARAM id=\"p\" min=\"0\" max=\"10\"/><PARAM id=\"q\" min=\"0\" max=\"10\"/>"
                      "<PARAM_ANIMATOR id=\"anim\" param_id=\"p\" duration_ms=\"100\"/>"
                      "<PARAM_ANIMATED_LINK id=\"glide\" from=\"p\" to=\"q\"/>"));
    EXPECT_NE(nullptr, Param("anim"));
    EXPECT_NE(nullptr, Param("anim.enabled"));
    EXPECT_NE(nullptr, Param("anim.refresh_time_ms"));
    EXPECT_NE(nullptr, Param("glide.enabled"));
    EXPECT_NE(nullptr, Param("glide.refresh_time_ms"));
}

} // namespace
} // namespace Zephal
