#pragma once
// An MPEG input the sound-file library's decoder prints notes on as it reads it, for the tests of
// how plughost says those notes.
//
// Threads: the caller's.

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Testing
{

// Four seconds of a sine in MPEG Layer III (mono), as the library writes it, with bytes of no
// frame written over its frames at as many places as given, spread over its first three
// quarters: the decoder prints notes on each as it reads past it (a header it cannot take, its
// resync, the bytes it skipped). Cut, only those three quarters are kept: the decoder also
// prints a note as it opens (its stream is shorter than its first frame says). Kept at path;
// empty where the library writes no MPEG.
inline std::string MpegWithNotes(const std::string& path, int places, bool cut = false)
{
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return std::string();
    const long frames = 4 * info.samplerate;
    std::vector<float> samples(static_cast<size_t>(frames));
    for (long f = 0; f < frames; ++f)
        samples[static_cast<size_t>(f)] = static_cast<float>(0.5 * std::sin(0.06 * f));
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    if (sf_close(file) != 0 || !whole)
        return std::string();
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t start = bytes.size() / 10;
    const size_t end = bytes.size() / 4 * 3;
    const size_t step = (end - start) / static_cast<size_t>(places + 1);
    if (bytes.empty() || step < 1000)
        return std::string();
    for (int p = 1; p <= places; ++p)
        bytes.replace(start + step * static_cast<size_t>(p), 300, 300, '\x55');
    if (cut)
        bytes.resize(end);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return out.flush() ? bytes : std::string();
}

} // namespace Testing
