#pragma once
// Maps a value linearly within a range [min, max], optionally run from max down, scaled by an
// amount and shifted by an offset measured in fractions of the range:
//     ((t * amount) + min) + ((max - min) * offset), t = reverse ? max - x : x - min.
// Nothing is clamped. The owner writes the five fields directly; writing and evaluating the
// same object must not overlap.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{
namespace Algorithm
{
class CEnvelopeTransformFunction : public virtual Math::IFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCEnvelopeTransformFunction; }

    CEnvelopeTransformFunction() : amount(0.0f), offset(0.0f), min(0.0f), max(0.0f), reverse(false)
    {
    }

    // "amount", "offset", "min", "max" (floats) and "reverse" (bool), all always written.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CEnvelopeTransformFunction() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float x) const override;
    Math::IFunction* Clone() const override { return new CEnvelopeTransformFunction(*this); }
    // All five are always attempted; a value that cannot be read keeps its field.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    float amount; // the slope
    float offset; // shift, in fractions of (max - min)
    float min;
    float max;
    bool reverse; // the range is run from max down
};
} // namespace Algorithm
} // namespace DSP
} // namespace Audio
} // namespace Zephal
