/*
 * Computes a constant by passing the value of a stored constant through a stored function, and
 * reads or writes the two as separate members. The value is worked out on each call and not
 * cached, so a change in either member shows in the next GetValue. Reading replaces both members
 * whatever the outcome, and the result is true only when both were found.
 */
#include "Zephal/Math/ConstantComposition.h"

#include "Zephal/Math/Constant.h"
#include "Zephal/Math/LibraryFunction.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Runtime/ObjectsFactory.h"

namespace Zephal
{
namespace Math
{
namespace
{
const Runtime::TClassRegistration<CConstantComposition, IConstant>
    s_ConstantCompositionRegistration;
} // namespace

// The identity is cloned because the flag 1 makes this object its owner; the shared instance
// itself must not be deleted.
CConstantComposition::CConstantComposition()
    : m_Function(TFunction<&FunctionsLibrary::Identity>::Instance().Clone(), 1),
      m_Constant(new CConstant(0.0f), 1)
{
}

CConstantComposition::CConstantComposition(IFunction* function, IConstant* constant, int owned)
    : m_Function(function, owned), m_Constant(constant, owned)
{
}

float CConstantComposition::GetValue() const
{
    // Members are never null once read; one built around a missing member still answers as if
    // the default stood in its place.
    const IConstant* constant = m_Constant.Get();
    const float value = constant != nullptr ? constant->GetValue() : 0.0f;
    const IFunction* function = m_Function.Get();
    return function != nullptr ? function->Evaluate(value) : value;
}

bool CConstantComposition::Serialize(Serialization::IWriteDataStream& stream) const
{
    const bool functionWritten = WriteMember(stream, "function", m_Function.Get());
    const bool constantWritten = WriteMember(stream, "constFunction", m_Constant.Get());
    return functionWritten && constantWritten;
}

bool CConstantComposition::DeSerialize(const Serialization::IReadDataStream& stream)
{
    IFunction* function = nullptr;
    const bool functionRead = TMemberReader<IFunction>::Read(stream, "function", function);
    // The flags differ between the two fallbacks: the shared identity is borrowed with 0, while
    // the constant below is newly allocated and needs 1 or nobody would free it.
    if (functionRead)
        m_Function.Set(function, 1);
    else
        m_Function.Set(&TFunction<&FunctionsLibrary::Identity>::Instance(), 0);

    IConstant* constant = nullptr;
    const bool constantRead = TMemberReader<IConstant>::Read(stream, "constFunction", constant);
    if (constantRead)
        m_Constant.Set(constant, 1);
    else
        m_Constant.Set(new CConstant(0.0f), 1);
    return functionRead && constantRead;
}
} // namespace Math
} // namespace Zephal
