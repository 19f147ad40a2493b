#pragma once
// The three kinds of function object of the math layer: a constant, a function of one variable
// y = f(x) and a function of two variables z = f(x, y). All arithmetic is single precision. Each
// object names its class identifier, so that it can be stored as a polymorphic member and
// re-created through the runtime object registry; Clone hands out a new heap copy that the
// caller owns and deletes through the interface.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Math
{
class IConstant : public virtual Serialization::ITypeSerializable
{
public:
    // The identifier under which the registry creates objects seen through this interface.
    static const char* GetInterfaceId() { return Runtime::InterfaceIds::kIConstant; }

    virtual float GetValue() const = 0;
    virtual IConstant* Clone() const = 0;
};

class IFunction : public virtual Serialization::ITypeSerializable
{
public:
    // The identifier under which the registry creates objects seen through this interface.
    static const char* GetInterfaceId() { return Runtime::InterfaceIds::kIFunction; }

    virtual float Evaluate(float x) const = 0;
    virtual IFunction* Clone() const = 0;
};

class IBinaryFunction : public virtual Serialization::ITypeSerializable
{
public:
    // The identifier under which the registry creates objects seen through this interface.
    static const char* GetInterfaceId() { return Runtime::InterfaceIds::kIBinaryFunction; }

    virtual float Evaluate(float x, float y) const = 0;
    virtual IBinaryFunction* Clone() const = 0;
};
} // namespace Math
} // namespace Zephal
