// The skinned editor in a real Kit window: connection, opening and closing, bounds and size
// events, the saved state, the skin fallbacks with their alerts and the two skin commands.
#include "EditorTestObjects.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/System/Clock.h"
#include "Platform/Kit/HostCall.h"
#include "Support/TestData.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/SkinEngine/BuildBudget.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace EditorTest
{
namespace
{

const char* const kChoose = "Could not load skin. Please choose a valid skin file. | Error";
const char* const kLoadingGlobal = "Loading global skin. | Information";
const char* const kGlobalFailed =
    "Could not load global skin. Loading factory default skin instead. | Error";
const char* const kFactoryFailed =
    "Could not load factory default skin. Please reinstall the software. | Error";

typedef EditorFixture AudioPluginSkinGUITest;

// A skin of two persistent collections "a" and "b" of two items, each item with a persistent
// parameter "p".
const char* const kTwoPersistentCollections =
    "<SKIN width=\"120\" height=\"80\"><COLLECTION id=\"a\" count=\"2\" persistent=\"true\">"
    "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION>"
    "<COLLECTION id=\"b\" count=\"2\" persistent=\"true\">"
    "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION></SKIN>";

// The errors of the skin window's last load report.
std::vector<std::string> ReportedErrors(const SkinEngine::CGUISkinWindow& window)
{
    std::vector<std::string> texts;
    for (const auto& entry : window.GetLastReport())
        if (entry.first == Core::IMessageLog::kError)
            texts.push_back(entry.second);
    return texts;
}

// The value of the skin's parameter id, or -1 when there is none.
float SkinParamValue(SkinEngine::CGUISkinWindow& window, const char* id)
{
    auto* param = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        window.GetSkinData().GetModel().GetAllObjects(), id, false);
    return param != nullptr ? param->GetValue() : -1.0f;
}

// The count of the skin's collection id, or -1 when there is none.
int SkinCollectionCount(SkinEngine::CGUISkinWindow& window, const char* id)
{
    auto* collection = SkinEngine::FindDynamicObject<DataModel::ICollection>(
        window.GetSkinData().GetModel().GetAllObjects(), id, false);
    return collection != nullptr ? collection->GetCount() : -1;
}

// The whole file, or "" when it cannot be read.
std::string ReadEditorFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(AudioPluginSkinGUITest, ANewEditorIsUnconnectedWithTheGlobalSkinAndNoUndo)
{
    EXPECT_STREQ("", m_Editor->GetLabel());
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_STREQ("", m_Editor->GetSkinPath());
    EXPECT_EQ(nullptr, m_Editor->GetUndoAction());
    EXPECT_EQ(nullptr, m_Editor->GetRedoAction());
    EXPECT_EQ(nullptr, m_Editor->GetSystemHandle());
    EXPECT_STREQ(m_DataFolder.c_str(), m_Editor->GetDataFolder());
    EXPECT_STREQ("Load Preset...", m_Editor->GetLoadPresetAction().GetActionInfo().GetName());
    EXPECT_STREQ("Legal Information", m_Editor->GetLegalAction().GetActionInfo().GetName());
    EXPECT_FALSE(m_Editor->Open(nullptr)) << "a null parent opens nothing";
    EXPECT_EQ(nullptr, m_Editor->GetSystemHandle());
}

TEST_F(AudioPluginSkinGUITest, AParentThatIsNoViewOpensNothing)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    EXPECT_FALSE(m_Editor->Open(m_Host->window)) << "no view could be made: not open";
    EXPECT_EQ(nullptr, m_Editor->GetSystemHandle());
    EXPECT_FALSE(m_Editor->GetSkinWindow().IsCreated());
    EXPECT_TRUE(m_Editor->Open(Parent()));
}

TEST_F(AudioPluginSkinGUITest, ConnectingTakesTheGlobalSkinAndMakesTheHistoryActions)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    EXPECT_EQ(GlobalSkin(), m_Editor->GetSkinPath());
    EXPECT_EQ(Path("Skins/default.xml"), m_Editor->GetSkinPath());
    ASSERT_NE(nullptr, m_Editor->GetUndoAction());
    ASSERT_NE(nullptr, m_Editor->GetRedoAction());
    EXPECT_STREQ("Undo", m_Editor->GetUndoAction()->GetActionInfo().GetName());
    EXPECT_STREQ("Redo", m_Editor->GetRedoAction()->GetActionInfo().GetName());
    EXPECT_FALSE(m_Editor->GetUndoAction()->IsEnabled());
    m_History.undoable = true;
    EXPECT_TRUE(m_Editor->GetUndoAction()->IsEnabled());

    m_Editor->SetConnections(nullptr);
    EXPECT_EQ(nullptr, m_Editor->GetUndoAction());
    EXPECT_EQ(nullptr, m_Editor->GetConnections().GetDefaultSettings());
}

TEST_F(AudioPluginSkinGUITest, OpenLoadsTheSkinIntoAHiddenViewThatTakesItsSize)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_NE(nullptr, m_Editor->GetSystemHandle());
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    EXPECT_EQ(Core::C2DSize(120, 80), m_Editor->GetSize());
    EXPECT_EQ(Core::C2DSize(120, 80), m_Editor->GetIsolationWidget().GetSize());
    EXPECT_EQ(Core::C2DPoint(0, 0), m_Editor->GetIsolationWidget().GetPosition());
    EXPECT_FALSE(m_Editor->GetIsolationWidget().IsShown()) << "the host shows it";
    EXPECT_EQ(1, m_History.updates.load()) << "the restored skin state is no edit";
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_TRUE(GlobalPrefSaved()) << "a global skin that loads is written back";

    CCounter shows;
    m_Editor->GetIsolationWidget().GetShowEvents().AddListener(shows);
    m_Editor->Show(false);
    EXPECT_EQ(0, shows.count) << "already invisible: nothing";
    m_Editor->Show(true);
    EXPECT_EQ(1, shows.count);
    EXPECT_TRUE(m_Editor->GetIsolationWidget().IsShown());
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsVisible());
    m_Editor->Show(true);
    EXPECT_EQ(1, shows.count);
    m_Editor->GetIsolationWidget().GetShowEvents().RemoveListener(&shows);
    EXPECT_EQ(1.0f, m_Editor->GetOpacity());
    EXPECT_EQ(&m_Editor->GetSkinWindow().GetOpacityEvents(), &m_Editor->GetOpacityChangedEvents());

    m_Editor->Close();
    EXPECT_EQ(nullptr, m_Editor->GetSystemHandle());
    EXPECT_FALSE(m_Editor->GetSkinWindow().IsCreated());
    EXPECT_FALSE(m_Editor->GetSkinWindow().IsLoaded());

    // Opening again builds everything anew.
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    EXPECT_EQ(2, m_History.updates.load());
}

TEST_F(AudioPluginSkinGUITest, OpenWhileOpenMovesTheViewWithoutReloading)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    CCounter loads;
    m_Editor->GetSkinWindow().GetLoadedEvents().AddListener(loads);
    Kit::CNSView* other = m_Host->AddView(Core::C2DRectangle(10, 10, 200, 150));
    void* view = m_Editor->GetSystemHandle();
    ASSERT_TRUE(m_Editor->Open(other));
    EXPECT_EQ(view, m_Editor->GetSystemHandle());
    EXPECT_EQ(static_cast<Kit::CNSView*>(other), static_cast<Kit::CNSView*>(view)->GetSuperview());
    EXPECT_EQ(0, loads.count);
    m_Editor->GetSkinWindow().GetLoadedEvents().RemoveListener(&loads);
}

TEST_F(AudioPluginSkinGUITest, SetBoundsPlacesTheViewAndSizesBoth)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    m_Editor->SetBounds(5, 6, 105, 56);
    EXPECT_EQ(Core::C2DPoint(5, 6), m_Editor->GetIsolationWidget().GetPosition());
    EXPECT_EQ(Core::C2DSize(100, 50), m_Editor->GetIsolationWidget().GetSize());
    EXPECT_EQ(Core::C2DSize(100, 50), m_Editor->GetSize());
}

TEST_F(AudioPluginSkinGUITest, ASkinWindowResizeIsToldToTheHostAfterTheEvent)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    m_Driver.PumpUntilIdle();
    CCounter sizes;
    m_Editor->GetSizeChangedEvents().AddListener(sizes);
    m_Editor->GetSkinWindow().SetSize(Core::C2DSize(150, 90));
    EXPECT_EQ(0, sizes.count) << "posted, not told inside the size event";
    EXPECT_EQ(Core::C2DSize(150, 90), m_Editor->GetIsolationWidget().GetSize());
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, sizes.count);
    EXPECT_EQ(Core::C2DSize(150, 90), m_Editor->GetSize());
    m_Editor->GetSizeChangedEvents().RemoveListener(&sizes);
}

TEST_F(AudioPluginSkinGUITest, ASizePostMadeBeforeTheEditorGoesDoesNothing)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    m_Driver.PumpUntilIdle();
    CCounter sizes;
    m_Editor->GetSizeChangedEvents().AddListener(sizes);
    m_Editor->GetSkinWindow().SetSize(Core::C2DSize(150, 90));
    m_Editor.reset();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(0, sizes.count);
}

TEST_F(AudioPluginSkinGUITest, ReconnectingDestroysTheOpenViews)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    Audio::Plugin::CGUIConnections other;
    m_Editor->SetConnections(&other);
    EXPECT_EQ(nullptr, m_Editor->GetSystemHandle());
    EXPECT_FALSE(m_Editor->GetSkinWindow().IsCreated());
    EXPECT_EQ(nullptr, m_Editor->GetUndoAction()) << "no history in the new connection";
    EXPECT_STREQ(Path("Skins/default.xml").c_str(), m_Editor->GetSkinPath())
        << "no global settings: the path stays";
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());

    // Disconnected while open: views and history actions go; a later Open builds them again.
    m_Editor->SetConnections(nullptr);
    EXPECT_EQ(nullptr, m_Editor->GetSystemHandle());
    EXPECT_EQ(nullptr, m_Editor->GetUndoAction());
    EXPECT_EQ(nullptr, m_Editor->GetConnections().GetHistory());
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
}

