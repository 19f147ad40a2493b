#pragma once
// The adapter's process group: the one object per loaded plug-in module through which the
// host learns who made the plug-in, what it is called, which channel layout it supports and
// how to create an instance. The plug-in's main file makes it; the SDK owns it and deletes it
// when the host unloads the module. Host main thread only.
//
// Threads: the host's main thread; nothing is locked.

#include "Platform/HostSDK/EffectTypeRTAS.h"
#include "Platform/HostSDK/ProcessGroup.h"
#include "Zephal/Audio/DSP/ProcessInfo.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/ProductInfo.h"

#include <cstdint>

namespace ZephalExt
{
namespace RTASPlugin
{

class CRTASProcessGroup : public Platform::HostSDK::CEffectGroupMIDI
{
public:
    // Copies the product and process information; gives the SDK the manufacturer and the
    // plug-in names with the version.
    CRTASProcessGroup(uint32_t pluginTypeID, Platform::HostSDK::TEffectProcessCreator creator,
                      const Zephal::DataModel::Objects::CProductInfo& productInfo,
                      const Zephal::Audio::DSP::IProcessInfo& processInfo, int32_t version);
    ~CRTASProcessGroup() override;

    // The SDK hook: registers the one effect type (names, classification, capabilities,
    // creation callback, channel formats).
    void CreateEffectTypes() override;

    uint32_t GetPluginTypeID() const { return m_PluginTypeID; }
    const Zephal::DataModel::Objects::CProductInfo& GetProductInfo() const { return m_ProductInfo; }
    const Zephal::Audio::DSP::CProcessInfo& GetProcessInfo() const { return m_ProcessInfo; }

private:
    Platform::HostSDK::TEffectProcessCreator m_Creator;
    uint32_t m_PluginTypeID;
    Zephal::DataModel::Objects::CProductInfo m_ProductInfo;
    Zephal::Audio::DSP::CProcessInfo m_ProcessInfo;
};

// A new group as the SDK's process group (null when a pointer argument is null).
Platform::HostSDK::CProcessGroup*
NewRTASProcessGroup(uint32_t pluginTypeID, Platform::HostSDK::TEffectProcessCreator creator,
                    const Zephal::DataModel::Objects::CProductInfo* productInfo,
                    const Zephal::Audio::DSP::IProcessInfo* processInfo, int32_t version);

// The plug-in's three names for the host, one per line: at most 31, 16 and 8 characters.
Zephal::Core::CCharString
BuildPluginNames(const Zephal::DataModel::Objects::IConstProductInfo& productInfo);

// A name prepared for the two short lines: the maker's name shortened, "RTAS" dropped, then
// abbreviated to at most maximum characters.
Zephal::Core::CCharString ShortHostName(const Zephal::Core::CCharString& name, int32_t maximum);

// The host's stem-format code of a channel count (-1 for a count it has none for).
int32_t StemFormatOfChannelCount(int32_t channels);

// The manufacturer as the SDK receives it.
constexpr const char* kManufacturerNames = "Velmora Audio\nVLM";

} // namespace RTASPlugin
} // namespace ZephalExt
