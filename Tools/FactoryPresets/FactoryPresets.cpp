// quorvane_factory_presets <stereo|mono> <file>: writes the factory preset bank of one module.
// The bank is made by the module's own instance core (the variant's filter, the host-side
// parameter objects at their defaults): for each preset the parameters are set, the program
// named, and the whole instance state written as "Preset<i>" after "PresetCount" (root
// "Presets"), exactly as the core reads its factory bank back.
// The core reads its global settings from a temporary preferences folder, removed at the end,
// so that the user's own settings never reach the factory data.
// Answers 0 when the bank was written, 1 otherwise (with a line on standard error).
#include "Platform/System/PreferencesFolder.h"
#include "PluginsFilters/MSLRQuorvanePro.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Zephal/Audio/Plugin/AudioPluginConfig.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace Zephal;

namespace
{

// Every file the core looks for lies in the temporary folder (there is no bank to read yet).
class CToolPaths : public Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    explicit CToolPaths(const std::string& folder)
    {
        m_GlobalSettingsFile = (folder + "/global.pref").c_str();
        m_FactoryPresetsFile = (folder + "/none.presets").c_str();
        m_ModelFile = (folder + "/model.model").c_str();
        m_SharedModelFile = (folder + "/shared.model").c_str();
    }
};
typedef Audio::Plugin::TAudioPluginConfig<CToolPaths> CToolConfig;

// The host side's parameter objects, as a host adapter would make them.
template <class I> class TParams : public Containers::IVector<I>
{
public:
    explicit TParams(int count)
    {
        for (int i = 0; i < count; ++i)
            m_Params.emplace_back(new DataModel::Objects::CCaptureParam());
    }
    int GetCount() const override { return static_cast<int>(m_Params.size()); }
    const I* Get(int index) const override { return m_Params[index].get(); }
    I* Get(int index) override { return m_Params[index].get(); }
    DataModel::Objects::CCaptureParam& At(int index) { return *m_Params[index]; }

private:
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> m_Params;
};

struct SSetting
{
    const char* param;
    float value;
};

struct SPreset
{
    const char* name;
    std::vector<SSetting> settings;
};

const std::vector<SPreset>& FactoryPresets()
{
    static const std::vector<SPreset> presets = {
        {"Default", {}},
        {"Fast", {{"Attack", 0.0f}, {"Release", 50.0f}}},
        {"Smooth", {{"Attack", 50.0f}, {"Release", 2000.0f}}},
        {"Fine", {{"Precision", 10.0f}}},
        {"Voice", {{"Slope", 3.0f}, {"Abs Threshold", -80.0f}}},
    };
    return presets;
}

// A temporary folder removed with the object.
class CScratchFolder
{
public:
    CScratchFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvane-presets-XXXXXX").string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()) != nullptr)
            m_Path = buffer.data();
    }
    ~CScratchFolder()
    {
        std::error_code error;
        if (!m_Path.empty())
            std::filesystem::remove_all(m_Path, error);
    }
    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
};

int WriteBank(bool stereo, const char* file)
{
    CScratchFolder scratch;
    if (scratch.GetPath().empty())
    {
        std::fprintf(stderr, "quorvane_factory_presets: no temporary folder\n");
        return 1;
    }
    Platform::System::CScopedPreferencesFolder preferences(scratch.GetPath().c_str());
    CToolConfig config(scratch.GetPath(), scratch.GetPath().c_str());
    Audio::DSP::IFilter* filter = nullptr;
    if (stereo)
        filter = new PluginsFilters::CMSLRQuorvanePro();
    else
        filter = new PluginsFilters::CQuorvanePro();
    std::unique_ptr<Audio::Plugin::CAudioPluginInternalsBase> core(
        new Audio::Plugin::CAudioPluginInternalsBase(
            filter, 50.0, new Audio::Plugin::CNullPluginGUI(), nullptr, &config));
    TParams<Audio::Plugin::IInputParam> inputs(core->GetInputParamInfos().GetCount());
    TParams<Audio::Plugin::IOutputParam> outputs(core->GetOutputParamInfos().GetCount());
    for (int i = 0; i < inputs.GetCount(); ++i)
        inputs.At(i).GetInfo().CopyFrom(*core->GetInputParamInfos().Get(i));
    for (int i = 0; i < outputs.GetCount(); ++i)
        outputs.At(i).GetInfo().CopyFrom(*core->GetOutputParamInfos().Get(i));
    core->ConnectGUI(&inputs, &outputs);

    Serialization::CXmlDataObject bank("Presets", 0);
    const std::vector<SPreset>& presets = FactoryPresets();
    bool ok = bank.WriteInt("PresetCount", static_cast<int>(presets.size()));
    for (size_t p = 0; p < presets.size() && ok; ++p)
    {
        for (int i = 0; i < inputs.GetCount(); ++i)
            inputs.At(i).SetValue(inputs.At(i).GetInfo().GetDefault());
        for (const SSetting& setting : presets[p].settings)
        {
            bool found = false;
            for (int i = 0; i < inputs.GetCount(); ++i)
                if (std::strcmp(inputs.At(i).GetInfo().GetName(), setting.param) == 0)
                {
                    inputs.At(i).SetValue(setting.value);
                    found = true;
                }
            if (!found)
            {
                std::fprintf(stderr, "quorvane_factory_presets: no parameter \"%s\"\n",
                             setting.param);
                ok = false;
            }
        }
        core->SetProgramName(presets[p].name);
        ok = ok && bank.WriteObject(("Preset" + std::to_string(p)).c_str(), *core);
    }
    core->DetachGUI();
    if (!ok || !bank.SaveToFile(file))
    {
        std::fprintf(stderr, "quorvane_factory_presets: cannot write %s\n", file);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "stereo") != 0 && std::strcmp(argv[1], "mono") != 0))
    {
        std::fprintf(stderr, "usage: quorvane_factory_presets <stereo|mono> <file>\n");
        return 1;
    }
    return WriteBank(std::strcmp(argv[1], "stereo") == 0, argv[2]);
}