TEST_F(AudioPluginSkinGUITest, TheSkinWindowsNotificationsReachTheEditorsListeners)
{
    CCounter notifications;
    m_Editor->GetNotificationEvents().AddListener(notifications);
    m_Editor->GetSkinWindow().FireNotification();
    EXPECT_EQ(1, notifications.count);
    m_Editor->GetNotificationEvents().RemoveListener(&notifications);
}

// --- State ------------------------------------------------------------------------------------

TEST_F(AudioPluginSkinGUITest, SavingWithTheGlobalSkinWritesNoSkinFile)
{
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject data;
    EXPECT_TRUE(m_Editor->Serialize(data));
    bool useDefault = false;
    EXPECT_TRUE(data.ReadBool("useDefault", useDefault));
    EXPECT_TRUE(useDefault);
    EXPECT_FALSE(data.HasKey("skinFile"));
    int version = 0;
    EXPECT_TRUE(data.ReadInt("version", version)) << "the skin window's state follows";
    EXPECT_EQ(2, version);
}

TEST_F(AudioPluginSkinGUITest, APresetSkinIsSavedRelativeToTheDataFolderAndRestoredWithoutLoading)
{
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject in;
    in.WriteBool("useDefault", false);
    in.WriteString("skinFile", "Skins/default.xml");
    EXPECT_TRUE(m_Editor->Deserialize(in));
    EXPECT_FALSE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(m_DataFolder + "/Skins/default.xml", m_Editor->GetSkinPath());
    EXPECT_FALSE(m_Editor->GetSkinWindow().IsCreated()) << "closed: nothing is loaded";

    Serialization::CMemDataObject out;
    EXPECT_TRUE(m_Editor->Serialize(out));
    char* text = nullptr;
    ASSERT_TRUE(out.ReadString("skinFile", text));
    EXPECT_STREQ("Skins/default.xml", text);
    delete[] text;

    // An absolute path outside the data folder stays absolute both ways.
    Serialization::CMemDataObject outside;
    outside.WriteBool("useDefault", false);
    outside.WriteString("skinFile", "/elsewhere/skin.xml");
    m_Editor->Deserialize(outside);
    EXPECT_STREQ("/elsewhere/skin.xml", m_Editor->GetSkinPath());
    Serialization::CMemDataObject again;
    m_Editor->Serialize(again);
    ASSERT_TRUE(again.ReadString("skinFile", text));
    EXPECT_STREQ("/elsewhere/skin.xml", text);
    delete[] text;
}

TEST_F(AudioPluginSkinGUITest, RestoringMissingKeysKeepsTheCurrentValues)
{
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject own;
    own.WriteBool("useDefault", false);
    own.WriteString("skinFile", "Skins/mine.xml");
    m_Editor->Deserialize(own);
    Serialization::CMemDataObject empty;
    EXPECT_TRUE(m_Editor->Deserialize(empty));
    EXPECT_FALSE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(Path("Skins/mine.xml"), m_Editor->GetSkinPath());

    Serialization::CMemDataObject noFile;
    noFile.WriteBool("useDefault", false);
    m_Editor->Deserialize(noFile);
    EXPECT_EQ(Path("Skins/mine.xml"), m_Editor->GetSkinPath());

    Serialization::CMemDataObject global;
    global.WriteBool("useDefault", true);
    m_Editor->Deserialize(global);
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(GlobalSkin(), m_Editor->GetSkinPath());
}

TEST_F(AudioPluginSkinGUITest, RestoringWhileOpenReloadsOnlyAChangedSkin)
{
    WriteSkin("Skins/default.xml", 120, 80);
    WriteSkin("Skins/other.xml", 60, 40);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    CCounter loads;
    m_Editor->GetSkinWindow().GetLoadedEvents().AddListener(loads);

    Serialization::CMemDataObject same;
    m_Editor->Serialize(same);
    m_Editor->Deserialize(same);
    EXPECT_EQ(0, loads.count) << "the same values: no reload";

    Serialization::CMemDataObject other;
    other.WriteBool("useDefault", false);
    other.WriteString("skinFile", "Skins/other.xml");
    m_Editor->Deserialize(other);
    EXPECT_EQ(2, loads.count) << "unloaded, then the other skin loaded";
    EXPECT_EQ(Core::C2DSize(60, 40), m_Editor->GetSkinWindow().GetSize());
    m_Editor->Deserialize(other);
    EXPECT_EQ(2, loads.count);
    m_Editor->GetSkinWindow().GetLoadedEvents().RemoveListener(&loads);
}

// The counts of a skin's collections are part of the editor's state. A stored count comes back
// and is saved again as it was; one that the skin's build cannot afford (its budget, lowered
// here to 1,000 items, grants fewer) is refused with an error in the load's report: the
// collection keeps the count it had, and the next save stores the count the user saved and the
// values of the items that were not built.
TEST_F(AudioPluginSkinGUITest, AStoredCollectionCountComesBackOrIsRefusedAndSavedAsStored)
{
    ASSERT_TRUE(m_Folder.WriteFile("Skins/default.xml", kTwoPersistentCollections));
    auto budget = std::make_shared<SkinEngine::CBuildBudget>();
    budget->SetLimit(SkinEngine::CBuildBudget::kItems, 1000);
    SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
    window.GetParser().SetBudget(budget);
    m_Editor->SetConnections(&m_Connections);

    // The state a host hands back before the editor opens.
    SkinEngine::CSkinModel::CState stored;
    stored.AddCollectionCountState("a.count", 900);
    stored.AddCollectionCountState("b.count", 500);
    stored.AddParamState("a[899].p", 0.75f);
    stored.AddParamState("b[1].p", 0.5f);
    stored.AddParamState("b[400].p", 0.25f);
    Serialization::CMemDataObject chunk;
    chunk.WriteBool("useDefault", true);
    chunk.WriteInt("version", 2);
    chunk.WriteObject("state", stored);
    ASSERT_TRUE(m_Editor->Deserialize(chunk));
    ASSERT_TRUE(m_Editor->Open(Parent()));
    // The load's report (shown as an alert where the skin's reports reach the user) says so.
    EXPECT_EQ((std::vector<std::string>{"Collection 'b': the stored count 500 is more than one "
                                        "build of the skin can make (refused; it keeps 2 items, "
                                        "and the stored count is saved again)"}),
              ReportedErrors(window));

    auto valueOf = [&window](const char* id) { return SkinParamValue(window, id); };
    auto countOf = [&window](const char* id) { return SkinCollectionCount(window, id); };
    EXPECT_EQ(900, countOf("a"));
    EXPECT_EQ(0.75f, valueOf("a[899].p"));
    EXPECT_EQ(2, countOf("b")) << "refused whole, not cut";
    EXPECT_EQ(0.5f, valueOf("b[1].p"));

    Serialization::CMemDataObject saved;
    ASSERT_TRUE(m_Editor->Serialize(saved));
    SkinEngine::CSkinModel::CState again;
    ASSERT_TRUE(saved.ReadObject("state", again));
    std::map<std::string, int> counts;
    for (const auto& item : again.GetCollectionCountStates())
        counts[item.GetName()] = item.GetValue();
    std::map<std::string, float> values;
    for (const auto& item : again.GetParamStates())
        values[item.GetName()] = item.GetValue();
    EXPECT_EQ((std::map<std::string, int>{{"a.count", 900}, {"b.count", 500}}), counts);
    EXPECT_EQ(0.75f, values["a[899].p"]);
    EXPECT_EQ(0.5f, values["b[1].p"]);
    EXPECT_EQ(0.25f, values["b[400].p"]);
    m_Editor->Close();
}

// The skin's own saved state, with an item's persistent value that drives the count changed:
// opening the editor with it removes that item while the state goes in. The item goes once the
// state is in (ASan: nothing runs in it afterwards); the save keeps the value, and a state
// restored into the open editor that removes every item does the same.
TEST_F(AudioPluginSkinGUITest, AnItemRemovedByItsOwnSavedValueGoesOnceTheStateIsIn)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"120\" height=\"80\"><COLLECTION id=\"c\" count=\"2\" max_count=\"4\">"
        "<PARAM id=\"$item_id$.q\" max=\"4\" default=\"2\" persistent=\"true\"/>"
        "<PARAM_LINK from=\"$item_id$.q\" to=\"c.count\"/></COLLECTION></SKIN>"));
    SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
    m_Editor->SetConnections(&m_Connections);
    auto chunk = [](float q)
    {
        SkinEngine::CSkinModel::CState stored;
        stored.AddParamState("c[1].q", q);
        auto document = std::make_unique<Serialization::CMemDataObject>();
        document->WriteBool("useDefault", true);
        document->WriteInt("version", 2);
        document->WriteObject("state", stored);
        return document;
    };
    ASSERT_TRUE(m_Editor->Deserialize(*chunk(1.0f)));
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(window.IsLoaded());
    EXPECT_EQ(1, SkinCollectionCount(window, "c"));
    EXPECT_EQ(-1.0f, SkinParamValue(window, "c[1].q")) << "the item's objects left the model";
    EXPECT_EQ(2.0f, SkinParamValue(window, "c[0].q"));

    // Restored into the open editor: item 1 comes back with the state's 0, which removes every
    // item.
    auto* count = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        window.GetSkinData().GetModel().GetAllObjects(), "c.count", false);
    if (count != nullptr)
        count->SetValue(2.0f);
    m_Editor->Deserialize(*chunk(0.0f));
    EXPECT_EQ(0, SkinCollectionCount(window, "c"));
    m_Editor->Close();
}

