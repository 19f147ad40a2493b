/*
 * Implements the string record on top of CObjectInfo, which holds name and description, while the
 * default text lives here; both assignments go through CopyFrom.
 */
#include "Zephal/DataModel/Objects/StringInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CStringInfo::CStringInfo(const char* name, const char* description, const char* defaultText)
    : CObjectInfo(name, description), m_Default(defaultText)
{
}

CStringInfo::CStringInfo(const IConstStringInfo& other)
    : CObjectInfo(other.GetName(), other.GetDescription()), m_Default()
{
}

CStringInfo::CStringInfo(const CStringInfo& other)
    : IConstObjectInfo(), IObjectInfo(), IConstStringInfo(),
      CObjectInfo(other.GetName(), other.GetDescription()), m_Default()
{
}

CStringInfo::~CStringInfo() {}

CStringInfo& CStringInfo::operator=(const CStringInfo& other)
{
    // The cast picks the overload that also takes the default text, as the CopyFrom forms of
    // CObjectInfo are visible here too.
    CopyFrom(static_cast<const IConstStringInfo&>(other));
    return *this;
}

CStringInfo& CStringInfo::operator=(const IConstStringInfo& other)
{
    CopyFrom(other);
    return *this;
}

const char* CStringInfo::GetDefault() const
{
    return m_Default.GetString();
}

void CStringInfo::SetDefault(const char* text)
{
    m_Default.Assign(text);
    NotifyChanged();
}

void CStringInfo::CopyFrom(const IConstStringInfo& source)
{
    // CCharString::Assign copes with a text from its own buffer: source may be this record.
    CopyTexts(source);
    m_Default.Assign(source.GetDefault());
    // Comes after the default text is stored, so that a listener reading the record finds all
    // three texts already replaced.
    NotifyChanged();
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
