#pragma once
// What the LV2 tests share: the bundle of the tree, the environment that runs the lilv tools
// on it (LV2_PATH, and the sanitizer's runtime where the modules are sanitized), and float
// WAV files whose samples can be compared bit for bit after a host wrote them back.
//
// Threads: the test's own thread only.

#include "Host/PlugHostRunner.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace LV2Testing
{

constexpr const char* kMonoURI = "https://www.velmora-audio.com/plugins/quorvane/mono";
constexpr const char* kStereoURI = "https://www.velmora-audio.com/plugins/quorvane/stereo";

inline std::string Quote(const std::string& text)
{
    std::string out = "'";
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The environment of a host run on the bundles of folder (the tree's own by default).
inline std::string HostEnvironment(
    const std::string& folder = std::filesystem::path(LV2_BUNDLE).parent_path().string())
{
    std::string environment = "env -u LD_LIBRARY_PATH LV2_PATH=" + Quote(folder);
    if (std::strlen(LV2_SANITIZER_RUNTIME) > 0)
        environment += std::string(" LD_PRELOAD=") + Quote(LV2_SANITIZER_RUNTIME) +
                       " ASAN_OPTIONS=detect_leaks=0";
    return environment;
}

// Runs the shell command with its standard error joined to its output; its exit status (-1
// when it did not exit), its output in output.
inline int RunCommand(const std::string& command, std::string& output)
{
    return Testing::RunShell(command + " 2>&1", output);
}

// A 32-bit float WAV file of interleaved samples.
inline bool WriteFloatWav(const std::string& path, int channels, uint32_t rate,
                          const std::vector<float>& samples)
{
    auto put32 = [](std::string& s, uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [](std::string& s, uint16_t v)
    {
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    };
    const uint32_t bytes = static_cast<uint32_t>(samples.size() * sizeof(float));
    std::string header = "RIFF";
    put32(header, 36 + bytes);
    header += "WAVEfmt ";
    put32(header, 16);
    put16(header, 3); // IEEE float
    put16(header, static_cast<uint16_t>(channels));
    put32(header, rate);
    put32(header, rate * 4u * static_cast<uint32_t>(channels));
    put16(header, static_cast<uint16_t>(4 * channels));
    put16(header, 32);
    header += "data";
    put32(header, bytes);
    std::ofstream file(path, std::ios::binary);
    file.write(header.data(), static_cast<std::streamsize>(header.size()));
    file.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return static_cast<bool>(file);
}

// The bytes of a WAV file's data chunk (empty when there is none).
inline std::string WavData(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    size_t at = 12;
    while (at + 8 <= bytes.size())
    {
        uint32_t size = 0;
        std::memcpy(&size, bytes.data() + at + 4, 4);
        if (bytes.compare(at, 4, "data") == 0)
            return bytes.substr(at + 8, size);
        at += 8 + size + (size & 1);
    }
    return std::string();
}

// Noise (a fixed seed) and a sine, interleaved over the channels.
inline std::vector<float> TestSignal(int channels, size_t frames, bool noise)
{
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    uint32_t state = 12345;
    for (size_t i = 0; i < samples.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        const size_t frame = i / static_cast<size_t>(channels);
        samples[i] =
            noise ? static_cast<float>(static_cast<int32_t>(state)) / 2147483648.0f
                  : 0.5f * static_cast<float>(std::sin(6.283185307179586 * 1000.0 *
                                                       static_cast<double>(frame) / 48000.0));
    }
    return samples;
}

// The base64 text of data (as Turtle writes xsd:base64Binary).
inline std::string EncodeBase64(const std::string& data)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < data.size(); i += 3)
    {
        uint32_t v = static_cast<uint8_t>(data[i]) << 16;
        if (i + 1 < data.size())
            v |= static_cast<uint8_t>(data[i + 1]) << 8;
        if (i + 2 < data.size())
            v |= static_cast<uint8_t>(data[i + 2]);
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? digits[v & 63] : '=';
    }
    return out;
}

// The state chunk (the record the plug-in's chunk calls give: a 56-byte header whose first word
// is the record's length, then the state document) with its editor part naming skin as its own
// skin (useDefault off); the chunk unchanged when it has no editor part.
inline std::string WithSkinChoice(const std::string& record, const std::string& skin)
{
    const size_t begin = record.find("<useDefault>", 56);
    const size_t end = record.find("</useDefault>", 56);
    if (begin == std::string::npos || end == std::string::npos)
        return record;
    std::string chosen = record;
    chosen.replace(begin, end + std::strlen("</useDefault>") - begin,
                   "<useDefault>0</useDefault><skinFile>" + skin + "</skinFile>");
    const int32_t length = static_cast<int32_t>(chosen.size());
    std::memcpy(&chosen[0], &length, sizeof(length));
    return chosen;
}

} // namespace LV2Testing
