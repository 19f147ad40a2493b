// "factory.presets" from hostile bytes: an instance core of the mono analyzer reads the bank;
// every preset (up to a bound) is named and loaded, and the state it leaves is saved and must
// load again.

#include "FuzzSupport.h"

#include "Platform/System/PreferencesFolder.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include "PluginCoreTestSupport.h" // the tests' configuration and host parameters

#include <cstring>
#include <memory>

using namespace Zephal::Audio::Plugin;
using Zephal::Serialization::CXmlDataObject;

namespace
{
constexpr int kMaxPresetsTried = 32;

// The state of the core as the project saves it, loaded back into it.
void SaveAndReloadState(CAudioPluginInternalsBase& core)
{
    CXmlDataObject state("Preset", 0);
    if (!core.Serialize(state))
        return;
    char* text = nullptr;
    if (!state.SaveToString(text))
        return;
    CXmlDataObject again("Preset", 0);
    const bool loaded = again.LoadFromMemory(text, static_cast<int>(std::strlen(text)));
    delete[] text;
    if (!loaded)
        __builtin_trap();
    core.DeSerialize(again);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Fuzz::CTempFolder::Get();
    static Platform::System::CScopedPreferencesFolder preferences(folder.c_str());
    Fuzz::CTempFolder::WriteFile("factory.presets", data, size);

    Zephal::Testing::CTestPluginConfig config(folder, (folder + "/data").c_str());
    std::unique_ptr<CAudioPluginInternalsBase> core(new CAudioPluginInternalsBase(
        new PluginsFilters::CQuorvanePro(), 50.0, new CNullPluginGUI(), nullptr, &config));
    Zephal::Testing::CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());
    IPresets& bank = core->GetPresets();
    const int count = bank.GetCount();
    for (int i = 0; i < count && i < kMaxPresetsTried; ++i)
    {
        IPreset* preset = bank.Get(i);
        if (preset == nullptr)
            continue;
        (void)std::strlen(preset->GetName());
        preset->Load();
        (void)std::strlen(core->GetProgramName());
    }
    SaveAndReloadState(*core);
    core->DetachGUI();
    return 0;
}
