#pragma once
// Shared pieces of the fuzz targets: the input as a NUL-terminated text, a private temporary
// folder per process (removed at exit) with files written into it, and the values at which
// built functions are evaluated. Every target runs on one thread; nothing here locks.
//
// Threads: the target's one thread.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace Fuzz
{
// The input as text: embedded NUL bytes end it, as they end every C string the readers get.
inline std::string TextOf(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder of this process under the system's temporary folder, made on first use and removed
// (with what the target left in it) when the process ends.
class CTempFolder
{
public:
    static const std::string& Get()
    {
        static CTempFolder folder;
        return folder.m_Path;
    }

    // Writes exactly size bytes to name inside the folder; the full path.
    static std::string WriteFile(const char* name, const void* data, size_t size)
    {
        const std::string path = Get() + "/" + name;
        FILE* file = std::fopen(path.c_str(), "wb");
        if (file == nullptr)
            std::abort();
        if (size > 0 && std::fwrite(data, 1, size, file) != size)
            std::abort();
        std::fclose(file);
        return path;
    }

private:
    CTempFolder()
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base ? base : "/tmp") + "/zephal-fuzz-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr)
            std::abort();
        m_Path = pattern;
    }
    ~CTempFolder()
    {
        std::error_code error;
        std::filesystem::remove_all(m_Path, error);
    }

    std::string m_Path;
};

// Points at which built functions are evaluated: ordinary values, edges and non-finite ones.
constexpr float kProbes[] = {0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, 3e38f, -3e38f, INFINITY, NAN};
} // namespace Fuzz
