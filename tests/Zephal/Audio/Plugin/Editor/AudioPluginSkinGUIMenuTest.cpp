// The editor's plug-in menu and commands in a real Kit window: the menu's items, order, checks
// and deferred choice, factory presets, preset files, the MIDI reset, the about box and the
// pages it opens.
#include "EditorTestObjects.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitFilePanel.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/System/Opener.h"
#include "Zephal/Audio/Plugin/GeneralSettingsPane.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Audio/Plugin/Preset.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "Zephal/DataModel/Objects/CaptureText.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/Serialization/IncrementalHistoryManager.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/Serialization/XmlDataObject.h"
#include "Zephal/SkinEngine/FindDynamicObject.h"
#include "Support/FileSystemUser.h"
#include "tests/Platform/System/StartedChild.h"

#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <type_traits>

namespace EditorTest
{
namespace
{

// A preset that counts its loads; with a body, loading it runs the body (which answers whether
// the instance took it).
class CTestPreset : public Audio::Plugin::IPreset
{
public:
    explicit CTestPreset(const std::string& name) : m_Name(name) {}
    const char* GetName() override { return m_Name.c_str(); }
    bool Load() override
    {
        ++loads;
        if (body)
            return body();
        return !refused;
    }
    bool refused = false;
    int loads = 0;
    std::function<bool()> body;

private:
    std::string m_Name;
};

class CPresetBank : public Audio::Plugin::IPresets
{
public:
    int GetCount() const override { return static_cast<int>(presets.size()); }
    const Audio::Plugin::IPreset* Get(int index) const override { return presets[index].get(); }
    Audio::Plugin::IPreset* Get(int index) override { return presets[index].get(); }
    void Add(const std::string& name) { presets.emplace_back(new CTestPreset(name)); }
    CTestPreset& At(int index) { return *presets[index]; }
    std::vector<std::unique_ptr<CTestPreset>> presets;
};

// An instance state of one number; refuses a document without it.
class CTestState : public Serialization::ISerializable
{
public:
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("value", value);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        int read = 0;
        if (!stream.ReadInt("value", read))
            return false;
        value = read;
        return true;
    }
    int value = 7;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One line per item: "-" for a rule, the title, " [x]" when checked, " (off)" when disabled,
// " >" with a sub-menu.
std::vector<std::string> Describe(const Kit::SMenuRecord& menu)
{
    std::vector<std::string> lines;
    for (const Kit::SMenuItemRecord& item : menu.Items)
    {
        if (item.Separator)
        {
            lines.push_back("-");
            continue;
        }
        std::string line = item.Title;
        if (item.State == 1)
            line += " [x]";
        if (!item.Enabled)
            line += " (off)";
        if (item.HasSubmenu)
            line += " >";
        lines.push_back(line);
    }
    return lines;
}

class AudioPluginSkinGUIMenuTest : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        WriteSkin("Skins/default.xml", 120, 80);
        for (const char* name : {"Default", "Fast", "Smooth", "Fine", "Voice"})
            m_Bank.Add(name);
        m_Connections.SetPresets(&m_Bank);
        m_Connections.SetState(&m_State);
        m_Connections.SetDataPath(m_Paths.get());
        m_Connections.SetProductInfo(&m_Product);
        std::filesystem::create_directories(Path("Legal"));
    }
    void Connect()
    {
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
        m_Driver.PumpUntilIdle();
    }
    // Opens the menu with the script already queued; answers what it showed.
    std::vector<std::string> ShowMenu()
    {
        const size_t before = Kit::Scripts::GetMenuRecords().size();
        m_Editor->OpenMenu();
        const auto& records = Kit::Scripts::GetMenuRecords();
        if (records.size() <= before)
            return {};
        return Describe(records[before]);
    }

    // Queues the answer to the next file panel: notes the folder it shows first in `shown`,
    // then types the path and Return into it, or Escape where the path is empty. An open panel's
    // list has the keys first: Tab goes to the name field before the path is typed.
    void AnswerPanel(const std::string& typed, bool open, std::string& shown)
    {
        m_Driver.ScriptModal(
            [this, typed, open, &shown]
            {
                Kit::CNSWindow* panel = Kit::NSApp()->GetModalWindow();
                ASSERT_NE(nullptr, panel);
                shown = Kit::FilePanel::ShownFolder(panel);
                if (typed.empty())
                {
                    m_Driver.KeyDown(panel, "\x1b");
                    return;
                }
                if (open)
                    m_Driver.KeyDown(panel, "\t");
                for (char c : typed)
                    m_Driver.KeyDown(panel, std::string(1, c));
                m_Driver.KeyDown(panel, "\r");
            });
    }

    CPresetBank m_Bank;
    CTestState m_State;
    DataModel::Objects::CProductInfo m_Product{"Quorvane", "1.2", "Copyright 2026 Velmora Audio",
                                               ""};
};

TEST_F(AudioPluginSkinGUIMenuTest, TheFullMenuInItsOrderWithTheGlobalSkinChecked)
{
    Connect();
    m_Driver.ScriptMenuDismiss();
    const std::vector<std::string> expected = {"Factory Presets >",
                                               "-",
                                               "Set Preset Skin...",
                                               "Use Global Skin [x] (off)",
                                               "-",
                                               "Undo (off)",
                                               "Redo (off)",
                                               "-",
                                               "Load Preset...",
                                               "Save Preset...",
                                               "Preset Settings...",
                                               "Global Settings...",
                                               "-",
                                               "Check for Updates",
                                               "Get More Skins",
                                               "-",
                                               "Legal Information",
                                               "About"};
    EXPECT_EQ(expected, ShowMenu());
    EXPECT_EQ(0, m_History.pushes.load()) << "dismissed: nothing ran";
}

TEST_F(AudioPluginSkinGUIMenuTest, WithoutPresetsTheCheckGoesToTheSecondItem)
{
    m_Bank.presets.clear();
    ASSERT_TRUE(m_Folder.WriteFile("manual.pdf", "%PDF"));
    std::filesystem::remove(Path("Legal"));
    m_Connections.SetState(nullptr);
    m_Connections.SetHistory(nullptr);
    Connect();
    m_Driver.ScriptMenuDismiss();
    const std::vector<std::string> expected = {"Set Preset Skin...",
                                               "Use Global Skin [x] (off)",
                                               "-",
                                               "-",
                                               "Preset Settings...",
                                               "Global Settings...",
                                               "-",
                                               "User Manual",
                                               "Check for Updates",
                                               "Get More Skins",
                                               "-",
                                               "About"};
    EXPECT_EQ(expected, ShowMenu());
}

TEST_F(AudioPluginSkinGUIMenuTest, AFactoryPresetRunsAfterThePopupClosedAndRecordsAStep)
{
    Connect();
    m_Driver.ScriptMenu({0, 3});
    ShowMenu();
    EXPECT_EQ(1, m_Bank.At(3).loads) << "\"Fine\"";
    EXPECT_EQ(0, m_Bank.At(0).loads);
    EXPECT_EQ(1, m_History.pushes.load());

    m_Editor->ApplyFactoryPreset(5);
    m_Editor->ApplyFactoryPreset(-1);
    EXPECT_EQ(1, m_History.pushes.load()) << "outside the bank: nothing";
}

// A factory preset the instance refuses (an entry of another kind or a later version) is not
// applied, and an alert names it; the other presets still load, silently.
TEST_F(AudioPluginSkinGUIMenuTest, ARefusedFactoryPresetIsNamedInAnAlert)
{
    Connect();
    m_Bank.At(2).refused = true;
    Alerts(1);
    m_Driver.ScriptMenu({0, 2});
    ShowMenu();
    EXPECT_EQ(1, m_Bank.At(2).loads) << "\"Smooth\"";
    EXPECT_EQ(std::vector<std::string>{"Could not load factory preset \"Smooth\". Invalid "
                                       "preset. | Load Preset Error"},
              AlertTexts());
    m_Driver.ScriptMenu({0, 1});
    ShowMenu();
    EXPECT_EQ(1, m_Bank.At(1).loads) << "\"Fast\"";
    EXPECT_EQ(1u, AlertTexts().size()) << "an applied preset says nothing";
}

