// The command line of plughost: what a run is asked to do.
#pragma once

#include "Platform/HostSDK/HostInterface.h"
#include "PluginsFilters/SampleRates.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace PlugHost
{

// The sample rates the instances are run at, the generated signal's and an input's alike.
constexpr int kLowestRate = PluginsFilters::kLowestSampleRate;
constexpr int kHighestRate = PluginsFilters::kHighestSampleRate;

struct SOptions
{
    std::vector<std::string> modules;
    bool list = false;
    int type = 0;
    int instances = 1;
    std::string input;
    std::string signal = "sine";
    double frequency = 1000.0;
    double amplitude = 0.5;
    double seconds = 1.0;
    int rate = 44100;
    int block = 512;
    std::string output;
    std::vector<std::pair<int, std::string>> sets;
    std::vector<PlugSDK_MIDIEventRecord> ccs;
    int ccCount = 1;
    std::string loadChunk;
    std::string saveChunk;
    std::string chunkID;
    int printEvery = 20;
    bool verbose = false;
    bool editor = false;
    std::string snapshot;
    int snapshotBlock = 0; // 0: after the run
    bool show = false;
    bool realtime = false;
    bool loop = false;
    bool hold = false;
    std::string screenshot;
    // Set once the command line is read (CheckOutputPaths): the outputs that are standard
    // output's own file, written through its descriptor while the printed lines go to standard
    // error.
    bool outputToStdout = false;
    bool chunkToStdout = false;
    bool snapshotToStdout = false;
    bool screenshotToStdout = false;
    bool LinesToStderr() const
    {
        return outputToStdout || chunkToStdout || snapshotToStdout || screenshotToStdout;
    }
};

// "-" names standard input where the run reads (--input, --load-chunk) and standard output
// where it writes (--output, --save-chunk, --snapshot, --screenshot), as /dev/stdin and
// /dev/stdout do and under their rules; the messages name it "-", as it was given. The path to
// open for a name as given:
inline std::string ReadPath(const std::string& name)
{
    return name == "-" ? "/dev/stdin" : name;
}
inline std::string WritePath(const std::string& name)
{
    return name == "-" ? "/dev/stdout" : name;
}

// Every number an option takes is read by one rule: decimal digits, blanks (spaces and tabs)
// around them aside; a real value (--frequency, --amplitude, --seconds) may also have a
// decimal fraction and an exponent ("0.25", ".5", "1.", "1e3"). Nothing else: no sign (no
// option takes a negative value), no other base ("0x10"), no "inf" or "nan", no other space.
// NumberText answers the number's text without its blanks, or false when the text is none;
// ReadWholeNumber and ReadRealNumber its value, false also where it is too large to hold.
inline bool NumberText(const char* text, bool real, std::string* number)
{
    if (text == nullptr)
        return false;
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    const char* begin = text;
    while (blank(*begin))
        ++begin;
    const char* end = begin + std::strlen(begin);
    while (end > begin && blank(end[-1]))
        --end;
    const char* p = begin;
    size_t digits = 0;
    for (; p < end && digit(*p); ++p)
        ++digits;
    if (real && p < end && *p == '.')
        for (++p; p < end && digit(*p); ++p)
            ++digits;
    if (digits == 0)
        return false;
    if (real && p < end && (*p == 'e' || *p == 'E'))
    {
        ++p;
        if (p < end && (*p == '+' || *p == '-'))
            ++p;
        if (p == end || !digit(*p))
            return false;
        while (p < end && digit(*p))
            ++p;
    }
    if (p != end)
        return false;
    number->assign(begin, end);
    return true;
}

inline bool ReadWholeNumber(const char* text, long long* value)
{
    std::string number;
    if (!NumberText(text, false, &number))
        return false;
    errno = 0;
    const long long v = std::strtoll(number.c_str(), nullptr, 10);
    if (errno == ERANGE)
        return false;
    *value = v;
    return true;
}

inline bool ReadRealNumber(const char* text, double* value)
{
    std::string number;
    if (!NumberText(text, true, &number))
        return false;
    const double v = std::strtod(number.c_str(), nullptr); // the process runs in the C locale
    if (!std::isfinite(v))
        return false;
    *value = v;
    return true;
}

// Reads the command line into o. 0 on success, 1 to stop successfully (--help), 2 on a usage
// error (said on standard error), among them outputs that CheckOutputPaths refuses.
int ParseArguments(int argc, char** argv, SOptions& o);

} // namespace PlugHost