// A host's chunk whose stored count of one collection is no count ("abc", "" or a number no
// state may hold) loses nothing else: the other counts and values come back, the load's report
// names the collection and the text, and the next save keeps the text and every value. The
// same state restored again while the editor is open (an undo, a host's reload) says nothing
// new; another bad text says so once.
TEST_F(AudioPluginSkinGUITest, AStoredCountThatIsNoCountIsRefusedAloneAndTheRestComesBack)
{
    ASSERT_TRUE(m_Folder.WriteFile("Skins/default.xml", kTwoPersistentCollections));
    SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
    window.SetShowReport(true);
    m_Editor->SetConnections(&m_Connections);
    auto chunk = [](const char* text)
    {
        SkinEngine::CSkinModel::CState stored;
        stored.AddCollectionCountText("a.count", text);
        stored.AddCollectionCountState("b.count", 3);
        stored.AddParamState("a[1].p", 0.25f);
        stored.AddParamState("b[1].p", 0.75f);
        stored.AddParamState("b[2].p", 0.5f);
        auto document = std::make_unique<Serialization::CXmlDataObject>("Chunk", 0);
        document->WriteBool("useDefault", true);
        document->WriteInt("version", 2);
        document->WriteObject("state", stored);
        return document;
    };
    const std::string refused = "Collection 'a': the stored count 'abc' is not a whole number "
                                "from 0 to 65536 (refused; it keeps 2 items, and the stored "
                                "count is saved again)";
    auto errors = [&window] { return ReportedErrors(window); };
    auto valueOf = [&window](const char* id) { return SkinParamValue(window, id); };
    auto countOf = [&window](const char* id) { return SkinCollectionCount(window, id); };

    ASSERT_TRUE(m_Editor->Deserialize(*chunk("abc")));
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(window.IsLoaded());
    EXPECT_EQ((std::vector<std::string>{refused}), errors());
    // The report comes from the run loop, once the editor stands in its window.
    m_Driver.PumpUntilIdle();
    ASSERT_EQ(1u, m_Boxes.GetBoxes().size());
    EXPECT_NE(std::string::npos, m_Boxes.GetBoxes()[0].text.find(refused));
    EXPECT_EQ(2, countOf("a"));
    EXPECT_EQ(0.25f, valueOf("a[1].p"));
    EXPECT_EQ(3, countOf("b")) << "the rest of the state comes back";
    EXPECT_EQ(0.75f, valueOf("b[1].p"));
    EXPECT_EQ(0.5f, valueOf("b[2].p"));

    Serialization::CXmlDataObject saved("Chunk", 0);
    ASSERT_TRUE(m_Editor->Serialize(saved));
    SkinEngine::CSkinModel::CState again;
    ASSERT_TRUE(saved.ReadObject("state", again));
    std::map<std::string, std::string> counts;
    for (const auto& item : again.GetCollectionCountStates())
        counts[item.GetName()] = item.IsCount() ? std::to_string(item.GetValue()) : item.GetText();
    EXPECT_EQ((std::map<std::string, std::string>{{"a.count", "abc"}, {"b.count", "3"}}), counts);
    std::map<std::string, float> values;
    for (const auto& item : again.GetParamStates())
        values[item.GetName()] = item.GetValue();
    EXPECT_EQ(0.25f, values["a[1].p"]);
    EXPECT_EQ(0.75f, values["b[1].p"]);
    EXPECT_EQ(0.5f, values["b[2].p"]);

    // Restored again while open: the same refusal is not told again; another text is, once.
    m_Editor->Deserialize(saved);
    EXPECT_EQ(1u, m_Boxes.GetBoxes().size());
    EXPECT_EQ(0.75f, valueOf("b[1].p"));
    m_Editor->Deserialize(*chunk("99999999999"));
    ASSERT_EQ(2u, m_Boxes.GetBoxes().size());
    EXPECT_NE(std::string::npos, m_Boxes.GetBoxes()[1].text.find("'99999999999'"))
        << m_Boxes.GetBoxes()[1].text;
    EXPECT_EQ(3, countOf("b"));
    m_Editor->Close();
}

// --- Fallbacks --------------------------------------------------------------------------------

TEST_F(AudioPluginSkinGUITest, AMissingPresetSkinFallsBackToTheGlobalSkinAfterCancel)
{
    const std::string global = WriteSkin("Skins/global.xml", 120, 80);
    m_Settings->SetSkinFile(global.c_str());
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/missing.xml");
    m_Editor->Deserialize(state);

    Cancel();
    Alerts(2);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_EQ((std::vector<std::string>{kChoose, kLoadingGlobal}), AlertTexts());
    const auto& alerts = Kit::Scripts::GetAlertRecords();
    EXPECT_EQ(Kit::kNSCriticalAlertStyle, alerts[0].Style);
    EXPECT_EQ(Kit::kNSInformationalAlertStyle, alerts[1].Style);
    ASSERT_EQ(1u, Kit::Scripts::GetPanelRecords().size());
    EXPECT_EQ("Choose skin for current preset", Kit::Scripts::GetPanelRecords()[0].Title);
    EXPECT_EQ((std::vector<std::string>{"xml"}), Kit::Scripts::GetPanelRecords()[0].Types);
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(global, m_Editor->GetSkinPath());
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    EXPECT_EQ(global, GlobalSkin());
    EXPECT_TRUE(GlobalPrefSaved());
}

TEST_F(AudioPluginSkinGUITest, AMissingGlobalSkinIsReplacedByTheFactorySkin)
{
    const std::string factory = WriteSkin("Skins/default.xml", 120, 80);
    m_Settings->SetSkinFile(Path("Skins/gone.xml").c_str());
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/missing.xml");
    m_Editor->Deserialize(state);

    Cancel();
    Alerts(3);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_EQ((std::vector<std::string>{kChoose, kLoadingGlobal, kGlobalFailed}), AlertTexts());
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(factory, m_Editor->GetSkinPath());
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    EXPECT_EQ(factory, GlobalSkin());
    ASSERT_TRUE(GlobalPrefSaved());
    // A fresh settings object reads the factory skin back from "global.pref".
    Audio::Plugin::CAudioPluginDefaultSettings reread(*m_Paths, m_DataFolder.c_str());
    reread.SetSkinFile("");
    ASSERT_TRUE(reread.Load());
    char* text = nullptr;
    reread.GetSkinFile(text);
    EXPECT_EQ(factory, std::string(text ? text : ""));
    delete[] text;
}

TEST_F(AudioPluginSkinGUITest, WithoutAnySkinTheLastMessageAsksForAReinstall)
{
    // The global skin is the factory skin, and it is missing.
    m_Editor->SetConnections(&m_Connections);
    Cancel();
    Alerts(2);
    ASSERT_TRUE(m_Editor->Open(Parent())) << "opening answers true even without a skin";
    EXPECT_EQ((std::vector<std::string>{kChoose, kFactoryFailed}), AlertTexts());
    EXPECT_FALSE(m_Editor->GetSkinWindow().IsLoaded());
    EXPECT_FALSE(GlobalPrefSaved());

    // The global skin is the factory skin: the preset keeps it as its own file, and the next
    // attempt goes through the whole chain.
    EXPECT_FALSE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(Path("Skins/default.xml"), m_Editor->GetSkinPath());
    Cancel();
    Alerts(4);
    EXPECT_FALSE(m_Editor->LoadSkinWithFallback());
    const std::vector<std::string> all = AlertTexts();
    EXPECT_EQ((std::vector<std::string>{kChoose, kFactoryFailed, kChoose, kLoadingGlobal,
                                        kGlobalFailed, kFactoryFailed}),
              all);
}

// A state restored into the open editor (a preset, the host's) whose skin cannot be loaded goes
// through the whole chain, as at opening; when no skin loads at all the editor is its own view,
// and Undo and Redo still act on the history: an empty editor is no dead end.
TEST_F(AudioPluginSkinGUITest, WithNoSkinLoadedUndoAndRedoStillAct)
{
    const std::string factory = WriteSkin("Skins/default.xml", 120, 80);
    m_History.undoable = true;
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(std::filesystem::remove(factory));
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/missing.xml");
    Cancel();
    Alerts(4);
    m_Editor->Deserialize(state);
    EXPECT_EQ((std::vector<std::string>{kChoose, kLoadingGlobal, kGlobalFailed, kFactoryFailed}),
              AlertTexts());
    EXPECT_FALSE(m_Editor->GetSkinWindow().IsCreated());

    m_Editor->GetUndoAction()->Execute();
    m_Editor->GetRedoAction()->Execute();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, m_History.undos.load());
    EXPECT_EQ(1, m_History.redos.load());
}

TEST_F(AudioPluginSkinGUITest, AChosenSkinThatFailsAsksAgainUntilOneLoads)
{
    EXPECT_TRUE(m_Folder.WriteFile("Skins/bad.xml", "<MODEL/>"));
    const std::string good = WriteSkin("Skins/good.xml", 90, 70);
    m_Editor->SetConnections(&m_Connections);
    Choose(Path("Skins/bad.xml"));
    Choose(good);
    Alerts(2);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_EQ((std::vector<std::string>{kChoose, kChoose}), AlertTexts());
    EXPECT_EQ(good, m_Editor->GetSkinPath());
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(good, GlobalSkin()) << "the chosen skin becomes the global skin";
    ASSERT_EQ(2u, Kit::Scripts::GetPanelRecords().size());
    EXPECT_EQ("Choose global skin", Kit::Scripts::GetPanelRecords()[0].Title);
}

// --- Inside a host's call ---------------------------------------------------------------------

