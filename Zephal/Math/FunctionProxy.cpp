/*
 * Stores each proxy's held function under one key, reads it back, and registers both proxy classes
 * for creation by identifier. Construction from a pointer, replacement and loading all go through
 * SetFunction, the one place where null becomes a shared default. That is why Evaluate and
 * GetFunction can dereference the held pointer without a check.
 */
#include "Zephal/Math/FunctionProxy.h"

#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
const Runtime::TClassRegistration<CBinaryFunctionProxy, IBinaryFunction> s_binaryProxyRegistration;
const Runtime::TClassRegistration<CFunctionProxy, IFunction> s_FunctionProxyRegistration;

const char kValueKey[] = "value";
} // namespace

CFunctionProxy::CFunctionProxy(const IFunction* function, int owned)
{
    SetFunction(function, owned);
}

void CFunctionProxy::SetFunction(const IFunction* function, int owned)
{
    // The flag is 0 here whatever the caller passed: an owned shared instance would be deleted
    // along with the proxy.
    if (function == nullptr)
        m_Value.Set(&TFunction<&FunctionsLibrary::Identity>::Instance(), 0);
    else
        m_Value.Set(function, owned);
}

bool CFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteMember(stream, kValueKey, m_Value.Get());
}

bool CFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IFunction* function = nullptr;
    const bool read = TMemberReader<IFunction>::Read(stream, kValueKey, function);
    // Runs whether or not the read succeeded, so the earlier function is replaced either way; a
    // pointer still null selects the identity, and the flag 1 is then ignored.
    SetFunction(function, 1);
    return read;
}

CBinaryFunctionProxy::CBinaryFunctionProxy(const IBinaryFunction* function, int owned)
{
    SetFunction(function, owned);
}

void CBinaryFunctionProxy::SetFunction(const IBinaryFunction* function, int owned)
{
    if (function == nullptr)
        m_Value.Set(&TBinaryFunction<&FunctionsLibrary::Average>::Instance(), 0);
    else
        m_Value.Set(function, owned);
}

bool CBinaryFunctionProxy::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteMember(stream, kValueKey, m_Value.Get());
}

bool CBinaryFunctionProxy::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IBinaryFunction* function = nullptr;
    const bool read = TMemberReader<IBinaryFunction>::Read(stream, kValueKey, function);
    SetFunction(function, 1);
    return read;
}
} // namespace Math
} // namespace Zephal
