#pragma once
// A dynamic object is a bag of interfaces that can be asked at run time, by interface
// identifier (ClassIds.h, InterfaceIds), for one of the interfaces it offers. The model wraps
// every object that a skin can name in one, adds a holder per interface the object offers, and
// later finds the interface that an element or a link needs by its identifier.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/Ownership.h"
#include "Zephal/Runtime/StringKeyedTable.h"
#include "Zephal/Runtime/TypeInfo.h"

namespace Zephal
{
namespace Runtime
{

class IDynamicObject
{
public:
    virtual const IRTTypeInfo& GetTypeInfo() const = 0;
    // The interface offered under the identifier, as the held pointer: the caller converts it
    // to exactly the interface that the identifier names (static_cast). Null when the object
    // does not offer it (an absent identifier, one that differs in case, or null).
    virtual void* GetObject(const char* interfaceId) = 0;
    virtual const void* GetObject(const char* interfaceId) const = 0;
    virtual ~IDynamicObject() {}
};

// The interface I offered under the identifier, or null.
template <class I> I* GetObjectAs(IDynamicObject& object, const char* interfaceId)
{
    return static_cast<I*>(object.GetObject(interfaceId));
}

template <class I> const I* GetObjectAs(const IDynamicObject& object, const char* interfaceId)
{
    return static_cast<const I*>(object.GetObject(interfaceId));
}

// The dynamic object: interface identifier -> owned holder. Whether a holder owns the interface
// it holds is the holder's own flag; the model adds holders with the flag cleared, so that
// destroying a dynamic object never destroys the object it describes. Filled once on one
// thread, then only read (concurrent reads need no lock).
class CDynamicObject : public virtual IDynamicObject
{
public:
    CDynamicObject();
    // A table sized for the expected number of members (the first listed prime not below it):
    // an object that offers a handful of interfaces, one of many thousands, needs no room for a
    // hundred.
    explicit CDynamicObject(uint32_t expectedMembers);
    ~CDynamicObject() override;
    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;

    // Takes the holder (deleted with this object) under the identifier. When the identifier
    // is already present the new holder is deleted at once, the first one stays, and the
    // answer is false; a null holder is refused (false).
    bool AddObject(Core::IVoid* holder, const char* interfaceId);

    // Adds a holder of the interface that does not own it (ownership 0), or that owns it
    // (ownership 1). False as AddObject; an owned interface is then deleted with its holder.
    template <class I> bool AddInterface(I* object, const char* interfaceId, int ownership = 0)
    {
        return AddObject(new Core::TOwnership<I>(object, ownership), interfaceId);
    }

    const IRTTypeInfo& GetTypeInfo() const override;
    void* GetObject(const char* interfaceId) override;
    const void* GetObject(const char* interfaceId) const override;

    int GetCount() const { return static_cast<int>(m_Members.GetCount()); }
    int GetBucketCount() const { return static_cast<int>(m_Members.GetBucketCount()); }

    // For TTypeInfo<CDynamicObject>.
    static const char* GetRTTypeName();
    static const char* GetRTTypeId();

private:
    void* Find(const char* interfaceId) const;

    TStringKeyedTable<Core::IVoid*> m_Members;
};

} // namespace Runtime
} // namespace Zephal
