#pragma once
// The filter's built-in (legacy) presets as a preset bank: the factory bank of an instance
// whose factory preset file cannot be loaded.
//
// Threads: the host's main (UI) thread; nothing is locked.

#include "Zephal/Audio/Plugin/Preset.h"
#include "Zephal/CoreUtilities/Collection.h"

#include <cstdint>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CAudioPluginInternalsBase;

class CAudioPluginLegacyPreset : public IPreset
{
public:
    CAudioPluginLegacyPreset() : m_Core(nullptr), m_Index(0) {}
    CAudioPluginLegacyPreset(CAudioPluginInternalsBase* core, int32_t index)
        : m_Core(core), m_Index(index)
    {
    }
    CAudioPluginLegacyPreset(const CAudioPluginLegacyPreset&) = default;
    CAudioPluginLegacyPreset& operator=(const CAudioPluginLegacyPreset&) = default;
    ~CAudioPluginLegacyPreset() override {}

    // The legacy preset's name; "" without a core, for an index out of range or a preset
    // without a name.
    const char* GetName() override;
    // Switches the master bypass off, sets the parameters (values preset) or randomises those
    // whose mask is not 0 (mask preset), then names the program after the preset. Nothing
    // (false) without a core or for an index out of range.
    bool Load() override;

    int32_t GetIndex() const { return m_Index; }

private:
    CAudioPluginInternalsBase* m_Core;
    int32_t m_Index;
};

class CAudioPluginLegacyPresets
    : public CoreUtilities::TDynamicCollection<CAudioPluginLegacyPreset, IPreset>
{
public:
    // One element per legacy preset of the core's filter.
    explicit CAudioPluginLegacyPresets(CAudioPluginInternalsBase& core);
    ~CAudioPluginLegacyPresets() override {}
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