TEST_F(AudioPluginSkinGUIMenuTest, UseGlobalSkinReloadsAfterThePopupHasClosed)
{
    const std::string own = WriteSkin("Skins/own.xml", 60, 40);
    Connect();
    Serialization::CMemDataObject state;
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "Skins/own.xml");
    m_Editor->Deserialize(state);
    ASSERT_EQ(Core::C2DSize(60, 40), m_Editor->GetSize());

    // Taken while the skin reloads: the popup's cell, made for the tracking and released when
    // the popup's Show returns, is gone by then.
    struct CTrackingProbe : Core::ICommand
    {
        void Execute() override
        {
            bool clicked = false, released = false;
            for (const Kit::SCallLogEntry& entry : Kit::GetCallLog())
            {
                if (entry.ClassName != "NSPopUpButtonCell")
                    continue;
                if (entry.Selector == "performClickWithFrame:inView:")
                    clicked = true;
                else if (clicked && entry.Selector == "dealloc")
                    released = true;
            }
            loads.push_back(clicked && released);
        }
        std::vector<bool> loads;
    } probe;
    Kit::ClearCallLog();
    m_Editor->GetSkinWindow().GetLoadedEvents().AddListener(probe);
    m_Driver.ScriptMenu(3);
    const std::vector<std::string> items = ShowMenu();
    m_Editor->GetSkinWindow().GetLoadedEvents().RemoveListener(&probe);
    ASSERT_GT(items.size(), 3u);
    EXPECT_EQ("Use Global Skin", items[3]) << "enabled, not checked, with a preset skin";
    EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
    EXPECT_EQ(Core::C2DSize(120, 80), m_Editor->GetSize());
    EXPECT_TRUE(m_Editor->GetSkinWindow().IsLoaded());
    ASSERT_FALSE(probe.loads.empty());
    for (bool afterShow : probe.loads)
        EXPECT_TRUE(afterShow) << "the skin reloaded inside the popup's tracking";
    EXPECT_EQ(0u, Kit::Scripts::GetPendingMenuScriptCount());
}

TEST_F(AudioPluginSkinGUIMenuTest, UndoFromTheMenuIsPostedToTheHistory)
{
    m_History.undoable = true;
    Connect();
    m_Driver.ScriptMenu(5);
    const std::vector<std::string> items = ShowMenu();
    ASSERT_GT(items.size(), 5u);
    EXPECT_EQ("Undo", items[5]);
    EXPECT_EQ(0, m_History.undos.load()) << "posted";
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(1, m_History.undos.load());
}

TEST_F(AudioPluginSkinGUIMenuTest, SavePresetAppendsTheExtensionAndWritesAPresetDocument)
{
    Connect();
    m_State.value = 42;
    Choose(Path("a"));
    m_Editor->SavePreset();
    ASSERT_EQ(1u, Kit::Scripts::GetPanelRecords().size());
    EXPECT_TRUE(Kit::Scripts::GetPanelRecords()[0].Save);
    EXPECT_EQ("Save Preset As", Kit::Scripts::GetPanelRecords()[0].Title);
    EXPECT_EQ((std::vector<std::string>{"preset"}), Kit::Scripts::GetPanelRecords()[0].Types);
    const std::string text = ReadFile(Path("a.preset"));
    EXPECT_NE(std::string::npos, text.find("<Preset")) << text;
    EXPECT_NE(std::string::npos, text.find("42")) << text;
    EXPECT_EQ(0, m_History.pushes.load());
    EXPECT_TRUE(AlertTexts().empty());

    // Read back through the load command.
    m_State.value = 1;
    Choose(Path("a.preset"));
    m_Editor->LoadPreset();
    EXPECT_EQ(42, m_State.value);
    EXPECT_EQ("Load Preset", Kit::Scripts::GetPanelRecords().back().Title);
    EXPECT_EQ(1, m_History.pushes.load());
    EXPECT_TRUE(AlertTexts().empty());
}

// The instance state as a plug-in keeps it: the editor's own state under "GUI".
class CEditorState : public Serialization::ISerializable
{
public:
    explicit CEditorState(CAudioPluginSkinGUI& editor) : m_Editor(editor) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteObject("GUI", m_Editor);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return stream.ReadObject("GUI", m_Editor);
    }

private:
    CAudioPluginSkinGUI& m_Editor;
};

// A skin with two saved settings, Master (a) and Detail (b), Detail following Master through a
// link, and a type-in box for each. Master typed to 3, then Detail to 5: the preset saved and
// loaded, and the state saved and opened again in a new editor, bring back 3 and 5. Master
// typed again moves Detail with it.
TEST_F(AudioPluginSkinGUIMenuTest, APresetAndAReopenedStateKeepALinksDestinationSetApart)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"120\" height=\"80\"><PARAM id=\"a\" max=\"10\" persistent=\"true\"/>"
        "<PARAM id=\"b\" max=\"10\" persistent=\"true\"/><PARAM_LINK from=\"a\" to=\"b\"/>"
        "<COLUMN><PARAM_TEXT_EDIT_BOX param_id=\"a\" width=\"80\" height=\"20\"/>"
        "<PARAM_TEXT_EDIT_BOX param_id=\"b\" width=\"80\" height=\"20\"/></COLUMN></SKIN>"));
    CEditorState state(*m_Editor);
    m_Connections.SetState(&state);
    Connect();
    auto param = [this](const char* id)
    {
        return SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            m_Editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), id, false);
    };
    auto type = [&](const char* id, float value)
    {
        SkinEngine::TICaptureParam* typed = param(id);
        ASSERT_NE(nullptr, typed) << id;
        typed->BeginCapture();
        typed->SetValue(value);
        typed->EndCapture();
        m_Driver.PumpUntilIdle();
    };
    type("a", 3.0f);
    type("b", 5.0f);
    ASSERT_EQ(5.0f, param("b")->GetValue());

    Choose(Path("set-apart"));
    m_Editor->SavePreset();
    type("a", 1.0f);
    EXPECT_EQ(1.0f, param("b")->GetValue());
    Choose(Path("set-apart.preset"));
    m_Editor->LoadPreset();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(3.0f, param("a")->GetValue()) << "the preset loaded";
    EXPECT_EQ(5.0f, param("b")->GetValue()) << "the preset loaded";

    Serialization::CMemDataObject saved;
    ASSERT_TRUE(m_Editor->Serialize(saved));
    m_Editor->Close();
    m_Editor.reset(new CAudioPluginSkinGUI(m_DataFolder.c_str()));
    m_Editor->GetSkinWindow().SetShowReport(false);
    CEditorState reopened(*m_Editor);
    m_Connections.SetState(&reopened);
    m_Editor->SetConnections(&m_Connections);
    ASSERT_TRUE(m_Editor->Deserialize(saved));
    ASSERT_TRUE(m_Editor->Open(Parent()));
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(3.0f, param("a")->GetValue()) << "the state opened again";
    EXPECT_EQ(5.0f, param("b")->GetValue()) << "the state opened again";

    type("a", 4.0f);
    EXPECT_EQ(4.0f, param("b")->GetValue()) << "the link follows Master again";
    m_Editor->Close();
    EXPECT_TRUE(AlertTexts().empty());
}

