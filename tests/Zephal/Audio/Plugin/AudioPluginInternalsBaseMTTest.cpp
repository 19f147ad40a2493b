// The threads an instance core hands its work to as it is made: the global settings file read on
// the model thread while the making thread waits, and the factory bank read at its first use,
// which two threads may reach at once.
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "PluginCoreTestSupport.h"
#include "Zephal/Audio/Plugin/AudioPluginConfig.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;
using Zephal::Testing::CTempPluginFolder;
using Zephal::Testing::CTestFilter;
using Zephal::Testing::CTestPluginConfig;

namespace
{

// Paths that note each thread the settings file's path is asked for on.
class CThreadNotingPaths : public Zephal::Testing::CTestPluginPaths
{
public:
    explicit CThreadNotingPaths(const std::string& folder) : CTestPluginPaths(folder) {}
    const char* GetGlobalSettingsFile() const override
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        m_Threads.push_back(std::this_thread::get_id());
        return CTestPluginPaths::GetGlobalSettingsFile();
    }
    bool AskedOnAnotherThread() const
    {
        std::lock_guard<std::mutex> guard(m_Lock);
        for (const std::thread::id& thread : m_Threads)
            if (thread != std::this_thread::get_id())
                return true;
        return false;
    }

private:
    mutable std::mutex m_Lock;
    mutable std::vector<std::thread::id> m_Threads;
};

} // namespace

// The first core reads a global settings file on the model thread, not on the thread making it
// (where a host would start the XML reader for it), and its settings hold as soon as the core
// is made; without a file nothing is read and no thread is made for it.
TEST(AudioPluginInternalsBaseMTTest, ASettingsFileIsReadOffTheCreatingThreadAndHoldsAtOnce)
{
    const struct
    {
        const char* name;
        bool file;
        double rate; // the instance's refresh rate once made
    } cases[] = {
        {"a settings file", true, 25.0},
        {"no settings file", false, 50.0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempPluginFolder folder;
        if (c.file)
            std::ofstream(folder.GetPath() + "/global.pref")
                << "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<GlobalSettings>"
                   "<version>3</version><outputRefreshRate>25</outputRefreshRate>"
                   "</GlobalSettings>\n";
        Audio::Plugin::TAudioPluginConfig<CThreadNotingPaths> config(
            folder.GetPath(), (folder.GetPath() + "/data").c_str());
        std::unique_ptr<CAudioPluginInternalsBase> core(new CAudioPluginInternalsBase(
            new CTestFilter(), 50.0, new CNullPluginGUI(), nullptr, &config));
        EXPECT_TRUE(config.IsInitialized());
        EXPECT_EQ(c.rate, config.GetDefaultSettings().GetOutputRefreshRate());
        EXPECT_EQ(c.rate, core->GetOutputDataSync().GetRefreshRate());
        EXPECT_EQ(
            c.file,
            dynamic_cast<const CThreadNotingPaths&>(config.GetFilePaths()).AskedOnAnotherThread());
        EXPECT_EQ(0, CAudioPluginModel::GetLoopThreadUsers()) << "the claim is given back";
    }
}

// Two threads reaching the bank first at once: both see it whole (it is read once).
TEST(AudioPluginInternalsBaseMTTest, TwoThreadsReachingTheBankFirstBothSeeItWhole)
{
    CTempPluginFolder folder;
    std::ofstream(folder.GetPath() + "/factory.presets")
        << "<Presets><PresetCount>2</PresetCount><Preset0><progName>A</progName></Preset0>"
           "<Preset1><progName>B</progName></Preset1></Presets>";
    CTestPluginConfig config(folder.GetPath(), (folder.GetPath() + "/data").c_str());
    for (int round = 0; round < 20; ++round)
    {
        std::unique_ptr<CAudioPluginInternalsBase> core(new CAudioPluginInternalsBase(
            new CTestFilter(), 50.0, new CNullPluginGUI(), nullptr, &config));
        // Both threads reach the bank at once (its first read); a preset's name is read
        // afterwards, on one thread, since a preset caches its name as it reads it.
        IPresets* banks[2] = {nullptr, nullptr};
        int counts[2] = {0, 0};
        std::thread threads[2];
        for (int t = 0; t < 2; ++t)
            threads[t] = std::thread(
                [&, t]
                {
                    banks[t] = &core->GetPresets();
                    counts[t] = banks[t]->GetCount();
                });
        for (std::thread& thread : threads)
            thread.join();
        for (int t = 0; t < 2; ++t)
        {
            ASSERT_EQ(banks[0], banks[t]);
            ASSERT_EQ(2, counts[t]);
            std::string names;
            for (int i = 0; i < counts[t]; ++i)
                names += banks[t]->Get(i)->GetName();
            EXPECT_EQ("AB", names);
        }
        EXPECT_TRUE(core->HasXMLPresets());
    }
}
