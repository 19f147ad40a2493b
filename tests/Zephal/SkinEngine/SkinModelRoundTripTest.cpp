// Saved states of models built from real model files, with collections in collections,
// FOREACH and counts that follow values: what the model saves, it restores into a fresh load
// and saves again unchanged, however often.

#include "Support/ManualTimerProvider.h"
#include "Support/TempFolder.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/SkinModelFactory.h"
#include "Zephal/SkinEngine/SkinParser.h"
#include "Zephal/SkinEngine/StateRoundTrip.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Zephal
{
namespace
{

using SkinEngine::CSkinModel;
using SkinEngine::FindDynamicObject;
using SkinEngine::TICaptureParam;

// One load of a model file: its parser, model and factory.
struct SLoad
{
    explicit SLoad(const std::string& path)
        : parser(&log), model(&timer, nullptr, &log),
          factory(new SkinEngine::CSkinModelFactory(&log, &parser, &model))
    {
        built = factory->Parse(path.c_str(), false);
    }
    ~SLoad()
    {
        factory.reset();
        model.Clear();
    }
    TICaptureParam* Param(const std::string& id)
    {
        return FindDynamicObject<TICaptureParam>(model.GetAllObjects(), id.c_str(), false);
    }
    int Warnings() const { return log.GetMessagesCount(Core::IMessageLog::kWarning); }

    Testing::CManualTimerProvider timer;
    CoreUtilities::CMemMessageLog log;
    SkinEngine::CSkinParser parser;
    CSkinModel model;
    std::unique_ptr<SkinEngine::CSkinModelFactory> factory;
    bool built = false;
};

const char* const kNested =
    "<COLLECTION id=\"c\" count=\"2\" max_count=\"8\" persistent=\"true\">"
    "<COLLECTION id=\"$item_id$.i\" item_name=\"j\" count=\"2\" max_count=\"8\" "
    "persistent=\"true\"><PARAM id=\"$j$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
    "</COLLECTION>";

// Each case: a model, the values set as a user sets them (in order), and values the loads
// must show after every round.
const struct SCase
{
    const char* name;
    const char* body;
    std::vector<std::pair<const char*, float>> edits;
} kCases[] = {
    {"nested",
     kNested,
     {{"c.count", 4},
      {"c[2].i.count", 3},
      {"c[2].i[2].p", 0.25f},
      {"c[3].i.count", 1},
      {"c[1].i.count", 0}}},
    {"three levels",
     "<COLLECTION id=\"a\" count=\"1\" max_count=\"12\" persistent=\"true\">"
     "<COLLECTION id=\"$item_id$.b\" item_name=\"j\" count=\"1\" max_count=\"12\" "
     "persistent=\"true\"><COLLECTION id=\"$j$.c\" item_name=\"k\" count=\"1\" max_count=\"12\" "
     "persistent=\"true\"><PARAM id=\"$k$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
     "</COLLECTION></COLLECTION>",
     {{"a.count", 11},
      {"a[10].b.count", 10},
      {"a[10].b[9].c.count", 12},
      {"a[10].b[9].c[11].p", 0.5f},
      {"a[2].b.count", 3},
      {"a[2].b[2].c.count", 0}}},
    {"FOREACH",
     "<COLLECTION id=\"c\" count=\"2\" max_count=\"8\" persistent=\"true\">"
     "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
     "<FOREACH id=\"f\" collection_id=\"c\" item_name=\"x\">"
     "<PARAM id=\"$x$.q\" max=\"1\" persistent=\"true\"/></FOREACH>",
     {{"c.count", 5}, {"f[4].q", 0.5f}, {"c[3].p", 0.75f}}},
    {"FOREACH over items of a nested collection, with collections in its items",
     "<COLLECTION id=\"c\" count=\"1\" max_count=\"8\" persistent=\"true\">"
     "<COLLECTION id=\"$item_id$.i\" item_name=\"j\" count=\"1\" max_count=\"8\" "
     "persistent=\"true\"><PARAM id=\"$j$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
     "</COLLECTION>"
     "<FOREACH id=\"f\" collection_id=\"c\" item_name=\"x\">"
     "<COLLECTION id=\"$x$.k\" item_name=\"y\" count=\"1\" max_count=\"8\" persistent=\"true\">"
     "<PARAM id=\"$y$.r\" max=\"1\" persistent=\"true\"/></COLLECTION></FOREACH>",
     {{"c.count", 3},
      {"c[2].i.count", 4},
      {"c[2].i[3].p", 0.125f},
      {"f[2].k.count", 5},
      {"f[2].k[4].r", 0.375f}}},
    {"a count that follows a stored value",
     "<PARAM id=\"n\" max=\"8\" default=\"2\" type=\"integer\" persistent=\"true\"/>"
     "<COLLECTION id=\"c\" count=\"2\" max_count=\"8\">"
     "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
     "<PARAM_LINK from=\"n\" to=\"c.count\"/>",
     {{"n", 5}, {"c[4].p", 0.5f}, {"c[1].p", 0.25f}}},
};

class SkinModelRoundTripTest : public ::testing::Test
{
protected:
    std::string Write(const char* body)
    {
        m_Folder.WriteFile("model.xml", std::string("<MODEL>") + body + "</MODEL>");
        return m_Folder.Join("model.xml");
    }

    Testing::CTempFolder m_Folder;
};

// Save, restore into a fresh load, save again: the same document, round after round, and
// every value the user set is there in each load.
TEST_F(SkinModelRoundTripTest, WhatIsSavedIsRestoredAndSavedAgainUnchanged)
{
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.body);
        std::unique_ptr<SLoad> load(new SLoad(path));
        ASSERT_TRUE(load->built);
        for (const auto& edit : c.edits)
        {
            TICaptureParam* param = load->Param(edit.first);
            ASSERT_NE(nullptr, param) << edit.first;
            param->SetValue(edit.second);
        }
        for (int round = 0; round < 3; ++round)
        {
            SCOPED_TRACE(round);
            std::unique_ptr<SLoad> fresh;
            const SkinEngine::SStateRoundTrip trip =
                SkinEngine::RoundTripState(load->model,
                                           [&]() -> Serialization::ISerializable*
                                           {
                                               fresh.reset(new SLoad(path));
                                               return &fresh->model;
                                           });
            EXPECT_TRUE(trip.restored);
            EXPECT_EQ(trip.saved, trip.savedAgain);
            for (const auto& edit : c.edits)
            {
                TICaptureParam* param = fresh->Param(edit.first);
                ASSERT_NE(nullptr, param) << edit.first;
                EXPECT_EQ(edit.second, param->GetValue()) << edit.first;
            }
            EXPECT_EQ(0, fresh->Warnings());
            load = std::move(fresh);
        }
    }
}

