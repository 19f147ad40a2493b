/*
 * Turns an address into the loaded module that holds it, keeping the module's base and a private
 * heap copy of its file path. FromAddress looks up only the base; the constructor it hands that to
 * looks the module up again and fetches the path. Each object owns its text, and a null m_Path
 * stands for no path, which the getters answer as an empty text.
 */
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
char* NewModuleText(const std::string& text)
{
    if (text.empty())
        return nullptr;
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

char* NewModuleText(const char* text)
{
    return text ? NewModuleText(std::string(text)) : nullptr;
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

CModuleInfo::CModuleInfo(const void* imageBase) : m_Base(imageBase), m_Path(nullptr)
{
    Platform::System::SModuleLocation location;
    // A hit replaces the given address with the module's own base, so an address inside the image
    // works too. A null or unknown address falls through to the executable's path.
    if (imageBase && Platform::System::LocateModule(imageBase, location))
    {
        m_Base = location.base;
        m_Path = NewModuleText(location.path);
        return;
    }
    std::string executable;
    if (Platform::System::GetExecutablePath(executable))
        m_Path = NewModuleText(executable);
}

CModuleInfo::CModuleInfo(const CModuleInfo& other)
    : m_Base(other.m_Base), m_Path(NewModuleText(other.m_Path))
{
}

CModuleInfo::CModuleInfo(CModuleInfo&& other) noexcept : m_Base(other.m_Base), m_Path(other.m_Path)
{
    other.m_Base = nullptr;
    other.m_Path = nullptr;
}

CModuleInfo& CModuleInfo::operator=(const CModuleInfo& other)
{
    if (this != &other)
    {
        // Copied before the old text is freed: if the allocation throws, this object is unchanged.
        char* path = NewModuleText(other.m_Path);
        delete[] m_Path;
        m_Path = path;
        m_Base = other.m_Base;
    }
    return *this;
}

CModuleInfo& CModuleInfo::operator=(CModuleInfo&& other) noexcept
{
    if (this != &other)
    {
        delete[] m_Path;
        m_Path = other.m_Path;
        m_Base = other.m_Base;
        other.m_Path = nullptr;
        other.m_Base = nullptr;
    }
    return *this;
}

CModuleInfo::~CModuleInfo()
{
    delete[] m_Path;
}

const char* CModuleInfo::GetPath() const
{
    return m_Path ? m_Path : "";
}

const char* CModuleInfo::GetFileName() const
{
    if (!m_Path)
        return "";
    // "/opt/a/b.so" gives "b.so"; a path without a slash is returned whole.
    const char* slash = std::strrchr(m_Path, '/');
    return slash ? slash + 1 : m_Path;
}

} // namespace System
} // namespace Zephal
