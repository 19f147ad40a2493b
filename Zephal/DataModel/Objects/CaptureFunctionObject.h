#pragma once
// The value objects whose value is a function object (curves over Math::IFunction, surfaces
// over Math::IBinaryFunction), written once for both.
//
// TConstCaptureFunctionObject always holds a function: without one it holds an owned clone of
// the fallback its derived class names. TCaptureFunctionObject adds writing and the edit
// gesture on top of a read-only class built from it; every write stores a clone of the given
// function and notifies, since functions cannot be compared.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Ownership.h"
#include "Zephal/DataModel/Objects/ConstCaptureValueObject.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

// F: the function interface; IInfo, Info: the record interface and the own record class.
template <class F, class IInfo, class Info>
class TConstCaptureFunctionObject
    : public TConstCaptureValueObject<const F&, IInfo, Info, Core::TOwnershipWithClone<const F>>
{
public:
    // Valid until the next change of the function or the destruction of the object: a reader
    // that keeps it clones it.
    const F& GetValue() const override { return *this->GetStore().Get(); }

protected:
    // Holds function with the given ownership flag (1: the object deletes it when it replaces
    // it or is destroyed). A null function gives an owned clone of fallback.
    TConstCaptureFunctionObject(const F* function, int ownership, const F& fallback)
    {
        if (function != nullptr)
        {
            this->GetStore().Set(function, ownership);
        }
        else
        {
            this->GetStore().Set(fallback.Clone(), 1);
        }
    }

    // Holds another function with its ownership flag; the previous one is deleted when it was
    // owned. A null function is refused (answers false) so that the object always holds one.
    bool SetFunction(const F* function, int ownership)
    {
        if (function == nullptr)
        {
            return false;
        }
        this->GetStore().Set(function, ownership);
        return true;
    }
};

// Const: the read-only class (built from TConstCaptureFunctionObject, constructible from a
// function and an ownership flag); F, IInfo as there.
template <class Const, class F, class IInfo>
class TCaptureFunctionObject : public Const, public virtual TICaptureObject<const F&, IInfo>
{
public:
    // Holds a clone of function (made before the old function is released, so passing the
    // object's own function is safe) and notifies, on every call. A clone that fails leaves
    // the object unchanged and notifies nothing.
    void SetValue(const F& function) override
    {
        if (!this->SetFunction(function.Clone(), 1))
        {
            return;
        }
        this->NotifyValueChanged();
    }
    void BeginCapture() override { this->SetCaptured(true); }
    void EndCapture() override { this->SetCaptured(false); }

protected:
    // Starts as an owned clone of the read-only class's fallback.
    TCaptureFunctionObject() : Const(nullptr, 1) {}
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
