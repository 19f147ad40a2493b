#pragma once
// Shared pieces of the editor tests: a data folder on disk with its skins, global settings over
// it, a counting history, and a fixture that hosts the editor in a real Kit window with message
// boxes recorded.
//
// Threads: the test's thread (the UI thread); the history's counts are atomics, read from any
// thread.

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSAlert.h"
#include "Platform/System/MessageBox.h"
#include "Support/TempFolder.h"
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"
#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/Serialization/HistoryManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace EditorTest
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using Audio::Plugin::CAudioPluginSkinGUI;

// The plug-in's files inside a temporary data folder.
class CTestPaths : public Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    explicit CTestPaths(const std::string& dataFolder)
    {
        m_DefaultSkinFile = (dataFolder + "/Skins/default.xml").c_str();
        m_GlobalSettingsFile = (dataFolder + "/global.pref").c_str();
        m_ManualFile = (dataFolder + "/manual.pdf").c_str();
        m_LegalFolder = (dataFolder + "/Legal").c_str();
    }
};

// Counts the history steps; can undo while undoable is set.
class CCountingHistory : public Serialization::IHistoryManager
{
public:
    bool CanRedo() override { return false; }
    bool CanUndo() override { return undoable; }
    void Redo() override { ++redos; }
    void Undo() override { ++undos; }
    void PushState() override { ++pushes; }
    void UpdateCurrentState() override { ++updates; }
    void BeginStep() override {}
    void AbandonStep() override {}
    void Clear() override {}
    Core::IEventProvider& GetCanRedoChangedEvent() override { return m_Event; }
    Core::IEventProvider& GetCanUndoChangedEvent() override { return m_Event; }
    bool undoable = false;
    std::atomic<int> pushes{0};
    std::atomic<int> updates{0};
    std::atomic<int> undos{0};
    std::atomic<int> redos{0};

private:
    Core::CEventProvider m_Event;
};

class CCounter : public Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

// The texts of the alerts shown so far (body, then headline).
inline std::vector<std::string> AlertTexts()
{
    std::vector<std::string> texts;
    for (const Kit::SAlertRecord& alert : Kit::Scripts::GetAlertRecords())
        texts.push_back(alert.InformativeText + " | " + alert.MessageText);
    return texts;
}

class EditorFixture : public Kit::Testing::CKitTest
{
protected:
    void SetUp() override
    {
        CKitTest::SetUp();
        std::filesystem::create_directories(m_Folder.Join("Skins"));
        m_DataFolder = m_Folder.GetPath();
        m_Paths.reset(new CTestPaths(m_DataFolder));
        m_Settings.reset(
            new Audio::Plugin::CAudioPluginDefaultSettings(*m_Paths, m_DataFolder.c_str()));
        m_Connections.SetDefaultSettings(m_Settings.get());
        m_Connections.SetHistory(&m_History);
        m_Host.reset(new GUITest::CKitHost(Core::C2DSize(300, 200)));
        m_Editor.reset(new CAudioPluginSkinGUI(m_DataFolder.c_str()));
        m_Editor->GetSkinWindow().SetShowReport(false);
    }
    void TearDown() override
    {
        EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
        m_Editor.reset();
        m_Host.reset();
        m_Driver.PumpUntilIdle();
        Kit::Scripts::ResetScripts();
        CKitTest::TearDown();
    }

    // A skin file of the data folder (name relative to it); answers its path.
    std::string WriteSkin(const std::string& name, int width, int height,
                          const std::string& extra = "")
    {
        const std::string content = "<SKIN width=\"" + std::to_string(width) + "\" height=\"" +
                                    std::to_string(height) + "\"" + extra + "/>";
        EXPECT_TRUE(m_Folder.WriteFile(name, content));
        return m_Folder.Join(name);
    }
    std::string Path(const std::string& name) const { return m_Folder.Join(name); }
    std::string GlobalSkin() const
    {
        char* text = nullptr;
        m_Settings->GetSkinFile(text);
        std::string path = text ? text : "";
        delete[] text;
        return path;
    }
    void* Parent() const { return m_Host->contentView; }
    void Cancel() { m_Driver.ScriptPanel(false); }
    // Answers the next n alerts.
    void Alerts(int n)
    {
        for (int i = 0; i < n; ++i)
            m_Driver.ScriptAlert();
    }
    void Choose(const std::string& path) { m_Driver.ScriptPanel(true, path); }
    // Shows and answers the alerts kept during a host's call.
    void AnswerDeferredAlerts()
    {
        Alerts(static_cast<int>(Kit::CNSAlert::GetDeferredCount()));
        Kit::CNSAlert::RunDeferred();
    }
    bool GlobalPrefSaved() const { return std::filesystem::exists(Path("global.pref")); }

    Testing::CTempFolder m_Folder{"editor"};
    std::string m_DataFolder;
    std::unique_ptr<CTestPaths> m_Paths;
    std::unique_ptr<Audio::Plugin::CAudioPluginDefaultSettings> m_Settings;
    CCountingHistory m_History;
    Audio::Plugin::CGUIConnections m_Connections;
    Platform::CRecordingMessageBoxHook m_Boxes;
    Platform::CScopedMessageBoxHook m_BoxScope{m_Boxes};
    std::unique_ptr<GUITest::CKitHost> m_Host;
    std::unique_ptr<CAudioPluginSkinGUI> m_Editor;
    Kit::CKitDriver m_Driver;
};

} // namespace EditorTest