// A value the host moved (automation, a parameter set from outside), then a preset loaded that
// holds what the history's current step holds: the load changed the live model, so it is a
// step, and its undo returns to the host's value (a real history over the instance state).
TEST_F(AudioPluginSkinGUIMenuTest, APresetThatPutsBackWhatTheHostMovedIsAStepOfItsOwn)
{
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"120\" height=\"40\"><PARAM id=\"p\" max=\"10\" default=\"7\" "
        "persistent=\"true\"/><PARAM_TEXT_EDIT_BOX param_id=\"p\" width=\"80\" "
        "height=\"20\"/></SKIN>"));
    CEditorState state(*m_Editor);
    Serialization::CIncrementalHistoryManager history(&state);
    m_Connections.SetState(&state);
    m_Connections.SetHistory(&history);
    Connect();
    auto p = [this]()
    {
        return SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            m_Editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), "p", false);
    };
    ASSERT_NE(nullptr, p());
    ASSERT_EQ(1, history.GetCount()) << "the editor's opening records the first step";
    Choose(Path("seven"));
    m_Editor->SavePreset();

    p()->SetValue(3.0f); // the host's move
    m_Driver.PumpUntilIdle();
    EXPECT_FALSE(history.CanUndo());
    Choose(Path("seven.preset"));
    m_Editor->LoadPreset();
    m_Driver.PumpUntilIdle();
    ASSERT_EQ(7.0f, p()->GetValue()) << "the preset loaded";
    EXPECT_EQ(2, history.GetCount());
    ASSERT_TRUE(history.CanUndo()) << "the load is a step";
    history.Undo();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(3.0f, p()->GetValue()) << "undo returns to the host's value";
    history.Redo();
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(7.0f, p()->GetValue());
    m_Editor->Close();
    // The editor lets go of the history and state before they go.
    m_Connections.SetHistory(&m_History);
    m_Connections.SetState(&m_State);
    m_Editor->SetConnections(&m_Connections);
    EXPECT_TRUE(AlertTexts().empty());
}

// The user's step holds 5, then the host sets 9 (automation), then a command that changes
// nothing: it records no step and leaves the user's step as it was, so Undo and Redo come back to
// 5, not to the host's 9 (a real history over the instance state).
TEST_F(AudioPluginSkinGUIMenuTest, ACommandThatChangesNothingLeavesTheUsersStepAsRecorded)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a cancelled Set Preset Skin",
         [this]
         {
             Cancel();
             m_Editor->SetPresetSkin();
         }},
        {"a preset loaded that holds what the editor shows",
         [this]
         {
             Choose(Path("now"));
             m_Editor->SavePreset();
             Choose(Path("now.preset"));
             m_Editor->LoadPreset();
         }},
    };
    ASSERT_TRUE(m_Folder.WriteFile(
        "Skins/default.xml",
        "<SKIN width=\"120\" height=\"40\"><PARAM id=\"p\" max=\"10\" default=\"7\" "
        "persistent=\"true\"/><PARAM_TEXT_EDIT_BOX param_id=\"p\" width=\"80\" "
        "height=\"20\"/></SKIN>"));
    auto p = [this]()
    {
        return SkinEngine::FindDynamicObject<SkinEngine::TICaptureParam>(
            m_Editor->GetSkinWindow().GetSkinData().GetModel().GetAllObjects(), "p", false);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        CEditorState state(*m_Editor);
        Serialization::CIncrementalHistoryManager history(&state);
        m_Connections.SetState(&state);
        m_Connections.SetHistory(&history);
        // The editor lets go of the history and state before they go, and the next case opens
        // on the skin's default again.
        using Test = std::remove_pointer_t<decltype(this)>;
        struct SLetGo
        {
            Test* test;
            std::function<SkinEngine::TICaptureParam*()> p;
            ~SLetGo()
            {
                if (p() != nullptr)
                    p()->SetValue(7.0f);
                test->m_Editor->Close();
                test->m_Connections.SetHistory(&test->m_History);
                test->m_Connections.SetState(&test->m_State);
                test->m_Editor->SetConnections(&test->m_Connections);
                test->m_Driver.PumpUntilIdle();
            }
        } letGo{this, p};
        Connect();
        ASSERT_NE(nullptr, p());
        ASSERT_EQ(1, history.GetCount()) << "the editor's opening records the first step";
        const float opened = p()->GetValue();
        ASSERT_EQ(7.0f, opened);
        p()->SetValue(5.0f); // the user's step
        m_Driver.PumpUntilIdle();
        history.PushState();
        ASSERT_EQ(2, history.GetCount());

        p()->SetValue(9.0f); // the host's move
        m_Driver.PumpUntilIdle();
        c.second();
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(9.0f, p()->GetValue()) << "nothing changed";
        EXPECT_EQ(2, history.GetCount()) << "no step recorded";
        history.Undo();
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(opened, p()->GetValue());
        history.Redo();
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(5.0f, p()->GetValue()) << "the user's step as it was recorded";
    }
    EXPECT_TRUE(AlertTexts().empty());
}

// The instance state as a plug-in keeps it: a host value (Offset) and the editor's own state.
class COffsetState : public Serialization::ISerializable
{
public:
    explicit COffsetState(CAudioPluginSkinGUI& editor) : m_Editor(editor) {}
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteFloat("Offset", offset) && stream.WriteObject("GUI", m_Editor);
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        stream.ReadFloat("Offset", offset);
        return stream.ReadObject("GUI", m_Editor);
    }
    float offset = 0.0f;

private:
    CAudioPluginSkinGUI& m_Editor;
};

