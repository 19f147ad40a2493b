#include "Zephal/Math/Constant.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
const char kValueKey[] = "value";

const Runtime::TClassRegistration<CConstantBinaryFunction, IBinaryFunction>
    s_constantBinaryFunctionRegistration;
const Runtime::TClassRegistration<CConstant, IConstant> s_constantRegistration;
const Runtime::TClassRegistration<CConstantFunction, IFunction> s_constantFunctionRegistration;
} // namespace

bool CConstant::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteFloat(kValueKey, m_Value);
}

bool CConstant::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return stream.ReadFloat(kValueKey, m_Value);
}

bool CConstantFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteFloat(kValueKey, m_Value);
}

bool CConstantFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return stream.ReadFloat(kValueKey, m_Value);
}

bool CConstantBinaryFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteFloat(kValueKey, m_Value);
}

bool CConstantBinaryFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return stream.ReadFloat(kValueKey, m_Value);
}
} // namespace Math
} // namespace Zephal
