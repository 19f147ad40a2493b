/*
 * Checks that a model's persistent values survive the trip through CState and through the model's
 * own serialized form, and that broken input leaves the live objects as they were. The fixture
 * registers one object of every kind, makes it persistent and keeps raw pointers, so a test can
 * change a value directly and look at it again after ApplyState or DeSerialize. Documents come
 * either from a model's Serialize or from WriteState, which builds them key by key so that one
 * list can be broken while the others stay valid. Fake functions and a shared journal make failed
 * clones and the order of calls visible.
 */
#include "Zephal/SkinEngine/SkinModel.h"

#include "Support/FunctionCommand.h"
#include "Support/KeysWriter.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "SkinModelFakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Zephal;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CConstCaptureString;
using Math::CConstantBinaryFunction;
using Math::CConstantFunction;
using Serialization::CMemDataObject;
using Serialization::IReadDataStream;
using Serialization::IWriteDataStream;
using SkinEngine::CSkinModel;
using Testing::CKeysWriter;
using Testing::SJournal;

namespace
{

// Reads a nested object through a function.
class CKeysReader : public Serialization::IDeSerialize
{
public:
    // The lambdas handed in here capture locals by reference, so a reader must not outlive the
    // scope in which it was made.
    explicit CKeysReader(std::function<bool(const IReadDataStream&)> read) : m_Read(std::move(read))
    {
    }
    // The function alone decides the outcome: what it returns goes straight back to the stream as
    // the result of the read.
    bool DeSerialize(const IReadDataStream& stream) override { return m_Read(stream); }

private:
    std::function<bool(const IReadDataStream&)> m_Read;
};

// A function whose clones run out: Clone answers null once the count is spent.
class CFragileFunction : public virtual Math::IFunction
{
public:
    // The count runs down along a chain of clones: with 1, the first clone succeeds and holds 0,
    // and a clone of that clone is null.
    explicit CFragileFunction(int clones) : m_Clones(clones) {}
    bool Serialize(IWriteDataStream&) const override { return true; }
    bool DeSerialize(const IReadDataStream&) override { return true; }
    // Writing accepts this identifier, but reading finds no class for it.
    // UnknownFunctionClassFailsTheRead depends on that.
    const char* GetTypeId() const override { return "{no class}"; }
    float Evaluate(float) const override { return 0.0f; }
    IFunction* Clone() const override
    {
        // Clone is const and leaves its own count alone, so one object with a count of 1 can be
        // cloned again and again; only its clones are spent.
        return m_Clones > 0 ? new CFragileFunction(m_Clones - 1) : nullptr;
    }

private:
    int m_Clones;
};

// One sample is enough, because the curves compared through this helper hold constant functions.
float CurveValue(const SkinEngine::TIConstCaptureCurve& curve)
{
    return curve.GetValue().Evaluate(0.5f);
}

// A model with a persistent object of every kind that the state keeps.
class CSkinModelStateTest : public ::testing::Test
{
protected:
    // The two nulls are the timer provider and the thread invoker, neither of which is needed to
    // capture or apply a state.
    CSkinModelStateTest() : m_Model(nullptr, nullptr)
    {
        // The value 3 and the default -6 differ from each other and from both limits, so a test
        // can tell the outcomes apart: 3 means left alone, -6 means reset, 12 means clamped at the
        // maximum.
        m_Gain = new CCaptureParam;
        m_Gain->GetInfo().SetMin(-60.0f);
        m_Gain->GetInfo().SetMax(12.0f);
        m_Gain->GetInfo().SetDefault(-6.0f);
        m_Gain->SetValue(3.0f);
        // The mask 1 registers the object itself without companions. The last 1 makes the model
        // the owner, so the raw pointer is good only until the model is cleared or destroyed.
        EXPECT_TRUE(m_Model.AddParam("gain", m_Gain, 1, 1));

        m_Level = new CCaptureParam;
        m_Level->GetInfo().SetMax(100.0f);
        m_Level->SetValue(50.0f);
        EXPECT_TRUE(m_Model.AddConstParam("level", m_Level, 1, 1)); // read-only: not kept

        m_Curve = new CCaptureCurve;
        // The 4 is the default of the Y axis. A curve that is reset becomes the constant 4, which
        // cannot be mistaken for the 7 set on the next line.
        m_Curve->GetInfo().SetYInfo(DataModel::Objects::CParamInfo(2, 0, 10, 4, "y", "", ""));
        m_Curve->SetValue(CConstantFunction(7.0f));
        EXPECT_TRUE(m_Model.AddCurve("curve", m_Curve, 1, 1));

        m_Surface = new Testing::CFakeSurfaceProxy;
        m_Surface->SetValue(CConstantBinaryFunction(9.0f));
        EXPECT_TRUE(m_Model.AddSurface("surface", m_Surface, 1, 1));

        m_Text = new CCaptureString;
        m_Text->GetInfo().SetDefault("default text");
        m_Text->SetValue("typed");
        EXPECT_TRUE(m_Model.AddString("text", m_Text, 1, 1));

        m_Label = new CConstCaptureString("label");
        EXPECT_TRUE(m_Model.AddConstString("label", m_Label, 1, 1));

        m_Voices = new Testing::CFakeCollection(&m_Journal, "voices");
        EXPECT_TRUE(m_Model.AddCollection("voices", m_Voices, 1));

        // Read-only objects can be made persistent too. It is the capture that leaves level out,
        // and the apply that leaves label alone.
        for (const char* id : {"gain", "level", "curve", "surface", "text", "label", "voices"})
            EXPECT_TRUE(m_Model.MakePersistent(id, true));
        // A model starts switched off. Being on here is what makes ApplyState's switch off and on
        // count as two changes in the last test.
        m_Model.Enable(true);
    }