// A preset saved with a skin of its own (and Offset 5), whose skin then goes or stops parsing,
// loaded over another skin of the user's (and Offset 1), from a file or as a factory preset
// chosen in the menu: the skin's report and the editor's alerts say so, the panel that asks for
// another skin is cancelled, and the editor falls back to the global skin, drawn, with the
// preset's Offset, as one step. Undo puts back the user's skin and Offset, Redo the preset's
// values over the global skin again, silently; "Use Global Skin" then has nothing to do, and
// Undo still goes back to before the preset (a real history over the instance state).
// The skin commands take the same fallbacks: "Use Global Skin" while the global skin cannot be
// loaded ends on the factory skin, or keeps the user's skin when that is the only one left (no
// step); "Set Preset Skin" whose choice fails and is cancelled while the user's skin has gone
// ends on the global skin, as one step.
TEST_F(AudioPluginSkinGUIMenuTest, APresetWhoseSkinCannotLoadFallsBackToTheGlobalSkinInOneStep)
{
    enum class Command
    {
        kPresetFile,
        kFactoryPreset,
        kUseGlobalSkin,
        kSetPresetSkin,
    };
    const uint32_t global = 0xFF20A040, factory = 0xFF808080, users = 0xFFC03020;
    const std::string choose = "Could not load skin. Please choose a valid skin file. | Error";
    const std::string loadingGlobal = "Loading global skin. | Information";
    const std::string factoryFailed =
        "Could not load factory default skin. Please reinstall the software. | Error";
    const struct
    {
        const char* name;
        std::vector<const char*> broken; // skins that go or stop parsing before the command
        const char* brokenSkin;          // null: the files are gone
        Command command;
        std::vector<std::string> alerts;
        uint32_t shown; // what the editor shows then (the user's skin: no step)
        bool back;      // the broken files come back before Undo
    } cases[] = {
        {"a preset file whose skin is gone",
         {"gone.xml"},
         nullptr,
         Command::kPresetFile,
         {choose, loadingGlobal},
         global,
         false},
        {"a preset file whose skin no longer parses",
         {"gone.xml"},
         "<MODEL/>",
         Command::kPresetFile,
         {choose, loadingGlobal},
         global,
         false},
        {"a factory preset chosen in the menu whose skin is gone",
         {"gone.xml"},
         nullptr,
         Command::kFactoryPreset,
         {choose, loadingGlobal},
         global,
         false},
        {"Use Global Skin while the global skin is gone",
         {"global.xml"},
         nullptr,
         Command::kUseGlobalSkin,
         {choose},
         factory,
         false},
        {"Use Global Skin while the global skin no longer parses",
         {"global.xml"},
         "<MODEL/>",
         Command::kUseGlobalSkin,
         {choose},
         factory,
         false},
        {"Use Global Skin while the global and factory skins are gone",
         {"global.xml", "default.xml"},
         nullptr,
         Command::kUseGlobalSkin,
         {choose, factoryFailed},
         users,
         false},
        // The choice that cannot be read took nothing down: the user's skin stays shown, as
        // loaded, though its file is gone.
        {"Set Preset Skin failed and cancelled while the user's skin is gone",
         {"own.xml"},
         nullptr,
         Command::kSetPresetSkin,
         {choose},
         users,
         true},
    };
    m_Bank.Add("Gone");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const bool preset =
            c.command == Command::kPresetFile || c.command == Command::kFactoryPreset;
        Kit::Scripts::ResetScripts();
        const std::map<std::string, std::string> skins = {
            {"global.xml", " background_color=\"#20A040\""},
            {"default.xml", " background_color=\"#808080\""},
            {"gone.xml", " background_color=\"#2040C0\""},
            {"own.xml", " background_color=\"#C03020\""}};
        auto writeSkins = [this, &skins]
        {
            for (const auto& skin : skins)
                WriteSkin("Skins/" + skin.first, 100, 70, skin.second);
        };
        writeSkins();
        m_Settings->SetSkinFile(Path("Skins/global.xml").c_str());
        m_Editor.reset(new CAudioPluginSkinGUI(m_DataFolder.c_str()));
        CAudioPluginSkinGUI& editor = *m_Editor;
        // The skin's own report, as a user sees it (recorded by the message box hook).
        editor.GetSkinWindow().SetShowReport(true);
        COffsetState state(editor);
        Serialization::CIncrementalHistoryManager history(&state);
        m_Connections.SetState(&state);
        m_Connections.SetHistory(&history);
        m_Bank.At(5).body = [this, &state]
        {
            Serialization::CXmlDataObject document("Preset", 0);
            return document.LoadFromFile(Path("gone.preset").c_str()) &&
                   state.DeSerialize(document);
        };
        // The editor lets go of the history and state before they go.
        using Test = std::remove_pointer_t<decltype(this)>;
        struct SLetGo
        {
            Test* test;
            ~SLetGo()
            {
                test->m_Bank.At(5).body = nullptr;
                test->m_Editor->Close();
                test->m_Connections.SetHistory(&test->m_History);
                test->m_Connections.SetState(&test->m_State);
                test->m_Editor->SetConnections(&test->m_Connections);
                test->m_Driver.PumpUntilIdle();
            }
        } letGo{this};
        editor.SetConnections(&m_Connections);
        ASSERT_TRUE(editor.Open(Parent()));
        editor.Show(true);
        m_Host->window->MakeKeyAndOrderFront(nullptr);
        auto shown = [this]
        {
            m_Driver.PumpUntilIdle();
            return m_Driver.PixelAt(m_Host->window, 10, 10);
        };
        ASSERT_EQ(global, shown());

        state.offset = 5.0f;
        Choose(Path("Skins/gone.xml"));
        editor.SetPresetSkin();
        Choose(Path("gone"));
        editor.SavePreset();
        state.offset = 1.0f;
        Choose(Path("Skins/own.xml"));
        editor.SetPresetSkin();
        ASSERT_EQ(users, shown());
        const int steps = history.GetCount();
        for (const char* skin : c.broken)
            if (c.brokenSkin != nullptr)
                ASSERT_TRUE(m_Folder.WriteFile(std::string("Skins/") + skin, c.brokenSkin));
            else
                ASSERT_TRUE(std::filesystem::remove(Path(std::string("Skins/") + skin)));

        const size_t reports = m_Boxes.GetBoxes().size();
        if (c.command == Command::kPresetFile)
            Choose(Path("gone.preset"));
        if (c.command == Command::kSetPresetSkin)
        {
            Choose(Path("Skins/none.xml")); // a choice that fails
            Cancel();                       // the panel that asks again
        }
        Cancel(); // the panel that asks for another skin
        Alerts(static_cast<int>(c.alerts.size()));
        switch (c.command)
        {
        case Command::kPresetFile:
            editor.LoadPreset();
            break;
        case Command::kFactoryPreset:
            m_Driver.ScriptMenu({0, 5});
            ShowMenu();
            EXPECT_EQ(1, m_Bank.At(5).loads);
            m_Bank.At(5).loads = 0;
            break;
        case Command::kUseGlobalSkin:
            editor.UseGlobalSkin();
            break;
        case Command::kSetPresetSkin:
            editor.SetPresetSkin();
            break;
        }
        if (preset)
        {
            ASSERT_EQ(reports + 1, m_Boxes.GetBoxes().size()) << "the skin's report";
            const auto& report = m_Boxes.GetBoxes().back();
            // A skin that is gone is no parse error: it cannot be read.
            EXPECT_EQ(c.brokenSkin == nullptr ? "Skin File Cannot Be Read" : "Skin Parsing Error",
                      report.headline);
            if (c.brokenSkin == nullptr)
            {
                EXPECT_NE(std::string::npos, report.text.find("file does not exist"))
                    << report.text;
            }
        }
        EXPECT_EQ(c.alerts, AlertTexts());
        EXPECT_EQ(c.shown, shown()) << "a skin that loads, never an empty editor";
        const bool step = c.shown != users;
        EXPECT_EQ(step, editor.IsUsingDefaultSkin());
        EXPECT_EQ(preset ? 5.0f : 1.0f, state.offset) << "the preset's other values apply";
        EXPECT_EQ(steps + (step ? 1 : 0), history.GetCount()) << "one step, or none";
        EXPECT_TRUE(editor.GetUndoAction()->IsEnabled());
        EXPECT_FALSE(editor.GetRedoAction()->IsEnabled());
        if (!step)
        {
            EXPECT_EQ(Path("Skins/own.xml"), editor.GetSkinPath());
            continue;
        }
        if (c.back)
            writeSkins();

        editor.GetUndoAction()->Execute();
        EXPECT_EQ(users, shown()) << "Undo: the user's skin";
        EXPECT_EQ(1.0f, state.offset) << "Undo: the user's Offset";
        EXPECT_FALSE(editor.IsUsingDefaultSkin());
        EXPECT_EQ(Path("Skins/own.xml"), editor.GetSkinPath());
        EXPECT_TRUE(editor.GetRedoAction()->IsEnabled());

        editor.GetRedoAction()->Execute();
        EXPECT_EQ(c.shown, shown()) << "Redo: where the command ended, again";
        EXPECT_EQ(preset ? 5.0f : 1.0f, state.offset) << "Redo: the command's Offset";
        EXPECT_FALSE(editor.GetRedoAction()->IsEnabled());
        EXPECT_EQ(c.alerts, AlertTexts()) << "nothing more to tell";
        if (!preset)
            continue;

        editor.UseGlobalSkin();
        EXPECT_EQ(steps + 1, history.GetCount()) << "already the global skin: no step";
        editor.GetUndoAction()->Execute();
        EXPECT_EQ(users, shown());
        EXPECT_EQ(1.0f, state.offset);
        EXPECT_EQ(c.alerts, AlertTexts()) << "nothing more to tell";
        EXPECT_EQ(reports + 1, m_Boxes.GetBoxes().size());
    }
}

// A presenter that shows nothing: with one set, the Kit answers file panels with its own
// windows, worked here as a person would.
class CSilentPresenter : public Kit::IKitPresenter
{
public:
    void OnWindowChanged(Kit::CNSWindow*) override {}
    void OnWindowDestroyed(Kit::CNSWindow*) override {}
    void OnWindowDisplayed(Kit::CNSWindow*, const std::vector<Kit::NSRect>&) override {}
    void OnCursorChanged(Kit::CNSCursor*) override {}
};

