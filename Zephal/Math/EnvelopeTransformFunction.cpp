/*
 * Computes a linear map from five plain fields and stores and reloads them under the same keys, so
 * both stream methods must change together.
 */
#include "Zephal/Math/EnvelopeTransformFunction.h"

#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{
namespace Algorithm
{
namespace
{
const Runtime::TClassRegistration<CEnvelopeTransformFunction, Math::IFunction>
    s_EnvelopeTransformFunctionRegistration;
} // namespace

float CEnvelopeTransformFunction::Evaluate(float x) const
{
    // With min 2, max 10, amount 0.5, offset 0.25 and x 4, t is 2 and the result 3 + 2 = 5;
    // reversed, t is 6 and the result 7.
    const float t = reverse ? max - x : x - min;
    const float scaled = t * amount;
    const float start = scaled + min;
    const float range = max - min;
    const float shift = range * offset;
    return start + shift;
}

bool CEnvelopeTransformFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteFloat("amount", amount);
    // The call stands left of && so that an earlier failure cannot skip it.
    result = stream.WriteFloat("offset", offset) && result;
    result = stream.WriteFloat("min", min) && result;
    result = stream.WriteFloat("max", max) && result;
    result = stream.WriteBool("reverse", reverse) && result;
    return result;
}

bool CEnvelopeTransformFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    bool result = stream.ReadFloat("amount", amount);
    // One failed read gives false, yet the other fields may already hold new values.
    result = stream.ReadFloat("offset", offset) && result;
    result = stream.ReadFloat("min", min) && result;
    result = stream.ReadFloat("max", max) && result;
    result = stream.ReadBool("reverse", reverse) && result;
    return result;
}
} // namespace Algorithm
} // namespace DSP
} // namespace Audio
} // namespace Zephal
