#pragma once
// One instance of the mono analyzer (or, renewed so, the stereo one) with its skinned editor open
// and shown in a headless Kit window that is key (as a host opens, shows and focuses it), made once
// per fuzz process and kept: the core reads its files from the fuzzer's private folder (global
// settings, model files, the factory skin copied in as the default and global skin, the plug-in's
// model file copied in as installed, the pictures of fuzz/images beside the skins so that a skin
// naming them builds its image widgets with pictures), host parameters are connected as a host
// connects them, and message boxes are counted instead of shown. Alerts and file panels the editor
// opens are answered by Kit scripts (each input starts with none queued and none recorded). A
// target that runs the editor's timers asks for a fake clock on its first Get: the Kit's timers
// then fire as PumpFor moves that clock, so that a second of timers takes no second of the fuzzer's
// time, and ResetClock puts that clock back at its start time. Renew replaces the instance and its
// editor with new ones (of the mono or the stereo analyzer), so that a target can start every input
// from the same point, and Release lets them go at an input's end (so that what the input made is
// freed inside it). Each renewed instance finds a factory preset bank of its module, written once
// per process by a scratch instance of that module as the bank tool writes one (the presets'
// inputs spread over their ranges), and the global settings file the input gives, or none.
// A target's oracle of undo is tested against a faulty history (SetHistoryFault): the editor
// then works the instance's history through CFaultyHistory, which the product never uses.
//
// Threads: the fuzzer's thread is the Kit's UI thread; the plug-in model runs on its own loop.

#include "FuzzSupport.h"

#include "Platform/Kit/Kit.h"
#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitScripts.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/System/MessageBox.h"
#include "Platform/System/Clock.h"
#include "Platform/System/PreferencesFolder.h"
#include "PluginsFilters/MSLRQuorvanePro.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Zephal/Audio/Plugin/AudioPluginConfig.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include "PluginCoreTestSupport.h" // the tests' host parameters

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Fuzz
{

// Every file of the core inside the fuzzer's folder; the factory skin is the default one.
class CEditorPaths : public Zephal::Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    explicit CEditorPaths(const std::string& folder)
    {
        m_GlobalSettingsFile = (folder + "/global.pref").c_str();
        m_FactoryPresetsFile = (folder + "/factory.presets").c_str();
        m_ModelFile = (folder + "/Model/model.model").c_str();
        m_SharedModelFile = (folder + "/Model/shared.model").c_str();
        m_DefaultSkinFile = (folder + "/data/Skins/default.xml").c_str();
    }
};

// Message boxes are counted, not kept: a long run shows many.
class CCountingBoxes : public Platform::IMessageBoxHook
{
public:
    void Show(Platform::EMessageStyle, void*, const char*, const char*) override { ++count; }
    unsigned long count = 0;
};

// The instance's undo history with a fault, as the editor sees it: a test of a target's oracle of
// undo connects the editor to it (CFuzzEditor::SetHistoryFault) and expects a finding. Only
// what the editor calls goes through it; the instance's own history does the work, so that the
// oracle reads the steps it holds as it reads them from the product.
class CFaultyHistory : public Zephal::Serialization::IHistoryManager
{
public:
    enum EFault
    {
        kNone,
        // Undo goes back two steps once the history holds three.
        kUndoSkips,
        // A new edit rewrites the current step rather than recording a step after it, once
        // there is a step to undo.
        kPushMerges
    };
    // "undo-skips", "push-merges", else kNone.
    static EFault FromName(const char* name)
    {
        if (name != nullptr && std::strcmp(name, "undo-skips") == 0)
            return kUndoSkips;
        if (name != nullptr && std::strcmp(name, "push-merges") == 0)
            return kPushMerges;
        return kNone;
    }

    CFaultyHistory(Zephal::Serialization::CIncrementalHistoryManager& history, EFault fault)
        : m_History(history), m_Fault(fault)
    {
    }

