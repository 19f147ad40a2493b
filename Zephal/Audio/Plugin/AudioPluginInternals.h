#pragma once
// The instance core bound to the process's one configuration (TAudioPluginConfig over the
// paths of the module that holds this code).
//
// Threads: as CAudioPluginInternalsBase.

#include "Zephal/Audio/Plugin/AudioPluginConfig.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CAudioPluginInternals : public CAudioPluginInternalsBase
{
public:
    // Takes ownership of the filter and of the editor (may be null); copies the product info
    // when given. The host adapter passes the analyzer, 50.0 and its editor.
    CAudioPluginInternals(DSP::IFilter* filter, double defaultOutputRefreshRate, IPluginGUI* gui,
                          const DataModel::Objects::CProductInfo* productInfo = nullptr)
        : CAudioPluginInternalsBase(filter, defaultOutputRefreshRate, gui, productInfo,
                                    &CAudioPluginConfig::GetInstance())
    {
    }
    ~CAudioPluginInternals() override {}
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
