#pragma once
// CMultipleCaptureCurveLink: curves combined point by point by an n-ary function operation
// (the sum by default): every destination receives the operation over clones of the sources'
// current functions, in source order.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureCurveLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureObjectLink.h"
#include "Zephal/Math/NFunctionsAggregate.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CMultipleCaptureCurveLink
    : public TMultipleCaptureObjectLink<TIConstCaptureCurveObject, TICaptureCurveObject>
{
public:
    typedef Math::TNFunctionsAggregate<Math::IFunction> Operation;

    CMultipleCaptureCurveLink();
    ~CMultipleCaptureCurveLink() override;

    void Update(TIConstCaptureCurveObject* origin) override;

    // Holds an owned clone of operation, emptied (its items are the sources' functions at each
    // push); the caller keeps what it passed. Pushes when enabled and not triggering on
    // modification only.
    void SetOperation(const Operation& operation);
    const Operation& GetOperation() const { return *m_Operation; }

private:
    Operation* m_Operation;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