// A factory preset from the keyboard alone: a right click on the skin opens the menu, Down
// reaches "Factory Presets", Right or Return moves the keys into its sub-menu (its first preset
// highlighted), Down three times reaches "Fine" and Return loads it, once, as one step.
// Set Preset Skin with a file that is not there: the first alert says that the skin file
// cannot be read and why (no parse could begin), and the editor shows its skin behind that
// alert and the ones after it; cancelled, the skin shown and its choice stay.
TEST_F(AudioPluginSkinGUIMenuTest, AChosenSkinThatCannotBeReadIsSaidSoBeforeTheEditorChanges)
{
    const std::string own = WriteSkin("Skins/own.xml", 100, 70, " background_color=\"#C03020\"");
    m_Settings->SetSkinFile(own.c_str());
    Connect();
    // The skin's own reports, as a user sees them.
    m_Editor->GetSkinWindow().SetShowReport(true);
    m_Editor->Show(true);
    m_Host->window->MakeKeyAndOrderFront(nullptr);
    auto shown = [this]
    {
        m_Driver.PumpUntilIdle();
        return m_Driver.PixelAt(m_Host->window, 10, 10);
    };
    const uint32_t users = 0xFFC03020;
    ASSERT_EQ(users, shown());

    // The skin's report, and what the editor showed while it was up.
    struct SProbe : Platform::IMessageBoxHook
    {
        std::function<uint32_t()> pixel;
        std::vector<std::string> headlines, texts;
        std::vector<uint32_t> pixels;
        void Show(Platform::EMessageStyle, void*, const char* text, const char* headline) override
        {
            headlines.push_back(headline);
            texts.push_back(text);
            pixels.push_back(pixel());
        }
    } probe;
    probe.pixel = shown;
    Platform::CScopedMessageBoxHook scope(probe);
    const std::string missing = Path("Skins/none.xml");
    Choose(missing);
    std::vector<uint32_t> behindAlerts;
    m_Driver.ScriptModal(
        [&]
        {
            behindAlerts.push_back(shown());
            Kit::NSApp()->StopModal();
        });
    Cancel(); // the panel that asks for another skin
    m_Editor->SetPresetSkin();

    ASSERT_EQ(1u, probe.headlines.size());
    EXPECT_EQ("Skin File Cannot Be Read", probe.headlines[0]);
    EXPECT_NE(std::string::npos, probe.texts[0].find("cannot be read")) << probe.texts[0];
    EXPECT_NE(std::string::npos, probe.texts[0].find(missing + ": file does not exist"))
        << probe.texts[0];
    EXPECT_EQ(std::vector<uint32_t>{users}, probe.pixels) << "the skin behind the report";
    EXPECT_EQ(std::vector<uint32_t>{users}, behindAlerts) << "the skin behind the next alert";
    EXPECT_EQ(
        (std::vector<std::string>{"Could not load skin. Please choose a valid skin file. | Error"}),
        AlertTexts());
    EXPECT_EQ(users, shown());
    EXPECT_EQ(own, m_Editor->GetSkinPath());
}

TEST_F(AudioPluginSkinGUIMenuTest, AFactoryPresetLoadsFromTheKeyboardAlone)
{
    Connect();
    m_Editor->Show(true);
    m_Host->window->MakeKeyAndOrderFront(nullptr);
    m_Driver.PumpUntilIdle();
    CSilentPresenter presenter;
    Kit::SetPresenter(&presenter);
    const std::string down = "\xef\x9c\x81", right = "\xef\x9c\x83";
    for (const std::string& enter : {right, std::string("\r")})
    {
        SCOPED_TRACE(enter == right ? "Right" : "Return");
        const int pushes = m_History.pushes.load();
        m_Driver.ScriptModal(
            [&]
            {
                Kit::CNSWindow* menu = Kit::NSApp()->GetModalWindow();
                ASSERT_NE(nullptr, menu);
                for (const std::string& key : {down, enter, down, down, down, std::string("\r")})
                    m_Driver.KeyDown(menu, key);
            });
        m_Driver.Click(m_Host->window, 60, 40, 1);
        m_Driver.PumpUntilIdle();
        EXPECT_EQ(0u, Kit::NSApp()->GetModalDepth()) << "the menu is closed";
        EXPECT_EQ(pushes + 1, m_History.pushes.load());
    }
    Kit::SetPresenter(nullptr);
    EXPECT_EQ(2, m_Bank.At(3).loads) << "\"Fine\"";
    for (int other : {0, 1, 2, 4})
        EXPECT_EQ(0, m_Bank.At(other).loads) << other;
    EXPECT_TRUE(AlertTexts().empty());
}

// Each kind of file remembers its own folder: after a skin is chosen in the skins folder,
// Save Preset opens where presets were last chosen (at first the home folder), not among the
// skins, and Load Preset after another skin opens where the preset was saved.
TEST_F(AudioPluginSkinGUIMenuTest, ThePresetPanelsKeepTheirFolderWhenASkinIsChosen)
{
    const std::string home = Path("home");
    const std::string presets = Path("presets");
    std::filesystem::create_directories(home);
    std::filesystem::create_directories(presets);
    const std::string own = WriteSkin("Skins/own.xml", 60, 40);
    const char* savedHome = std::getenv("HOME");
    const std::string previousHome = savedHome ? savedHome : "";
    setenv("HOME", home.c_str(), 1);
    Connect();
    CSilentPresenter presenter;
    Kit::SetPresenter(&presenter);
    std::string shown;
    auto answer = [&](const std::string& typed, bool open) { AnswerPanel(typed, open, shown); };

    answer(own, true);
    m_Editor->SetPresetSkin();
    EXPECT_EQ(Path("Skins"), shown);
    EXPECT_EQ(own, m_Editor->GetSkinPath());

    answer(presets + "/mine", false);
    m_Editor->SavePreset();
    EXPECT_EQ(home, shown) << "Save Preset opened among the skins";
    EXPECT_TRUE(std::filesystem::exists(presets + "/mine.preset"));
    EXPECT_FALSE(std::filesystem::exists(Path("Skins/mine.preset")));

    answer(Path("Skins/default.xml"), true);
    m_Editor->SetPresetSkin();
    EXPECT_EQ(Path("Skins"), shown);
    answer("", true);
    m_Editor->LoadPreset();
    EXPECT_EQ(presets, shown);

    Kit::SetPresenter(nullptr);
    if (savedHome)
        setenv("HOME", previousHome.c_str(), 1);
    else
        unsetenv("HOME");
    EXPECT_TRUE(AlertTexts().empty());
}

// The skin panels start where a skin was last chosen in a panel: after Use Global Skin (the
// factory skin shown again) Set Preset Skin, and Global Settings' Browse..., open in the folder
// of the skin the user chose, not among the factory skins. Before any choice they propose the
// current skin.
TEST_F(AudioPluginSkinGUIMenuTest, TheSkinPanelsStartWhereASkinWasLastChosen)
{
    const std::string mine = Path("Mine");
    std::filesystem::create_directories(mine);
    const std::string own = WriteSkin("Mine/own.xml", 60, 40);
    Connect();
    CSilentPresenter presenter;
    Kit::SetPresenter(&presenter);
    std::string shown;
    // Every panel here opens a skin.
    auto answer = [&](const std::string& typed) { AnswerPanel(typed, true, shown); };

    answer(own);
    m_Editor->SetPresetSkin();
    EXPECT_EQ(Path("Skins"), shown) << "at first: the current skin's folder";
    ASSERT_EQ(own, m_Editor->GetSkinPath());

    m_Editor->UseGlobalSkin();
    ASSERT_EQ(Path("Skins/default.xml"), m_Editor->GetSkinPath());
    answer("");
    m_Editor->SetPresetSkin();
    EXPECT_EQ(mine, shown) << "Set Preset Skin after Use Global Skin";

    // Global Settings' page, its path box holding the global (factory) skin.
    DataModel::CCaptureText path(GlobalSkin().c_str());
    Audio::Plugin::CGeneralSettingsPane pane(path, nullptr, nullptr);
    GUI::CWidgetAdapter parent(m_Host->contentView);
    pane.SetSize(Core::C2DSize(300, 200));
    ASSERT_TRUE(pane.Create(parent));
    answer("");
    pane.GetBrowseButton().Click();
    EXPECT_EQ(mine, shown) << "Global Settings, Browse...";
    EXPECT_EQ(GlobalSkin(), std::string(path.GetValue())) << "cancelled: nothing changed";
    pane.DestroySystemObject();

    Kit::SetPresenter(nullptr);
    EXPECT_TRUE(AlertTexts().empty());
}