// A host waits for the call that restores a state or opens the editor (an LV2 host's restore and
// UI instantiate): a skin the state names that cannot be loaded asks nobody there. No alert,
// report or panel runs inside the call; the host's log has one line naming the file and why;
// the factory skin (the global one) stands in; the state keeps the choice, and the global
// settings are not written. The one alert that says so shows once the call has returned, and
// the skin comes back with its file. Each case: restored into the open editor, or restored
// before the editor opens inside the host's call.
TEST_F(AudioPluginSkinGUITest, InsideAHostsCallASkinThatCannotBeLoadedIsLoggedAndTheChoiceKept)
{
    struct SCase
    {
        const char* name;
        const char* content; // of Skins/chosen.xml; null: no such file
        bool openFirst;      // the editor is open when the state is restored
        const char* why;     // in the host's log line
    };
    const SCase cases[] = {
        {"missing, restored into the open editor", nullptr, true, "file does not exist"},
        {"missing, the editor opened after", nullptr, false, "file does not exist"},
        {"no skin, restored into the open editor", "<MODEL/>", true,
         "is no skin the editor can show"},
        {"a folder, the editor opened after", "", false, "file does not exist"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        m_Editor->GetSkinWindow().SetShowReport(true);
        const std::string factory = WriteSkin("Skins/default.xml", 120, 80);
        const std::string chosen = Path("Skins/chosen.xml");
        std::filesystem::remove_all(chosen);
        if (c.content != nullptr && *c.content != '\0')
        {
            ASSERT_TRUE(m_Folder.WriteFile("Skins/chosen.xml", c.content));
        }
        else if (c.content != nullptr)
        {
            std::filesystem::create_directories(chosen);
        }
        m_Editor->SetConnections(&m_Connections);
        if (c.openFirst)
        {
            ASSERT_TRUE(m_Editor->Open(Parent()));
        }
        // What the opening wrote is not the call's.
        std::filesystem::remove(Path("global.pref"));
        Serialization::CMemDataObject state;
        state.WriteBool("useDefault", false);
        state.WriteString("skinFile", "Skins/chosen.xml");

        std::vector<std::string> log;
        {
            ::Platform::Kit::CHostCallScope call([&log](const char* line) { log.push_back(line); });
            m_Editor->Deserialize(state);
            if (!c.openFirst)
            {
                ASSERT_TRUE(m_Editor->Open(Parent()));
            }
        }
        EXPECT_TRUE(AlertTexts().empty()) << "no alert inside the call";
        EXPECT_TRUE(Kit::Scripts::GetPanelRecords().empty()) << "no panel inside the call";
        ASSERT_EQ(1u, log.size());
        EXPECT_NE(std::string::npos, log[0].find(chosen)) << log[0];
        EXPECT_NE(std::string::npos, log[0].find(c.why)) << log[0];
        EXPECT_NE(std::string::npos, log[0].find("the factory skin")) << log[0];
        EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
        EXPECT_EQ(Core::C2DSize(120, 80), m_Editor->GetSkinWindow().GetSize());
        EXPECT_FALSE(m_Editor->IsUsingDefaultSkin());
        EXPECT_EQ(chosen, m_Editor->GetSkinPath());
        Serialization::CMemDataObject saved;
        m_Editor->Serialize(saved);
        bool useDefault = true;
        char* file = nullptr;
        EXPECT_TRUE(saved.ReadBool("useDefault", useDefault));
        EXPECT_FALSE(useDefault) << "the state keeps the choice";
        EXPECT_TRUE(saved.ReadString("skinFile", file));
        EXPECT_EQ("Skins/chosen.xml", std::string(file ? file : ""));
        delete[] file;
        EXPECT_FALSE(GlobalPrefSaved()) << "the global settings are left as they were";
        EXPECT_EQ(factory, GlobalSkin());

        // After the call, on the editor's own time: one alert.
        Alerts(1);
        Kit::CNSAlert::RunDeferred();
        ASSERT_EQ(1u, AlertTexts().size());
        EXPECT_NE(std::string::npos, AlertTexts()[0].find(c.why)) << AlertTexts()[0];
        EXPECT_EQ(0u, Kit::CNSAlert::GetDeferredCount());

        // The file put back, the same state restored again brings the skin back.
        std::filesystem::remove_all(chosen);
        WriteSkin("Skins/chosen.xml", 60, 40);
        log.clear();
        {
            ::Platform::Kit::CHostCallScope call([&log](const char* line) { log.push_back(line); });
            m_Editor->Deserialize(state);
        }
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(Core::C2DSize(60, 40), m_Editor->GetSkinWindow().GetSize());
        EXPECT_EQ(0u, Kit::CNSAlert::GetDeferredCount());
        m_Driver.PumpUntilIdle();
    }
}

// The skin settings a state holds, by name (values and collection counts), or nothing when it
// holds no skin part.
std::map<std::string, std::string> SkinSettingsOf(const Serialization::IReadDataStream& state)
{
    std::map<std::string, std::string> settings;
    SkinEngine::CSkinModel::CState skin;
    if (!state.ReadObject("state", skin))
        return settings;
    for (const auto& item : skin.GetParamStates())
        settings[item.GetName()] = std::to_string(item.GetValue());
    for (const auto& item : skin.GetCollectionCountStates())
        settings[item.GetName()] =
            item.IsCount() ? std::to_string(item.GetValue()) : item.GetText();
    return settings;
}

// The skin a state chooses: "global" or its file as the state names it.
std::string SkinChoiceOf(const Serialization::IReadDataStream& state)
{
    bool useDefault = true;
    state.ReadBool("useDefault", useDefault);
    char* file = nullptr;
    if (useDefault || !state.ReadString("skinFile", file) || file == nullptr)
    {
        delete[] file;
        return "global";
    }
    const std::string text(file);
    delete[] file;
    return text;
}

// The user's skin (a parameter of its own and one the factory skin has too) and the factory
// skin (the shared one and one of its own, with other values).
const char* const kUsersSkin =
    "<SKIN width=\"60\" height=\"40\"><PARAM id=\"mine\" max=\"1\" persistent=\"true\"/>"
    "<PARAM id=\"shared\" max=\"1\" persistent=\"true\"/>"
    "<COLLECTION id=\"c\" count=\"1\" max_count=\"4\" persistent=\"true\">"
    "<PARAM id=\"$item_id$.p\" max=\"1\" persistent=\"true\"/></COLLECTION></SKIN>";
const char* const kFactorySkinOfItsOwn =
    "<SKIN width=\"120\" height=\"80\"><PARAM id=\"shared\" max=\"1\" persistent=\"true\"/>"
    "<PARAM id=\"theirs\" max=\"1\" default=\"0.5\" persistent=\"true\"/></SKIN>";

// A state choosing the user's skin of the data folder with its settings.
std::unique_ptr<Serialization::CMemDataObject> UsersSkinState()
{
    SkinEngine::CSkinModel::CState stored;
    stored.AddCollectionCountState("c.count", 3);
    stored.AddParamState("mine", 0.25f);
    stored.AddParamState("shared", 0.75f);
    stored.AddParamState("c[2].p", 0.125f);
    auto state = std::make_unique<Serialization::CMemDataObject>();
    state->WriteBool("useDefault", false);
    state->WriteString("skinFile", "Skins/users.xml");
    state->WriteInt("version", 2);
    state->WriteObject("state", stored);
    return state;
}

// A host's state naming a skin whose file cannot be read: the factory skin stands in, and every
// save meanwhile writes the skin part as the host restored it (the choice and the user's skin
// settings, none of the stand-in's), whatever happens to the stand-in: the editor closed and
// opened again, a setting of the stand-in moved, the same state restored again. Once the file
// is back, the saved state brings the user's skin back with its settings exactly, and from
// then on its settings are saved as they are.
TEST_F(AudioPluginSkinGUITest, AStandInSkinSavesTheSkinSettingsTheStateCameWith)
{
    struct SCase
    {
        const char* name;
        bool openFirst;    // the editor is open when the state is restored
        bool reopen;       // the editor is closed and opened again (in a host's call) before saving
        bool closed;       // the editor is closed when the state is saved
        bool moveStandIn;  // the stand-in's shared setting is moved before saving
        bool restoreTwice; // the same state is restored again before saving
    };
    const SCase cases[] = {
        {"restored into the open editor", true, false, false, false, false},
        {"restored, then the editor opened", false, false, false, false, false},
        {"saved with the editor closed again", true, false, true, false, false},
        {"the editor closed and opened again", true, true, false, false, false},
        {"a setting of the stand-in moved", true, false, false, true, false},
        {"the same state restored again", false, false, false, false, true},
    };
    const auto restored = UsersSkinState();
    const std::map<std::string, std::string> usersSettings = SkinSettingsOf(*restored);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(m_Folder.WriteFile("Skins/default.xml", kFactorySkinOfItsOwn));
        const std::string users = Path("Skins/users.xml");
        std::filesystem::remove(users);
        SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
        m_Editor->SetConnections(&m_Connections);
        auto hostCall = [this](const std::function<void()>& body)
        {
            ::Platform::Kit::CHostCallScope call([](const char*) {});
            body();
        };
        if (c.openFirst)
        {
            ASSERT_TRUE(m_Editor->Open(Parent()));
        }
        hostCall(
            [&]
            {
                m_Editor->Deserialize(*restored);
                if (!c.openFirst)
                    m_Editor->Open(Parent());
            });
        AnswerDeferredAlerts();
        ASSERT_TRUE(window.IsLoaded());
        ASSERT_EQ(Core::C2DSize(120, 80), window.GetSize()) << "the factory skin stands in";
        if (c.restoreTwice)
        {
            hostCall([&] { m_Editor->Deserialize(*restored); });
            AnswerDeferredAlerts();
        }
        if (c.moveStandIn)
        {
            auto* shared = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
                window.GetSkinData().GetModel().GetAllObjects(), "shared", false);
            ASSERT_NE(nullptr, shared);
            shared->SetValue(0.0f);
        }
        if (c.reopen || c.closed)
            m_Editor->Close();
        if (c.reopen)
        {
            hostCall([&] { ASSERT_TRUE(m_Editor->Open(Parent())); });
            AnswerDeferredAlerts();
            EXPECT_EQ(Core::C2DSize(120, 80), window.GetSize());
        }
        Serialization::CMemDataObject saved;
        ASSERT_TRUE(m_Editor->Serialize(saved));
        EXPECT_EQ("Skins/users.xml", SkinChoiceOf(saved));
        EXPECT_EQ(usersSettings, SkinSettingsOf(saved)) << "the skin part as it came";
        Serialization::CMemDataObject again;
        ASSERT_TRUE(m_Editor->Serialize(again));
        EXPECT_EQ(usersSettings, SkinSettingsOf(again)) << "and at every save";

        // The file back, the saved state brings the skin back with its settings.
        ASSERT_TRUE(m_Folder.WriteFile("Skins/users.xml", kUsersSkin));
        if (c.closed)
        {
            ASSERT_TRUE(m_Editor->Open(Parent()));
        }
        hostCall([&] { m_Editor->Deserialize(saved); });
        EXPECT_EQ(0u, Kit::CNSAlert::GetDeferredCount());
        ASSERT_TRUE(window.IsLoaded());
        EXPECT_EQ(Core::C2DSize(60, 40), window.GetSize());
        EXPECT_EQ(users, m_Editor->GetSkinPath());
        EXPECT_EQ(0.25f, SkinParamValue(window, "mine"));
        EXPECT_EQ(0.75f, SkinParamValue(window, "shared"));
        EXPECT_EQ(3, SkinCollectionCount(window, "c"));
        EXPECT_EQ(0.125f, SkinParamValue(window, "c[2].p"));
        Serialization::CMemDataObject back;
        ASSERT_TRUE(m_Editor->Serialize(back));
        // Saved from the skin itself now: every setting it came with (and its other items'
        // defaults).
        std::map<std::string, std::string> captured = SkinSettingsOf(back);
        for (const auto& setting : usersSettings)
            EXPECT_EQ(setting.second, captured[setting.first]) << setting.first;
        // The user's own skin shown, its settings are saved as they are.
        auto* mine = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            window.GetSkinData().GetModel().GetAllObjects(), "mine", false);
        ASSERT_NE(nullptr, mine);
        mine->SetValue(1.0f);
        Serialization::CMemDataObject moved;
        ASSERT_TRUE(m_Editor->Serialize(moved));
        EXPECT_EQ(std::to_string(1.0f), SkinSettingsOf(moved)["mine"]);
        m_Editor->Close();
        m_Driver.PumpUntilIdle();
    }
}

