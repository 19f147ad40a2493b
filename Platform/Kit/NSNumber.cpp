/*
 * Makes reference-counted Kit objects that hold one int, set right after allocation; NumberWithInt
 * builds on NewWithInt and hands the new reference to the current autorelease pool.
 */
#include "Platform/Kit/NSNumber.h"

#include "Platform/Kit/Diagnostics.h"

namespace Platform
{
namespace Kit
{

Class CNSNumber::GetNSNumberClass()
{
    static const Class cls =
        DefineBuiltInClass("NSNumber", CNSObject::GetNSObjectClass(), &CNSNumber::Create);
    return cls;
}

CNSObject* CNSNumber::Create(Class cls)
{
    return new CNSNumber(cls);
}

CNSNumber* CNSNumber::NewWithInt(int value)
{
    CNSNumber* number = static_cast<CNSNumber*>(CNSObject::Alloc(GetNSNumberClass()));
    if (number)
        number->m_Value = value;
    return number;
}

CNSNumber* CNSNumber::NumberWithInt(int value)
{
    static const SEL s_NumberWithInt = RegisterSelector("numberWithInt:");
    NoteOperation(GetNSNumberClass(), s_NumberWithInt, true);
    CNSNumber* number = NewWithInt(value);
    // Autorelease accepts null, so a failed allocation passes through as null.
    Autorelease(number);
    return number;
}

} // namespace Kit
} // namespace Platform
