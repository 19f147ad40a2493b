#pragma once
// The description record of a surface (a function z = f(x, y)): name, description and one
// parameter record per axis (Z describes the value).
//
// The record listens to its own axis records, so that a change of an axis field is also
// announced as a change of the surface. That listener is bound to the record itself: copies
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

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class IConstSurfaceInfo : public virtual IConstObjectInfo
{
public:
    virtual const IConstParamInfo& GetXInfo() const = 0;
    virtual const IConstParamInfo& GetYInfo() const = 0;
    virtual const IConstParamInfo& GetZInfo() const = 0;
};

class CSurfaceInfo : public virtual IConstSurfaceInfo
{
public:
    // Three empty axis records. Texts are copied; a null text stays null (the default record
    // has empty texts).
    explicit CSurfaceInfo(const char* name = "", const char* description = "");
    // Copies everything; the copy has its own, empty, change event.
    explicit CSurfaceInfo(const IConstSurfaceInfo& other);
    CSurfaceInfo(const CSurfaceInfo& other);
    ~CSurfaceInfo() override;

    // Both are CopyFrom: the target keeps its listeners and notifies once.
    CSurfaceInfo& operator=(const CSurfaceInfo& other);
    CSurfaceInfo& operator=(const IConstSurfaceInfo& other);

    const char* GetName() const override;
    const char* GetDescription() const override;
    Zephal::Core::IEventProvider& GetChangedEvent() const override;
    const IConstParamInfo& GetXInfo() const override;
    const IConstParamInfo& GetYInfo() const override;
    const IConstParamInfo& GetZInfo() const override;

    // Always notify, even when the text is unchanged.
    void SetName(const char* name);
    void SetDescription(const char* description);
    // The axis records, writable in place: a change of a field notifies the axis record, then
    // this record (as SetXInfo does). The model factory reads skin attributes into them.
    CParamInfo& GetEditableXInfo() { return m_XInfo; }
    CParamInfo& GetEditableYInfo() { return m_YInfo; }
    CParamInfo& GetEditableZInfo() { return m_ZInfo; }
    // Copy into the axis record: its own event fires, then one event of the surface.
    void SetXInfo(const IConstParamInfo& info);
    void SetYInfo(const IConstParamInfo& info);
    void SetZInfo(const IConstParamInfo& info);
    // Takes every field of source, then notifies once. Safe with the record itself as source.
    void CopyFrom(const IConstSurfaceInfo& source);

protected:
    // Runs after any change of an axis record.
    void OnAxisChanged();

private:
    void SetAxis(CParamInfo& axis, const IConstParamInfo& info);
    void AttachAxisListener();
    void DetachAxisListener();
    void Notify() const;

    CParamInfo m_XInfo;
    CParamInfo m_YInfo;
    CParamInfo m_ZInfo;
    char* m_Name;
    char* m_Description;
    mutable Zephal::Core::CEventProvider m_ChangedEvent;
    Zephal::Core::TCommand<CSurfaceInfo> m_AxisListener;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