// A state written in another order (an older save, or a hand-made one) restores the same:
// inner counts listed before their outer ones still find their items.
TEST_F(SkinModelRoundTripTest, InnerCountsListedFirstStillFindTheirItems)
{
    SLoad load(Write(kNested));
    ASSERT_TRUE(load.built);
    CSkinModel::CState state;
    state.AddParamState("c[3].i[4].p", 0.5f);
    state.AddCollectionCountState("c[3].i.count", 5);
    state.AddCollectionCountState("c.count", 4);
    load.model.ApplyState(state);
    ASSERT_NE(nullptr, load.Param("c[3].i[4].p"));
    EXPECT_EQ(0.5f, load.Param("c[3].i[4].p")->GetValue());
    EXPECT_EQ(5.0f, load.Param("c[3].i.count")->GetValue());
    EXPECT_EQ(0, load.Warnings());
}

// Values stored for items the counts do not make (a state with more than the counts now give)
// wait for their items: one message says so, they are saved again meanwhile, not dropped, and
// an item the user makes later takes its stored values, nested counts included.
TEST_F(SkinModelRoundTripTest, ValuesOfItemsNotThereWaitForTheirItems)
{
    const std::string path = Write(kNested);
    SLoad load(path);
    ASSERT_TRUE(load.built);
    CSkinModel::CState state;
    state.AddCollectionCountState("c.count", 2);
    state.AddParamState("c[5].i[0].p", 0.5f);
    state.AddCollectionCountState("c[5].i.count", 3);
    state.AddParamState("c[5].i[2].p", 0.125f);
    state.AddParamState("c[1].i[6].p", 0.75f);
    state.AddParamState("gone", 0.5f); // of no item: skipped as before
    load.log.Clear();
    load.model.ApplyState(state);
    ASSERT_EQ(1, load.log.GetMessagesCount());
    EXPECT_EQ(Core::IMessageLog::kInformation, load.log.begin()->type);
    EXPECT_STREQ("The stored values of 4 objects of collection items that are not there wait "
                 "for their items (the first: 'c[5].i.count'); they are saved again meanwhile",
                 load.log.begin()->text.GetString());

    CSkinModel::CState saved;
    load.model.CaptureState(saved);
    std::vector<std::string> names;
    for (const auto& item : saved.GetParamStates())
        names.push_back(item.GetName());
    EXPECT_EQ((std::vector<std::string>{"c[0].i[0].p", "c[0].i[1].p", "c[1].i[0].p", "c[1].i[1].p",
                                        "c[1].i[6].p", "c[5].i[0].p", "c[5].i[2].p"}),
              names);
    bool heldCount = false;
    for (const auto& item : saved.GetCollectionCountStates())
        heldCount |= std::string("c[5].i.count") == item.GetName() && item.GetValue() == 3;
    EXPECT_TRUE(heldCount);

    // The saved document comes back whole through a fresh load.
    std::unique_ptr<SLoad> fresh;
    const SkinEngine::SStateRoundTrip trip =
        SkinEngine::RoundTripState(load.model,
                                   [&]() -> Serialization::ISerializable*
                                   {
                                       fresh.reset(new SLoad(path));
                                       return &fresh->model;
                                   });
    EXPECT_TRUE(trip.Holds()) << trip.saved << "\n" << trip.savedAgain;

    // The user makes the items: they take what was stored, and it is saved once.
    load.Param("c[1].i.count")->SetValue(7.0f);
    load.Param("c.count")->SetValue(6.0f);
    ASSERT_NE(nullptr, load.Param("c[1].i[6].p"));
    EXPECT_EQ(0.75f, load.Param("c[1].i[6].p")->GetValue());
    ASSERT_NE(nullptr, load.Param("c[5].i.count"));
    EXPECT_EQ(3.0f, load.Param("c[5].i.count")->GetValue());
    ASSERT_NE(nullptr, load.Param("c[5].i[2].p"));
    EXPECT_EQ(0.125f, load.Param("c[5].i[2].p")->GetValue());
    EXPECT_EQ(0.5f, load.Param("c[5].i[0].p")->GetValue());
    load.model.CaptureState(saved);
    int found = 0;
    for (const auto& item : saved.GetParamStates())
        found += std::string("c[1].i[6].p") == item.GetName() ? 1 : 0;
    EXPECT_EQ(1, found);
}

