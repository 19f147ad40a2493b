#pragma once
// Kit arrays ("NSArray", and "NSMutableArray" below it): an ordered list of retained objects.
//
// Contract:
// - NewWithCapacity answers a new, empty array (retain count 1) of the given class (NSArray or
//   NSMutableArray); the capacity is a hint.
// - AddObject retains the object and appends it. A nil object records "Kit: addObject: nil
//   object"; adding to an array whose class is not a mutable array records "Kit: addObject: sent
//   to an immutable array". Both leave the array unchanged. (The Kit fills its own immutable
//   arrays, such as the screen list, through Append.)
// - ObjectAtIndex out of range records "Kit: objectAtIndex: index <i> out of range (count <n>)"
//   and answers nil.
// - The array releases its objects when it dies.
//
// Threads: the UI thread's (off-thread use records a fault).

#include "Platform/Kit/NSObject.h"

#include <vector>

namespace Platform
{
namespace Kit
{

class CNSArray : public CNSObject
{
public:
    static Class GetNSArrayClass();
    static Class GetNSMutableArrayClass();
    // initWithCapacity: on a new instance of cls (an array class; null for any other class).
    static CNSArray* NewWithCapacity(Class cls, size_t capacity);

    void AddObject(id object);
    size_t GetCount() const;
    id ObjectAtIndex(size_t index) const;

    // For the Kit's own immutable arrays: appends (and retains) without the mutability check.
    void Append(id object);

    static CNSObject* Create(Class cls);

protected:
    explicit CNSArray(Class cls) : CNSObject(cls) {}
    ~CNSArray() override;

private:
    std::vector<id> m_Objects;
};

} // namespace Kit
} // namespace Platform
