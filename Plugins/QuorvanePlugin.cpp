// The plug-in's main file: the one place where the generic host adapter is tied to this
// product. Built twice: QUORVANE_STEREO=1 gives the stereo plug-in (stereo analyzer with the
// left-right / mid-side switch), QUORVANE_STEREO=0 the mono one.

#include "Platform/HostSDK/FourCharCode.h"
#include "Platform/HostSDK/ProcessGroup.h"
#include "Zephal/Audio/DSP/Filter.h"
#include "Zephal/Audio/DSP/ProcessInfo.h"
#include "Platform/Kit/Kit.h"
#include "Zephal/Audio/Plugin/AudioPluginSkinGUI.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/CoreUtilities/ProductInfo.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"
#include "ZephalExt/RTASPlugin/RTASProcessGroup.h"
#include "ZephalExt/LV2Plugin/LV2Module.h"

#if QUORVANE_STEREO
#include "PluginsFilters/MSLRQuorvanePro.h"
#else
#include "PluginsFilters/QuorvanePro.h"
#endif

#include <mutex>

using Zephal::Audio::DSP::CProcessInfo;
using Zephal::Audio::DSP::IFilter;
using Zephal::Audio::Plugin::IPluginGUI;
using Zephal::DataModel::Objects::CProductInfo;

namespace
{

// The LV2 URIs are kept in hosts' sessions: they never change once released.
#if QUORVANE_STEREO
constexpr const char* kProductName = "Velmora's Quorvane Pro (Stereo)";
constexpr uint32_t kPluginTypeID = Platform::HostSDK::MakeFourCharCode("qs7t");
constexpr const char* kLV2URI = "https://www.velmora-audio.com/plugins/quorvane/stereo";
#else
constexpr const char* kProductName = "Velmora's Quorvane Pro (Mono)";
constexpr uint32_t kPluginTypeID = Platform::HostSDK::MakeFourCharCode("qm4n");
constexpr const char* kLV2URI = "https://www.velmora-audio.com/plugins/quorvane/mono";
#endif
constexpr const char* kVersion = "1.95";
constexpr const char* kRights = "Copyright (c) Velmora Audio. All rights reserved.";
constexpr const char* kWebAddress = "https://www.velmora-audio.com";
constexpr double kRefreshRate = 50.0;
constexpr int32_t kGroupVersion = 1;

// Built when the module is loaded, before any entry point can run; destroyed at unload.
const CProductInfo g_ProductInfo(kProductName, kVersion, kRights, kWebAddress);

IFilter* CreateFilter()
{
#if QUORVANE_STEREO
    return new PluginsFilters::CMSLRQuorvanePro();
#else
    return new PluginsFilters::CQuorvanePro();
#endif
}

// The instance's skinned editor; the instance core connects it, the host adapter opens it. A
// host process that runs no UI thread (a command-line run without an editor) gets the editor
// that shows nothing: there is nowhere to show a skin, and no run loop for the skin window.
IPluginGUI* CreatePluginGUI()
{
    if (Platform::Kit::IsInitialized())
        return new Zephal::Audio::Plugin::CAudioPluginSkinGUI();
    return new Zephal::Audio::Plugin::CNullPluginGUI();
}

const CProductInfo* GetPluginProductInfo()
{
    return &g_ProductInfo;
}

uint32_t GetPluginTypeID()
{
    return kPluginTypeID;
}

double GetPluginRefreshRate()
{
    return kRefreshRate;
}

// The audio connections the host sees before any instance exists: those of a temporary
// filter, kept until the module is unloaded.
const CProcessInfo* GetStaticProcessInfo()
{
    IFilter* filter = CreateFilter();
    bool reset = true;
    filter->Initialize(44100.0, reset);
    static const CProcessInfo info(filter->GetProcessInfo());
    delete filter;
    return &info;
}

Platform::HostSDK::CEffectProcess* CreatePluginProcess()
{
    IFilter* filter = CreateFilter();
    IPluginGUI* gui = CreatePluginGUI();
    return ZephalExt::RTASPlugin::NewRTASEffectProcess(filter, GetPluginRefreshRate(), gui,
                                                       GetPluginProductInfo());
}

} // namespace

Platform::HostSDK::CProcessGroup* Platform::HostSDK::CProcessGroup::CreateProcessGroup()
{
    static std::once_flag once;
    static const CProcessInfo* processInfo = nullptr;
    std::call_once(once, []() { processInfo = GetStaticProcessInfo(); });
    return ZephalExt::RTASPlugin::NewRTASProcessGroup(
        GetPluginTypeID(), CreatePluginProcess, GetPluginProductInfo(), processInfo, kGroupVersion);
}

const char* ZephalExt::LV2Plugin::GetLV2PluginURI()
{
    return kLV2URI;
}
