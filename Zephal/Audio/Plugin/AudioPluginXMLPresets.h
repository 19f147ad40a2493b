#pragma once
// The factory preset bank read from "factory.presets": "PresetCount" followed by "Preset0",
// "Preset1" ..., each a complete instance state document whose "progName" names the preset.
// A preset knows its core, its index and where its element is; its name and content are read
// from the core's factory preset document each time they are asked for. The bank never writes
// the file. The bank finds its elements in one pass over the document (a bank of the largest
// allowed size, 65,536 presets, builds in a fraction of a second), and each preset reads its
// own element directly, whatever the bank's size.
//
// Threads: built, listed and loaded on the thread that owns the core (the main thread).

#include "Zephal/Audio/Plugin/Preset.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/Collection.h"
#include "Zephal/Serialization/Serialize.h"

#include <cstdint>
#include <vector>

namespace Zephal
{
namespace Serialization
{
class CXmlBaseDataObject;
}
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
    CAudioPluginXMLPreset() : m_Core(nullptr), m_Index(0), m_Element(nullptr) {}
    // element: the stream over the preset's element in the core's factory preset document
    // (not owned), or null to look it up by key at every read.
    CAudioPluginXMLPreset(CAudioPluginInternalsBase* core, int32_t index,
                          const Serialization::IReadDataStream* element = nullptr)
        : m_Core(core), m_Index(index), m_Element(element)
    {
    }
    CAudioPluginXMLPreset(const CAudioPluginXMLPreset&) = default;
    CAudioPluginXMLPreset& operator=(const CAudioPluginXMLPreset&) = default;
    ~CAudioPluginXMLPreset() override {}

    // The "progName" of the preset's element, read now; the name read last time when the
    // element or its "progName" is missing; "" without a core.
    const char* GetName() override;
    // The whole instance state becomes the preset's when its element is a state the core reads
    // (CAudioPluginInternalsBase::IsStateContent, the rule every stored state is read by);
    // nothing (false) for an entry of another kind or a later version, or without a core or
    // element.
    bool Load() override;

    int32_t GetIndex() const { return m_Index; }

private:
    // Reads the preset's element with reader; false when there is none or the read fails.
    bool Read(Serialization::IDeSerialize& reader) const;

    CAudioPluginInternalsBase* m_Core;
    int32_t m_Index;
    const Serialization::IReadDataStream* m_Element;
    Core::CCharString m_Name;
};

class CAudioPluginXMLPresets
    : public CoreUtilities::TDynamicCollection<CAudioPluginXMLPreset, IPreset>
{
public:
    // One preset per "Preset<i>" element that exists for i below "PresetCount" (the count is
    // held to the stored-item limit), in index order.
    explicit CAudioPluginXMLPresets(CAudioPluginInternalsBase& core);
    ~CAudioPluginXMLPresets() override;
    CAudioPluginXMLPresets(const CAudioPluginXMLPresets&) = delete;
    CAudioPluginXMLPresets& operator=(const CAudioPluginXMLPresets&) = delete;

private:
    // The streams over the presets' elements, in the order of the presets (owned).
    std::vector<Serialization::CXmlBaseDataObject*> m_Elements;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
