#pragma once
// Tables of text values by name: the attributes of an XML element, skin definitions and
// variables. An absent name reads as null, a present one never does. The attribute readers
// fall back to a default when an attribute is missing or unreadable; numbers are read in the
// C locale whatever the process locale is.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Containers/Iterator.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/CoreUtilities/CharEquals.h"
#include "Zephal/CoreUtilities/CharStringHash.h"

#include <unordered_map>

namespace Zephal
{
namespace Containers
{

class IConstNamedAttributes
{
public:
    // The value's text, or null when there is no such name.
    virtual const char* GetValue(const char* name) const = 0;
    // New iterators (in their reset state) over the names and, in the same order, the values;
    // the caller deletes them. Adding or removing a name invalidates them.
    virtual IConstValueIterator<const char*>* NewNamesIterator() const = 0;
    virtual IConstValueIterator<const char*>* NewValuesIterator() const = 0;
    virtual ~IConstNamedAttributes() {}
};

class INamedAttributes : public virtual IConstNamedAttributes
{
public:
    virtual void SetValue(const char* name, const char* text) = 0;
    virtual void RemoveValue(const char* name) = 0;
    virtual void Clear() = 0;
};

// What the iterators of CNamedAttributes hand out from a table entry: its name, or its text.
struct CFirstAdapt
{
    template <class E> static const char* Get(const E& entry) { return entry.first; }
};

struct CSecondAdapt
{
    template <class E> static const char* Get(const E& entry) { return entry.second.GetString(); }
};

// Names compare exactly (case-sensitive); each name is stored once, in a copy the table owns;
// a stored value is never null (a null text is stored as the empty text).
class CNamedAttributes : public virtual INamedAttributes
{
public:
    using Table = std::unordered_map<const char*, Core::CCharString, CoreUtilities::CCharStringHash,
                                     CoreUtilities::CCharEquals>;
    using NamesIterator = TStdConstValueIterator<const char*, Table, CFirstAdapt>;
    using ValuesIterator = TStdConstValueIterator<const char*, Table, CSecondAdapt>;

    CNamedAttributes();
    // An empty table that then copies the source's entries.
    CNamedAttributes(const CNamedAttributes& source);
    CNamedAttributes& operator=(const CNamedAttributes&) = delete;
    ~CNamedAttributes() override;

    // Null for a null name or a name not in the table. The text stays valid until the name
    // is set again or removed, or the table is cleared or destroyed.
    const char* GetValue(const char* name) const override;
    IConstValueIterator<const char*>* NewNamesIterator() const override;
    IConstValueIterator<const char*>* NewValuesIterator() const override;

    // A null name is ignored; a null text is stored as the empty text.
    void SetValue(const char* name, const char* text) override;
    // A null or unknown name is ignored.
    void RemoveValue(const char* name) override;
    void Clear() override;

    // Sets every name of the source to its value; names the source lacks keep theirs.
    void CopyFrom(const IConstNamedAttributes& source);

private:
    CoreUtilities::CCharEquals m_Equals;
    Table m_Table;
};

// A colour is not a type of this layer, so there is no colour reader here.

// The attribute's text appended to the base folder (a "/" between them unless the base is
// empty or ends with one) and normalised, as a new array that the caller frees with array
// delete; null when the attribute is missing.
char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* base);

// The leading decimal integer of the text (white space and a sign allowed, the rest ignored);
// the default when the attribute is missing or the text holds no number. Values beyond the
// int range are clamped.
int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue);

// The leading real number of the text, in the C locale, converted to float; the default when
// the attribute is missing, the text holds no number, or the number is not finite as a float.
float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name,
                        float defaultValue);

// True when the attribute exists and its text equals text exactly (case-sensitive).
bool IsAttributeEqual(const IConstNamedAttributes& attributes, const char* name, const char* text);

// Replaces each name written between two delimiters that variables holds by its value, e.g.
// "$NAME$ view" with NAME = "Spectrum" becomes "Spectrum view". Unknown names stay with their
// delimiters, and the closing delimiter of an unknown name may open the next one; the scan
// goes on after the closing delimiter of a replaced name, and inserted values are not scanned
// again. True, with the new text, when at least one name was replaced; otherwise the text is
// untouched.
bool ReplaceVariables(const IConstNamedAttributes& variables, Core::CCharString& text,
                      char delimiter);

// ReplaceVariables on every value of attributes, storing each changed value under its name.
// True when at least one value changed.
bool ReplaceVariablesInAttributes(const IConstNamedAttributes& variables,
                                  INamedAttributes& attributes, char delimiter);

} // namespace Containers
} // namespace Zephal
