/*
 * Evaluates one function on the result of another and moves both through streams as separate
 * members. The inner function reduces the two arguments to one number, which the outer one then
 * maps. The two members are handled independently, so a failure in one still lets the other be
 * written or read. The shared defaults are held with ownership 0, since a holder that owned them
 * would delete an object others still use.
 */
#include "Zephal/Math/BinaryFunctionComposition.h"

#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
const Runtime::TClassRegistration<CBinaryFunctionComposition, IBinaryFunction>
    s_BinaryFunctionCompositionRegistration;

const IFunction* SharedIdentity()
{
    return &TFunction<&FunctionsLibrary::Identity>::Instance();
}

const IBinaryFunction* SharedAverage()
{
    return &TBinaryFunction<&FunctionsLibrary::Average>::Instance();
}
} // namespace

CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_Outer(SharedIdentity(), 0), m_Inner(SharedAverage(), 0)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* outer,
                                                       const IBinaryFunction* inner, int owned)
    : m_Outer(outer, owned), m_Inner(inner, owned)
{
}

float CBinaryFunctionComposition::Evaluate(float x, float y) const
{
    // A missing member counts as its default.
    const IBinaryFunction* inner = m_Inner.Get();
    const float value = inner != nullptr ? inner->Evaluate(x, y) : FunctionsLibrary::Average(x, y);
    const IFunction* outer = m_Outer.Get();
    return outer != nullptr ? outer->Evaluate(value) : value;
}

bool CBinaryFunctionComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    // Both writes run before their results are joined; putting the calls straight into the &&
    // would skip the inner function whenever the outer one failed.
    const bool outerWritten = WriteMember(stream, "function", m_Outer.Get());
    const bool innerWritten = WriteMember(stream, "binaryFunction", m_Inner.Get());
    return outerWritten && innerWritten;
}

bool CBinaryFunctionComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IFunction* outer = nullptr;
    const bool outerRead = TMemberReader<IFunction>::Read(stream, "function", outer);
    // A failed read still replaces the old member, so after a false result the object holds
    // defaults in the failed places, not its former state.
    if (outerRead)
        m_Outer.Set(outer, 1);
    else
        m_Outer.Set(SharedIdentity(), 0);

    IBinaryFunction* inner = nullptr;
    const bool innerRead = TMemberReader<IBinaryFunction>::Read(stream, "binaryFunction", inner);
    if (innerRead)
        m_Inner.Set(inner, 1);
    else
        m_Inner.Set(SharedAverage(), 0);
    return outerRead && innerRead;
}
} // namespace Math
} // namespace Zephal