// A stored count the skin refuses (no whole number) keeps its items' stored values for when it
// is taken, but values whose objects are there are theirs: saving again, round after round,
// neither writes them twice nor grows the document.
TEST_F(SkinModelRoundTripTest, ARefusedCountKeepsTheDocumentTheSameRoundAfterRound)
{
    const std::string path = Write(kNested);
    for (const char* count : {"2.5", "abc"})
    {
        SCOPED_TRACE(count);
        std::unique_ptr<SLoad> load(new SLoad(path));
        ASSERT_TRUE(load->built);
        CSkinModel::CState state;
        state.AddCollectionCountText("c.count", count);
        state.AddCollectionCountState("c[0].i.count", 2);
        state.AddCollectionCountState("c[1].i.count", 1);
        state.AddParamState("c[0].i[1].p", 0.5f);
        state.AddParamState("c[5].i[0].p", 0.25f);
        load->model.ApplyState(state);
        std::string first;
        for (int round = 0; round < 50; ++round)
        {
            SCOPED_TRACE(round);
            std::unique_ptr<SLoad> fresh;
            const SkinEngine::SStateRoundTrip trip =
                SkinEngine::RoundTripState(load->model,
                                           [&]() -> Serialization::ISerializable*
                                           {
                                               fresh.reset(new SLoad(path));
                                               return &fresh->model;
                                           });
            ASSERT_TRUE(trip.restored);
            if (round == 0)
                first = trip.saved;
            ASSERT_EQ(first, trip.savedAgain);
            load = std::move(fresh);
        }
        CSkinModel::CState saved;
        load->model.CaptureState(saved);
        std::vector<std::string> counts;
        for (const auto& item : saved.GetCollectionCountStates())
            counts.push_back(item.GetName());
        EXPECT_EQ((std::vector<std::string>{"c.count", "c[0].i.count", "c[1].i.count"}), counts);
        EXPECT_EQ(1.0f, load->Param("c[1].i.count")->GetValue());
        EXPECT_EQ(0.5f, load->Param("c[0].i[1].p")->GetValue());
        size_t held = 0;
        for (const auto& item : saved.GetParamStates())
            held += std::string("c[5].i[0].p") == item.GetName() ? 1 : 0;
        EXPECT_EQ(1u, held) << "the refused count's items keep their stored values";
    }
}

