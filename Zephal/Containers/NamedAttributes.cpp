/*
 * Implements a hash table of texts by name that owns a heap copy of its names, and free functions
 * that read or rewrite such tables through their interfaces. Names are raw character arrays used
 * as map keys, so the code that adds or removes entries also allocates or frees the arrays, while
 * the values free themselves. The copy constructor and CopyFrom funnel through SetValue. The
 * readers start from GetValue and treat its null as a missing attribute. Variable replacement
 * builds a new text first and stores it only when something changed.
 */
#include "Zephal/Containers/NamedAttributes.h"

#include "Zephal/System/FilePath.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace Zephal
{
namespace Containers
{
namespace
{
// Room for this many entries before the table first grows.
const size_t kInitialRoom = 100;

// The size includes the terminator, so the copy is a complete C string; the caller owns it and
// must free it with array delete.
char* NewCopy(const char* text)
{
    const size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

// ===========================================================================================

CNamedAttributes::CNamedAttributes()
    : m_Table(kInitialRoom, CoreUtilities::CCharStringHash(), m_Equals)
{
}

CNamedAttributes::CNamedAttributes(const CNamedAttributes& source)
    : IConstNamedAttributes(), INamedAttributes(),
      m_Table(kInitialRoom, CoreUtilities::CCharStringHash(), m_Equals)
{
    CopyFrom(source);
}

CNamedAttributes::~CNamedAttributes()
{
    // The map would destroy its key pointers but not the arrays behind them, so they are freed
    // here first.
    Clear();
}

const char* CNamedAttributes::GetValue(const char* name) const
{
    if (!name)
        return nullptr;
    const Table::const_iterator found = m_Table.find(name);
    return found == m_Table.end() ? nullptr : found->second.GetString();
}

IConstValueIterator<const char*>* CNamedAttributes::NewNamesIterator() const
{
    return new NamesIterator(m_Table);
}

IConstValueIterator<const char*>* CNamedAttributes::NewValuesIterator() const
{
    // Walks the same map as the names iterator, so stepping both together pairs a name with its
    // value as long as no name is added or removed.
    return new ValuesIterator(m_Table);
}

void CNamedAttributes::SetValue(const char* name, const char* text)
{
    if (!name)
        return;
    // Copied first: the text may be this table's own value of the name.
    Core::CCharString value(text ? text : "");
    const Table::iterator found = m_Table.find(name);
    if (found != m_Table.end())
    {
        // The entry and its key array stay in place and just the text is exchanged, which keeps
        // iterators valid; pointers to the old text do not survive.
        found->second = std::move(value);
        return;
    }
    // Holds the key copy until the map has taken the entry: if emplace throws, the array is freed,
    // and release then hands it over to the table.
    std::unique_ptr<char[]> key(NewCopy(name));
    m_Table.emplace(key.get(), std::move(value));
    key.release();
}

void CNamedAttributes::RemoveValue(const char* name)
{
    if (!name)
        return;
    const Table::iterator found = m_Table.find(name);
    if (found == m_Table.end())
        return;
    // Read before the erase, because the entry is gone afterwards; the array is freed last so that
    // the map's key stays readable while the entry is being removed.
    const char* key = found->first;
    m_Table.erase(found);
    delete[] key;
}

void CNamedAttributes::Clear()
{
    for (Table::iterator entry = m_Table.begin(); entry != m_Table.end();)
    {
        const char* key = entry->first;
        entry = m_Table.erase(entry);
        delete[] key;
    }
}

void CNamedAttributes::CopyFrom(const IConstNamedAttributes& source)
{
    IConstValueIterator<const char*>* names = source.NewNamesIterator();
    IConstValueIterator<const char*>* values = source.NewValuesIterator();
    if (names && values)
    {
        names->First();
        values->First();
        while (!names->IsDone() && !values->IsDone())
        {
            // When the source is this same table, this just reassigns existing names, so the two
            // iterators survive.
            SetValue(names->Get(), values->Get());
            names->Next();
            values->Next();
        }
    }
    delete names;
    delete values;
}

// ===========================================================================================

char* GetPathAttribute(const IConstNamedAttributes& attributes, const char* name, const char* base)
{
    const char* value = attributes.GetValue(name);
    if (!value)
        return nullptr;
    System::CFilePath path(base);
    path.AppendComponent(value);
    path.Normalize();
    char* text = path.Detach();
    if (!text)
    {
        // An empty path still answers a text: null means "missing".
        text = new char[1];
        text[0] = '\0';
    }
    return text;
}

int GetIntAttribute(const IConstNamedAttributes& attributes, const char* name, int defaultValue)
{
    const char* text = attributes.GetValue(name);
    int value = 0;
    // A zero return is the failure sign, not the number: the text "0" parses successfully and
    // yields 0 rather than the default.
    if (!text || Core::CCharString::ParseInt(text, &value, 10) == 0)
        return defaultValue;
    return value;
}

float GetFloatAttribute(const IConstNamedAttributes& attributes, const char* name,
                        float defaultValue)
{
    const char* text = attributes.GetValue(name);
    double value = 0.0;
    if (!text || Core::CCharString::ParseDouble(text, &value) == 0)
        return defaultValue;
    // "nan", "inf" and numbers beyond the float range would reach sizes and positions.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return defaultValue;
    // The range check makes this conversion well defined: 1e39 has already given the default,
    // while 1e-60 passes and becomes 0.
    return static_cast<float>(value);
}

bool IsAttributeEqual(const IConstNamedAttributes& attributes, const char* name, const char* text)
{
    const char* value = attributes.GetValue(name);
    if (!value)
        return false;
    // A null text compares as empty, so it matches a present empty value but not a missing
    // attribute.
    return std::strcmp(value, text ? text : "") == 0;
}

bool ReplaceVariables(const IConstNamedAttributes& variables, Core::CCharString& text,
                      char delimiter)
{
    int open = text.FindChar(delimiter, 0);
    const int length = text.GetLength();
    if (open < 0 || open >= length)
        return false;

    // This pointer stays valid because text is not modified until the final move.
    const char* source = text.GetString();
    Core::CCharString output;
    Core::CCharString name;
    int copied = 0;
    bool replaced = false;
    while (open >= 0)
    {
        const int close = text.FindChar(delimiter, open + 1);
        if (close < 0 || close >= length)
            break;
        name.Clear();
        name.AppendChars(source + open + 1, close - open - 1);
        const char* value = variables.GetValue(name.GetString());
        if (value)
        {
            // Copies everything since the last replacement, unknown names included. With NAME =
            // "v" and X unknown, "a$X$NAME$b" fails on X, reopens at index 3, then appends "a$X"
            // and "v"; copied becomes 9 and the tail adds "b", giving "a$Xvb".
            output.AppendChars(source + copied, open - copied);
            output.Append(value);
            copied = close + 1;
            replaced = true;
            // The closing delimiter of a replaced name opens nothing.
            open = text.FindChar(delimiter, close + 1);
            if (open >= length)
                open = -1;
        }
        else
            open = close;
    }
    if (!replaced)
        return false;
    output.AppendChars(source + copied, length - copied);
    text = std::move(output);
    return true;
}

bool ReplaceVariablesInAttributes(const IConstNamedAttributes& variables,
                                  INamedAttributes& attributes, char delimiter)
{
    IConstValueIterator<const char*>* names = attributes.NewNamesIterator();
    IConstValueIterator<const char*>* values = attributes.NewValuesIterator();
    bool changed = false;
    if (names && values)
    {
        names->First();
        values->First();
        while (!names->IsDone() && !values->IsDone())
        {
            // Works on a copy, since SetValue replaces the stored text that the iterator points
            // to.
            Core::CCharString value(values->Get());
            // Setting an existing name keeps the iterators valid.
            if (ReplaceVariables(variables, value, delimiter))
            {
                attributes.SetValue(names->Get(), value.GetString());
                changed = true;
            }
            names->Next();
            values->Next();
        }
    }
    delete names;
    delete values;
    return changed;
}

} // namespace Containers
} // namespace Zephal
