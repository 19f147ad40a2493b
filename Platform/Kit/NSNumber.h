#pragma once
// Kit numbers ("NSNumber"): an immutable int. NumberWithInt answers an autoreleased number, as
// the platform's convenience constructor does (without a pool in place that records a fault and
// the number leaks); NewWithInt answers one the caller releases.
//
// Threads: the UI thread's (off-thread use records a fault).

#include "Platform/Kit/NSObject.h"

namespace Platform
{
namespace Kit
{

class CNSNumber : public CNSObject
{
public:
    static Class GetNSNumberClass();
    static CNSNumber* NumberWithInt(int value);
    static CNSNumber* NewWithInt(int value);
    int GetIntValue() const { return m_Value; }

    static CNSObject* Create(Class cls);

private:
    explicit CNSNumber(Class cls) : CNSObject(cls), m_Value(0) {}

    int m_Value;
};

} // namespace Kit
} // namespace Platform