// Only what some item could take is held, for an item not there and for a refused count
// alike: a whole index as items are named, below the collection's maximum, of an object its
// items have. The rest is dropped and one warning says so.
TEST_F(SkinModelRoundTripTest, StoredValuesNoItemCanTakeAreDroppedWithOneWarning)
{
    const std::string path =
        Write("<COLLECTION id=\"c\" count=\"2\" max_count=\"8\" persistent=\"true\">"
              "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>");
    const struct
    {
        const char* id;
        bool kept;
    } values[] = {
        {"c[abc].p", false}, {"c[-1].p", false}, {"c[99999999].p", false}, {"c[1].gone", false},
        {"c[8].p", false},   {"c[01].p", false}, {"c[5].p", true},         {"c[7].p", true},
    };
    for (bool refused : {false, true})
    {
        SCOPED_TRACE(refused ? "a refused count" : "items not there");
        SLoad load(path);
        ASSERT_TRUE(load.built);
        CSkinModel::CState state;
        if (refused)
            state.AddCollectionCountText("c.count", "abc");
        else
            state.AddCollectionCountState("c.count", 2);
        for (const auto& value : values)
            state.AddParamState(value.id, 0.5f);
        load.log.Clear();
        load.model.ApplyState(state);
        CSkinModel::CState saved;
        load.model.CaptureState(saved);
        for (const auto& value : values)
        {
            size_t found = 0;
            for (const auto& item : saved.GetParamStates())
                found += std::string(value.id) == item.GetName() ? 1 : 0;
            EXPECT_EQ(value.kept ? 1u : 0u, found) << value.id;
        }
        int warnings = 0;
        for (const auto& message : load.log)
        {
            if (message.type != Core::IMessageLog::kWarning)
                continue;
            ++warnings;
            EXPECT_STREQ("The stored values of 6 objects that no collection item can have were "
                         "dropped (the first: 'c[-1].p')",
                         message.text.GetString());
        }
        EXPECT_EQ(1, warnings);
    }
}

