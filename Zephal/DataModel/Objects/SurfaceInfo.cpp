/*
 * Keeps a surface's two texts and three axis records, and turns changes of any of them into one
 * change event. A single listener, registered with all three axis records, forwards their events
 * to the surface's own. Bulk changes take that listener off, copy, put it back and then notify
 * once by hand. Detaching and attaching must therefore stay paired around every such copy.
 */
#include "Zephal/DataModel/Objects/SurfaceInfo.h"

#include "Zephal/DataModel/Objects/InfoText.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CSurfaceInfo::CSurfaceInfo(const char* name, const char* description)
    : m_XInfo(), m_YInfo(), m_ZInfo(), m_Name(InfoText::Copy(name)),
      m_Description(InfoText::Copy(description)), m_ChangedEvent(),
      m_AxisListener(this, &CSurfaceInfo::OnAxisChanged)
{
    // Done in the body, when the axis records and the listener they will call are all constructed.
    AttachAxisListener();
}

CSurfaceInfo::CSurfaceInfo(const IConstSurfaceInfo& other)
    : m_XInfo(other.GetXInfo()), m_YInfo(other.GetYInfo()), m_ZInfo(other.GetZInfo()),
      m_Name(InfoText::Copy(other.GetName())),
      m_Description(InfoText::Copy(other.GetDescription())), m_ChangedEvent(),
      m_AxisListener(this, &CSurfaceInfo::OnAxisChanged)
{
    AttachAxisListener();
}

// The axis listener is built on this record and not copied from other, since a copied one would
// report this record's axis changes to other.
CSurfaceInfo::CSurfaceInfo(const CSurfaceInfo& other)
    : IConstObjectInfo(), IConstSurfaceInfo(), m_XInfo(other.m_XInfo), m_YInfo(other.m_YInfo),
      m_ZInfo(other.m_ZInfo), m_Name(InfoText::Copy(other.m_Name)),
      m_Description(InfoText::Copy(other.m_Description)), m_ChangedEvent(),
      m_AxisListener(this, &CSurfaceInfo::OnAxisChanged)
{
    AttachAxisListener();
}

CSurfaceInfo::~CSurfaceInfo()
{
    // Comes first, while the axis records and the listener still exist, so that none of their
    // events can reach a half-destroyed record.
    DetachAxisListener();
    // The texts are owned arrays, so whatever InfoText stores here must come from new[] or be
    // null, which delete[] accepts.
    delete[] m_Name;
    delete[] m_Description;
    m_Name = m_Description = nullptr;
}

CSurfaceInfo& CSurfaceInfo::operator=(const CSurfaceInfo& other)
{
    CopyFrom(other);
    return *this;
}

CSurfaceInfo& CSurfaceInfo::operator=(const IConstSurfaceInfo& other)
{
    CopyFrom(other);
    return *this;
}

// Hands out the record's own buffer, which callers must neither free nor use once the record is
// gone.
const char* CSurfaceInfo::GetName() const
{
    return m_Name;
}

const char* CSurfaceInfo::GetDescription() const
{
    return m_Description;
}

Zephal::Core::IEventProvider& CSurfaceInfo::GetChangedEvent() const
{
    return m_ChangedEvent;
}

const IConstParamInfo& CSurfaceInfo::GetXInfo() const
{
    return m_XInfo;
}

const IConstParamInfo& CSurfaceInfo::GetYInfo() const
{
    return m_YInfo;
}

const IConstParamInfo& CSurfaceInfo::GetZInfo() const
{
    return m_ZInfo;
}

void CSurfaceInfo::SetName(const char* name)
{
    InfoText::Replace(m_Name, name);
    Notify();
}

void CSurfaceInfo::SetDescription(const char* description)
{
    InfoText::Replace(m_Description, description);
    Notify();
}

void CSurfaceInfo::SetXInfo(const IConstParamInfo& info)
{
    SetAxis(m_XInfo, info);
}

void CSurfaceInfo::SetYInfo(const IConstParamInfo& info)
{
    SetAxis(m_YInfo, info);
}

void CSurfaceInfo::SetZInfo(const IConstParamInfo& info)
{
    SetAxis(m_ZInfo, info);
}

void CSurfaceInfo::CopyFrom(const IConstSurfaceInfo& source)
{
    // Axis and text copies are each safe when source is this record.
    DetachAxisListener();
    // With the listener off, the axis copies reach only the listeners of the axis records. Left
    // on, it would add a surface event for each axis copy that notifies, sent while later fields
    // still hold old values.
    m_XInfo.CopyFrom(source.GetXInfo());
    m_YInfo.CopyFrom(source.GetYInfo());
    m_ZInfo.CopyFrom(source.GetZInfo());
    InfoText::Replace(m_Description, source.GetDescription());
    InfoText::Replace(m_Name, source.GetName());
    AttachAxisListener();
    // Sent after reattaching, so that a surface listener which edits an axis in its callback still
    // causes a further surface event.
    Notify();
}

void CSurfaceInfo::SetAxis(CParamInfo& axis, const IConstParamInfo& info)
{
    // The own listener is taken off for the copy and run afterwards, so that every listener of
    // the axis record hears of the change before the record's own event goes out.
    DetachAxisListener();
    axis.CopyFrom(info);
    AttachAxisListener();
    // Stands in for the event missed while detached: SetXInfo thus gives one surface event, after
    // the copy is complete.
    OnAxisChanged();
}

void CSurfaceInfo::OnAxisChanged()
{
    Notify();
}

void CSurfaceInfo::AttachAxisListener()
{
    // The same command serves all three axes, so OnAxisChanged cannot tell which one changed.
    m_XInfo.GetChangedEvent().AddListener(m_AxisListener);
    m_YInfo.GetChangedEvent().AddListener(m_AxisListener);
    m_ZInfo.GetChangedEvent().AddListener(m_AxisListener);
}

void CSurfaceInfo::DetachAxisListener()
{
    m_XInfo.GetChangedEvent().RemoveListener(&m_AxisListener);
    m_YInfo.GetChangedEvent().RemoveListener(&m_AxisListener);
    m_ZInfo.GetChangedEvent().RemoveListener(&m_AxisListener);
}

void CSurfaceInfo::Notify() const
{
    m_ChangedEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
