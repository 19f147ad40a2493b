#pragma once
// Run-time type information: the name and the type identifier of a class, as an object.
//
// Threads: a constant value; any thread.

namespace Zephal
{
namespace Runtime
{

class IRTTypeInfo
{
public:
    virtual const char* GetName() const = 0;
    virtual const char* GetId() const = 0;
    virtual ~IRTTypeInfo() {}
};

// The type information of T, which names itself with static GetRTTypeName() and
// GetRTTypeId() (texts that live as long as the program).
template <class T> class TTypeInfo : public IRTTypeInfo
{
public:
    const char* GetName() const override { return T::GetRTTypeName(); }
    const char* GetId() const override { return T::GetRTTypeId(); }
};

} // namespace Runtime
} // namespace Zephal
