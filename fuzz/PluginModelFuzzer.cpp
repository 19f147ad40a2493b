// The plug-in's model file from hostile bytes, through the plug-in model loader: an instance
// core of the mono analyzer is given the input as its instance model file and attaches an
// editor-less GUI, so that the plug-in model loads the file on its thread with the plug-in's
// objects; the state it then saves (with the model's persistent objects) must load again.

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Fuzz::CTempFolder::Get();
    static Platform::System::CScopedPreferencesFolder preferences(folder.c_str());
    static const std::string made = Fuzz::CTempFolder::MakeFolder("Model");
    (void)made;
    Fuzz::CTempFolder::WriteFile("Model/model.model", data, size);

    Zephal::Testing::CTestPluginConfig config(folder, (folder + "/data").c_str());
    std::unique_ptr<CAudioPluginInternalsBase> core(new CAudioPluginInternalsBase(
        new PluginsFilters::CQuorvanePro(), 50.0, new CNullPluginGUI(), nullptr, &config));
    Zephal::Testing::CTestHostParams host(*core);
    core->ConnectGUI(&host.GetInputs(), &host.GetOutputs());

    CXmlDataObject state("Preset", 0);
    if (!core->Serialize(state))
        __builtin_trap();
    char* text = nullptr;
    if (!state.SaveToString(text))
        __builtin_trap();
    CXmlDataObject again("Preset", 0);
    const bool loaded = again.LoadFromMemory(text, static_cast<int>(std::strlen(text)));
    delete[] text;
    if (!loaded || !core->DeSerialize(again))
        __builtin_trap();
    core->DetachGUI();
    return 0;
}