    // Declared before the model because members are destroyed in reverse order: the fakes owned by
    // the model still write to the journal while they are being deleted.
    SJournal m_Journal;
    CSkinModel m_Model;
    // This and the pointers below are borrowed from the model, so the fixture has no clean-up of
    // its own.
    CCaptureParam* m_Gain;
    CCaptureParam* m_Level;
    CCaptureCurve* m_Curve;
    Testing::CFakeSurfaceProxy* m_Surface;
    CCaptureString* m_Text;
    CConstCaptureString* m_Label;
    Testing::CFakeCollection* m_Voices;
};

// Writes "state" with the given lists (each a function writing the list's keys); a null
// function leaves the list out.
void WriteState(IWriteDataStream& document, int version,
                std::function<void(IWriteDataStream&)> params,
                std::function<void(IWriteDataStream&)> strings = nullptr,
                std::function<void(IWriteDataStream&)> collections = nullptr)
{
    // A list without a function is still written, as an object whose only key is a count of 0:
    // "param" gives paramCount 0. The name is captured by value because the returned function is
    // called after this lambda has ended.
    auto empty = [](const char* itemName)
    {
        return [itemName](IWriteDataStream& stream)
        { stream.WriteInt((std::string(itemName) + "Count").c_str(), 0); };
    };
    CKeysWriter state(
        [&](IWriteDataStream& stream)
        {
            // The version changes the meaning of the last list: collection counts are applied from
            // version 2 documents and ignored in version 1 documents.
            stream.WriteInt("version", version);
            stream.WriteObject("paramStates", CKeysWriter(params ? params : empty("param")));
            // Curves and surfaces have no argument of their own, so applying such a document puts
            // a writable curve back to its default and leaves surfaces as they are.
            stream.WriteObject("curveStates", CKeysWriter(empty("curve")));
            stream.WriteObject("surfaceStates", CKeysWriter(empty("surface")));
            stream.WriteObject("stringStates", CKeysWriter(strings ? strings : empty("string")));
            stream.WriteObject("collectionCountStates",
                               CKeysWriter(collections ? collections : empty("collection")));
        });
    document.WriteObject("state", state);
}

// Writes an item {name, value} under key.
void WriteItem(IWriteDataStream& stream, const char* key, const char* name, float value)
{
    // The value goes in as a float. Tests that need a text, an integer or no value at all under an
    // item write the item by hand.
    stream.WriteObject(key, CKeysWriter(
                                [&](IWriteDataStream& item)
                                {
                                    item.WriteString("name", name);
                                    item.WriteFloat("value", value);
                                }));
}

// Reads the document by its raw keys and not through CState, so a renamed key is noticed even when
// the model's writer and reader change together.
TEST(SkinModelStateFormatTest, EmptyModelWritesVersionTwoAndFiveEmptyLists)
{
    CSkinModel model(nullptr, nullptr);
    CMemDataObject document;
    ASSERT_TRUE(model.Serialize(document));
    int version = 0;
    std::vector<int> counts;
    CKeysReader reader(
        [&](const IReadDataStream& stream)
        {
            stream.ReadInt("version", version);
            const char* lists[][2] = {{"paramStates", "paramCount"},
                                      {"curveStates", "curveCount"},
                                      {"surfaceStates", "surfaceCount"},
                                      {"stringStates", "stringCount"},
                                      {"collectionCountStates", "collectionCount"}};
            for (auto& list : lists)
            {
                // The -1 remains when the list or its count is missing, so an absent list cannot
                // pass for an empty one.
                int count = -1;
                CKeysReader countReader([&](const IReadDataStream& items)
                                        { return items.ReadInt(list[1], count); });
                stream.ReadObject(list[0], countReader);
                counts.push_back(count);
            }
            return true;
        });
    ASSERT_TRUE(document.ReadObject("state", reader));
    EXPECT_EQ(2, version);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0, 0}), counts);
}

