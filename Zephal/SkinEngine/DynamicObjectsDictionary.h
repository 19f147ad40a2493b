#pragma once
// The table of named objects of a skin model: identifier -> dynamic object, each entry with an
// ownership flag. Everything a skin or model file declares with an identifier is found again
// through one of these (the model keeps three: all objects, persistent and exposed objects).
//
// Contract:
// - Identifiers are compared exactly, byte for byte and with case; the table keeps its own
//   copy of each. Null identifiers and null objects are never entered.
// - Add refuses an identifier that is present: the existing entry stays, the duplicate error
//   goes to the message log when one is set, and the offered object is deleted when it was
//   offered with ownership 1 (a caller that still needs it offers it with 0 or checks Find
//   first). A null identifier is refused the same way, without a message.
// - An entry with ownership 1 owns its object: Remove, Clear and destruction delete it. Detach
//   hands the object and its flag back to the caller and deletes nothing.
// - Events: the added event runs after a successful Add (the entry can already be found); the
//   removed event runs before Detach or Remove take an entry out (it can still be found).
//   Listeners may change the table; the entry is taken out afterwards only if its identifier
//   is still there. Clear and destruction notify nothing.
// - The three iterators walk the table in one and the same order (not the order of addition),
//   so a names iterator and an objects iterator advanced together give matching pairs. The
//   caller deletes them; they must not outlive a change of the table.
//
// Ownership: the message log is not owned. Event listeners are not owned.
//
// Threads: no lock. A dictionary is used on the thread that builds or clears its model.

#include "Zephal/Containers/Iterator.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/MessageLog.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/CoreUtilities/CharEquals.h"
#include "Zephal/CoreUtilities/CharStringHash.h"
#include "Zephal/Runtime/DynamicObject.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace Zephal
{
namespace Runtime
{

class IDynamicObjectsDictionary
{
public:
    // Removes every entry, deleting the owned objects; notifies nothing.
    virtual void Clear() = 0;
    // False when the identifier is null or present (the owned object is then deleted).
    virtual bool Add(const char* identifier, IDynamicObject* object, int ownership) = 0;
    // Takes the entry out without deleting its object: returns the object and stores the
    // entry's flag in ownership (the caller now owns the object when it is 1). Null, with
    // ownership untouched, for a null or absent identifier.
    virtual IDynamicObject* Detach(const char* identifier, int& ownership) = 0;
    // Takes the entry out, deleting its object when owned. Nothing for a null or absent
    // identifier.
    virtual void Remove(const char* identifier) = 0;
    // The object under the identifier, or null (also for a null identifier).
    virtual IDynamicObject* Find(const char* identifier) const = 0;
    virtual Containers::IIterator<IDynamicObject>* NewIterator() = 0;
    virtual Containers::IConstIterator<IDynamicObject>* NewConstIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* NewNamesIterator() const = 0;
    virtual ~IDynamicObjectsDictionary() {}
};

} // namespace Runtime

namespace SkinEngine
{

class ISkinDynamicObjectsDictionary : public virtual Runtime::IDynamicObjectsDictionary
{
public:
    // The argument of the added and removed events; valid during the notification only.
    struct Entry
    {
        const char* identifier;
        Runtime::IDynamicObject* object;
    };
    typedef Core::TIArgEventProvider<const Entry&> EntryEventProvider;

    // Sets the log of the duplicate-identifier error (null: none); returns the previous one.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetMessageLog() const = 0;
    virtual EntryEventProvider& GetAddedEvent() = 0;
    virtual EntryEventProvider& GetRemovedEvent() = 0;
};

class CDynamicObjectsDictionary : public virtual ISkinDynamicObjectsDictionary
{
public:
    typedef Core::TOwnership<Runtime::IDynamicObject> Holder;
    // The identifiers' hash (FNV-1a over the bytes). The names of a collection's items differ
    // in their numbers; h = 5 * h + c gives neighbouring digits overlapping weights, so that
    // 8,192 item names share about 1,300 hash values (1,024 share 330) and every lookup walks a
    // chain that grows with the collection: this one keeps them apart.
    class CIdentifierHash
    {
    public:
        size_t operator()(const char* text) const
        {
            uint64_t h = 14695981039346656037ull;
            if (text != nullptr)
                for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;
                     ++p)
                    h = (h ^ *p) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    // Keys are the table's own new[] copies of the identifiers.
    typedef std::unordered_map<const char*, Holder*, CIdentifierHash, CoreUtilities::CCharEquals>
        Table;

    explicit CDynamicObjectsDictionary(Core::IMessageLog* log = nullptr);
    CDynamicObjectsDictionary(const CDynamicObjectsDictionary&) = delete;
    CDynamicObjectsDictionary& operator=(const CDynamicObjectsDictionary&) = delete;
    ~CDynamicObjectsDictionary() override;

    void Clear() override;
    bool Add(const char* identifier, Runtime::IDynamicObject* object, int ownership) override;
    Runtime::IDynamicObject* Detach(const char* identifier, int& ownership) override;
    void Remove(const char* identifier) override;
    Runtime::IDynamicObject* Find(const char* identifier) const override;
    Containers::IIterator<Runtime::IDynamicObject>* NewIterator() override;
    Containers::IConstIterator<Runtime::IDynamicObject>* NewConstIterator() const override;
    Containers::IConstValueIterator<const char*>* NewNamesIterator() const override;

    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) override;
    Core::IMessageLog* GetMessageLog() const override;
    EntryEventProvider& GetAddedEvent() override;
    EntryEventProvider& GetRemovedEvent() override;

    int GetCount() const { return static_cast<int>(m_Entries.size()); }

private:
    // Notifies the removed event, then takes the entry out of the table if its identifier is
    // still there; returns its holder (the caller deletes it) or null.
    Holder* TakeOut(const char* identifier);

    Table m_Entries;
    Core::IMessageLog* m_MessageLog; // not owned
    Core::TArgEventProvider<const Entry&> m_AddedEvent;
    Core::TArgEventProvider<const Entry&> m_RemovedEvent;
};

} // namespace SkinEngine
} // namespace Zephal