    bool CanRedo() override { return m_History.CanRedo(); }
    bool CanUndo() override { return m_History.CanUndo(); }
    void Redo() override { m_History.Redo(); }
    void Undo() override
    {
        if (m_Fault == kUndoSkips && m_History.GetCount() >= 3)
            m_History.Undo();
        m_History.Undo();
    }
    void PushState() override
    {
        if (m_Fault == kPushMerges && m_History.CanUndo())
            m_History.UpdateCurrentState();
        else
            m_History.PushState();
    }
    void UpdateCurrentState() override { m_History.UpdateCurrentState(); }
    void BeginStep() override { m_History.BeginStep(); }
    void AbandonStep() override { m_History.AbandonStep(); }
    void Clear() override { m_History.Clear(); }
    Zephal::Core::IEventProvider& GetCanRedoChangedEvent() override
    {
        return m_History.GetCanRedoChangedEvent();
    }
    Zephal::Core::IEventProvider& GetCanUndoChangedEvent() override
    {
        return m_History.GetCanUndoChangedEvent();
    }

private:
    Zephal::Serialization::CIncrementalHistoryManager& m_History;
    const EFault m_Fault;
};

class CFuzzEditor
{
public:
    enum EClock
    {
        kRealClock,
        kFakeClock
    };
    // The first call makes the editor, with the clock it names; later calls answer the same one.
    static CFuzzEditor& Get(EClock clock = kRealClock)
    {
        static CFuzzEditor* editor = new CFuzzEditor(clock); // kept to the end of the process
        return *editor;
    }

    std::string Folder() const { return CTempFolder::Get(); }
    std::string SkinPath() const { return Folder() + "/data/Skins/default.xml"; }
    Zephal::Audio::Plugin::CAudioPluginInternalsBase& Core() { return *m_Core; }
    Zephal::Audio::Plugin::CAudioPluginSkinGUI& Editor() { return *m_Editor; }
    Platform::Kit::CKitDriver& Driver() { return m_Driver; }
    Platform::Kit::CNSWindow* Window() { return m_Window; }

    // The instance state as the project saves it, in text.
    std::string StateText()
    {
        Zephal::Serialization::CXmlDataObject document("Preset", 0);
        if (!m_Core->Serialize(document))
            __builtin_trap();
        char* text = nullptr;
        if (!document.SaveToString(text))
            __builtin_trap();
        std::string result(text);
        delete[] text;
        return result;
    }
    // Loads a state text into the instance; false when the document or the state refused it.
    bool LoadStateText(const std::string& text)
    {
        Zephal::Serialization::CXmlDataObject document("Preset", 0);
        return document.LoadFromMemory(text.data(), static_cast<int>(text.size())) &&
               m_Core->DeSerialize(document);
    }
    // The run loop settles, and the window draws once.
    void Settle()
    {
        m_Driver.PumpUntilIdle();
        (void)m_Driver.PixelAt(m_Window, 1, 1);
    }
    // The editor opens again in its window (it loads the default skin file, with its fallbacks)
    // and is shown, as a host opens and shows it.
    bool Reopen()
    {
        if (!m_Editor->Open(m_Window->GetContentView()))
            return false;
        m_Editor->Show(true);
        return true;
    }
    // The fake clock back at its start time (a target that starts every input at the same
    // time; nothing with a real clock).
    void ResetClock() { m_Clock.SetTicks(kClockStart); }
    // The global settings the instance read (the input's, or the defaults).
    Zephal::Audio::Plugin::CAudioPluginDefaultSettings& DefaultSettings()
    {
        return m_Config->GetDefaultSettings();
    }
    // The host parameters the core is connected to.
    Zephal::Testing::CTestHostParams& Host() { return *m_Host; }

    // The editor closed and the instance destroyed (nothing when there is none).
    void Release()
    {
        if (!m_Core)
            return;
        m_Editor->Close();
        Settle();
        m_Core->DetachGUI();
        m_Host.reset();
        m_Core.reset();
        m_FaultyHistory.reset();
        m_Config.reset();
        m_Editor = nullptr;
        Settle();
    }
    bool IsBuilt() const { return m_Core != nullptr; }

