#include "Zephal/Audio/Plugin/AudioPluginXMLPresets.h"

#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{
Core::CCharString PresetKey(int32_t index)
{
    return Serialization::MakeIndexedKey("Preset", index);
}
} // namespace

bool CProgramNameDeSerializer::DeSerialize(const Serialization::IReadDataStream& stream)
{
    char* name = nullptr;
    const bool found = stream.ReadString("progName", name);
    if (found)
        m_Name = name != nullptr ? name : "";
    delete[] name;
    return found;
}

const char* CAudioPluginXMLPreset::GetName()
{
    if (m_Core == nullptr)
        return "";
    CProgramNameDeSerializer reader;
    if (m_Core->GetFactoryPresetDocument().ReadObject(PresetKey(m_Index).GetString(), reader))
        m_Name = reader.GetName();
    return m_Name.GetString();
}

void CAudioPluginXMLPreset::Load()
{
    if (m_Core == nullptr)
        return;
    m_Core->GetFactoryPresetDocument().ReadObject(PresetKey(m_Index).GetString(), *m_Core);
}

CAudioPluginXMLPresets::CAudioPluginXMLPresets(CAudioPluginInternalsBase& core)
{
    const Serialization::CXmlDataObject& document = core.GetFactoryPresetDocument();
    int count = 0;
    document.ReadInt("PresetCount", count);
    // The file is untrusted: the count is held to the stored-item limit, and only elements
    // that exist become presets (a larger count would list entries that can never load).
    if (count < 0)
        count = 0;
    if (count > Core::Limits::kMaxStoredItems)
        count = Core::Limits::kMaxStoredItems;
    int present = 0;
    for (int i = 0; i < count; ++i)
    {
        if (document.HasKey(PresetKey(i).GetString()))
            ++present;
    }
    m_Items.SetSize(present, true);
    int slot = 0;
    for (int i = 0; i < count && slot < present; ++i)
    {
        if (document.HasKey(PresetKey(i).GetString()))
            m_Items[slot++] = CAudioPluginXMLPreset(&core, i);
    }
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
