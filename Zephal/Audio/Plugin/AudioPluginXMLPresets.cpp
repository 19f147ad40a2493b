#include "Zephal/Audio/Plugin/AudioPluginXMLPresets.h"

#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Serialization/VectorSerializer.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <cstring>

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

// Reads a bank entry into the core only when it is a state the core reads, as a chunk or a
// preset file is (the entry's element is named "Preset<i>" by the bank, so only its content is
// asked about): an entry of another kind leaves the instance as it was.
class CStoredStateReader : public virtual Serialization::IDeSerialize
{
public:
    explicit CStoredStateReader(CAudioPluginInternalsBase& core) : m_Core(core) {}
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        return CAudioPluginInternalsBase::IsStateContent(stream) && m_Core.DeSerialize(stream);
    }

private:
    CAudioPluginInternalsBase& m_Core;
};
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

bool CAudioPluginXMLPreset::Read(Serialization::IDeSerialize& reader) const
{
    if (m_Core == nullptr)
        return false;
    if (m_Element != nullptr)
        return reader.DeSerialize(*m_Element);
    return m_Core->GetFactoryPresetDocument().ReadObject(PresetKey(m_Index).GetString(), reader);
}

const char* CAudioPluginXMLPreset::GetName()
{
    if (m_Core == nullptr)
        return "";
    CProgramNameDeSerializer reader;
    if (Read(reader))
        m_Name = reader.GetName();
    return m_Name.GetString();
}

bool CAudioPluginXMLPreset::Load()
{
    if (m_Core == nullptr)
        return false;
    CStoredStateReader reader(*m_Core);
    return Read(reader);
}

namespace
{

// The index of a key "Preset<i>" (decimal, no sign, no leading zeros) below count, or -1.
int PresetIndexOf(const char* key, int count)
{
    static const char kPrefix[] = "Preset";
    const size_t prefix = sizeof(kPrefix) - 1;
    if (std::strncmp(key, kPrefix, prefix) != 0)
        return -1;
    const char* digits = key + prefix;
    if (*digits == '\0' || (digits[0] == '0' && digits[1] != '\0'))
        return -1;
    long long index = 0;
    for (const char* p = digits; *p != '\0'; ++p)
    {
        if (*p < '0' || *p > '9')
            return -1;
        index = index * 10 + (*p - '0');
        if (index >= count)
            return -1;
    }
    return static_cast<int>(index);
}

// Collects the first element of every "Preset<i>" with i below the count.
class CPresetElementsIndex : public Serialization::CXmlBaseDataObject::IChildVisitor
{
public:
    explicit CPresetElementsIndex(int count)
        : m_Elements(static_cast<size_t>(count), nullptr), m_Found(0)
    {
    }
    ~CPresetElementsIndex() override
    {
        for (Serialization::CXmlBaseDataObject* element : m_Elements)
            delete element;
    }

    void Visit(const char* key, const Serialization::CXmlBaseDataObject& child) override
    {
        const int index = PresetIndexOf(key, static_cast<int>(m_Elements.size()));
        if (index >= 0 && m_Elements[static_cast<size_t>(index)] == nullptr)
        {
            m_Elements[static_cast<size_t>(index)] = new Serialization::CXmlBaseDataObject(child);
            ++m_Found;
        }
    }

    // Presets whose element was found.
    int GetFound() const { return m_Found; }

    // The element of preset index, handed over (null when there is none).
    Serialization::CXmlBaseDataObject* Take(int index)
    {
        Serialization::CXmlBaseDataObject* element = m_Elements[static_cast<size_t>(index)];
        m_Elements[static_cast<size_t>(index)] = nullptr;
        return element;
    }

private:
    std::vector<Serialization::CXmlBaseDataObject*> m_Elements;
    int m_Found;
};

} // namespace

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
    CPresetElementsIndex index(count);
    document.VisitChildren(index);
    m_Items.SetSize(index.GetFound(), true);
    m_Elements.reserve(static_cast<size_t>(index.GetFound()));
    int slot = 0;
    for (int i = 0; i < count; ++i)
    {
        if (Serialization::CXmlBaseDataObject* element = index.Take(i))
        {
            m_Elements.push_back(element);
            m_Items[slot++] = CAudioPluginXMLPreset(&core, i, element);
        }
    }
}

CAudioPluginXMLPresets::~CAudioPluginXMLPresets()
{
    for (Serialization::CXmlBaseDataObject* element : m_Elements)
        delete element;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
