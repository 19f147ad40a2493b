/*
 * Keeps named objects in a hash table whose keys are heap copies of the identifiers and whose
 * values are heap holders pairing an object with its ownership flag. Taking an entry out frees the
 * key and returns the holder; Remove deletes it as it is, while Detach first releases the object
 * from it. Listeners run inside Add and TakeOut and may change the table, so no table iterator
 * obtained before a notification is used after it.
 */
#include "Zephal/SkinEngine/DynamicObjectsDictionary.h"

#include "Zephal/SkinEngine/BuildBudget.h"

#include "Zephal/Core/CharString.h"

#include <cstring>
#include <utility>

namespace Zephal
{
namespace SkinEngine
{

namespace
{

typedef CDynamicObjectsDictionary::Table Table;

// What the iterators hand out from an entry: the object, or the identifier.
struct CEntryObject
{
    static Runtime::IDynamicObject& Convert(Table::value_type& entry)
    {
        return *entry.second->Get();
    }
    static const Runtime::IDynamicObject& ConvertConst(const Table::value_type& entry)
    {
        return *entry.second->Get();
    }
};

struct CEntryName
{
    static const char* Get(const Table::value_type& entry) { return entry.first; }
};

typedef Containers::TStdIterator<Runtime::IDynamicObject, Table, CEntryObject> CObjectsIterator;
typedef Containers::TStdConstIterator<Runtime::IDynamicObject, Table, CEntryObject>
    CConstObjectsIterator;
typedef Containers::TStdConstValueIterator<const char*, Table, CEntryName> CNamesIterator;

char* CopyText(const char* text)
{
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

} // namespace

CDynamicObjectsDictionary::CDynamicObjectsDictionary(Core::IMessageLog* log) : m_MessageLog(log) {}

CDynamicObjectsDictionary::~CDynamicObjectsDictionary()
{
    Clear();
}

void CDynamicObjectsDictionary::Clear()
{
    // The table is emptied before any object goes, so that an object whose destruction looks
    // into the dictionary finds a consistent (empty) table.
    Table entries;
    // After the swap the local table alone refers to the holders and keys. Its keys dangle once
    // freed below, but nothing looks anything up in it again.
    entries.swap(m_Entries);
    for (Table::value_type& entry : entries)
    {
        delete entry.second;
        delete[] entry.first;
    }
}

bool CDynamicObjectsDictionary::Add(const char* identifier, Runtime::IDynamicObject* object,
                                    int ownership)
{
    // The holder is made before the checks so that deleting it on a refusal applies the flag: with
    // ownership 1 the offered object goes too, with 0 it stays with the caller.
    Holder* holder = new Holder(object, ownership);
    if (identifier == nullptr || object == nullptr)
    {
        delete holder;
        return false;
    }
    if (m_Entries.find(identifier) != m_Entries.end())
    {
        if (m_MessageLog != nullptr)
        {
            Core::CCharString message("'");
            AppendQuotedValue(message, identifier);
            message.Append("' : this object identifier already exists, use another identifier.");
            m_MessageLog->AddMessage(Core::IMessageLog::kError, message.GetString(), 0);
        }
        delete holder;
        return false;
    }
    // The check above must come first: emplace on a present key would insert nothing, and neither
    // the new key copy nor the holder would have an owner.
    m_Entries.emplace(CopyText(identifier), holder);
    // The event carries the caller's own text, not the stored key. Nothing here reads the entry
    // after the notification, so a listener may already remove it.
    const Entry entry{identifier, object};
    m_AddedEvent.Notify(entry);
    return true;
}

CDynamicObjectsDictionary::Holder* CDynamicObjectsDictionary::TakeOut(const char* identifier)
{
    if (identifier == nullptr)
    {
        return nullptr;
    }
    Table::iterator found = m_Entries.find(identifier);
    if (found == m_Entries.end())
    {
        return nullptr;
    }
    // The caller's text may be the table's own key, which a listener can free: keep a copy.
    const Core::CCharString key(identifier);
    const Entry entry{key.GetString(), found->second->Get()};
    m_RemovedEvent.Notify(entry);
    // Looked up afresh because a listener may have removed the entry, or removed it and added
    // another under the same identifier; in that case the new entry is the one taken out.
    found = m_Entries.find(key.GetString());
    if (found == m_Entries.end())
    {
        return nullptr;
    }
    Holder* holder = found->second;
    // The key pointer is saved because erase destroys the node holding it, and the text is freed
    // only after erase, which may still hash the key.
    const char* storedKey = found->first;
    m_Entries.erase(found);
    delete[] storedKey;
    return holder;
}

Runtime::IDynamicObject* CDynamicObjectsDictionary::Detach(const char* identifier, int& ownership)
{
    Holder* holder = TakeOut(identifier);
    if (holder == nullptr)
    {
        return nullptr;
    }
    ownership = holder->GetOwnership();
    // Release parts the object from its holder, so the delete below frees the holder alone, even
    // with ownership 1.
    Runtime::IDynamicObject* object = holder->Release();
    delete holder;
    return object;
}

void CDynamicObjectsDictionary::Remove(const char* identifier)
{
    // The object is destroyed after its entry has left the table, so its destructor can no longer
    // find it here. A null result makes the delete do nothing.
    delete TakeOut(identifier);
}

Runtime::IDynamicObject* CDynamicObjectsDictionary::Find(const char* identifier) const
{
    // The hash accepts null, but the key comparison is not given the chance to meet one.
    if (identifier == nullptr)
    {
        return nullptr;
    }
    Table::const_iterator found = m_Entries.find(identifier);
    return found != m_Entries.end() ? found->second->Get() : nullptr;
}

Containers::IIterator<Runtime::IDynamicObject>* CDynamicObjectsDictionary::NewIterator()
{
    return new CObjectsIterator(m_Entries);
}

Containers::IConstIterator<Runtime::IDynamicObject>*
CDynamicObjectsDictionary::NewConstIterator() const
{
    return new CConstObjectsIterator(m_Entries);
}

Containers::IConstValueIterator<const char*>* CDynamicObjectsDictionary::NewNamesIterator() const
{
    return new CNamesIterator(m_Entries);
}

Core::IMessageLog* CDynamicObjectsDictionary::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_MessageLog;
    m_MessageLog = log;
    return previous;
}

Core::IMessageLog* CDynamicObjectsDictionary::GetMessageLog() const
{
    return m_MessageLog;
}

CDynamicObjectsDictionary::EntryEventProvider& CDynamicObjectsDictionary::GetAddedEvent()
{
    return m_AddedEvent;
}

CDynamicObjectsDictionary::EntryEventProvider& CDynamicObjectsDictionary::GetRemovedEvent()
{
    return m_RemovedEvent;
}

} // namespace SkinEngine
} // namespace Zephal
