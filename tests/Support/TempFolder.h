#pragma once
// A fresh folder under /tmp for one test, removed with everything in it when the object goes.
//
// Threads: the test's own thread only.

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace Zephal
{
namespace Testing
{

class CTempFolder
{
public:
    // The name starts with the prefix; an empty path when the folder could not be made.
    explicit CTempFolder(const char* prefix = "zephal-test")
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]) != nullptr)
        {
            m_Path = pattern;
        }
    }
    ~CTempFolder()
    {
        if (!m_Path.empty())
        {
            std::error_code ignored;
            std::filesystem::remove_all(m_Path, ignored);
        }
    }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    bool IsValid() const { return !m_Path.empty(); }
    const std::string& GetPath() const { return m_Path; }
    // The path of an entry of the folder.
    std::string Join(const std::string& name) const { return m_Path + "/" + name; }
    // Writes (replaces) a file of the folder; false when it could not be written.
    bool WriteFile(const std::string& name, const std::string& content) const
    {
        std::ofstream out(Join(name), std::ios::binary);
        out << content;
        return static_cast<bool>(out);
    }

private:
    std::string m_Path;
};

} // namespace Testing
} // namespace Zephal
