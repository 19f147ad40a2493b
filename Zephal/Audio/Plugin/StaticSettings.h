#pragma once
// The process-wide configuration that every instance of the plug-in shares: the data file
// paths and the global settings.
//
// Threads: as its two members: paths read from any thread, settings under their own locks.

#include "Zephal/Audio/Plugin/AudioPluginDataPath.h"
#include "Zephal/Audio/Plugin/AudioPluginDefaultSettings.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IStaticSettings
{
public:
    typedef Containers::IConstVector<DataModel::Objects::IConstParamInfo> IConstParamInfos;

    // Once per process: gives the global settings the plug-in's parameter lists and loads
    // "global.pref". Later calls do nothing.
    virtual void Initialize(const IConstParamInfos& inputInfos,
                            const IConstParamInfos& outputInfos) = 0;
    // True once Initialize has run.
    virtual bool IsInitialized() const = 0;
    virtual CAudioPluginDefaultSettings& GetDefaultSettings() = 0;
    virtual IAudioPluginDataPath& GetFilePaths() = 0;
    virtual ~IStaticSettings() {}
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
