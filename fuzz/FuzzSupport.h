#pragma once
// Shared pieces of the fuzz targets: the input as a NUL-terminated text, a private temporary
// folder per process (removed at exit) with files written into it, the faulty writer of the
// oracles' own test, and the values at which built functions are evaluated. Every target runs on
// one thread; nothing here locks.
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

// For the oracles' own test (tests/scripts/oracle-fault-test.sh): with FUZZ_STORED_TEXT_FAULT set
// to "FROM|TO", every stored text a target reads back to judge a round trip has its first FROM
// replaced by TO, as a writer with that fault would have written it; the test checks that the
// oracle then fails. Unset (or without "|"), texts are left alone.
inline void AsFaultyWriterWrote(std::string& text)
{
    static const std::string fault = []()
    {
        const char* value = std::getenv("FUZZ_STORED_TEXT_FAULT");
        return std::string(value != nullptr ? value : "");
    }();
    const size_t bar = fault.find('|');
    if (bar == std::string::npos || bar == 0)
        return;
    const std::string from = fault.substr(0, bar);
    const size_t at = text.find(from);
    if (at != std::string::npos)
        text.replace(at, from.size(), fault.substr(bar + 1));
}

// Points at which built functions are evaluated: ordinary values, edges and non-finite ones.
constexpr float kProbes[] = {0.0f, 1.0f, -1.0f, 0.5f, 1e-30f, 3e38f, -3e38f, INFINITY, NAN};
} // namespace Fuzz
