/*
 * Keeps a per-thread depth of nested member reads and writes members through a type serializer.
 */
#include "Zephal/Math/MemberReader.h"

#include "Zephal/Core/Limits.h"

namespace Zephal
{
namespace Math
{
namespace
{
thread_local int t_depth = 0;
} // namespace

CMemberReadDepth::CMemberReadDepth()
{
    ++t_depth;
    // The count already includes this member, so depth kMaxNesting itself still passes.
    m_Allowed = t_depth <= Core::Limits::kMaxNesting;
}

CMemberReadDepth::~CMemberReadDepth()
{
    // Refused entries were counted too, so this runs unconditionally.
    --t_depth;
}

bool WriteMember(Serialization::IWriteDataStream& stream, const char* name,
                 const Serialization::ITypeSerializable* object)
{
    const Serialization::CTypeSerializer serializer(object);
    return stream.WriteObject(name, serializer);
}
} // namespace Math
} // namespace Zephal