// The person picking a skin from the menu while a skin stands in ends the wait: the skin picked
// (another skin of the user's, or the global skin) takes the settings the state came with, and
// its own settings are saved from then on.
TEST_F(AudioPluginSkinGUITest, PickingASkinWhileOneStandsInSavesThePickedSkinsSettings)
{
    struct SCase
    {
        const char* name;
        bool useGlobal; // Use Global Skin; else Set Preset Skin picks Skins/other.xml
        const char* choice;
        Core::C2DSize size;
        const char* param; // a setting of the picked skin, moved after the pick
    };
    const SCase cases[] = {
        {"Set Preset Skin", false, "Skins/other.xml", Core::C2DSize(60, 40), "mine"},
        {"Use Global Skin", true, "global", Core::C2DSize(120, 80), "theirs"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        ASSERT_TRUE(m_Folder.WriteFile("Skins/default.xml", kFactorySkinOfItsOwn));
        ASSERT_TRUE(m_Folder.WriteFile("Skins/other.xml", kUsersSkin));
        SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
        {
            ::Platform::Kit::CHostCallScope call([](const char*) {});
            m_Editor->Deserialize(*UsersSkinState());
        }
        AnswerDeferredAlerts();
        ASSERT_EQ(Core::C2DSize(120, 80), window.GetSize());

        if (c.useGlobal)
            m_Editor->UseGlobalSkin();
        else
        {
            Choose(Path("Skins/other.xml"));
            m_Editor->SetPresetSkin();
        }
        EXPECT_EQ(c.size, window.GetSize());
        EXPECT_EQ(0.75f, SkinParamValue(window, "shared")) << "the state's settings go on";
        auto* param = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            window.GetSkinData().GetModel().GetAllObjects(), c.param, false);
        ASSERT_NE(nullptr, param);
        param->SetValue(1.0f);
        Serialization::CMemDataObject saved;
        ASSERT_TRUE(m_Editor->Serialize(saved));
        EXPECT_EQ(c.choice, SkinChoiceOf(saved));
        EXPECT_EQ(std::to_string(1.0f), SkinSettingsOf(saved)[c.param]);
        m_Editor->Close();
        m_Driver.PumpUntilIdle();
    }
}

// Outside a host's call (a preset the person loads from the editor's menu) the chain keeps its
// alerts and its panel, as before.
TEST_F(AudioPluginSkinGUITest, OutsideAHostsCallAMissingSkinStillAsksThePerson)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/missing.xml");
    Cancel();
    Alerts(2);
    m_Editor->Deserialize(state);
    EXPECT_EQ((std::vector<std::string>{kChoose, kLoadingGlobal}), AlertTexts());
    EXPECT_EQ(1u, Kit::Scripts::GetPanelRecords().size());
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(0u, Kit::CNSAlert::GetDeferredCount());
}

// --- Skin commands ----------------------------------------------------------------------------

TEST_F(AudioPluginSkinGUITest, SetPresetSkinCancelledChangesNothing)
{
    const std::string global = WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    const int steps = m_History.pushes.load();
    CCounter loads;
    m_Editor->GetSkinWindow().GetLoadedEvents().AddListener(loads);
    Cancel();
    m_Editor->SetPresetSkin();
    EXPECT_EQ("Choose skin for current preset", Kit::Scripts::GetPanelRecords().back().Title);
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(global, m_Editor->GetSkinPath());
    EXPECT_EQ(steps, m_History.pushes.load());
    EXPECT_EQ(0, loads.count);
    EXPECT_TRUE(AlertTexts().empty());
    m_Editor->GetSkinWindow().GetLoadedEvents().RemoveListener(&loads);
}

TEST_F(AudioPluginSkinGUITest, SetPresetSkinChosenRecordsOneStepAndUseGlobalSkinGoesBack)
{
    const std::string global = WriteSkin("Skins/default.xml", 120, 80);
    const std::string own = WriteSkin("Skins/own.xml", 60, 40);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    const int steps = m_History.pushes.load();
    Choose(own);
    m_Editor->SetPresetSkin();
    EXPECT_FALSE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(own, m_Editor->GetSkinPath());
    EXPECT_EQ(Core::C2DSize(60, 40), m_Editor->GetSkinWindow().GetSize());
    EXPECT_EQ(steps + 1, m_History.pushes.load());
    EXPECT_EQ(global, GlobalSkin()) << "a preset skin leaves the global skin alone";

    m_Editor->UseGlobalSkin();
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(global, m_Editor->GetSkinPath());
    EXPECT_EQ(Core::C2DSize(120, 80), m_Editor->GetSkinWindow().GetSize());
    EXPECT_EQ(steps + 2, m_History.pushes.load());
    m_Editor->UseGlobalSkin();
    EXPECT_EQ(steps + 2, m_History.pushes.load()) << "already global: nothing";
}

TEST_F(AudioPluginSkinGUITest, UseGlobalSkinOnTheSameFileOnlySetsTheFlag)
{
    const std::string global = WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/default.xml");
    m_Editor->Deserialize(state);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_FALSE(m_Editor->IsUsingDefaultSkin());
    const int steps = m_History.pushes.load();
    CCounter loads;
    m_Editor->GetSkinWindow().GetLoadedEvents().AddListener(loads);
    m_Editor->UseGlobalSkin();
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(0, loads.count);
    EXPECT_EQ(steps, m_History.pushes.load());
    m_Editor->GetSkinWindow().GetLoadedEvents().RemoveListener(&loads);
}

// --- Actions ----------------------------------------------------------------------------------

class CMenuCountingSkinEditor : public CAudioPluginSkinGUI
{
public:
    explicit CMenuCountingSkinEditor(const char* folder) : CAudioPluginSkinGUI(folder) {}
    void OpenMenu() override { ++menus; }
    int menus = 0;
};

TEST_F(AudioPluginSkinGUITest, TheMenuActionRunsAfterTheGestureOnTheUIThread)
{
    WriteSkin("Skins/default.xml", 120, 80);
    CMenuCountingSkinEditor editor(m_DataFolder.c_str());
    editor.GetSkinWindow().SetShowReport(false);
    editor.SetConnections(&m_Connections);
    ASSERT_TRUE(editor.Open(Parent()));
    editor.GetMenuAction().Execute();
    EXPECT_EQ(0, editor.menus) << "posted: the action returns first";
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, editor.menus);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, editor.menus) << "once per execution";
}

// A history whose every step restores a state that names another skin, as undoing a skin
// choice does.
class CSkinRestoringHistory : public CCountingHistory
{
public:
    bool CanRedo() override { return true; }
    bool CanUndo() override { return true; }
    void Redo() override { Restore(); }
    void Undo() override { Restore(); }
    std::function<void()> Restore;
};

// A collection's item may hold the button of a history step that replaces the skin, and with it
// the item and its collection. The step runs once the button's click has returned (ASan: nothing
// runs in the item after it went), so a whole skin never goes from inside a call into one of its
// items: the limit of the deferred destruction, which takes only items let go one by one.
TEST_F(AudioPluginSkinGUITest, AnItemsHistoryButtonThatReplacesTheSkinRunsAfterItsClick)
{
    WriteSkin("Skins/other.xml", 60, 40);
    for (const char* action : {"Undo", "Redo"})
    {
        SCOPED_TRACE(action);
        EXPECT_TRUE(m_Folder.WriteFile(
            "Skins/default.xml",
            std::string("<SKIN width=\"120\" height=\"80\"><COLLECTION id=\"c\" count=\"1\">"
                        "<INVISIBLE_ACTION_BUTTON action_id=\"") +
                action + "\" width=\"120\" height=\"80\"/></COLLECTION></SKIN>"));
        CSkinRestoringHistory history;
        int steps = 0;
        history.Restore = [&]
        {
            ++steps;
            Serialization::CMemDataObject other;
            other.WriteBool("useDefault", false);
            other.WriteString("skinFile", "Skins/other.xml");
            m_Editor->Deserialize(other);
        };
        m_Connections.SetHistory(&history);
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
        ASSERT_EQ(1, SkinCollectionCount(m_Editor->GetSkinWindow(), "c"));
        m_Editor->Show(true);
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        m_Driver.PumpUntilIdle();
        m_Driver.Click(m_Host->window, 60, 40);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(1, steps);
        EXPECT_EQ(Core::C2DSize(60, 40), m_Editor->GetSkinWindow().GetSize());
        EXPECT_EQ(-1, SkinCollectionCount(m_Editor->GetSkinWindow(), "c"));
        m_Editor->Close();
        m_Editor->SetConnections(nullptr);
        m_Connections.SetHistory(&m_History);
        m_Editor.reset(new CAudioPluginSkinGUI(m_DataFolder.c_str()));
        m_Editor->GetSkinWindow().SetShowReport(false);
    }
}

TEST_F(AudioPluginSkinGUITest, AnUndoPostOutlivedByItsActionDoesNothing)
{
    WriteSkin("Skins/default.xml", 120, 80);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    m_Editor->GetUndoAction()->Execute();
    m_Editor->GetRedoAction()->Execute();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, m_History.undos.load());
    EXPECT_EQ(1, m_History.redos.load());

    // Posted, then the connection (and with it the action) goes before the UI thread runs it.
    m_Editor->GetUndoAction()->Execute();
    Audio::Plugin::CGUIConnections none;
    m_Editor->SetConnections(&none);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, m_History.undos.load());
}