// The sizes carry the rules. There is one param although two are persistent, since level is
// read-only, but there are two strings, since a read-only string is kept. A collection is reduced
// to its item count, stored under its identifier with ".count" added.
TEST_F(CSkinModelStateTest, CaptureKeepsWritableValuesAllStringsAndCounts)
{
    m_Voices->SetCount(2);
    CSkinModel::CState state;
    m_Model.CaptureState(state);
    ASSERT_EQ(1u, state.GetParamStates().size());
    EXPECT_STREQ("gain", state.GetParamStates()[0].GetName());
    EXPECT_EQ(3.0f, state.GetParamStates()[0].GetValue());
    ASSERT_EQ(1u, state.GetCurveStates().size());
    EXPECT_EQ(7.0f, state.GetCurveStates()[0].GetObject()->Evaluate(0.0f));
    ASSERT_EQ(1u, state.GetSurfaceStates().size());
    EXPECT_EQ(9.0f, state.GetSurfaceStates()[0].GetObject()->Evaluate(0.0f, 0.0f));
    ASSERT_EQ(2u, state.GetStringStates().size());
    ASSERT_EQ(1u, state.GetCollectionCountStates().size());
    EXPECT_STREQ("voices.count", state.GetCollectionCountStates()[0].GetName());
    EXPECT_EQ(2, state.GetCollectionCountStates()[0].GetValue());
}

// Each value is changed after the writing, so only DeSerialize can bring the old one back: the
// gain goes 3, -1, 3 and the voices go 2, 5, 2. The level is not in the document, and its 50 shows
// that it is neither written nor reset.
TEST_F(CSkinModelStateTest, StateRoundTripsThroughTheModelsSerialization)
{
    m_Voices->SetCount(2);
    CMemDataObject document;
    ASSERT_TRUE(m_Model.Serialize(document));

    m_Gain->SetValue(-1.0f);
    m_Curve->SetValue(CConstantFunction(1.0f));
    m_Surface->SetValue(CConstantBinaryFunction(1.0f));
    m_Text->SetValue("changed");
    m_Voices->SetCount(5);
    ASSERT_TRUE(m_Model.DeSerialize(document));
    EXPECT_EQ(3.0f, m_Gain->GetValue());
    EXPECT_EQ(7.0f, CurveValue(*m_Curve));
    EXPECT_EQ(9.0f, m_Surface->GetValue().Evaluate(0.0f, 0.0f));
    EXPECT_STREQ("typed", m_Text->GetValue());
    EXPECT_EQ(2, m_Voices->GetCount());
    EXPECT_EQ(50.0f, m_Level->GetValue());
}