// The model's round trip compares the live models too: it holds for every saved state above,
// and fails a restore that loses items, which the text alone misses: a state restored before
// the fresh load's links are made (here: never made) keeps the count that follows a stored
// value at its default, and the values of the items it did not make wait and are saved again
// unchanged.
TEST_F(SkinModelRoundTripTest, TheLiveModelCatchesARestoreThatLosesItems)
{
    for (const SCase& c : kCases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = Write(c.body);
        SLoad load(path);
        ASSERT_TRUE(load.built);
        for (const auto& edit : c.edits)
        {
            ASSERT_NE(nullptr, load.Param(edit.first)) << edit.first;
            load.Param(edit.first)->SetValue(edit.second);
        }
        std::unique_ptr<SLoad> fresh;
        const SkinEngine::SStateRoundTrip trip =
            SkinEngine::RoundTripModelState(load.model,
                                            [&]() -> CSkinModel*
                                            {
                                                fresh.reset(new SLoad(path));
                                                return &fresh->model;
                                            });
        EXPECT_TRUE(trip.Holds()) << trip.liveDifference;

        if (std::string(c.name) != "a count that follows a stored value")
            continue;
        std::string unlinked(c.body);
        const std::string link = "<PARAM_LINK from=\"n\" to=\"c.count\"/>";
        unlinked.erase(unlinked.find(link), link.size());
        m_Folder.WriteFile("unlinked.xml", "<MODEL>" + unlinked + "</MODEL>");
        std::unique_ptr<SLoad> broken;
        const SkinEngine::SStateRoundTrip lost = SkinEngine::RoundTripModelState(
            load.model,
            [&]() -> CSkinModel*
            {
                broken.reset(new SLoad(m_Folder.Join("unlinked.xml")));
                return &broken->model;
            });
        EXPECT_TRUE(lost.restored);
        EXPECT_EQ(lost.saved, lost.savedAgain) << "the text alone misses it";
        EXPECT_FALSE(lost.Holds());
        EXPECT_NE(std::string::npos, lost.liveDifference.find("before: c.count=5\n"))
            << lost.liveDifference;
        EXPECT_NE(std::string::npos,
                  lost.liveDifference.find("waits for its item after the restore: c[4].p\n"))
            << lost.liveDifference;
    }
}

// A collection's count held by a link: a = 3, then the count set to 5 by the host, typed (a
// gesture) or through the link itself, and c[4].v = 7 where that item is there. A link that is
// on holds the count to its source, so a count set apart from it goes back at once and the
// saved state comes back as saved, restored into the open model or as a project reopened. A
// link that pushes only changes, or differences, holds nothing, and the count set stands.
std::string LinkedCountModel(const char* linkOptions)
{
    return std::string("<PARAM id=\"a\" max=\"8\" type=\"integer\" persistent=\"true\"/>"
                       "<COLLECTION id=\"c\" count=\"2\" max_count=\"8\" persistent=\"true\">"
                       "<PARAM id=\"$item_id$.v\" max=\"10\" persistent=\"true\"/></COLLECTION>"
                       "<PARAM_LINK id=\"l\" from=\"a\" to=\"c.count\" ") +
           linkOptions + "/>";
}

TEST_F(SkinModelRoundTripTest, ACountHeldByALinkComesBackAsSaved)
{
    enum class By
    {
        kHost,
        kTyped,
        kLink
    };
    const struct
    {
        const char* name;
        const char* linkOptions;
        By by;
        float count; // after the count was set, and after every restore
    } rows[] = {
        {"set by the host", "", By::kHost, 3},
        {"typed", "", By::kTyped, 3},
        {"through the link", "", By::kLink, 5},
        {"set by the host, a link that pushes changes only", "trigger_condition=\"modify\"",
         By::kHost, 5},
        {"typed, a link in difference mode", "mode=\"diff\"", By::kTyped, 5},
    };
    for (const auto& row : rows)
    {
        for (const bool reopened : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) +
                         (reopened ? ", reopened" : ", into the open model"));
            const std::string path = Write(LinkedCountModel(row.linkOptions).c_str());
            std::unique_ptr<SLoad> load(new SLoad(path));
            ASSERT_TRUE(load->built);
            load->Param("a")->SetValue(3.0f);
            TICaptureParam* count = load->Param("c.count");
            ASSERT_NE(nullptr, count);
            switch (row.by)
            {
            case By::kHost:
                count->SetValue(5.0f);
                break;
            case By::kTyped:
                count->BeginCapture();
                count->SetValue(5.0f);
                count->EndCapture();
                break;
            case By::kLink:
                load->Param("a")->SetValue(5.0f);
                break;
            }
            EXPECT_EQ(row.count, count->GetValue());
            if (TICaptureParam* last = load->Param("c[4].v"))
                last->SetValue(7.0f);
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE(round);
                std::unique_ptr<SLoad> fresh;
                const SkinEngine::SStateRoundTrip trip =
                    SkinEngine::RoundTripModelState(load->model,
                                                    [&]() -> CSkinModel*
                                                    {
                                                        if (!reopened)
                                                            return &load->model;
                                                        fresh.reset(new SLoad(path));
                                                        return &fresh->model;
                                                    });
                EXPECT_TRUE(trip.Holds()) << trip.liveDifference << trip.saved << "\n"
                                          << trip.savedAgain;
                if (fresh)
                    load = std::move(fresh);
                EXPECT_EQ(row.count, load->Param("c.count")->GetValue());
                if (row.count == 5)
                {
                    ASSERT_NE(nullptr, load->Param("c[4].v"));
                    EXPECT_EQ(7.0f, load->Param("c[4].v")->GetValue());
                }
            }
        }
    }
}

