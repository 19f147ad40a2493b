#pragma once
// A read-only parameter whose value is a constant function object (Math::IConstant), computed
// at every read. It is the base of the formula parameter: nothing in the adapter itself fires
// its events or changes its captured flag; derived classes do, through the protected members.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Ownership.h"
#include "Zephal/DataModel/Objects/ConstCaptureValueObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstantToCaptureParamAdapter
    : public TConstCaptureValueObject<float, IConstParamInfo, CParamInfo,
                                      Core::TOwnership<Math::IConstant>>
{
public:
    // Holds constant (deleted with the adapter when owned). A null constant gives an owned
    // constant 0. The record starts empty (real, range 0..0); the owner fills it.
    explicit CConstantToCaptureParamAdapter(Math::IConstant* constant = nullptr, bool owned = true);
    ~CConstantToCaptureParamAdapter() override;

    float GetValue() const override { return GetStore().Get()->GetValue(); }

    const Math::IConstant& GetConstant() const { return *GetStore().Get(); }
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
