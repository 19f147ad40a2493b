#include "Zephal/Math/Constant.h"

#include "Zephal/Runtime/ObjectsFactory.h"

#include <cmath>
#include <limits>
#include <string>

namespace Zephal
{
namespace Math
{
namespace
{
const char kValueKey[] = "value";

// The value under "value". A text stream writes a number that is not finite as its word ("inf",
// "-inf", "nan", "-nan") and refuses that word as a number, so that no stored setting becomes
// infinite by accident; a constant holds whatever its formula gave, and reads those words back.
bool ReadValue(const Serialization::IReadDataStream& stream, float& value)
{
    if (stream.ReadFloat(kValueKey, value))
        return true;
    char* text = nullptr;
    if (!stream.ReadString(kValueKey, text) || text == nullptr)
        return false;
    const std::string word(text);
    delete[] text;
    const float infinity = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (word == "inf")
        value = infinity;
    else if (word == "-inf")
        value = -infinity;
    else if (word == "nan")
        value = nan;
    else if (word == "-nan")
        value = std::copysign(nan, -1.0f);
    else
        return false;
    return true;
}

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
    return ReadValue(stream, m_Value);
}

bool CConstantFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteFloat(kValueKey, m_Value);
}

bool CConstantFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadValue(stream, m_Value);
}

bool CConstantBinaryFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return stream.WriteFloat(kValueKey, m_Value);
}

bool CConstantBinaryFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadValue(stream, m_Value);
}
} // namespace Math
} // namespace Zephal
