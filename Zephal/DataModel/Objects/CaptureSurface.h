#pragma once
// Surface value objects: the value is a function z = f(x, y).
//
// CConstCaptureSurface is the read-only surface (also the base of computed surfaces);
// CCaptureSurface adds writing and the edit gesture. A surface always holds a function: without one
// it holds its own copy of the average, so a new surface is z = (x + y) / 2. Every write stores a
// clone of the given function and notifies, since functions cannot be compared.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/SurfaceInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CConstCaptureSurface
    : public virtual TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>
{
public:
    // Holds function with the given ownership flag (1: the surface deletes it when it replaces
    // it or is destroyed). A null function gives an owned clone of the average (x + y) / 2.
    explicit CConstCaptureSurface(const Math::IBinaryFunction* function = nullptr,
                                  int ownership = 1);
    // A value object is observed by identity: copies would not carry its listeners.
    CConstCaptureSurface(const CConstCaptureSurface&) = delete;
    CConstCaptureSurface& operator=(const CConstCaptureSurface&) = delete;
    ~CConstCaptureSurface() override;

    Core::IEventProvider& GetValueChangedEvent() override;
    // Valid until the next change of the function or the destruction of the surface: a reader
    // that keeps it clones it.
    const Math::IBinaryFunction& GetValue() const override;
    // The own record (empty name and description, default axes); writable in place through
    // the object itself.
    const CSurfaceInfo& GetInfo() const override;
    CSurfaceInfo& GetInfo() override;
    Core::IEventProvider& GetBeginCaptureEvent() override;
    Core::IEventProvider& GetEndCaptureEvent() override;
    bool IsCaptured() const override;

protected:
    // Holds another function with its ownership flag; the previous one is deleted when it was
    // owned. A null function is refused (answers false) so that the surface always holds one.
    bool SetFunction(const Math::IBinaryFunction* function, int ownership);
    void NotifyValueChanged();
    // The gesture transition: changes the flag, then notifies the matching event; a call that
    // would not change the flag does nothing.
    void SetCaptured(bool captured);

private:
    CSurfaceInfo m_Info;
    Core::TOwnershipWithClone<const Math::IBinaryFunction> m_Function;
    Core::CEventProvider m_ValueChangedEvent;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    bool m_Captured;
};

class CCaptureSurface
    : public CConstCaptureSurface,
      public virtual TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>
{
public:
    // Starts as an owned clone of the average: z = (x + y) / 2.
    CCaptureSurface();
    ~CCaptureSurface() override;

    // Holds a clone of function (made before the old function is released, so passing the
    // surface's own function is safe) and notifies, on every call. A clone that fails leaves
    // the surface unchanged and notifies nothing.
    void SetValue(const Math::IBinaryFunction& function) override;
    void BeginCapture() override;
    void EndCapture() override;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
