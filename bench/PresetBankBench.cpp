// The factory preset bank at the largest size a bank file may declare (65,536 presets): the
// time (thread CPU) to load the file, to build the bank over it and to read every name. Each
// preset is a small state document (version, name, a bypass value).

#include "Bench.h"

#include "PluginsFilters/QuorvanePro.h"
#include "Platform/System/PreferencesFolder.h"
#include "Zephal/Audio/Plugin/AudioPluginConfig.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/AudioPluginXMLPresets.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace Bench
{

namespace
{

// Every file of the core inside one folder.
class CBenchPluginPaths : public Zephal::Audio::Plugin::CAudioPluginFilePathsBase
{
public:
    explicit CBenchPluginPaths(const std::string& folder)
    {
        m_GlobalSettingsFile = (folder + "/global.pref").c_str();
        m_FactoryPresetsFile = (folder + "/factory.presets").c_str();
        m_ModelFile = (folder + "/model.model").c_str();
        m_SharedModelFile = (folder + "/shared.model").c_str();
    }
};

bool WriteBank(const std::string& path, int count)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr)
        return false;
    std::fprintf(file, "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Presets>\n");
    std::fprintf(file, "<PresetCount>%d</PresetCount>\n", count);
    for (int i = 0; i < count; ++i)
        std::fprintf(file,
                     "<Preset%d><version>1</version><progName>Preset %d</progName>"
                     "<bypass>0</bypass></Preset%d>\n",
                     i, i, i);
    std::fprintf(file, "</Presets>\n");
    return std::fclose(file) == 0;
}

} // namespace

void RunPresetBankBenchmarks(CTable& table)
{
    using namespace Zephal::Audio::Plugin;
    const int count = Zephal::Core::Limits::kMaxStoredItems;
    std::string folder = "/tmp/quorvane-bench-XXXXXX";
    if (mkdtemp(&folder[0]) == nullptr)
        return;
    Platform::System::CScopedPreferencesFolder preferences(folder.c_str());
    if (WriteBank(folder + "/factory.presets", count))
    {
        // The file alone, as the core loads it.
        double start = ThreadSeconds();
        {
            Zephal::Serialization::CXmlDataObject document("Presets", 0);
            document.LoadFromFile((folder + "/factory.presets").c_str());
        }
        const double file = ThreadSeconds() - start;

        TAudioPluginConfig<CBenchPluginPaths> config(folder, (folder + "/data").c_str());
        // The core loads the file and builds its bank over it (at the bank's first use).
        start = ThreadSeconds();
        std::unique_ptr<CAudioPluginInternalsBase> core(new CAudioPluginInternalsBase(
            new PluginsFilters::CQuorvanePro(), 50.0, new CNullPluginGUI(), nullptr, &config));
        core->GetPresets().GetCount();
        const double withFile = ThreadSeconds() - start;

        start = ThreadSeconds();
        CAudioPluginXMLPresets bank(*core);
        const double build = ThreadSeconds() - start;

        start = ThreadSeconds();
        int named = 0;
        for (int i = 0; i < bank.GetCount(); ++i)
            named += bank.Get(i)->GetName()[0] != '\0' ? 1 : 0;
        const double names = ThreadSeconds() - start;

        const std::string item = Format("%d presets", count);
        const bool whole = bank.GetCount() == count && named == count;
        table.Add({"Preset bank", item + ", file parsed", Format("%.3f s", file), "", "", "", ""});
        table.Add({"Preset bank", item + ", instance core made (file and bank)",
                   Format("%.3f s", withFile), "", "", "< 1 s",
                   withFile < 1.0 && whole ? "yes" : "no"});
        table.Add({"Preset bank", item + ", bank built over the loaded file",
                   Format("%.3f s", build), "", "", "< 1 s", build < 1.0 && whole ? "yes" : "no"});
        table.Add(
            {"Preset bank", item + ", every name read", Format("%.3f s", names), "", "", "", ""});
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

} // namespace Bench