    // The instance and its editor made anew, as nothing of the last input had happened: the
    // editor closed and the instance destroyed, the settings files the instance may have
    // written removed (the global settings file the given text when there is one), the factory
    // preset bank of the module, the plug-in's model file the installed one (or the given
    // text), the clock at its start time, no Kit script queued, then a new instance (of the
    // stereo analyzer when asked) whose editor opens on the given skin, written as the default
    // skin file.
    void Renew(const std::string& skin, const std::string* model = nullptr, bool stereo = false,
               const std::string* globalSettings = nullptr)
    {
        Release();
        std::error_code error;
        for (const char* name : {"/global.pref", "/factory.presets", "/Model/shared.model"})
            std::filesystem::remove(Folder() + name, error);
        if (globalSettings != nullptr)
            CTempFolder::WriteFile("global.pref", globalSettings->data(), globalSettings->size());
        CTempFolder::CopyFile(BankPath(stereo), "factory.presets");
        CTempFolder::WriteFile("data/Skins/default.xml", skin.data(), skin.size());
        if (model != nullptr)
            CTempFolder::WriteFile("Model/model.model", model->data(), model->size());
        else
            CopyInstalledModel();
        ResetClock();
        Platform::Kit::Scripts::ResetScripts();
        m_Stereo = stereo;
        Build();
    }
    bool IsStereo() const { return m_Stereo; }
    // The history the editors made from now on work through (CFaultyHistory; kNone: the
    // instance's own, as the product connects it).
    void SetHistoryFault(CFaultyHistory::EFault fault) { m_HistoryFault = fault; }

private:
    explicit CFuzzEditor(EClock clock)
        : m_Preferences(CTempFolder::Get().c_str()), m_BoxScope(m_Boxes)
    {
        if (clock == kFakeClock)
        {
            m_ClockScope.reset(new Platform::System::CScopedClock(m_Clock));
            m_Driver.SetFakeClock(&m_Clock);
        }
        const std::string folder = CTempFolder::Get();
        // The harness's own files: a disk too full for them ends the run as the harness's
        // failure (CTempFolder), not as a crash of the product.
        CTempFolder::MakeFolder("Model");
        CTempFolder::CopyFile(QUORVANE_FACTORY_SKIN, "data/Skins/default.xml");
        std::error_code error;
        for (const auto& image : std::filesystem::directory_iterator(QUORVANE_FUZZ_IMAGES, error))
            CTempFolder::CopyFile(image.path().string(),
                                  "data/Skins/" + image.path().filename().string());
        CopyInstalledModel();
        if (!Platform::Kit::Initialize())
            __builtin_trap();
        m_Window = Platform::Kit::CNSWindow::New(Platform::Kit::CNSWindow::GetNSWindowClass(),
                                                 Platform::Kit::NSMakeRect(100, 100, 720, 430),
                                                 Platform::Kit::kNSTitledWindowMask);
        m_Window->SetReleasedWhenClosed(false);
        for (bool stereo : {false, true})
            WriteBank(stereo);
        std::filesystem::remove(folder + "/global.pref", error);
        Build();
    }

    std::string BankPath(bool stereo) const
    {
        return Folder() + (stereo ? "/bank-stereo.presets" : "/bank-mono.presets");
    }

    // The factory preset bank of a module, as the bank tool makes one: a scratch instance of
    // the module (no editor), its host inputs set for each preset, the whole state written as
    // "Preset<i>" after "PresetCount". Preset 0 holds the defaults; the others spread every
    // input over its range, so that choosing one changes what the editor shows.
    void WriteBank(bool stereo)
    {
        const std::string folder = CTempFolder::Get();
        Config config(folder, (folder + "/data").c_str());
        Zephal::Audio::DSP::IFilter* filter = nullptr;
        if (stereo)
            filter = new PluginsFilters::CMSLRQuorvanePro();
        else
            filter = new PluginsFilters::CQuorvanePro();
        std::unique_ptr<Zephal::Audio::Plugin::CAudioPluginInternalsBase> core(
            new Zephal::Audio::Plugin::CAudioPluginInternalsBase(
                filter, 50.0, new Zephal::Audio::Plugin::CNullPluginGUI(), nullptr, &config));
        Zephal::Testing::CTestHostParams host(*core);
        core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
        const int kPresets = 4;
        Zephal::Serialization::CXmlDataObject bank("Presets", 0);
        bank.WriteInt("PresetCount", kPresets);
        for (int i = 0; i < kPresets; ++i)
        {
            core->SetProgramName(("Factory " + std::to_string(i)).c_str());
            auto& inputs = host.GetInputs();
            for (int p = 1; p < inputs.GetCount(); ++p)
            {
                auto& param = inputs.GetParam(p);
                const auto& info = param.GetInfo();
                param.SetValue(i == 0 ? info.GetDefault()
                                      : info.GetMin() + (info.GetMax() - info.GetMin()) *
                                                            static_cast<float>((i + p) % 4) / 3.0f);
            }
            bank.WriteObject(("Preset" + std::to_string(i)).c_str(), *core);
        }
        core->DetachGUI();
        if (!bank.SaveToFile(BankPath(stereo).c_str()))
        {
            char* text = nullptr;
            const std::string compact = bank.SaveToString(text) ? text : "";
            delete[] text;
            CTempFolder::ExpectRoom("the factory preset bank was not saved to " + BankPath(stereo),
                                    XmlFileSizeBound(compact));
            std::fprintf(stderr, "fuzz: the factory preset bank was not saved to %s\n",
                         BankPath(stereo).c_str());
            __builtin_trap();
        }
    }