TEST_F(AudioPluginSkinGUITest, SkinsAreOfferedOnlyTheActionsTheyUse)
{
    EXPECT_TRUE(m_Folder.WriteFile("Skins/default.xml",
                                   "<SKIN width=\"50\" height=\"50\">"
                                   "<INVISIBLE_ACTION_BUTTON action_id=\"OpenMenu\"/>"
                                   "<INVISIBLE_ACTION_BUTTON action_id=\"Undo\"/>"
                                   "</SKIN>"));
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    auto& objects = m_Editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects();
    EXPECT_NE(nullptr, objects.Find("OpenMenu"));
    EXPECT_NE(nullptr, objects.Find("Undo"));
    EXPECT_EQ(nullptr, objects.Find("Redo"));
    EXPECT_EQ(nullptr, objects.Find("DisplayAbout"));
}

TEST_F(AudioPluginSkinGUITest, ClearingTheMIDIDefaultsTouchesOnlyConnectedFlags)
{
    m_Editor->ClearMIDIInputDefault();
    Audio::Plugin::CDefaultFlag input(true);
    Audio::Plugin::CDefaultFlag output(true);
    m_Connections.SetMIDIInputDefault(&input);
    m_Connections.SetMIDIOutputDefault(&output);
    m_Editor->SetConnections(&m_Connections);
    m_Editor->ClearMIDIInputDefault();
    EXPECT_FALSE(input.GetValue());
    EXPECT_TRUE(output.GetValue());
    m_Editor->ClearMIDIOutputDefault();
    EXPECT_FALSE(output.GetValue());
    m_Editor->SetConnections(nullptr);
}

TEST_F(AudioPluginSkinGUITest, AnUnreadableGlobalSettingsFileIsReportedOnceWithItsNewPlace)
{
    WriteSkin("Skins/default.xml", 120, 80);
    ASSERT_TRUE(
        m_Folder.WriteFile("global.pref", "<GlobalSettings><!-- caf\xe9 --></GlobalSettings>"));
    EXPECT_FALSE(m_Settings->Load());
    m_Editor->SetConnections(&m_Connections);
    Alerts(1);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_EQ(1u, AlertTexts().size());
    const std::string kept = Path("global.pref.unreadable");
    EXPECT_NE(std::string::npos, AlertTexts()[0].find(kept)) << AlertTexts()[0];
    EXPECT_EQ(Kit::kNSCriticalAlertStyle, Kit::Scripts::GetAlertRecords()[0].Style);
    EXPECT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(GlobalPrefSaved()) << "the defaults are saved, the old file stays aside";

    m_Editor->Close();
    ASSERT_TRUE(m_Editor->Open(Parent()));
    CAudioPluginSkinGUI second(m_DataFolder.c_str());
    second.SetConnections(&m_Connections);
    GUITest::CKitHost otherHost(Core::C2DSize(300, 200));
    ASSERT_TRUE(second.Open(otherHost.contentView));
    EXPECT_EQ(1u, AlertTexts().size()) << "told once";
    second.Close();
    second.SetConnections(nullptr);
}

// --- Collections in the user's skin -----------------------------------------------------------

// A collection item's 3D objects bound to model objects: the editor closes, and the count drops
// and grows again, without anything of the item touching an object that went (ASan). Each kind
// of 3D object, at the top of the item and nested in another.
TEST_F(AudioPluginSkinGUITest, AnItemsBound3DObjectsGoAfterTheirBindingsLetGo)
{
    const char* const kObjects[] = {
        "<GRID_3D x_param_info_id=\"p.info\" y_param_info_id=\"p.info\" "
        "z_param_info_id=\"p.info\"/>",
        "<XY_CURVES_3D x_curve_id=\"c\" y_curve_id=\"c\"/>",
        "<COLOR_SURFACE_3D surface_id=\"s\"/>",
        "<GRID_3D id=\"$item_id$.g\"><COLOR_SURFACE_3D surface_id=\"s\"/>"
        "<XY_CURVES_3D x_curve_id=\"c\" y_curve_id=\"c\"/></GRID_3D>",
    };
    for (const char* object : kObjects)
    {
        SCOPED_TRACE(object);
        ASSERT_TRUE(m_Folder.WriteFile(
            "Skins/default.xml",
            std::string("<SKIN width=\"100\" height=\"100\"><MODEL><PARAM id=\"p\" min=\"0\" "
                        "max=\"1\"/><FORMULA_CURVE id=\"c\" formula=\"x\"/>"
                        "<FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>"
                        "<VIEW_3D id=\"v\" width=\"50\" height=\"50\">"
                        "<COLLECTION id=\"col\" count=\"2\">") +
                object + "</COLLECTION></VIEW_3D><PARAM_TEXT param_id=\"col.count\"/></SKIN>"));
        // Surfaces left at their default 128 x 128 samples take more than one build's 3D
        // samples: room for them, the test is about the bindings.
        auto budget = std::make_shared<SkinEngine::CBuildBudget>();
        budget->SetLimit(SkinEngine::CBuildBudget::k3DSamples, int64_t(1) << 20);
        m_Editor->GetSkinWindow().GetParser().SetBudget(budget);
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
        ASSERT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
        m_Driver.PumpUntilIdle();
        auto* count = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            m_Editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), "col.count", false);
        ASSERT_NE(nullptr, count);
        count->SetValue(1.0f);
        m_Driver.PumpUntilIdle();
        count->SetValue(0.0f);
        count->SetValue(3.0f);
        m_Driver.PumpUntilIdle();
        m_Editor->Close();
        EXPECT_FALSE(m_Editor->GetSkinWindow().IsLoaded());
        EXPECT_TRUE(AlertTexts().empty());
        m_Editor->SetConnections(nullptr);
    }
}

// Widgets bound to the objects of an item of another collection, in the skins of the tests'
// data as a user writes them: the item goes while the skin loads (a link of the skin empties
// its collection), while the editor plays (the count follows an output of the plug-in, set as
// the audio thread sets it) and at the close. Each widget is put back on its fallback object
// before the objects go: nothing draws or lets go of an object that went (ASan; a crash in a
// release build).
TEST_F(AudioPluginSkinGUITest, WidgetsBoundToAnotherItemsObjectsLetGoBeforeTheItemGoes)
{
    Platform::System::CFakeClock clock(1000000000ull);
    Platform::System::CScopedClock scopedClock(clock);
    m_Driver.SetFakeClock(&clock);
    DataModel::Objects::CCaptureParam output;
    output.GetInfo() = DataModel::Objects::CParamInfo(2, 0.0f, 1.0f, 0.0f, "Voices", "", "");
    output.SetValue(1.0f);
    struct COutputs : public Audio::Plugin::IOutputParams
    {
        int GetCount() const override { return 1; }
        const Audio::Plugin::IOutputParam* Get(int) const override { return param; }
        Audio::Plugin::IOutputParam* Get(int) override { return param; }
        Audio::Plugin::IOutputParam* param = nullptr;
    } outputs;
    outputs.param = &output;
    m_Connections.SetOutputParams(&outputs);

    const std::string skins = TestSupport::TestDataFolder() + "/Skins/";
    const std::string widgets = ReadEditorFile(skins + "item-bound-widgets.xml");
    ASSERT_FALSE(widgets.empty()) << skins;
    std::string playing = widgets;
    playing.insert(playing.rfind("</SKIN>"),
                   "<MODEL><PARAM_LINK from=\"dsp.output0\" to=\"c.count\"/></MODEL>");
    const struct
    {
        const char* when;
        std::string skin;
        float countAfterLoad;
    } cases[] = {
        {"at the load", ReadEditorFile(skins + "item-bound-at-load.xml"), 0.0f},
        {"while playing", playing, 1.0f},
        {"at the close", widgets, 1.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.when);
        ASSERT_FALSE(c.skin.empty());
        ASSERT_TRUE(m_Folder.WriteFile("Skins/default.xml", c.skin));
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
        ASSERT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
        EXPECT_EQ(Path("Skins/default.xml"), m_Editor->GetSkinPath());
        m_Driver.PumpFor(100);
        auto* count = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            m_Editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), "c.count", false);
        ASSERT_NE(nullptr, count);
        EXPECT_EQ(c.countAfterLoad, count->GetValue());
        if (c.skin == playing)
        {
            for (float value : {0.0f, 1.0f, 0.0f, 1.0f})
            {
                output.SetValue(value);
                m_Driver.PumpFor(100);
                EXPECT_EQ(value, count->GetValue());
            }
        }
        m_Editor->Close();
        EXPECT_FALSE(m_Editor->GetSkinWindow().IsLoaded());
        EXPECT_TRUE(AlertTexts().empty());
        m_Editor->SetConnections(nullptr);
    }
    m_Driver.SetFakeClock(nullptr);
}

// Errors of collection items are shown in the skin's one report, and the user's skin stays:
// no fallback, no choice of another skin. The second skin's item binds its GRID_3D to an object
// of the wrong kind; closing the editor then takes the item apart (ASan).
TEST_F(AudioPluginSkinGUITest, AnItemsErrorsAreReportedAndTheSkinIsKept)
{
    const struct
    {
        const char* content;
        const char* error;
        size_t times;
    } cases[] = {
        {"<COLLECTION id=\"c\" count=\"2\"><LOAD_FONT/></COLLECTION>",
         "Cannot load font. \"file\" attribute missing.", 2},
        {"<PARAM id=\"p\" min=\"0\" max=\"1\"/><VIEW_3D id=\"v\" width=\"50\" height=\"50\">"
         "<COLLECTION id=\"col\" count=\"1\"><GRID_3D x_param_info_id=\"p\"/></COLLECTION>"
         "</VIEW_3D>",
         "p: Unknown parameter info identifier (wrong object type).", 1},
    };
    m_Editor->GetSkinWindow().SetShowReport(true);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.content);
        ASSERT_TRUE(m_Folder.WriteFile("Skins/default.xml",
                                       std::string("<SKIN width=\"100\" height=\"100\">") +
                                           c.content + "</SKIN>"));
        const size_t before = m_Boxes.GetBoxes().size();
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
        EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
        EXPECT_EQ(Path("Skins/default.xml"), m_Editor->GetSkinPath());
        EXPECT_TRUE(AlertTexts().empty());
        EXPECT_TRUE(Kit::Scripts::GetPanelRecords().empty()) << "no other skin is asked for";
        m_Driver.PumpUntilIdle(); // the report comes from the run loop
        ASSERT_EQ(before + 1, m_Boxes.GetBoxes().size()) << "one report";
        EXPECT_EQ(Platform::EMessageStyle::kError, m_Boxes.GetBoxes()[before].style);
        const std::string& text = m_Boxes.GetBoxes()[before].text;
        size_t found = 0;
        for (size_t at = text.find(c.error); at != std::string::npos;
             at = text.find(c.error, at + 1))
            ++found;
        EXPECT_EQ(c.times, found) << text;
        m_Editor->Close();
        EXPECT_FALSE(m_Editor->GetSkinWindow().IsLoaded());
        m_Editor->SetConnections(nullptr);
    }
}

