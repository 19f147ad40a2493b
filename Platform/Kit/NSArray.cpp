/*
 * Keeps an ordered list of object references, taking one reference per entry in Append and giving
 * it back in the destructor. NSArray and NSMutableArray share this one C++ type, so whether an
 * instance may grow through AddObject depends on the class it carries at run time.
 */
#include "Platform/Kit/NSArray.h"

#include "Platform/Kit/Diagnostics.h"

#include <string>

namespace Platform
{
namespace Kit
{

Class CNSArray::GetNSArrayClass()
{
    static const Class cls =
        DefineBuiltInClass("NSArray", CNSObject::GetNSObjectClass(), &CNSArray::Create);
    return cls;
}

Class CNSArray::GetNSMutableArrayClass()
{
    static const Class cls = DefineBuiltInClass("NSMutableArray", GetNSArrayClass(), nullptr);
    return cls;
}

CNSObject* CNSArray::Create(Class cls)
{
    return new CNSArray(cls);
}

CNSArray::~CNSArray()
{
    for (id object : m_Objects)
        Kit::Release(object);
}

CNSArray* CNSArray::NewWithCapacity(Class cls, size_t capacity)
{
    static const SEL s_InitWithCapacity = RegisterSelector("initWithCapacity:");
    NoteOperation(cls, s_InitWithCapacity, true);
    // The class must be checked before the allocation, because the static_cast below is valid only
    // for an array class; NSMutableArray passes as a subclass.
    if (!IsSubclassOfClass(cls, GetNSArrayClass()))
        return nullptr;
    CNSArray* array = static_cast<CNSArray*>(CNSObject::Alloc(cls));
    if (array)
        array->m_Objects.reserve(capacity);
    return array;
}

void CNSArray::AddObject(id object)
{
    static const SEL s_AddObject = RegisterSelector("addObject:");
    NoteOperation(GetClass(), s_AddObject, true);
    if (!object)
    {
        RecordFault("Kit: addObject: nil object");
        return;
    }
    if (!IsSubclassOfClass(GetClass(), GetNSMutableArrayClass()))
    {
        RecordFault("Kit: addObject: sent to an immutable array");
        return;
    }
    Append(object);
}

void CNSArray::Append(id object)
{
    // A nil is dropped without a fault, so the list never holds one and a nil from ObjectAtIndex
    // means the index was out of range.
    if (object)
        m_Objects.push_back(Kit::Retain(object));
}

size_t CNSArray::GetCount() const
{
    static const SEL s_Count = RegisterSelector("count");
    NoteOperation(GetClass(), s_Count, true);
    return m_Objects.size();
}

id CNSArray::ObjectAtIndex(size_t index) const
{
    static const SEL s_ObjectAtIndex = RegisterSelector("objectAtIndex:");
    NoteOperation(GetClass(), s_ObjectAtIndex, true);
    // With three entries, index 2 is the last accepted and 3 is refused.
    if (index >= m_Objects.size())
    {
        RecordFault("Kit: objectAtIndex: index " + std::to_string(index) + " out of range (count " +
                    std::to_string(m_Objects.size()) + ")");
        return nullptr;
    }
    // The object is not retained for the caller; the array's own reference is what keeps it alive.
    return m_Objects[index];
}

} // namespace Kit
} // namespace Platform
