#include "Zephal/CoreUtilities/ProductInfo.h"

#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{
// A copy in a new array of its length plus one; null stays null.
char* NewCopy(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

CProductInfo::CProductInfo(const char* name, const char* version, const char* copyright,
                           const char* description)
    : m_Name(NewCopy(name)), m_Version(NewCopy(version)), m_Copyright(NewCopy(copyright)),
      m_Description(NewCopy(description)), m_ChangedEvent()
{
}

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
    delete[] m_Name;
    delete[] m_Version;
    delete[] m_Copyright;
    delete[] m_Description;
}

void CProductInfo::CopyFrom(const IConstProductInfo& other)
{
    m_Name = NewCopy(other.GetName());
    m_Version = NewCopy(other.GetVersion());
    m_Copyright = NewCopy(other.GetCopyright());
    m_Description = NewCopy(other.GetDescription());
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