// Items made by a count change after the load report their errors in one box of their own,
// lookups in the skin's model included, each distinct error once (every one goes to the item
// log); nothing of them is left for the next load, which keeps the skin.
TEST_F(AudioPluginSkinGUITest, ErrorsOfItemsMadeLaterAreReportedOnceAndLeaveTheNextLoadAlone)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"100\" height=\"100\"><COLLECTION id=\"col\" count=\"0\">"
        "<PARAM_TEXT param_id=\"nothing\"/></COLLECTION><PARAM_TEXT param_id=\"col.count\"/>"
        "</SKIN>"));
    m_Editor->GetSkinWindow().SetShowReport(true);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    EXPECT_TRUE(m_Boxes.GetBoxes().empty());
    auto* count = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        m_Editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), "col.count", false);
    ASSERT_NE(nullptr, count);
    count->SetValue(2.0f);
    m_Driver.PumpUntilIdle();
    ASSERT_EQ(1u, m_Boxes.GetBoxes().size());
    const std::string missing = "nothing: Unknown identifier (object does not exist).";
    const std::string& text = m_Boxes.GetBoxes()[0].text;
    EXPECT_NE(std::string::npos, text.find(missing)) << text;
    EXPECT_EQ(std::string::npos, text.find(missing, text.find(missing) + 1)) << text;
    int logged = 0;
    for (const auto& entry : m_Editor->GetSkinWindow().GetItemLog())
        logged += missing == entry.text.GetString() ? 1 : 0;
    EXPECT_EQ(2, logged) << "both items' errors are in the item log";
    count->SetValue(3.0f);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1u, m_Boxes.GetBoxes().size()) << "the same error is not shown again";

    m_Editor->Close();
    ASSERT_TRUE(m_Editor->Open(Parent()));
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    EXPECT_EQ(Path("Skins/default.xml"), m_Editor->GetSkinPath());
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_EQ(1u, m_Boxes.GetBoxes().size()) << "the second load reports nothing";
}

// Raises a param by one at each tick: the audio that a count follows.
class CRaise : public Core::ICommand
{
public:
    explicit CRaise(SkinEngine::TICaptureParam& param) : m_Param(param) {}
    void Execute() override { m_Param.SetValue(m_Param.GetValue() + 1.0f); }

private:
    SkinEngine::TICaptureParam& m_Param;
};

// Counts that follow a value the skin's timers feed, as a count following the audio does, with
// items whose errors are the same for every item: "nothing" and the item's own "x", the same
// error of each item but for its index. A second collection starts making items only later.
// Each distinct error is shown once per load, in one alert at a time: while an alert waits for
// its answer the timer goes on feeding the skin (the counts keep growing inside the alert's
// modal loop, with no second alert), what the later items bring is shown in one more alert once
// it is answered, and every error goes to the item log. A new load reports its errors again.
TEST_F(AudioPluginSkinGUITest, ErrorsOfItemsMadeWhilePlayingAreShownOnceInOneAlertAtATime)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"100\" height=\"100\"><COLLECTION id=\"col\" count=\"0\">"
        "<PARAM_TEXT param_id=\"nothing\"/><PARAM_TEXT param_id=\"$item_id$.x\"/></COLLECTION>"
        "<COLLECTION id=\"late\" count=\"0\"><PARAM_TEXT param_id=\"$item_id$.y\"/></COLLECTION>"
        "<MODEL><PARAM id=\"src\" min=\"0\" max=\"1000\"/>"
        "<PARAM_LINK from=\"src\" to=\"col.count\"/>"
        "<PARAM_LINK from=\"src\" to=\"late.count\" formula=\"x-3\"/></MODEL></SKIN>"));
    ::Platform::System::CFakeClock clock(0);
    ::Platform::System::CScopedClock scopedClock(clock);
    m_Driver.SetFakeClock(&clock);
    // The native alerts, answered by the Kit's scripts.
    ::Platform::IMessageBoxHook* boxes = ::Platform::SetMessageBoxHook(nullptr);
    SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
    window.SetShowReport(true);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(window.IsLoaded());
    ASSERT_TRUE(Kit::Scripts::GetAlertRecords().empty());
    auto& objects = window.GetSkinData().GetModel().GetAllObjects();
    auto* source = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(objects, "src", false);
    auto* count =
        SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(objects, "col.count", false);
    ASSERT_NE(nullptr, source);
    ASSERT_NE(nullptr, count);

    CRaise raise(*source);
    Core::ICommand* timer = &raise;
    window.GetTimerSerializer().AddTimer(50, timer);
    size_t alertsInside = 0;
    float grownInside = 0.0f;
    m_Driver.ScriptModal(
        [&]
        {
            const float before = count->GetValue();
            for (int step = 0; step < 10; ++step)
                m_Driver.PumpFor(50);
            alertsInside = Kit::Scripts::GetAlertRecords().size();
            grownInside = count->GetValue() - before;
            window.GetTimerSerializer().RemoveTimer(timer, false);
            m_Driver.ScriptAlert(); // the alert of what waited
            Kit::NSApp()->AbortModal();
        });
    m_Driver.PumpFor(50);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1u, alertsInside) << "no alert over the open one";
    EXPECT_GE(grownInside, 5.0f) << "the timer feeds the skin while the alert waits";
    const auto& alerts = Kit::Scripts::GetAlertRecords();
    ASSERT_EQ(2u, alerts.size()) << "what waited is shown once the first is answered";
    const std::string missing = "nothing: Unknown identifier (object does not exist).";
    auto times = [](const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(1, times(alerts[0].InformativeText, missing)) << alerts[0].InformativeText;
    EXPECT_EQ(1, times(alerts[0].InformativeText, "col[0].x: ")) << alerts[0].InformativeText;
    EXPECT_EQ(0, times(alerts[1].InformativeText, missing)) << alerts[1].InformativeText;
    EXPECT_EQ(0, times(alerts[1].InformativeText, "col[")) << alerts[1].InformativeText;
    EXPECT_EQ(1, times(alerts[1].InformativeText, "late[0].y: ")) << alerts[1].InformativeText;
    EXPECT_EQ(0, times(alerts[1].InformativeText, "late[1].y: ")) << alerts[1].InformativeText;
    const int items = static_cast<int>(count->GetValue());
    int logged = 0;
    for (const auto& entry : window.GetItemLog())
        logged += missing == entry.text.GetString() ? 1 : 0;
    EXPECT_EQ(items, logged) << "every item's error is in the item log";

    // A new load reports its items' errors again.
    m_Editor->Close();
    ASSERT_TRUE(m_Editor->Open(Parent()));
    source = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        window.GetSkinData().GetModel().GetAllObjects(), "src", false);
    ASSERT_NE(nullptr, source);
    m_Driver.ScriptAlert();
    source->SetValue(1.0f);
    m_Driver.PumpUntilIdle();
    ASSERT_EQ(3u, Kit::Scripts::GetAlertRecords().size());
    EXPECT_EQ(1, times(Kit::Scripts::GetAlertRecords()[2].InformativeText, missing));
    m_Editor->Close();
    m_Driver.SetFakeClock(nullptr);
    ::Platform::SetMessageBoxHook(boxes);
}

// A skin that is kept but warns (a width that is no number) reports once the editor stands in
// its window, not from inside the view's creation: the editor opens without an alert, and the
// report's alert comes from the run loop. While it waits for its answer the editor goes on:
// the skin's timers feed it and what they change is drawn.
TEST_F(AudioPluginSkinGUITest, TheLoadReportShowsOnceTheEditorStandsInItsWindowAndRunsBehindIt)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"abc\" height=\"60\" background_color=\"#000000\" text_color=\"#FFFFFF\">"
        "<PARAM_TEXT param_id=\"src\" width=\"120\" height=\"40\"/>"
        "<MODEL><PARAM id=\"src\" min=\"0\" max=\"100000\"/></MODEL></SKIN>"));
    ::Platform::System::CFakeClock clock(0);
    ::Platform::System::CScopedClock scopedClock(clock);
    m_Driver.SetFakeClock(&clock);
    // The native alerts, answered by the Kit's scripts.
    ::Platform::IMessageBoxHook* boxes = ::Platform::SetMessageBoxHook(nullptr);
    SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
    window.SetShowReport(true);
    m_Editor->SetConnections(&m_Connections);
    m_Driver.ScriptAlert(); // should the report come from inside the opening after all
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(window.IsLoaded());
    EXPECT_TRUE(Kit::Scripts::GetAlertRecords().empty()) << "no alert inside the opening";
    m_Editor->Show(true); // as the host shows it once attached
    Kit::Scripts::ResetScripts();
    auto* source = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        window.GetSkinData().GetModel().GetAllObjects(), "src", false);
    ASSERT_NE(nullptr, source);
    auto picture = [this]
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 120; ++x)
                pixels.push_back(m_Driver.PixelAt(m_Host->window, x, y));
        return pixels;
    };

    CRaise raise(*source);
    Core::ICommand* timer = &raise;
    window.GetTimerSerializer().AddTimer(50, timer);
    bool inItsWindow = false;
    float grownInside = 0.0f;
    bool redrawnInside = false;
    m_Driver.ScriptModal(
        [&]
        {
            // Loaded: its creation is over; and it stands in a window.
            inItsWindow = window.IsLoaded() && window.IsCreated() &&
                          window.GetParentSystemWindow() != nullptr;
            const float before = source->GetValue();
            const std::vector<uint32_t> shown = picture();
            for (int step = 0; step < 10; ++step)
                m_Driver.PumpFor(50);
            grownInside = source->GetValue() - before;
            redrawnInside = picture() != shown;
            window.GetTimerSerializer().RemoveTimer(timer, false);
            Kit::NSApp()->AbortModal();
        });
    m_Driver.PumpFor(50);
    m_Driver.PumpUntilIdle();
    const auto& alerts = Kit::Scripts::GetAlertRecords();
    ASSERT_EQ(1u, alerts.size());
    EXPECT_NE(std::string::npos, alerts[0].InformativeText.find("abc"))
        << alerts[0].InformativeText;
    EXPECT_TRUE(inItsWindow) << "the report shows once the editor stands in its window";
    EXPECT_GE(grownInside, 5.0f) << "the timers feed the skin while the report waits";
    EXPECT_TRUE(redrawnInside) << "and what they change is drawn";
    m_Editor->Close();
    m_Driver.SetFakeClock(nullptr);
    ::Platform::SetMessageBoxHook(boxes);
}

