// "global.pref" from hostile bytes: the settings load it, save it, and the saved file must load
// again and save to the same bytes.

#include "FuzzSupport.h"

#include "Zephal/Audio/Plugin/AudioPluginDataPath.h"
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"

#include <fstream>
#include <iterator>
#include <string>

using namespace Zephal::Audio::Plugin;

namespace
{
class CFuzzPaths : public CAudioPluginFilePathsBase
{
public:
    explicit CFuzzPaths(const std::string& settingsFile)
    {
        const std::string& folder = Fuzz::CTempFolder::Get();
        m_GlobalSettingsFile = settingsFile.c_str();
        m_DefaultSkinFile = (folder + "/data/Skins/default.xml").c_str();
    }
};

// Parameters as a plug-in has them: ranges around zero, more of them than one MIDI channel maps.
void FillInfos(CAudioPluginDefaultSettings::CParamInfos& infos, int count)
{
    infos.GetItems().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        infos.GetItems()[i].SetMin(-1.0f * i);
        infos.GetItems()[i].SetMax(i + 1.0f);
    }
}

std::string Contents(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Settings over one file with the plug-in's parameter descriptions.
struct SSettings
{
    explicit SSettings(const std::string& path)
        : m_Paths(path), m_Settings(m_Paths, (Fuzz::CTempFolder::Get() + "/data").c_str())
    {
        CAudioPluginDefaultSettings::CParamInfos inputs, outputs;
        FillInfos(inputs, 21);
        FillInfos(outputs, 9);
        m_Settings.SetParamInfos(inputs, outputs);
    }
    CFuzzPaths m_Paths;
    CAudioPluginDefaultSettings m_Settings;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::CTempFolder::WriteFile("global.pref", data, size);
    std::string saved;
    {
        SSettings first(path);
        if (!first.m_Settings.Load())
            return 0;
        // Saved over the input: from here on the file is one the project wrote.
        if (!first.m_Settings.Save())
            return 0;
        saved = Contents(path);
    }
    SSettings second(path);
    if (!second.m_Settings.Load() || !second.m_Settings.Save())
        __builtin_trap();
    if (Contents(path) != saved)
        __builtin_trap();
    return 0;
}