// An empty state is not a no-op. Writable params, curves and strings without an entry go back to
// their defaults, the gain from 3 to -6, while surfaces and collections change only when an entry
// names them. The source model has no objects but still writes its version and five zero counts,
// which is why the read succeeds.
TEST_F(CSkinModelStateTest, EmptyStateResetsWritableValuesButNotSurfacesOrCollections)
{
    m_Voices->SetCount(2);
    CSkinModel empty(nullptr, nullptr);
    CMemDataObject document;
    ASSERT_TRUE(empty.Serialize(document));
    ASSERT_TRUE(m_Model.DeSerialize(document));
    EXPECT_EQ(-6.0f, m_Gain->GetValue());
    EXPECT_EQ(4.0f, CurveValue(*m_Curve)); // the constant at the Y axis default
    EXPECT_STREQ("default text", m_Text->GetValue());
    EXPECT_EQ(9.0f, m_Surface->GetValue().Evaluate(0.0f, 0.0f));
    EXPECT_EQ(2, m_Voices->GetCount());
    EXPECT_STREQ("label", m_Label->GetValue());
    EXPECT_EQ(50.0f, m_Level->GetValue());
}

// An entry that cannot be applied is dropped without a failure and does not stop the others: text
// still gets its value. A read-only param is not reset either, so level stays at 50.
TEST_F(CSkinModelStateTest, ReadOnlyStringIsCapturedButSkippedOnApply)
{
    CSkinModel::CState state;
    state.AddStringState("label", "other");
    state.AddStringState("text", "from state");
    state.AddParamState("level", 10.0f); // read-only: skipped
    state.AddParamState("absent", 1.0f);
    m_Model.ApplyState(state);
    EXPECT_STREQ("label", m_Label->GetValue());
    EXPECT_STREQ("from state", m_Text->GetValue());
    EXPECT_EQ(50.0f, m_Level->GetValue());
    EXPECT_EQ(-6.0f, m_Gain->GetValue()); // not mentioned: default
}

// A non-finite entry still counts as a mention, so the gain keeps its 3 and does not fall back to
// -6. A finite value out of range is not skipped but moved to the nearer limit, here from 100 to
// 12.
TEST_F(CSkinModelStateTest, ParamValuesAreClampedAndNonFiniteOnesSkipped)
{
    const float values[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity()};
    for (float value : values)
    {
        m_Gain->SetValue(3.0f);
        CSkinModel::CState state;
        state.AddParamState("gain", value);
        m_Model.ApplyState(state);
        EXPECT_EQ(3.0f, m_Gain->GetValue());
    }
    CSkinModel::CState state;
    state.AddParamState("gain", 100.0f);
    m_Model.ApplyState(state);
    EXPECT_EQ(12.0f, m_Gain->GetValue());
}

// A value that is present but gives no finite number costs only its own param: the read succeeds
// and the string in the same document is applied. A value key that is missing altogether fails the
// whole read, as BrokenListsApplyNothing shows.
TEST_F(CSkinModelStateTest, StoredParamValuesThatDoNotReadKeepTheParam)
{
    for (const char* text : {"nan", "abc", "", "1e400", "-inf"})
    {
        SCOPED_TRACE(text);
        // The XML object lets an item carry its number as text, so strings that are not valid
        // floats can be put where the model asks for one.
        Serialization::CXmlDataObject document("Root", 0);
        WriteState(
            document, 2,
            [&](IWriteDataStream& stream)
            {
                stream.WriteInt("paramCount", 1);
                stream.WriteObject("param0", CKeysWriter(
                                                 [&](IWriteDataStream& item)
                                                 {
                                                     item.WriteString("name", "gain");
                                                     item.WriteString("value", text);
                                                 }));
            },
            [](IWriteDataStream& stream)
            {
                stream.WriteInt("stringCount", 1);
                stream.WriteObject("string0", CKeysWriter(
                                                  [](IWriteDataStream& item)
                                                  {
                                                      item.WriteString("name", "text");
                                                      item.WriteString("value", "from state");
                                                  }));
            });
        // Both are set again in each round, because the round before left "from state" in the
        // text.
        m_Gain->SetValue(3.0f);
        m_Text->SetValue("typed");
        EXPECT_TRUE(m_Model.DeSerialize(document));
        EXPECT_EQ(3.0f, m_Gain->GetValue());
        EXPECT_STREQ("from state", m_Text->GetValue());
    }
}