// The same error in every item of a collection (each names its own missing object) is one
// error: however the count moves, by the count itself or following a value as the audio does,
// one alert per load tells it. The item log keeps what came, up to its bound: more count
// changes leave it as it was, with a note that more were dropped.
TEST_F(AudioPluginSkinGUITest, AnErrorOfEveryItemIsOneAlertAndTheItemLogStaysBounded)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"100\" height=\"100\"><COLLECTION id=\"c\" count=\"0\" max_count=\"128\">"
        "<PARAM_TEXT param_id=\"$item_id$.nothere\"/></COLLECTION>"
        "<PARAM_TEXT param_id=\"c.count\"/>"
        "<MODEL><PARAM id=\"audio\" min=\"0\" max=\"128\"/>"
        "<PARAM_LINK from=\"audio\" to=\"c.count\"/></MODEL></SKIN>"));
    SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
    window.SetShowReport(true);
    m_Editor->SetConnections(&m_Connections);
    for (const char* origin : {"c.count", "audio"})
    {
        SCOPED_TRACE(origin);
        const size_t before = m_Boxes.GetBoxes().size();
        ASSERT_TRUE(m_Editor->Open(Parent()));
        ASSERT_TRUE(window.IsLoaded());
        auto* param = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            window.GetSkinData().GetModel().GetAllObjects(), origin, false);
        ASSERT_NE(nullptr, param);
        for (int step = 1; step <= 12; ++step)
        {
            param->SetValue(static_cast<float>(step % 2 == 0 ? step : step % 3));
            m_Driver.PumpUntilIdle();
        }
        ASSERT_EQ(before + 1, m_Boxes.GetBoxes().size()) << "one alert for the load";
        const std::string& text = m_Boxes.GetBoxes()[before].text;
        EXPECT_NE(std::string::npos,
                  text.find("c[0].nothere: Unknown identifier (object does not exist)."))
            << text;
        EXPECT_EQ(std::string::npos, text.find("c[1].nothere")) << text;
        m_Editor->Close();
    }

    // Many changes while playing: the log stops growing at its bound and says so.
    ASSERT_TRUE(m_Editor->Open(Parent()));
    auto* audio = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        window.GetSkinData().GetModel().GetAllObjects(), "audio", false);
    ASSERT_NE(nullptr, audio);
    int logged = -1;
    for (int step = 0; logged < window.GetItemLog().GetMessagesCount() && step < 100; ++step)
    {
        logged = window.GetItemLog().GetMessagesCount();
        audio->SetValue(0.0f);
        audio->SetValue(128.0f);
        m_Driver.PumpUntilIdle();
    }
    EXPECT_EQ(logged, window.GetItemLog().GetMessagesCount()) << "bounded";
    const auto* last = window.GetItemLog().end() - 1;
    EXPECT_NE(std::string::npos, std::string(last->text.GetString()).find("dropped"))
        << last->text.GetString();
    m_Editor->Close();
    m_Editor->SetConnections(nullptr);
}

// Widgets of items made by a later count change draw from the same budget as the skin's own
// (lowered here to 20): a count past it builds no widget beyond the budget and leaves the skin
// loaded; a count that drops gives its items' widgets back, so a later count within the budget
// builds them all again; closing takes every item apart (ASan).
TEST_F(AudioPluginSkinGUITest, ItemsOfALaterCountDrawWidgetsFromTheSkinsBudget)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"100\" height=\"100\" layout_type=\"layer_stack\">"
        "<COLLECTION id=\"col\" count=\"0\"><TEXT value=\"x\" width=\"2\" height=\"2\"/>"
        "</COLLECTION><PARAM_TEXT param_id=\"col.count\"/></SKIN>"));
    auto budget = std::make_shared<SkinEngine::CBuildBudget>();
    budget->SetLimit(SkinEngine::CBuildBudget::kWidgets, 20);
    SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
    window.GetParser().SetBudget(budget);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Open(Parent()));
    ASSERT_TRUE(window.IsLoaded());
    const int64_t own = budget->GetSpent(SkinEngine::CBuildBudget::kWidgets);
    ASSERT_GT(own, 0);
    auto* count = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
        window.GetSkinData().GetModel().GetAllObjects(), "col.count", false);
    ASSERT_NE(nullptr, count);

    count->SetValue(5.0f);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(own + 5, budget->GetSpent(SkinEngine::CBuildBudget::kWidgets));
    count->SetValue(100.0f);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(20, budget->GetSpent(SkinEngine::CBuildBudget::kWidgets));
    EXPECT_TRUE(window.IsLoaded());
    count->SetValue(2.0f);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(own + 2, budget->GetSpent(SkinEngine::CBuildBudget::kWidgets));
    const int fits = static_cast<int>(20 - own);
    count->SetValue(static_cast<float>(fits));
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(20, budget->GetSpent(SkinEngine::CBuildBudget::kWidgets));
    m_Editor->Close();
    EXPECT_FALSE(window.IsLoaded());
    m_Editor->SetConnections(nullptr);
}

// The samples and lines 3D objects draw come from the skin's budget (its 3D samples lowered here
// to 1,000) while the editor runs: the objects of items made by a later count, and a surface
// whose size follows a model value. A count or a size past the budget leaves the skin loaded
// and the total within it (a size is held to what is left), a count or size that drops gives
// its samples back, so later ones take them again, and closing gives everything back (ASan).
TEST_F(AudioPluginSkinGUITest, ThreeDObjectsOfALaterCountOrSizeStayWithinTheSkinsBudget)
{
    using SkinEngine::CBuildBudget;
    const struct
    {
        const char* name;
        const char* object;
        int64_t cost;
    } kObjects[] = {
        {"surface",
         "<COLOR_SURFACE_3D surface_id=\"s\" x_positions_count=\"10\" "
         "y_positions_count=\"10\"/>",
         100},
        {"curves", "<XY_CURVES_3D x_curve_id=\"c\" y_curve_id=\"c\" positions_count=\"50\"/>", 100},
        // 3 positions an axis: a step of 1/2, paid for as 2 + 2 positions of two lines.
        {"grid",
         "<GRID_3D x_positions_count=\"3\" y_positions_count=\"3\" z_positions_count=\"3\"/>",
         3 * 4 * 2 * Core::Limits::k3DSamplesPerGridLine},
    };
    for (const auto& object : kObjects)
    {
        SCOPED_TRACE(object.name);
        ASSERT_TRUE(m_Folder.WriteFile(
            "Skins/default.xml",
            std::string("<SKIN width=\"100\" height=\"100\"><MODEL>"
                        "<FORMULA_CURVE id=\"c\" formula=\"x\"/>"
                        "<FORMULA_SURFACE id=\"s\" formula=\"x*y\"/></MODEL>"
                        "<VIEW_3D width=\"50\" height=\"50\">"
                        "<COLOR_SURFACE_3D id=\"o\" surface_id=\"s\" x_positions_count=\"10\" "
                        "y_positions_count=\"10\"/><COLLECTION id=\"col\" count=\"0\">") +
                object.object +
                "</COLLECTION></VIEW_3D><PARAM_TEXT param_id=\"col.count\"/>"
                "<PARAM_TEXT param_id=\"o.x_positions_count\"/></SKIN>"));
        auto budget = std::make_shared<CBuildBudget>();
        budget->SetLimit(CBuildBudget::k3DSamples, 1000);
        SkinEngine::CGUISkinWindow& window = m_Editor->GetSkinWindow();
        window.GetParser().SetBudget(budget);
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
        ASSERT_TRUE(window.IsLoaded());
        m_Driver.PumpUntilIdle();
        const int64_t own = budget->GetSpent(CBuildBudget::k3DSamples);
        EXPECT_EQ(100, own) << "the surface of 10 x 10";
        auto* count = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            window.GetSkinData().GetModel().GetAllObjects(), "col.count", false);
        auto* size = SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            window.GetSkinData().GetModel().GetAllObjects(), "o.x_positions_count", false);
        ASSERT_NE(nullptr, count);
        ASSERT_NE(nullptr, size);

        count->SetValue(2.0f);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(own + 2 * object.cost, budget->GetSpent(CBuildBudget::k3DSamples));
        count->SetValue(100.0f);
        m_Driver.PumpUntilIdle();
        EXPECT_LE(budget->GetSpent(CBuildBudget::k3DSamples), 1000);
        EXPECT_GT(budget->GetSpent(CBuildBudget::k3DSamples), 1000 - object.cost);
        EXPECT_TRUE(window.IsLoaded());
        size->SetValue(100000.0f);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(1000, budget->GetSpent(CBuildBudget::k3DSamples)) << "the size is held";
        EXPECT_TRUE(window.IsLoaded());
        count->SetValue(0.0f);
        size->SetValue(10.0f);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(own, budget->GetSpent(CBuildBudget::k3DSamples));
        count->SetValue(2.0f);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(own + 2 * object.cost, budget->GetSpent(CBuildBudget::k3DSamples));
        m_Editor->Close();
        EXPECT_FALSE(window.IsLoaded());
        EXPECT_EQ(0, budget->GetSpent(CBuildBudget::k3DSamples));
        m_Editor->SetConnections(nullptr);
    }
}

} // namespace
} // namespace EditorTest
