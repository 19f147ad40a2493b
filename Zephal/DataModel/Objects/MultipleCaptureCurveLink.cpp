/*
 * Combines the functions of several source curves through one operation object that the link owns.
 * The operation is filled with clones for a push, handed to the destinations and emptied again, so
 * between pushes it holds no items.
 */
#include "Zephal/DataModel/Objects/MultipleCaptureCurveLink.h"

#include "Zephal/Math/FunctionsOperation.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CMultipleCaptureCurveLink::CMultipleCaptureCurveLink()
    : m_Operation(new Math::TFunctionsOperation<&Math::FunctionsLibrary::Sum>(0, 1))
{
}

CMultipleCaptureCurveLink::~CMultipleCaptureCurveLink()
{
    // Leave the sources before the operation goes.
    Enable(false);
    Disconnect();
    delete m_Operation;
    m_Operation = nullptr;
}

void CMultipleCaptureCurveLink::SetOperation(const Operation& operation)
{
    // Cloned before the old operation is deleted, so the result of GetOperation() may be passed
    // back in; a null clone leaves the current operation in place.
    Operation* clone = operation.CloneAggregate();
    if (clone == nullptr)
    {
        return;
    }
    delete m_Operation;
    m_Operation = clone;
    m_Operation->SetCount(0);
    m_Operation->SetOwnership(1);
    PushSettings();
}

void CMultipleCaptureCurveLink::Update(TIConstCaptureCurveObject* origin)
{
    const int count = static_cast<int>(m_Sources.size());
    m_Operation->SetCount(count);
    for (int i = 0; i < count; ++i)
    {
        m_Operation->SetItem(i, m_Sources[i].source->GetValue().Clone());
    }
    for (TICaptureCurveObject* destination : CopyDestinations())
    {
        if (!IsSame(destination, origin))
        {
            destination->SetValue(*m_Operation);
        }
    }
    m_Operation->SetCount(0);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
