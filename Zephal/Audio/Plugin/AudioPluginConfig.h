#pragma once
// The one configuration of the process, over a file-paths class (CAudioPluginDllFilePaths in
// the plug-in): built at the first GetInstance, destroyed at exit (settings first, then the
// paths). Initialize is not guarded: instances are created on one thread.
//
// Threads: built on the thread that creates the first instance; instances are created on that one
// thread, and the configuration is read from any thread afterwards. The instance core has a
// settings file read (Initialize) on the model thread while the creating thread waits for it.

#include "Zephal/Audio/Plugin/AudioPluginDllFilePaths.h"
#include "Zephal/Audio/Plugin/StaticSettings.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

template <class FilePaths> class TAudioPluginConfig : public virtual IStaticSettings
{
public:
    static TAudioPluginConfig& GetInstance()
    {
        static TAudioPluginConfig instance;
        return instance;
    }

    // A configuration of its own (tests); the plug-in uses GetInstance.
    TAudioPluginConfig() : m_Initialized(false), m_FilePaths(), m_Settings(m_FilePaths) {}
    // The same over paths built from an argument (a module path, for tests).
    template <class A>
    explicit TAudioPluginConfig(const A& pathsArgument, const char* dataFolder)
        : m_Initialized(false), m_FilePaths(pathsArgument), m_Settings(m_FilePaths, dataFolder)
    {
    }
    TAudioPluginConfig(const TAudioPluginConfig&) = delete;
    TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;
    ~TAudioPluginConfig() override {}

    void Initialize(const IConstParamInfos& inputInfos,
                    const IConstParamInfos& outputInfos) override
    {
        if (m_Initialized)
            return;
        m_Settings.SetParamInfos(inputInfos, outputInfos);
        m_Settings.Load();
        m_Initialized = true;
    }

    CAudioPluginDefaultSettings& GetDefaultSettings() override { return m_Settings; }
    IAudioPluginDataPath& GetFilePaths() override { return m_FilePaths; }
    bool IsInitialized() const override { return m_Initialized; }

private:
    bool m_Initialized;
    FilePaths m_FilePaths;
    CAudioPluginDefaultSettings m_Settings;
};

typedef TAudioPluginConfig<CAudioPluginDllFilePaths> CAudioPluginConfig;

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
