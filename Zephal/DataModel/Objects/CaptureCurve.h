#pragma once
// Curve value objects: the value is a function y = f(x).
//
// CConstCaptureCurve is the read-only curve (also the base of computed curves); CCaptureCurve
// adds writing and the edit gesture. A curve always holds a function: without one it holds
// its own copy of the identity, so a new curve is y = x. Every write stores a clone of the
// given function and notifies, since functions cannot be compared.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstCaptureCurve
    : public virtual TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>
{
public:
    // Holds function with the given ownership flag (1: the curve deletes it when it replaces
    // it or is destroyed). A null function gives an owned clone of the identity.
    explicit CConstCaptureCurve(const Math::IFunction* function = nullptr, int ownership = 1);
    // A value object is observed by identity: copies would not carry its listeners.
    CConstCaptureCurve(const CConstCaptureCurve&) = delete;
    CConstCaptureCurve& operator=(const CConstCaptureCurve&) = delete;
    ~CConstCaptureCurve() override;

    Core::IEventProvider& GetValueChangedEvent() override;
    // Valid until the next change of the function or the destruction of the curve: a reader
    // that keeps it clones it.
    const Math::IFunction& GetValue() const override;
    // The own record (empty name and description, default axes); writable in place through
    // the object itself.
    const CCurveInfo& GetInfo() const override;
    CCurveInfo& GetInfo() override;
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

protected:
    // Holds another function with its ownership flag; the previous one is deleted when it was
    // owned. A null function is refused (answers false) so that the curve always holds one.
    bool SetFunction(const Math::IFunction* function, int ownership);
    void NotifyValueChanged();
    // The gesture transition: changes the flag, then notifies the matching event; a call that
    // would not change the flag does nothing.
    void SetCaptured(bool captured);

private:
    CCurveInfo m_Info;
    Core::TOwnershipWithClone<const Math::IFunction> m_Function;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    bool m_Captured;
};

class CCaptureCurve : public CConstCaptureCurve,
                      public virtual TICaptureObject<const Math::IFunction&, IConstCurveInfo>
{
public:
    // Starts as an owned identity clone: y = x.
    CCaptureCurve();
    ~CCaptureCurve() override;

    // Holds a clone of function (made before the old function is released, so passing the
    // curve's own function is safe) and notifies, on every call. A clone that fails leaves
    // the curve unchanged and notifies nothing.
    void SetValue(const Math::IFunction& function) override;
    void BeginCapture() override;
    void EndCapture() override;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