    // The plug-in's model file beside the skins, as installed: the factory skin uses its objects.
    void CopyInstalledModel()
    {
        const std::filesystem::path data =
            std::filesystem::path(QUORVANE_FACTORY_SKIN).parent_path().parent_path();
        CTempFolder::CopyFile((data / "Model" / "model.model").string(), "Model/model.model");
    }

    // A new instance and editor, opened on the default skin file.
    void Build()
    {
        const std::string folder = CTempFolder::Get();
        m_Config.reset(new Config(folder, (folder + "/data").c_str()));
        m_Editor = new Zephal::Audio::Plugin::CAudioPluginSkinGUI((folder + "/data").c_str());
        m_Editor->GetSkinWindow().SetShowReport(false);
        Zephal::Audio::DSP::IFilter* filter = nullptr;
        if (m_Stereo)
            filter = new PluginsFilters::CMSLRQuorvanePro();
        else
            filter = new PluginsFilters::CQuorvanePro();
        m_Core.reset(new Zephal::Audio::Plugin::CAudioPluginInternalsBase(filter, 50.0, m_Editor,
                                                                          nullptr, m_Config.get()));
        m_Host.reset(new Zephal::Testing::CTestHostParams(*m_Core));
        m_Core->ConnectGUI(&m_Host->GetInputs(), &m_Host->GetOutputs());
        if (m_HistoryFault != CFaultyHistory::kNone)
        {
            m_FaultyHistory.reset(new CFaultyHistory(m_Core->GetHistory(), m_HistoryFault));
            Zephal::Audio::Plugin::CGUIConnections connections(m_Core->GetGUIConnections());
            connections.SetHistory(m_FaultyHistory.get());
            m_Editor->SetConnections(&connections);
        }
        if (!Reopen())
            __builtin_trap();
        // The window in front and key, as a user's window is when they work in the editor.
        m_Window->MakeKeyAndOrderFront(nullptr);
        Settle();
    }

    typedef Zephal::Audio::Plugin::TAudioPluginConfig<CEditorPaths> Config;
    Platform::System::CScopedPreferencesFolder m_Preferences;
    CCountingBoxes m_Boxes;
    Platform::CScopedMessageBoxHook m_BoxScope;
    static constexpr uint64_t kClockStart = 1000000000ull;
    Platform::System::CFakeClock m_Clock{kClockStart};
    std::unique_ptr<Platform::System::CScopedClock> m_ClockScope;
    Platform::Kit::CKitDriver m_Driver;
    Platform::Kit::CNSWindow* m_Window = nullptr;
    bool m_Stereo = false;
    std::unique_ptr<Config> m_Config;
    Zephal::Audio::Plugin::CAudioPluginSkinGUI* m_Editor = nullptr; // owned by the core
    std::unique_ptr<Zephal::Audio::Plugin::CAudioPluginInternalsBase> m_Core;
    std::unique_ptr<Zephal::Testing::CTestHostParams> m_Host;
    CFaultyHistory::EFault m_HistoryFault = CFaultyHistory::kNone;
    std::unique_ptr<CFaultyHistory> m_FaultyHistory;
};

} // namespace Fuzz