// The document is read in full before anything is applied. In the first case param0 is complete,
// yet its 1 never reaches the gain, because a later item is missing.
TEST_F(CSkinModelStateTest, BrokenListsApplyNothing)
{
    struct SCase
    {
        const char* name;
        std::function<void(IWriteDataStream&)> params;
    };
    const SCase cases[] = {
        {"count 3, items 0 and 2",
         [](IWriteDataStream& stream)
         {
             // The count drives the reading: 3 asks for param0, param1 and param2, and the gap at
             // param1 fails the list even though param2 is there.
             stream.WriteInt("paramCount", 3);
             WriteItem(stream, "param0", "gain", 1.0f);
             WriteItem(stream, "param2", "gain", 2.0f);
         }},
        {"negative count", [](IWriteDataStream& stream) { stream.WriteInt("paramCount", -1); }},
        {"count over the limit",
         [](IWriteDataStream& stream) { stream.WriteInt("paramCount", 65537); }},
        {"missing count", [](IWriteDataStream&) {}},
        {"item without value",
         [](IWriteDataStream& stream)
         {
             stream.WriteInt("paramCount", 1);
             stream.WriteObject("param0", CKeysWriter([](IWriteDataStream& item)
                                                      { item.WriteString("name", "gain"); }));
         }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CMemDataObject document;
        // Only the param list is broken. The string list is valid and empty, and applying it would
        // turn the text into "default text", so "typed" proves that the good lists were held back
        // too.
        WriteState(document, 2, c.params);
        m_Gain->SetValue(3.0f);
        m_Text->SetValue("typed");
        EXPECT_FALSE(m_Model.DeSerialize(document));
        EXPECT_EQ(3.0f, m_Gain->GetValue());
        EXPECT_STREQ("typed", m_Text->GetValue());
    }
    // A document without the state object is a failure, unlike one whose state is merely empty.
    CMemDataObject noState;
    EXPECT_FALSE(m_Model.DeSerialize(noState));
}

// The class is not checked on writing, only on reading. The failed read leaves no partial curve
// entry in the state, and the model's curve keeps its 7 instead of being reset to 4.
TEST_F(CSkinModelStateTest, UnknownFunctionClassFailsTheRead)
{
    CSkinModel::CState written;
    // A count of 5 leaves clones to spare, so the failure comes from the type identifier and not
    // from a null clone.
    written.AddCurveState("curve", new CFragileFunction(5));
    CMemDataObject document;
    ASSERT_TRUE(document.WriteObject("state", written));
    CSkinModel::CState read;
    EXPECT_FALSE(document.ReadObject("state", read));
    EXPECT_TRUE(read.GetCurveStates().empty());
    EXPECT_FALSE(m_Model.DeSerialize(document));
    EXPECT_EQ(7.0f, CurveValue(*m_Curve));
}

TEST_F(CSkinModelStateTest, FunctionsThatCannotBeClonedAreNotCaptured)
{
    // SetValue stores a clone, which uses up the single one: 1 becomes 0. The capture then asks
    // that stored function for another clone, gets null and leaves the entry out, so the state can
    // still be written.
    m_Curve->SetValue(CFragileFunction(1)); // the curve holds a function with no clone left
    CSkinModel::CState state;
    m_Model.CaptureState(state);
    EXPECT_TRUE(state.GetCurveStates().empty());
    CMemDataObject document;
    EXPECT_TRUE(document.WriteObject("state", state));
}

// The param voices[0].gain does not exist when the document is read; the listener makes it when
// the count changes to 1. Its 5 can arrive only if ApplyState sets the counts first and looks up
// the params afterwards.
TEST_F(CSkinModelStateTest, CollectionCountsComeFirstAndAreBounded)
{
    // Building an item of voices registers voices[i].gain and makes it persistent.
    std::vector<std::unique_ptr<CCaptureParam>> items;
    Testing::CFunctionCommand build(
        [&]
        {
            // The loop only adds, so a further call with the same count does nothing. The index is
            // the size minus one because the item is already in the vector: the first becomes
            // voices[0].gain.
            while (static_cast<int>(items.size()) < m_Voices->GetCount())
            {
                items.emplace_back(new CCaptureParam);
                items.back()->GetInfo().SetMax(10.0f);
                const std::string id = "voices[" + std::to_string(items.size() - 1) + "].gain";
                // This runs while the model is in the middle of ApplyState, so the model's
                // dictionaries must be able to grow during that call.
                m_Model.AddParam(id.c_str(), items.back().get(), 1, 0);
                m_Model.MakePersistent(id.c_str(), false);
            }
        });
    m_Voices->GetCountChangedEvent().AddListener(build);

    CMemDataObject document;
    WriteState(
        document, 2,
        [](IWriteDataStream& stream)
        {
            stream.WriteInt("paramCount", 1);
            WriteItem(stream, "param0", "voices[0].gain", 5.0f);
        },
        nullptr,
        [](IWriteDataStream& stream)
        {
            stream.WriteInt("collectionCount", 1);
            stream.WriteObject("collection0", CKeysWriter(
                                                  [](IWriteDataStream& item)
                                                  {
                                                      item.WriteString("name", "voices.count");
                                                      item.WriteInt("value", 1);
                                                  }));
        });
    ASSERT_TRUE(m_Model.DeSerialize(document));
    EXPECT_EQ(1, m_Voices->GetCount());
    ASSERT_EQ(1u, items.size());
    EXPECT_EQ(5.0f, items[0]->GetValue());

    // Counts out of range are skipped and not clamped as params are: 65537 leaves the count at 1.
    for (int count : {-1, 65537})
    {
        CSkinModel::CState state;
        state.AddCollectionCountState("voices.count", count);
        m_Model.ApplyState(state);
        EXPECT_EQ(1, m_Voices->GetCount());
    }
    // The listener is a local, while the collection lives on with the fixture's model, so it has
    // to be taken off before the test body ends.
    m_Voices->GetCountChangedEvent().RemoveListener(&build);
    // The items' params are borrowed: the model lets go of them before they go.
    m_Model.Clear();
}

// In version 1 the collection list is not even checked: its count of -5 neither fails the read nor
// changes the 3 voices. The params are applied as usual.
TEST_F(CSkinModelStateTest, VersionOneDocumentsKeepCollectionCounts)
{
    m_Voices->SetCount(3);
    CMemDataObject document;
    WriteState(
        document, 1,
        [](IWriteDataStream& stream)
        {
            stream.WriteInt("paramCount", 1);
            WriteItem(stream, "param0", "gain", 1.0f);
        },
        nullptr, [](IWriteDataStream& stream) { stream.WriteInt("collectionCount", -5); });
    ASSERT_TRUE(m_Model.DeSerialize(document));
    EXPECT_EQ(1.0f, m_Gain->GetValue());
    EXPECT_EQ(3, m_Voices->GetCount());
}

// Links are paused first and resumed last, so that nothing passes through them while values
// change. Proxies are updated before the values are set, and the values are set while the model is
// off.
TEST_F(CSkinModelStateTest, ApplyPausesLinksUpdatesProxiesAndSwitchesTheModelOffAndOn)
{
    m_Model.AddPausable(new Testing::CFakeLink(&m_Journal, "link"), 1);
    // The cast picks the overload for proxies, and with it the list of objects that ApplyState
    // updates.
    m_Model.AddParam("proxy",
                     static_cast<SkinEngine::TICaptureParamProxy*>(
                         new Testing::CFakeParamProxy(&m_Journal, "proxy")),
                     1, 1);
    Testing::CCountingCommand enabled;
    m_Model.GetEnableChangedEvent().AddListener(enabled);
    // The listener asks for IsEnabled at the moment of the change; afterwards the model is on
    // again and the order could not be seen.
    Testing::CFunctionCommand gainChanged(
        [&] { m_Journal.Add(m_Model.IsEnabled() ? "gain set (on)" : "gain set (off)"); });
    m_Gain->GetValueChangedEvent().AddListener(gainChanged);

    CSkinModel::CState state;
    // The 2 differs from the gain's present 3, so setting it raises the change event.
    state.AddParamState("gain", 2.0f);
    m_Model.ApplyState(state);
    EXPECT_EQ(2, enabled.GetCount());
    EXPECT_TRUE(m_Model.IsEnabled());
    const std::vector<std::string> expected = {"link paused", "proxy updated", "gain set (off)",
                                               "link resumed"};
    EXPECT_EQ(expected, m_Journal.events);

    // ApplyState does not restore the earlier setting: a model that was off comes out switched on.
    m_Model.Enable(false);
    m_Model.ApplyState(state);
    EXPECT_TRUE(m_Model.IsEnabled());
    m_Gain->GetValueChangedEvent().RemoveListener(&gainChanged);
    m_Model.GetEnableChangedEvent().RemoveListener(&enabled);
}

} // namespace