TEST_F(AudioPluginSkinGUIMenuTest, BadPresetFilesAreRefusedWithOneHistoryStepEach)
{
    Connect();
    ASSERT_TRUE(m_Folder.WriteFile("text.preset", "just some words"));
    ASSERT_TRUE(m_Folder.WriteFile("other.preset", "<Preset><other>1</other></Preset>"));
    // Documents the state would read, but not state documents: another root, a later version.
    ASSERT_TRUE(m_Folder.WriteFile("foreign.preset", "<Other><value>3</value></Other>"));
    ASSERT_TRUE(m_Folder.WriteFile("later.preset",
                                   "<Preset><version>3</version><value>3</value></Preset>"));
    // A version is a whole number written as one: not read by its leading digits.
    std::vector<std::string> names = {"text.preset", "other.preset", "foreign.preset",
                                      "later.preset"};
    int file = 0;
    for (const char* version :
         {"1.5", "2x", "2abc", "2e0", "0x2", "2.5", "0x3", "-1", "+2", "9", "", " ", "2 2"})
    {
        names.push_back("version" + std::to_string(file++) + ".preset");
        ASSERT_TRUE(m_Folder.WriteFile(names.back(), std::string("<Preset><version>") + version +
                                                         "</version><value>3</value></Preset>"));
    }
    for (const std::string& name : names)
    {
        SCOPED_TRACE(name + ": " + ReadFile(Path(name)));
        Kit::Scripts::ResetScripts();
        m_History.pushes = 0;
        Choose(Path(name));
        Alerts(1);
        m_Editor->LoadPreset();
        EXPECT_EQ(std::vector<std::string>{"Could not load preset file. Invalid preset file. The "
                                           "file is:\n" +
                                           Path(name) + " | Load Preset Error"},
                  AlertTexts());
        EXPECT_EQ(1, m_History.pushes.load());
        EXPECT_EQ(7, m_State.value);
    }

    // A file that is not there is not called invalid: the alert says it is not there.
    Kit::Scripts::ResetScripts();
    m_History.pushes = 0;
    Choose(Path("missing.preset"));
    Alerts(1);
    m_Editor->LoadPreset();
    EXPECT_EQ(std::vector<std::string>{"Could not load preset file. There is no such file:\n" +
                                       Path("missing.preset") + " | Load Preset Error"},
              AlertTexts());
    EXPECT_EQ(1, m_History.pushes.load());
    EXPECT_EQ(7, m_State.value);

    // Blanks around a version are no part of it.
    ASSERT_TRUE(m_Folder.WriteFile("blanks.preset",
                                   "<Preset><version> 2\n</version><value>3</value></Preset>"));
    Kit::Scripts::ResetScripts();
    Choose(Path("blanks.preset"));
    m_Editor->LoadPreset();
    EXPECT_TRUE(AlertTexts().empty());
    EXPECT_EQ(3, m_State.value);
    m_State.value = 7;

    Kit::Scripts::ResetScripts();
    m_History.pushes = 0;
    Cancel();
    m_Editor->LoadPreset();
    EXPECT_EQ(0, m_History.pushes.load()) << "cancelled: nothing";
    Cancel();
    m_Editor->SavePreset();

    // A folder that is not there.
    Choose(Path("no/such/folder/x.preset"));
    Alerts(1);
    m_Editor->SavePreset();
    EXPECT_EQ(std::vector<std::string>{"Could not save preset file. The file could not be written "
                                       "(No such file or directory):\n" +
                                       Path("no/such/folder/x.preset") + " | Save Preset Error"},
              AlertTexts());
}

