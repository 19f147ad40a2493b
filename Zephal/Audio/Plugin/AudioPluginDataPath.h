#pragma once
// Where the plug-in's files are: the factory data beside its executable file (models, skins,
// presets, manual, legal texts) and the per-user global settings file. Every path is owned by
// the paths object; callers never free it. An unknown path reads as the empty string.
//
// Threads: an interface; each implementation states its own. The paths are fixed once made and read
// from any thread.

#include "Zephal/Core/CharString.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IAudioPluginDataPath
{
public:
    virtual const char* GetModelFile() const = 0;
    virtual const char* GetSharedModelFile() const = 0;
    virtual const char* GetManualFile() const = 0;
    // Empty when there is no preferences folder: the global settings are then neither read
    // nor written.
    virtual const char* GetGlobalSettingsFile() const = 0;
    virtual const char* GetDefaultSkinFile() const = 0;
    virtual const char* GetFactoryPresetsFile() const = 0;
    virtual const char* GetLegalFolder() const = 0;
    virtual ~IAudioPluginDataPath() {}
};

// Seven path strings, all empty until a derived class fills them.
class CAudioPluginFilePathsBase : public virtual IAudioPluginDataPath
{
public:
    CAudioPluginFilePathsBase() {}
    ~CAudioPluginFilePathsBase() override {}

    const char* GetModelFile() const override { return m_ModelFile.GetString(); }
    const char* GetSharedModelFile() const override { return m_SharedModelFile.GetString(); }
    const char* GetManualFile() const override { return m_ManualFile.GetString(); }
    const char* GetGlobalSettingsFile() const override { return m_GlobalSettingsFile.GetString(); }
    const char* GetDefaultSkinFile() const override { return m_DefaultSkinFile.GetString(); }
    const char* GetFactoryPresetsFile() const override { return m_FactoryPresetsFile.GetString(); }
    const char* GetLegalFolder() const override { return m_LegalFolder.GetString(); }

protected:
    Core::CCharString m_ModelFile;
    Core::CCharString m_SharedModelFile;
    Core::CCharString m_ManualFile;
    Core::CCharString m_GlobalSettingsFile;
    Core::CCharString m_DefaultSkinFile;
    Core::CCharString m_FactoryPresetsFile;
    Core::CCharString m_LegalFolder;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
