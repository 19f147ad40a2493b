#pragma once
// The factory preset bank read from "factory.presets": "PresetCount" followed by "Preset0",
// "Preset1" ..., each a complete instance state document whose "progName" names the preset.
// A preset knows only its core and its index; its name and content are read from the core's
// factory preset document each time they are asked for. The bank never writes the file.

#include "Zephal/Audio/Plugin/Preset.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/Serialization/Serialize.h"

#include <cstdint>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CAudioPluginInternalsBase;

// Reads "progName" only.
class CProgramNameDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    CProgramNameDeSerializer() {}
    ~CProgramNameDeSerializer() override {}

    // The result of reading "progName" (a missing key leaves the name empty).
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    const char* GetName() const { return m_Name.GetString(); }

private:
    Core::CCharString m_Name;
};

class CAudioPluginXMLPreset : public IPreset
{
public:
    CAudioPluginXMLPreset() : m_Core(nullptr), m_Index(0) {}
    CAudioPluginXMLPreset(CAudioPluginInternalsBase* core, int32_t index)
        : m_Core(core), m_Index(index)
    {
    }
    CAudioPluginXMLPreset(const CAudioPluginXMLPreset&) = default;
    CAudioPluginXMLPreset& operator=(const CAudioPluginXMLPreset&) = default;
    ~CAudioPluginXMLPreset() override {}

    // The "progName" of the preset's element, read now; the name read last time when the
    // element or its "progName" is missing; "" without a core.
    const char* GetName() override;
    // The whole instance state becomes the preset's; nothing without a core or element.
    void Load() override;

    int32_t GetIndex() const { return m_Index; }

private:
    CAudioPluginInternalsBase* m_Core;
    int32_t m_Index;
    Core::CCharString m_Name;
};

class CAudioPluginXMLPresets
    : public CoreUtilities::TDynamicCollection<CAudioPluginXMLPreset, IPreset>
{
public:
    // One preset per "Preset<i>" element that exists for i below "PresetCount" (the count is
    // held to the stored-item limit), in index order.
    explicit CAudioPluginXMLPresets(CAudioPluginInternalsBase& core);
    ~CAudioPluginXMLPresets() override {}
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