// A preset file that is there but that the system will not give (no read permission, a folder
// that cannot be searched, a folder in its place, an input/output error), and a save the system
// refuses (a folder that cannot be written, a folder in the file's place), are not called
// invalid: the alert keeps the words users know and adds the system's reason and the file. A
// refused load is still one history step and changes nothing; a refused save leaves no file.
// Run as root, the permission cases work as user nobody, since root passes by permissions.
TEST_F(AudioPluginSkinGUIMenuTest, APresetFileTheSystemRefusesIsNamedWithTheReason)
{
    Connect();
    const std::string preset = "<Preset><version>2</version><value>3</value></Preset>";
    ASSERT_TRUE(m_Folder.WriteFile("locked.preset", preset));
    std::filesystem::create_directories(Path("Shut"));
    ASSERT_TRUE(m_Folder.WriteFile("Shut/inside.preset", preset));
    std::filesystem::create_directories(Path("folder.preset"));
    std::filesystem::create_directories(Path("ReadOnly"));
    // Reading the first page of the process's own memory, never mapped, fails as a disk error
    // does.
    std::filesystem::create_symlink("/proc/self/mem", Path("memory.preset"));
    Testing::CFileSystemUser::GiveToNobody(m_Folder.GetPath());
    ASSERT_EQ(0, ::chmod(Path("locked.preset").c_str(), 0200));
    ASSERT_EQ(0, ::chmod(Path("Shut").c_str(), 0600));
    ASSERT_EQ(0, ::chmod(Path("ReadOnly").c_str(), 0555));
    const bool permissionsBind = Testing::CFileSystemUser().Binds();
    const struct
    {
        bool save;
        std::string path;
        bool permissions; // needs permissions that bind
        std::string said;
    } cases[] = {
        {false, Path("locked.preset"), true,
         "Could not load preset file. The file could not be read (Permission denied):\n"},
        {false, Path("Shut/inside.preset"), true,
         "Could not load preset file. The file could not be read (Permission denied):\n"},
        {false, Path("folder.preset"), false,
         "Could not load preset file. The file could not be read (Is a directory):\n"},
        {false, Path("memory.preset"), false,
         "Could not load preset file. The file could not be read (Input/output error):\n"},
        {true, Path("ReadOnly/new.preset"), true,
         "Could not save preset file. The file could not be written (Permission denied):\n"},
        {true, Path("folder.preset"), false,
         "Could not save preset file. The file could not be written (Is a directory):\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        if (c.permissions && !permissionsBind)
        {
            std::printf("[ SKIPPED  ] %s: file permissions cannot bind this process\n",
                        c.path.c_str());
            continue;
        }
        Kit::Scripts::ResetScripts();
        m_History.pushes = 0;
        Choose(c.path);
        Alerts(1);
        {
            std::unique_ptr<Testing::CFileSystemUser> nobody;
            if (c.permissions)
                nobody.reset(new Testing::CFileSystemUser);
            if (c.save)
                m_Editor->SavePreset();
            else
                m_Editor->LoadPreset();
        }
        EXPECT_EQ(
            std::vector<std::string>{c.said + c.path +
                                     (c.save ? " | Save Preset Error" : " | Load Preset Error")},
            AlertTexts());
        EXPECT_EQ(c.save ? 0 : 1, m_History.pushes.load());
        EXPECT_EQ(7, m_State.value);
    }
    EXPECT_FALSE(std::filesystem::exists(Path("ReadOnly/new.preset")));
    EXPECT_TRUE(std::filesystem::is_directory(Path("folder.preset")));
    ::chmod(Path("Shut").c_str(), 0700);
    ::chmod(Path("ReadOnly").c_str(), 0700);
}

// Global settings whose MIDI mappings are recognisable: every input number 12, every output
// channel 3.
class CMarkedGlobalSettings : public Audio::Plugin::CAudioPluginDefaultSettings
{
public:
    using CAudioPluginDefaultSettings::CAudioPluginDefaultSettings;
    void CopyInputCCSettingsTo(IMIDICCSettings& destination) const override
    {
        for (int i = 0; i < destination.GetCount(); ++i)
            destination.Get(i)->SetNumber(12);
    }
    void CopyOutputCCSettingsTo(IMIDICCSettings& destination) const override
    {
        for (int i = 0; i < destination.GetCount(); ++i)
            destination.Get(i)->SetChannel(3);
    }
};

TEST_F(AudioPluginSkinGUIMenuTest, ResetMIDIGivesThePresetTheGlobalMappingInOneStep)
{
    CMarkedGlobalSettings global(*m_Paths, m_DataFolder.c_str());
    Audio::Plugin::CMIDIController controller(3, 2);
    Audio::Plugin::CDefaultFlag inputDefault(false);
    Audio::Plugin::CDefaultFlag outputDefault(false);
    controller.GetInputCCSettings().Get(0)->SetNumber(99);
    controller.GetOutputCCSettings().Get(1)->SetChannel(9);
    m_Connections.SetDefaultSettings(&global);
    m_Connections.SetMIDIController(&controller);
    m_Connections.SetMIDIInputDefault(&inputDefault);
    m_Connections.SetMIDIOutputDefault(&outputDefault);
    m_Editor->SetConnections(&m_Connections);
    m_Editor->ResetPresetMIDISettings();

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(12, controller.GetInputCCSettings().Get(i)->GetNumber());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(3, controller.GetOutputCCSettings().Get(i)->GetChannel());
    EXPECT_TRUE(inputDefault.GetValue());
    EXPECT_TRUE(outputDefault.GetValue());
    EXPECT_EQ(1, m_History.pushes.load());

    // Without both flags nothing happens.
    controller.GetInputCCSettings().Get(0)->SetNumber(99);
    m_Connections.SetMIDIOutputDefault(nullptr);
    m_Editor->SetConnections(&m_Connections);
    m_Editor->ResetPresetMIDISettings();
    EXPECT_EQ(99, controller.GetInputCCSettings().Get(0)->GetNumber());
    EXPECT_EQ(1, m_History.pushes.load());
    m_Editor->SetConnections(nullptr);
}

TEST_F(AudioPluginSkinGUIMenuTest, TheAboutBoxNamesProductMakerSkinAndNoticeOnce)
{
    WriteSkin("Skins/default.xml", 120, 80, " name=\"Night\"");
    Connect();
    Alerts(1);
    m_Editor->DisplayAbout();
    const std::string engine = m_Editor->GetSkinWindow().GetSkinEngineVersion();
    EXPECT_EQ("1.8", engine);
    const std::string body = std::string("Quorvane (v1.2)\n") + CAudioPluginSkinGUI::kMakerLine +
                             "\n\nSkin: Night\nSkinning engine version: " + engine +
                             "\n\nCopyright 2026 Velmora Audio";
    ASSERT_EQ(1u, Kit::Scripts::GetAlertRecords().size());
    EXPECT_EQ("About Quorvane", Kit::Scripts::GetAlertRecords()[0].MessageText);
    EXPECT_EQ(body, Kit::Scripts::GetAlertRecords()[0].InformativeText);
    EXPECT_EQ(Kit::kNSInformationalAlertStyle, Kit::Scripts::GetAlertRecords()[0].Style);
    EXPECT_STREQ("Velmora Audio - https://velmora.example", CAudioPluginSkinGUI::kMakerLine);

    // A notice without the word gets it; no product: no version and no notice.
    DataModel::Objects::CProductInfo bare("Quorvane", "1.2", "2026 Velmora Audio", "");
    m_Connections.SetProductInfo(&bare);
    m_Editor->SetConnections(&m_Connections);
    EXPECT_NE(std::string::npos, m_Editor->ComposeAboutText().find("\n\nCopyright 2026 Velmora"));
    m_Connections.SetProductInfo(nullptr);
    m_Editor->SetConnections(&m_Connections);
    EXPECT_EQ("About This Plug-in", m_Editor->ComposeAboutTitle());
    const std::string alone = m_Editor->ComposeAboutText();
    EXPECT_EQ(0u, alone.find(std::string("This Plug-in\n") + CAudioPluginSkinGUI::kMakerLine));
    EXPECT_EQ(std::string::npos, alone.find("Copyright"));
}

TEST_F(AudioPluginSkinGUIMenuTest, TheDocumentsAndPagesGoToTheOpener)
{
    ::Platform::System::CRecordingOpener opener;
    ::Platform::System::CScopedOpener scope(opener);
    m_Editor->OpenManual();
    EXPECT_TRUE(opener.GetRequests().empty()) << "no data path: an empty path is refused";
    m_Editor->SetConnections(&m_Connections);
    m_Editor->OpenWebsite();
    m_Editor->OpenSkinsPage();
    m_Editor->OpenManual();
    m_Editor->OpenLegalInformation();
    const std::vector<std::string> expected = {"https://velmora.example/?plugin",
                                               "https://velmora.example/Skins/?plugin",
                                               Path("manual.pdf"), Path("Legal")};
    EXPECT_EQ(expected, opener.GetRequests());
}

// Where no opener can be started, the documents and pages are not lost in silence: an alert
// headed by the menu item says what could not be opened and where it lies.
TEST_F(AudioPluginSkinGUIMenuTest, WhatNothingCanOpenIsNamedInAnAlert)
{
    ::Platform::System::CRecordingOpener opener;
    opener.SetAnswer(false);
    ::Platform::System::CScopedOpener scope(opener);
    const size_t before = Kit::Scripts::GetAlertRecords().size();
    m_Editor->OpenManual();
    EXPECT_EQ(before, Kit::Scripts::GetAlertRecords().size()) << "no data path: nothing to name";
    Connect();
    Alerts(4);
    m_Editor->OpenWebsite();
    m_Editor->OpenSkinsPage();
    m_Editor->OpenManual();
    m_Editor->OpenLegalInformation();
    EXPECT_EQ(4u, opener.GetRequests().size());
    const struct
    {
        const char* headline;
        std::string body;
    } expected[] = {
        {"Check for Updates", "The product's web page could not be opened: xdg-open could not "
                              "be started.\n\nIts address is:\n"
                              "https://velmora.example/?plugin"},
        {"Get More Skins", "The page of skins could not be opened: xdg-open could not be "
                           "started.\n\nIts address is:\nhttps://velmora.example/Skins/?plugin"},
        {"User Manual", "The user manual could not be opened: xdg-open could not be started."
                        "\n\nIt is the file:\n" +
                            Path("manual.pdf")},
        {"Legal Information", "The legal information could not be opened: xdg-open could not be "
                              "started.\n\nIt is in the folder:\n" +
                                  Path("Legal")},
    };
    const auto& records = Kit::Scripts::GetAlertRecords();
    ASSERT_EQ(before + 4, records.size());
    for (size_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(expected[i].headline);
        EXPECT_EQ(expected[i].headline, records[before + i].MessageText);
        EXPECT_EQ(expected[i].body, records[before + i].InformativeText);
        EXPECT_EQ(Kit::kNSCriticalAlertStyle, records[before + i].Style);
    }
    m_Editor->SetConnections(nullptr);
}

// A stand-in for "xdg-open" that waits until the test lets it go (a file "gate" beside it)
// before it does what body says; it notes in the file "log" beside it whether it went on
// ("ended") or gave up waiting ("gave up", exit 7: an editor that waited for it never let the
// test go on).
std::string GatedOpener(const std::string& body)
{
    return "d=${0%/*}; i=0\n"
           "while [ ! -e \"$d/gate\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
           "if [ ! -e \"$d/gate\" ]; then echo 'gave up' >> \"$d/log\"; exit 7; fi\n"
           "echo ended >> \"$d/log\"\n" +
           body;
}

// Menu > Check for Updates starts "xdg-open" and goes on at once: a key typed right after it
// is served while the opener still runs, whatever time that takes. The opener's end comes back
// through the run loop: an alert headed by the item gives the reason its status tells and
// where the page lies; one that opened it (status 0) shows none. The watch goes with the
// opener's end, and no process is left unreaped. What the opener prints never reaches this
// process's standard output, which is the host's data when it writes a chunk there.
TEST_F(AudioPluginSkinGUIMenuTest, CheckForUpdatesWatchesTheOpenerAndTellsWhyItFailed)
{
    const struct
    {
        const char* body;
        const char* reason; // null: no alert
    } cases[] = {
        {"echo 'Opening in existing browser session.'", nullptr},
        {"echo 'xdg-open: unexpected option'; exit 1", "xdg-open was given bad arguments"},
        {"exit 2", "the file was not found"},
        {"echo \"xdg-open: no method available for opening '$1'\"; exit 3",
         "no application to open it was found"},
        {"exit 4", "the application failed to open it"},
        {"kill -TERM $$", "the opener was ended by signal 15 (SIGTERM)"},
        {"exit 5", "it failed with status 5"},
    };
    Connect();
    m_Editor->Show(true);
    m_Host->window->MakeKeyAndOrderFront(nullptr);
    m_Driver.PumpUntilIdle();
    Kit::CNSRunLoop* loop = Kit::CNSRunLoop::GetCurrent();
    const size_t sources = loop->GetFdSourceCount();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.body);
        StartedChildTest::CStandIn standIn("xdg-open", GatedOpener(c.body).c_str());
        ASSERT_FALSE(standIn.GetFolder().empty());
        StartedChildTest::CInFrontOfPath path(standIn.GetFolder());
        const std::string log = standIn.GetFolder() + "/log";
        const size_t before = Kit::Scripts::GetAlertRecords().size();
        if (c.reason)
            Alerts(1);
        std::vector<std::string> menu;
        std::string output;
        size_t watched = 0;
        {
            StartedChildTest::CCapturedStream out(1);
            m_Driver.ScriptMenu(13);
            menu = ShowMenu();
            watched = loop->GetFdSourceCount();
            m_Driver.KeyDown(m_Host->window, "a");
            std::ofstream(log, std::ios::app) << "key served\n";
            std::ofstream(standIn.GetFolder() + "/gate");
            // The watch goes when the opener has ended (bounded: a lost end fails here).
            for (int i = 0; i < 3000 && loop->GetFdSourceCount() > sources; ++i)
            {
                loop->RunPass(Kit::kCFRunLoopDefaultMode, 0.01);
                m_Driver.PumpUntilIdle();
            }
            output = out.Take();
        }
        ASSERT_LT(13u, menu.size());
        EXPECT_EQ("Check for Updates", menu[13]);
        EXPECT_EQ(sources + 1, watched) << "the opener is watched";
        EXPECT_EQ(sources, loop->GetFdSourceCount());
        EXPECT_EQ("key served\nended\n", ReadFile(log));
        EXPECT_EQ("", output);
        EXPECT_EQ(std::vector<int>(), StartedChildTest::ZombieChildren());
        const auto& records = Kit::Scripts::GetAlertRecords();
        EXPECT_EQ(before + (c.reason ? 1 : 0), records.size());
        if (!c.reason || records.size() != before + 1)
            continue;
        EXPECT_EQ("Check for Updates", records[before].MessageText);
        EXPECT_EQ(std::string("The product's web page could not be opened: ") + c.reason +
                      ".\n\nIts address is:\nhttps://velmora.example/?plugin",
                  records[before].InformativeText);
        EXPECT_EQ(Kit::kNSCriticalAlertStyle, records[before].Style);
    }
}

