#pragma once
// Element definitions of one parse (the DEFINE directive): a defined element name stands for
// its "base_type" element with default attributes. A definition holds every attribute of the
// defining element, "base_type" included. Names compare exactly (case-sensitive).
//
// Define replaces a definition of the same name (with a warning); AddDefinition refuses a
// definition without "base_type" or whose base is its own name (errors). ApplyDefinition fills
// the attributes an element lacks from its definition and answers the base type. Chains of
// definitions (a base that is itself defined, cycles included) are followed by the skin
// parser, which bounds them.
//
// Messages go to the log given at construction (not owned; may be null): the defined name
// followed by the texts below, errors at level 0 and the override warning at level 1.
//
// Serialized form: "itemsCount", then "item<i>" with "name" and "value" (the attributes).
// Reading adds to the table without checks or messages; a name already defined keeps its
// definition; a count above Limits::kMaxStoredItems is refused.
//
// Threads: used by one thread at a time.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/MessageLog.h"
#include "Zephal/Serialization/Serialize.h"

#include <map>
#include <string>

namespace Zephal
{
namespace SkinEngine
{

class CDefineParser : public virtual Serialization::ISerializable
{
public:
    explicit CDefineParser(Core::IMessageLog* log = nullptr);
    ~CDefineParser() override;
    CDefineParser(const CDefineParser&) = delete;
    CDefineParser& operator=(const CDefineParser&) = delete;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Replaces or adds a definition; a replaced name logs the override warning even when the
    // new definition is refused (the old one is gone in any case).
    virtual void Define(const char* name, const Containers::IConstNamedAttributes& attributes);
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;
    // Validates and adds a copy of the attributes under the name.
    virtual void AddDefinition(const char* name,
                               const Containers::IConstNamedAttributes& attributes);

    // When the name is defined: adds every attribute of the definition the element lacks and
    // answers the base type (owned by the table; valid until the definition changes).
    // Otherwise null, nothing changed.
    const char* ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const;
    const char* GetBaseType(const char* name) const;
    void Undefine(const char* name);
    void Clear();

    int GetCount() const { return static_cast<int>(m_Definitions.size()); }

private:
    Core::IMessageLog* m_Log; // not owned
    // Name to definition (owned). Iterates in byte order of the names.
    std::map<std::string, Containers::CNamedAttributes*, std::less<>> m_Definitions;
};

} // namespace SkinEngine
} // namespace Zephal
