#include "Zephal/System/ModuleInfo.h"

#include "Platform/System/ModuleLocation.h"

#include <cstring>
#include <string>

namespace Zephal
{
namespace System
{
namespace
{
char* NewCopy(const std::string& text)
{
    if (text.empty())
        return nullptr;
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

char* NewCopy(const char* text)
{
    return text ? NewCopy(std::string(text)) : nullptr;
}
} // namespace

CModuleInfo CModuleInfo::FromAddress(const void* address)
{
    const void* lookup =
        address ? address : reinterpret_cast<const void*>(&CModuleInfo::FromAddress);
    Platform::System::SModuleLocation location;
    if (Platform::System::LocateModule(lookup, location))
        return CModuleInfo(location.base);
    return CModuleInfo(nullptr);
}

CModuleInfo::CModuleInfo(const void* imageBase) : m_base(imageBase), m_path(nullptr)
{
    Platform::System::SModuleLocation location;
    if (imageBase && Platform::System::LocateModule(imageBase, location))
    {
        m_base = location.base;
        m_path = NewCopy(location.path);
        return;
    }
    std::string executable;
    if (Platform::System::GetExecutablePath(executable))
        m_path = NewCopy(executable);
}

CModuleInfo::CModuleInfo(const CModuleInfo& other)
    : m_base(other.m_base), m_path(NewCopy(other.m_path))
{
}

CModuleInfo::CModuleInfo(CModuleInfo&& other) noexcept : m_base(other.m_base), m_path(other.m_path)
{
    other.m_base = nullptr;
    other.m_path = nullptr;
}

CModuleInfo& CModuleInfo::operator=(const CModuleInfo& other)
{
    if (this != &other)
    {
        char* path = NewCopy(other.m_path);
        delete[] m_path;
        m_path = path;
        m_base = other.m_base;
    }
    return *this;
}

CModuleInfo& CModuleInfo::operator=(CModuleInfo&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_path;
        m_path = other.m_path;
        m_base = other.m_base;
        other.m_path = nullptr;
        other.m_base = nullptr;
    }
    return *this;
}

CModuleInfo::~CModuleInfo()
{
    delete[] m_path;
}

const char* CModuleInfo::GetPath() const
{
    return m_path ? m_path : "";
}

const char* CModuleInfo::GetFileName() const
{
    if (!m_path)
        return "";
    const char* slash = std::strrchr(m_path, '/');
    return slash ? slash + 1 : m_path;
}

} // namespace System
} // namespace Zephal
