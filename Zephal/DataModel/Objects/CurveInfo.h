#pragma once
// The description record of a curve (a function y = f(x)): name, description, one parameter
// record per axis and the function a curve is reset to.
//
// The record listens to its own axis records, so that a change of an axis field is also
// announced as a change of the curve. That listener is bound to the record itself: copies
// register a listener of their own, and assignment copies fields, never listeners.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/CoreUtilities/ObjectInfo.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class IConstCurveInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    // The value a curve is reset to; owned by the record, valid until the record changes.
    virtual const Zephal::Math::IFunction& GetDefaultFunction() const = 0;
};

class CCurveInfo : public virtual IConstCurveInfo
{
public:
    // Empty axis records, no explicit default function (the default is then a constant at the
    // Y axis default). Texts are copied; a null text stays null (the default record has empty
    // texts).
    explicit CCurveInfo(const char* name = "", const char* description = "");
    // The axes are copies of the given records; the default function, when given, is cloned.
    CCurveInfo(const char* name, const char* description, const IConstParamInfo& xInfo,
               const IConstParamInfo& yInfo, const Zephal::Math::IFunction* defaultFunction);
    // Copies everything; the default function becomes an owned clone of the source's
    // GetDefaultFunction, so the copy always has an explicit default.
    explicit CCurveInfo(const IConstCurveInfo& other);
    // Copies everything; the explicit default is cloned when the other has one, otherwise the
    // copy builds its own default on demand. The copy has its own, empty, change event.
    CCurveInfo(const CCurveInfo& other);
    ~CCurveInfo() override;

    // Both are CopyFrom: the target keeps its listeners and notifies once.
    CCurveInfo& operator=(const CCurveInfo& other);
    CCurveInfo& operator=(const IConstCurveInfo& other);

    const char* GetName() const override;
    const char* GetDescription() const override;
    Zephal::Core::IEventProvider& GetChangedEvent() const override;
    const IConstParamInfo& GetXInfo() const override;
    const IConstParamInfo& GetYInfo() const override;
    // The explicit default, else a constant at the Y axis default made on first read.
    const Zephal::Math::IFunction& GetDefaultFunction() const override;

    // Always notify, even when the text is unchanged.
    void SetName(const char* name);
    void SetDescription(const char* description);
    // The axis records, writable in place: a change of a field notifies the axis record, then
    // this record (as SetXInfo does). The model factory reads skin attributes into them.
    CParamInfo& GetEditableXInfo() { return m_XInfo; }
    CParamInfo& GetEditableYInfo() { return m_YInfo; }
    // Copy into the axis record: its own event fires, then one event of the curve.
    void SetXInfo(const IConstParamInfo& info);
    void SetYInfo(const IConstParamInfo& info);
    // Takes every field of source (the default function as an owned clone of the source's
    // GetDefaultFunction), then notifies once. Safe with the record itself as source.
    void CopyFrom(const IConstCurveInfo& source);

protected:
    // Runs after any change of an axis record: forgets the cached default, notifies.
    void OnAxisChanged();

private:
    void SetAxis(CParamInfo& axis, const IConstParamInfo& info);
    void AttachAxisListener();
    void DetachAxisListener();
    void Notify() const;

    CParamInfo m_XInfo;
    CParamInfo m_YInfo;
    char* m_Name;
    char* m_Description;
    mutable Zephal::Core::CEventProvider m_ChangedEvent;
    Zephal::Core::TCommand<CCurveInfo> m_AxisListener;
    Zephal::Math::IFunction* m_DefaultFunction;
    mutable Zephal::Math::IFunction* m_CachedDefault;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