// An opener the system refuses to start (too many processes: ulimit -u), at any of its starts,
// is told as such, with the system's reason, also where the host ignores SIGCHLD: never as no
// application found, never in silence.
TEST_F(AudioPluginSkinGUIMenuTest, AnOpenerThatCannotBeStartedIsToldWithTheReason)
{
    using ::Platform::System::EOpenerProcess;
    Connect();
    Kit::CNSRunLoop* loop = Kit::CNSRunLoop::GetCurrent();
    const size_t sources = loop->GetFdSourceCount();
    StartedChildTest::CStandIn standIn("xdg-open", "exit 0");
    ASSERT_FALSE(standIn.GetFolder().empty());
    StartedChildTest::CInFrontOfPath path(standIn.GetFolder());
    const std::pair<EOpenerProcess, const char*> starts[] = {
        {EOpenerProcess::kStarter, "the host's child refused"},
        {EOpenerProcess::kWatcher, "the watcher refused"},
        {EOpenerProcess::kOpener, "the opener refused"},
    };
    for (const auto& [refused, name] : starts)
        for (const bool childrenIgnored : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (childrenIgnored ? " (SIGCHLD ignored)" : ""));
            struct sigaction children = {};
            sigemptyset(&children.sa_mask);
            children.sa_handler = childrenIgnored ? SIG_IGN : SIG_DFL;
            struct sigaction saved = {};
            ::sigaction(SIGCHLD, &children, &saved);
            const size_t before = Kit::Scripts::GetAlertRecords().size();
            Alerts(1);
            {
                ::Platform::System::CScopedOpenerRefusal refusal(refused, EAGAIN);
                m_Editor->OpenWebsite();
                // The end comes through the run loop (bounded: a lost end fails here).
                for (int i = 0; i < 3000 && loop->GetFdSourceCount() > sources; ++i)
                {
                    loop->RunPass(Kit::kCFRunLoopDefaultMode, 0.01);
                    m_Driver.PumpUntilIdle();
                }
            }
            ::sigaction(SIGCHLD, &saved, nullptr);
            EXPECT_EQ(sources, loop->GetFdSourceCount());
            EXPECT_EQ(std::vector<int>(), StartedChildTest::ZombieChildren());
            const auto& records = Kit::Scripts::GetAlertRecords();
            ASSERT_EQ(before + 1, records.size());
            EXPECT_EQ("Check for Updates", records[before].MessageText);
            EXPECT_EQ("The product's web page could not be opened: xdg-open could not be started "
                      "(Resource temporarily unavailable).\n\nIts address is:\n"
                      "https://velmora.example/?plugin",
                      records[before].InformativeText);
        }
}

// An editor that closes while its opener runs stops watching it: the opener's failure later
// is told to nobody, and nothing is left unreaped.
TEST_F(AudioPluginSkinGUIMenuTest, AnEditorClosedWhileItsOpenerRunsLetsItGo)
{
    Connect();
    Kit::CNSRunLoop* loop = Kit::CNSRunLoop::GetCurrent();
    const size_t sources = loop->GetFdSourceCount();
    StartedChildTest::CStandIn standIn("xdg-open", GatedOpener("exit 4").c_str());
    ASSERT_FALSE(standIn.GetFolder().empty());
    StartedChildTest::CInFrontOfPath path(standIn.GetFolder());
    const size_t before = Kit::Scripts::GetAlertRecords().size();
    m_Editor->OpenWebsite();
    EXPECT_EQ(sources + 1, loop->GetFdSourceCount()) << "the opener is watched";
    m_Editor->Close();
    EXPECT_EQ(sources, loop->GetFdSourceCount()) << "the watch went with the editor";
    std::ofstream(standIn.GetFolder() + "/gate");
    const std::string log = standIn.GetFolder() + "/log";
    for (int i = 0; i < 3000 && ReadFile(log).empty(); ++i)
        loop->RunPass(Kit::kCFRunLoopDefaultMode, 0.01);
    EXPECT_EQ("ended\n", ReadFile(log));
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(before, Kit::Scripts::GetAlertRecords().size());
    EXPECT_EQ(std::vector<int>(), StartedChildTest::ZombieChildren());
}

TEST_F(AudioPluginSkinGUIMenuTest, TheSkinActionsFollowTheirConnections)
{
    auto names = [this]
    {
        std::vector<std::string> list;
        for (const auto& action : m_Editor->GetSkinActions())
            list.push_back(action.name);
        return list;
    };
    m_Editor->SetConnections(&m_Connections);
    EXPECT_EQ(
        (std::vector<std::string>{"OpenMenu", "DisplayAbout", "OpenManual", "OpenWebsite", "Undo",
                                  "Redo", "LoadPreset", "SavePreset", "ResetPresetMIDISettings"}),
        names());
    m_Connections.SetHistory(nullptr);
    m_Connections.SetState(nullptr);
    m_Editor->SetConnections(&m_Connections);
    EXPECT_EQ((std::vector<std::string>{"OpenMenu", "DisplayAbout", "OpenManual", "OpenWebsite",
                                        "ResetPresetMIDISettings"}),
              names());
}

} // namespace
} // namespace EditorTest