// A state whose count differs from what its link gives (saved while the link was switched
// off, or before links held counts) gives way to the link when restored, and the values of
// the items the link takes away wait for them: saved again, and taken back when the items
// come again.
TEST_F(SkinModelRoundTripTest, ValuesOfItemsALinkTakesAwayOnRestoreWaitForThem)
{
    const std::string path = Write(LinkedCountModel("").c_str());
    for (const bool reopened : {false, true})
    {
        SCOPED_TRACE(reopened ? "reopened" : "into the open model");
        SLoad load(path);
        ASSERT_TRUE(load.built);
        load.Param("a")->SetValue(3.0f);
        load.Param("l.enabled")->SetValue(0.0f);
        load.Param("c.count")->SetValue(5.0f);
        load.Param("c[3].v")->SetValue(6.0f);
        load.Param("c[4].v")->SetValue(7.0f);
        CSkinModel::CState saved;
        load.model.CaptureState(saved);

        std::unique_ptr<SLoad> fresh;
        SLoad* into = &load;
        if (reopened)
        {
            fresh.reset(new SLoad(path));
            into = fresh.get();
        }
        else
        {
            load.Param("l.enabled")->SetValue(1.0f);
        }
        into->model.ApplyState(saved);
        EXPECT_EQ(3.0f, into->Param("c.count")->GetValue());
        EXPECT_EQ(nullptr, into->Param("c[3].v"));
        const std::vector<std::string> waiting = into->model.GetWaitingValueIds();
        EXPECT_EQ((std::vector<std::string>{"c[3].v", "c[4].v"}),
                  std::vector<std::string>(waiting.begin(), waiting.end()));
        CSkinModel::CState again;
        into->model.CaptureState(again);
        int kept = 0;
        for (const auto& item : again.GetParamStates())
            kept += (std::string("c[3].v") == item.GetName() && item.GetValue() == 6.0f) ||
                    (std::string("c[4].v") == item.GetName() && item.GetValue() == 7.0f);
        EXPECT_EQ(2, kept);

        into->Param("a")->SetValue(5.0f);
        ASSERT_NE(nullptr, into->Param("c[4].v"));
        EXPECT_EQ(6.0f, into->Param("c[3].v")->GetValue());
        EXPECT_EQ(7.0f, into->Param("c[4].v")->GetValue());
        EXPECT_TRUE(into->model.GetWaitingValueIds().empty());
    }
}

