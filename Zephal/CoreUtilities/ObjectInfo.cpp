/*
 * Holds a name and a description and fires an event after they are written. Setters and
 * assignments store first and notify last, so a listener that reads the record back gets the new
 * text. Both assignments go through CopyFrom, which adds the notification to the silent CopyTexts.
 */
#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace DataModel
{

CObjectInfo::CObjectInfo(const char* name, const char* description)
    : m_ChangedEvent(), m_Name(name), m_Description(description)
{
}

CObjectInfo::CObjectInfo(const CObjectInfo& other)
    : IConstObjectInfo(), IObjectInfo(), m_ChangedEvent(), m_Name(), m_Description()
{
    // CopyFrom would be wrong here: it notifies, and a virtual call from a constructor does not
    // reach a derived override.
    CopyTexts(other);
}

CObjectInfo::~CObjectInfo() {}

// Needed beside the interface overload, which does not count as copy assignment: the implicit one
// would assign the event member too.
CObjectInfo& CObjectInfo::operator=(const CObjectInfo& other)
{
    CopyFrom(other);
    return *this;
}

CObjectInfo& CObjectInfo::operator=(const IConstObjectInfo& other)
{
    CopyFrom(other);
    return *this;
}

const char* CObjectInfo::GetName() const
{
    return m_Name.GetString();
}

const char* CObjectInfo::GetDescription() const
{
    return m_Description.GetString();
}

Zephal::Core::IEventProvider& CObjectInfo::GetChangedEvent() const
{
    return m_ChangedEvent;
}

void CObjectInfo::SetName(const char* name)
{
    m_Name.Assign(name);
    NotifyChanged();
}

void CObjectInfo::SetDescription(const char* description)
{
    m_Description.Assign(description);
    NotifyChanged();
}

void CObjectInfo::CopyFrom(const IConstObjectInfo& other)
{
    CopyTexts(other);
    NotifyChanged();
}

void CObjectInfo::CopyTexts(const IConstObjectInfo& other)
{
    // Assign copes with a text from the string's own buffer, so copying from itself is safe.
    m_Name.Assign(other.GetName());
    m_Description.Assign(other.GetDescription());
}

void CObjectInfo::NotifyChanged() const
{
    m_ChangedEvent.Notify();
}

} // namespace DataModel
} // namespace Zephal
