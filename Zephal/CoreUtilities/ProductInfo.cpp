/*
 * Builds a product record from four texts, each held as the record's own heap copy until the
 * destructor frees it. Both copying constructors start from null pointers and fill them through
 * CopyFrom.
 */
#include "Zephal/CoreUtilities/ProductInfo.h"

#include "Zephal/Core/CharString.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

using Core::CCharString;

CProductInfo::CProductInfo(const char* name, const char* version, const char* copyright,
                           const char* description)
    : m_Name(CCharString::NewTextCopy(name)), m_Version(CCharString::NewTextCopy(version)),
      m_Copyright(CCharString::NewTextCopy(copyright)),
      m_Description(CCharString::NewTextCopy(description)), m_ChangedEvent()
{
}

// Written out because a memberwise copy would share the four pointers and both destructors would
// delete them.
CProductInfo::CProductInfo(const CProductInfo& other)
    : IConstObjectInfo(), IConstProductInfo(), m_Name(nullptr), m_Version(nullptr),
      m_Copyright(nullptr), m_Description(nullptr), m_ChangedEvent()
{
    CopyFrom(other);
}

CProductInfo::CProductInfo(const IConstProductInfo& other)
    : m_Name(nullptr), m_Version(nullptr), m_Copyright(nullptr), m_Description(nullptr),
      m_ChangedEvent()
{
    CopyFrom(other);
}

CProductInfo::~CProductInfo()
{
    // delete[] does nothing on null, so absent texts need no check.
    delete[] m_Name;
    delete[] m_Version;
    delete[] m_Copyright;
    delete[] m_Description;
}

void CProductInfo::CopyFrom(const IConstProductInfo& other)
{
    // Overwrites the pointers without freeing them, so call this only while all four are null, as
    // in the constructors; on a filled record the old texts would leak.
    m_Name = CCharString::NewTextCopy(other.GetName());
    m_Version = CCharString::NewTextCopy(other.GetVersion());
    m_Copyright = CCharString::NewTextCopy(other.GetCopyright());
    m_Description = CCharString::NewTextCopy(other.GetDescription());
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
