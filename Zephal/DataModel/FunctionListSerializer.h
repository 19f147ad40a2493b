#pragma once
// Lists of polymorphic function objects, as the model factory stores them: one serializer per
// item in a growable vector (fixed-step growth, element-wise copying), written under a key
// prefix as "<prefix>Count" and "<prefix>0", "<prefix>1", ... (each item a polymorphic member:
// "isNull", "type", "content").
//
// Reading takes the stored count first. A missing count, a negative one or one beyond the
// function-list limit is refused: false, and the vector is left exactly as it was. Otherwise the
// vector is sized to the count and every item is tried, also after one fails; the answer is true
// only when all were read. An item stored as null reads as an empty entry (true, no object).
// The caller then takes the objects out of the deserializers (Detach) and owns them; an item
// that could not be read, or was stored empty, holds no object.
//
// Threads: nothing is locked; a stream, buffer or document is used by one thread at a time.

#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/Limits.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Serialization/TypeSerializer.h"
#include "Zephal/Serialization/VectorSerializer.h"

namespace Zephal
{
namespace DataModel
{

typedef Core::TDynamicVector<Serialization::CTypeSerializer, Core::CStepGrowthStrategy,
                             Core::TEqualOperatorCopier>
    CFunctionSerializersVector;
typedef Core::TNCDynamicVector<Serialization::CTypeSerializer, Core::CStepGrowthStrategy>
    CNCFunctionSerializersVector;
typedef Core::TDynamicVector<Serialization::TRuntimeDeSerializer<Math::IFunction>,
                             Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>
    CFunctionDeSerializersVector;
typedef Core::TNCDynamicVector<Serialization::TRuntimeDeSerializer<Math::IFunction>,
                               Core::CStepGrowthStrategy>
    CNCFunctionDeSerializersVector;

// Writes the count and every item; true only when every write succeeded.
typedef Serialization::TVectorSerializer<CFunctionSerializersVector> CFunctionListSerializer;

// Reads a stored list into a vector of deserializers (see above).
template <class Vector>
class TFunctionListDeSerializer : public Serialization::TDynamicVectorDeSerializer<Vector>
{
    typedef Serialization::TDynamicVectorDeSerializer<Vector> Base;

public:
    TFunctionListDeSerializer(Vector& vector, char const* prefix,
                              int maxCount = Core::Limits::kMaxStoredFunctions)
        : Base(vector, prefix, maxCount)
    {
    }

    bool DeSerialize(Serialization::IReadDataStream const& stream) override
    {
        // The fixed-size reader tries every item and answers whether all were read.
        return this->ReadSize(stream) &&
               Serialization::TVectorDeSerializer<Vector>::DeSerialize(stream);
    }
};

typedef TFunctionListDeSerializer<CFunctionDeSerializersVector> CFunctionListDeSerializer;

} // namespace DataModel
} // namespace Zephal
