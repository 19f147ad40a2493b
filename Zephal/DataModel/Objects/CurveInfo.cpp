/*
 * Describes a curve by its two axis records, its texts and a default function, and merges changes
 * to them into one changed event. The setters and the axis listener end in Notify; a bulk copy
 * takes the listener off first, so that the axis updates do not each raise the event. The default
 * function is either a clone held by the record or, without one, a constant built on demand from
 * the Y axis default and dropped when an axis changes.
 */
#include "Zephal/DataModel/Objects/CurveInfo.h"

#include "Zephal/DataModel/Objects/InfoText.h"
#include "Zephal/Math/Constant.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{

// Null stays null, which tells GetDefaultFunction to derive the default from the Y axis.
Zephal::Math::IFunction* CloneOrNull(const Zephal::Math::IFunction* function)
{
    return function != nullptr ? function->Clone() : nullptr;
}

} // namespace

CCurveInfo::CCurveInfo(const char* name, const char* description)
    : m_XInfo(), m_YInfo(), m_Name(InfoText::Copy(name)),
      m_Description(InfoText::Copy(description)), m_ChangedEvent(),
      m_AxisListener(this, &CCurveInfo::OnAxisChanged), m_DefaultFunction(nullptr),
      m_CachedDefault(nullptr)
{
    AttachAxisListener();
}

CCurveInfo::CCurveInfo(const char* name, const char* description, const IConstParamInfo& xInfo,
                       const IConstParamInfo& yInfo, const Zephal::Math::IFunction* defaultFunction)
    : m_XInfo(xInfo), m_YInfo(yInfo), m_Name(InfoText::Copy(name)),
      m_Description(InfoText::Copy(description)), m_ChangedEvent(),
      m_AxisListener(this, &CCurveInfo::OnAxisChanged),
      m_DefaultFunction(CloneOrNull(defaultFunction)), m_CachedDefault(nullptr)
{
    AttachAxisListener();
}

// The interface yields a default function in any case, so the copy holds a clone as its own. If
// the source derives a constant 5 from its Y axis, the copy keeps answering 5 after its own Y
// default becomes 7.
CCurveInfo::CCurveInfo(const IConstCurveInfo& other)
    : m_XInfo(other.GetXInfo()), m_YInfo(other.GetYInfo()), m_Name(InfoText::Copy(other.GetName())),
      m_Description(InfoText::Copy(other.GetDescription())), m_ChangedEvent(),
      m_AxisListener(this, &CCurveInfo::OnAxisChanged),
      m_DefaultFunction(other.GetDefaultFunction().Clone()), m_CachedDefault(nullptr)
{
    AttachAxisListener();
}

// Copying from the concrete type keeps a null default null, so this copy goes on following its own
// Y default.
CCurveInfo::CCurveInfo(const CCurveInfo& other)
    : IConstObjectInfo(), IConstCurveInfo(), m_XInfo(other.m_XInfo), m_YInfo(other.m_YInfo),
      m_Name(InfoText::Copy(other.m_Name)), m_Description(InfoText::Copy(other.m_Description)),
      m_ChangedEvent(), m_AxisListener(this, &CCurveInfo::OnAxisChanged),
      m_DefaultFunction(CloneOrNull(other.m_DefaultFunction)), m_CachedDefault(nullptr)
{
    AttachAxisListener();
}

CCurveInfo::~CCurveInfo()
{
    // The listener leaves the axis events first, because OnAxisChanged works on members freed
    // below.
    DetachAxisListener();
    delete[] m_Name;
    delete[] m_Description;
    delete m_DefaultFunction;
    delete m_CachedDefault;
    m_Name = m_Description = nullptr;
    m_DefaultFunction = m_CachedDefault = nullptr;
}

CCurveInfo& CCurveInfo::operator=(const CCurveInfo& other)
{
    CopyFrom(other);
    return *this;
}

CCurveInfo& CCurveInfo::operator=(const IConstCurveInfo& other)
{
    CopyFrom(other);
    return *this;
}

const char* CCurveInfo::GetName() const
{
    return m_Name;
}

const char* CCurveInfo::GetDescription() const
{
    return m_Description;
}

Zephal::Core::IEventProvider& CCurveInfo::GetChangedEvent() const
{
    return m_ChangedEvent;
}

const IConstParamInfo& CCurveInfo::GetXInfo() const
{
    return m_XInfo;
}

const IConstParamInfo& CCurveInfo::GetYInfo() const
{
    return m_YInfo;
}

const Zephal::Math::IFunction& CCurveInfo::GetDefaultFunction() const
{
    if (m_DefaultFunction != nullptr)
        return *m_DefaultFunction;
    // Built at the first request and kept, so the returned reference lasts until an axis changes
    // or the record is copied into or destroyed.
    if (m_CachedDefault == nullptr)
        m_CachedDefault = new Zephal::Math::CConstantFunction(m_YInfo.GetDefault());
    return *m_CachedDefault;
}

void CCurveInfo::SetName(const char* name)
{
    InfoText::Replace(m_Name, name);
    Notify();
}

void CCurveInfo::SetDescription(const char* description)
{
    InfoText::Replace(m_Description, description);
    Notify();
}

void CCurveInfo::SetXInfo(const IConstParamInfo& info)
{
    SetAxis(m_XInfo, info);
}

void CCurveInfo::SetYInfo(const IConstParamInfo& info)
{
    SetAxis(m_YInfo, info);
}

void CCurveInfo::CopyFrom(const IConstCurveInfo& source)
{
    // The new default is cloned before anything is released: source may be this record.
    Zephal::Math::IFunction* defaultFunction = source.GetDefaultFunction().Clone();
    // With the listener attached, an axis copy could call Notify while the record is half updated;
    // detached, listeners of this record hear once, at the end.
    DetachAxisListener();
    m_XInfo.CopyFrom(source.GetXInfo());
    m_YInfo.CopyFrom(source.GetYInfo());
    InfoText::Replace(m_Description, source.GetDescription());
    InfoText::Replace(m_Name, source.GetName());
    delete m_CachedDefault;
    m_CachedDefault = nullptr;
    delete m_DefaultFunction;
    m_DefaultFunction = defaultFunction;
    AttachAxisListener();
    Notify();
}

void CCurveInfo::SetAxis(CParamInfo& axis, const IConstParamInfo& info)
{
    // The own listener is taken off for the copy and run afterwards, so that every listener of
    // the axis record hears of the change before the record's own event goes out.
    DetachAxisListener();
    axis.CopyFrom(info);
    AttachAxisListener();
    OnAxisChanged();
}

void CCurveInfo::OnAxisChanged()
{
    // The cached constant may hold an old Y default, so it goes before the listeners run and can
    // ask for the default again.
    delete m_CachedDefault;
    m_CachedDefault = nullptr;
    Notify();
}

void CCurveInfo::AttachAxisListener()
{
    // One listener serves both axes, so OnAxisChanged cannot tell which of them changed.
    m_XInfo.GetChangedEvent().AddListener(m_AxisListener);
    m_YInfo.GetChangedEvent().AddListener(m_AxisListener);
}

void CCurveInfo::DetachAxisListener()
{
    m_XInfo.GetChangedEvent().RemoveListener(&m_AxisListener);
    m_YInfo.GetChangedEvent().RemoveListener(&m_AxisListener);
}

void CCurveInfo::Notify() const
{
    m_ChangedEvent.Notify();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
