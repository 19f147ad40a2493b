/*
 * Keeps element definitions by name, each a copied set of attributes naming a base type, and fills
 * elements from them. Define and AddDefinition check and store a set; ApplyDefinition later merges
 * it into an element's attributes and answers the type the element is based on. The map owns its
 * sets through raw pointers, so the code that replaces or removes an entry deletes the set itself.
 * Serialize and DeSerialize carry the map through a stream as a count and numbered items.
 */
#include "Zephal/SkinEngine/DefineParser.h"

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/CoreUtilities/MemMessageLog.h"
#include "Zephal/Serialization/NamedAttributesSerializer.h"
#include "Zephal/Serialization/SerializableNamedValue.h"

#include <memory>

namespace Zephal
{
namespace SkinEngine
{
using Containers::CNamedAttributes;
using Containers::IConstNamedAttributes;
using Core::CCharString;

namespace
{
const char kBaseType[] = "base_type";

// Index 0 gives "item0" and 12 gives "item12". Writing and reading must both count from 0 with
// this key, or stored items are not found again.
CCharString ItemKey(int index)
{
    CCharString digits;
    CoreUtilities::IntToString(index, digits);
    CCharString key("item");
    key.AppendString(digits);
    return key;
}

// A named definition as stored: "name" and the nested attributes "value".
class CStoredDefinition : public virtual Serialization::ISerializable
{
public:
    // The name is null when the object is made for reading; DeSerialize then supplies it. The
    // attributes are read or filled in place and must outlive this object.
    CStoredDefinition(const char* name, CNamedAttributes* attributes)
        : m_Name(name), m_Attributes(attributes)
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        // Both writes run before their results are combined, so a failed name does not keep the
        // value from being written.
        const bool nameWritten = stream.WriteString("name", m_Name.GetString());
        const Serialization::CNamedAttributesSerializer value(m_Attributes);
        const bool valueWritten = stream.WriteObject("value", value);
        return nameWritten && valueWritten;
    }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        char* name = nullptr;
        if (!stream.ReadString("name", name))
            return false;
        m_Name.Attach(name);
        Serialization::CNamedAttributesDeSerializer value(m_Attributes);
        return stream.ReadObject("value", value);
    }
    const char* GetName() const { return m_Name.GetString(); }

private:
    CCharString m_Name;
    CNamedAttributes* m_Attributes; // not owned
};
} // namespace

CDefineParser::CDefineParser(Core::IMessageLog* log) : m_Log(log) {}

CDefineParser::~CDefineParser()
{
    Clear();
}

bool CDefineParser::Serialize(Serialization::IWriteDataStream& stream) const
{
    // A failed write makes the result false, but the remaining items are still written.
    bool result = stream.WriteInt("itemsCount", static_cast<int>(m_Definitions.size()));
    int index = 0;
    for (const auto& entry : m_Definitions)
    {
        const CStoredDefinition item(entry.first.c_str(), entry.second);
        if (!stream.WriteObject(ItemKey(index).GetString(), item))
            result = false;
        ++index;
    }
    return result;
}

bool CDefineParser::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int count = 0;
    // The count comes from the stream, so it is checked before it drives the loop.
    if (!stream.ReadInt("itemsCount", count) || !Core::Limits::IsValidCount(count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        std::unique_ptr<CNamedAttributes> attributes(new CNamedAttributes());
        CStoredDefinition item(nullptr, attributes.get());
        if (!stream.ReadObject(ItemKey(i).GetString(), item))
            return false;
        // emplace leaves an existing entry alone: a name already defined, or repeated in the
        // stream, keeps its first attributes. The unique_ptr gives up the new set only when it was
        // inserted and otherwise frees it.
        auto inserted = m_Definitions.emplace(item.GetName(), attributes.get());
        if (inserted.second)
            attributes.release();
    }
    return true;
}

void CDefineParser::Define(const char* name, const IConstNamedAttributes& attributes)
{
    if (name == nullptr)
        return;
    auto found = m_Definitions.find(name);
    if (found == m_Definitions.end())
    {
        AddDefinition(name, attributes);
        return;
    }
    delete found->second;
    m_Definitions.erase(found);
    AddDefinition(name, attributes);
    if (m_Log != nullptr)
    {
        CCharString message(name);
        message.Append(": this element has already been defined. The new definition overrides the "
                       "previous one.");
        m_Log->AddMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
    }
}

void CDefineParser::AddDefinition(const char* name, const IConstNamedAttributes& attributes)
{
    if (name == nullptr)
        return;
    // A set without base_type, or based on its own name, is reported when there is a log and is
    // not stored.
    const char* baseType = attributes.GetValue(kBaseType);
    const char* error = nullptr;
    if (baseType == nullptr)
        error = ": invalid definition, the mandatory 'base_type' attribute is not defined";
    else if (CCharString::TextEquals(baseType, name))
        error = ": base_type cannot be the same as the defined element name.";
    if (error != nullptr)
    {
        if (m_Log != nullptr)
        {
            CCharString message(name);
            message.Append(error);
            m_Log->AddMessage(Core::IMessageLog::kError, message.GetString(), 0);
        }
        return;
    }
    // The copy is complete before the map is touched, so an exception while copying leaves no null
    // entry behind.
    std::unique_ptr<CNamedAttributes> definition(new CNamedAttributes());
    definition->CopyFrom(attributes);
    // For a new name operator[] makes a null slot, and deleting null does nothing.
    CNamedAttributes*& slot = m_Definitions[name];
    delete slot;
    slot = definition.release();
}

// Attributes the element already has win; the definition fills in only the absent ones. With a
// definition of base_type=Image, width=10, height=20, an element giving width=30 ends with
// width=30, height=20 and base_type=Image. One level is applied per call: a base type that is
// itself defined needs another call with the answer.
const char* CDefineParser::ApplyDefinition(const char* name,
                                           Containers::INamedAttributes& attributes) const
{
    if (name == nullptr || m_Definitions.empty())
        return nullptr;
    auto found = m_Definitions.find(name);
    if (found == m_Definitions.end())
        return nullptr;
    const CNamedAttributes& definition = *found->second;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        definition.NewNamesIterator());
    for (names->First(); !names->IsDone(); names->Next())
    {
        const char* attribute = names->Get();
        if (attributes.GetValue(attribute) == nullptr)
            attributes.SetValue(attribute, definition.GetValue(attribute));
    }
    // Read from the definition, not from the merged attributes, where a base_type the element
    // already had would have been kept.
    return definition.GetValue(kBaseType);
}

const char* CDefineParser::GetBaseType(const char* name) const
{
    if (name == nullptr || m_Definitions.empty())
        return nullptr;
    auto found = m_Definitions.find(name);
    return found != m_Definitions.end() ? found->second->GetValue(kBaseType) : nullptr;
}

void CDefineParser::Undefine(const char* name)
{
    if (name == nullptr)
        return;
    auto found = m_Definitions.find(name);
    if (found == m_Definitions.end())
        return;
    delete found->second;
    m_Definitions.erase(found);
}

void CDefineParser::Clear()
{
    // Clearing the map frees only the pointers, so the sets are deleted first.
    for (auto& entry : m_Definitions)
        delete entry.second;
    m_Definitions.clear();
}

} // namespace SkinEngine
} // namespace Zephal