// A link's destination set apart from it: Master (a) = 3, then Detail (b) = 5 by hand, both
// saved. What was saved comes back as saved, restored into the open model or as a project
// reopened (the link switched on again there when it was off at the save): the resumed links
// push nothing onto b, also through a value between them that no state holds (x), but still
// onto w, which no state holds. Once a changes, the links push onto both again.
TEST_F(SkinModelRoundTripTest, ALinksDestinationSetApartComesBackAsSaved)
{
    const char* const kValues = "<PARAM id=\"a\" max=\"10\" persistent=\"true\"/>"
                                "<PARAM id=\"b\" max=\"10\" persistent=\"true\"/>"
                                "<PARAM id=\"x\" max=\"10\"/><PARAM id=\"w\" max=\"10\"/>"
                                "<PARAM_LINK from=\"a\" to=\"w\"/>";
    const struct
    {
        const char* name;
        const char* links;
        bool switchedOff; // the link "l" off while a and b are set
        float pushed;     // b once a is 4 after the restore
    } rows[] = {
        {"a link", "<PARAM_LINK from=\"a\" to=\"b\"/>", false, 4},
        {"a link with a formula, reversed",
         "<PARAM_LINK from=\"a\" to=\"b\" formula=\"x/2\" reverse=\"true\"/>", false, 8},
        {"a link switched off at the save", "<PARAM_LINK id=\"l\" from=\"a\" to=\"b\"/>", true, 4},
        {"a link of several destinations", "<PARAM_MULTI_LINK from=\"a\" to=\"b;x\"/>", false, 4},
        {"a link that pushes changes only",
         "<PARAM_LINK from=\"a\" to=\"b\" trigger_condition=\"modify\"/>", false, 4},
        {"a connection switched off at the save",
         "<PARAM_CONNECTION id=\"l\" id1=\"a\" id2=\"b\"/>", true, 4},
        {"links through a value not saved",
         "<PARAM_LINK from=\"x\" to=\"b\"/><PARAM_LINK from=\"a\" to=\"x\"/>", false, 4},
        {"links through a value not saved, the last in difference mode",
         "<PARAM_LINK from=\"x\" to=\"b\" mode=\"diff\"/><PARAM_LINK from=\"a\" to=\"x\"/>", false,
         6},
    };
    for (const auto& row : rows)
    {
        for (const bool reopened : {false, true})
        {
            SCOPED_TRACE(std::string(row.name) +
                         (reopened ? ", reopened" : ", into the open model"));
            const std::string path = Write((std::string(kValues) + row.links).c_str());
            std::unique_ptr<SLoad> load(new SLoad(path));
            ASSERT_TRUE(load->built);
            if (row.switchedOff)
                load->Param("l.enabled")->SetValue(0.0f);
            load->Param("a")->SetValue(3.0f);
            load->Param("b")->SetValue(5.0f);
            ASSERT_EQ(3.0f, load->Param("a")->GetValue());
            ASSERT_EQ(5.0f, load->Param("b")->GetValue());
            std::unique_ptr<SLoad> fresh;
            const SkinEngine::SStateRoundTrip trip =
                SkinEngine::RoundTripModelState(load->model,
                                                [&]() -> CSkinModel*
                                                {
                                                    if (!reopened)
                                                        return &load->model;
                                                    fresh.reset(new SLoad(path));
                                                    return &fresh->model;
                                                });
            EXPECT_TRUE(trip.Holds()) << trip.liveDifference << trip.saved << "\n"
                                      << trip.savedAgain;
            if (fresh)
                load = std::move(fresh);
            EXPECT_EQ(3.0f, load->Param("a")->GetValue());
            EXPECT_EQ(5.0f, load->Param("b")->GetValue());
            EXPECT_EQ(3.0f, load->Param("w")->GetValue()) << "not saved: pushed on the restore";

            if (row.switchedOff && !reopened)
            {
                load->Param("l.enabled")->SetValue(1.0f);
            }
            else if (row.switchedOff)
            {
                EXPECT_EQ(1.0f, load->Param("l.enabled")->GetValue());
            }
            load->Param("a")->SetValue(4.0f);
            EXPECT_EQ(row.pushed, load->Param("b")->GetValue());
            EXPECT_EQ(4.0f, load->Param("w")->GetValue());
        }
    }
}

} // namespace
} // namespace Zephal
