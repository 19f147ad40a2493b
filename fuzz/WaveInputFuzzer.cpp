// plughost's input (its CInput, compiled in): the input is written to a file and read by
// plughost as that file and through a pipe (/dev/fd/N, as /dev/stdin fed by a pipe is), a block
// at a time (the block's size taken from the input's length), and by the sound-file library as
// a file of the same bytes; a WAV header whose data size is 0 and that plughost reads as one
// that does not know its length is given to the library with the size such headers say,
// 0xFFFFFFFF; a data chunk of known size ends the library's file, whatever follows it (a codec's
// block cut by the chunk's end decodes from the chunk's bytes alone, as file and as pipe).
// Whatever the bytes: where plughost and the library both open the input, they read the same
// channels and the same frames, sample for sample (bit for bit), and once read the input's
// length is known.

#include "FuzzSupport.h"

#include "Host/WaveHeader.h"
#include "Host/WaveReading.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

// A reader that disagrees with the library ends the run where a fuzzer sees it.
void Check(bool holds, const char* what, const Testing::SInputEnd& end)
{
    if (holds)
        return;
    std::fprintf(stderr, "wave_input: %s (%s; %lld frames)\n", what, end.difference.c_str(),
                 end.frames);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    // The library's file, one for a file and a pipe: a data size of 0 that plughost reads as an
    // unknown length is said as 0xFFFFFFFF (the library counts 0 as no audio); a data chunk of
    // known size ends it (with its padding byte). Whatever follows the chunk is no audio: given
    // it, the library would fill a codec's block cut by the chunk's end from those bytes, or take
    // a second data chunk for the audio.
    std::string reference = bytes;
    std::string header;
    PlugHost::SWaveData wave;
    auto read = [&bytes](std::string& to, size_t wanted)
    {
        to = bytes.substr(0, std::min(wanted, bytes.size()));
        return to.size() == wanted;
    };
    if (PlugHost::ReadWaveHeader(header, read, &wave) == PlugHost::EWaveHeader::kWave)
    {
        const size_t dataAt = wave.sizeAt + 4;
        const size_t dataEnd = dataAt + wave.size + (wave.size & 1);
        if (wave.size == 0 && !PlugHost::IsChunkHeader(bytes, dataAt))
            reference.replace(wave.sizeAt, 4, "\xFF\xFF\xFF\xFF", 4);
        else if (!wave.LengthUnknown() && dataEnd < bytes.size())
            reference.resize(dataEnd);
    }
    const std::string referencePath =
        Fuzz::CTempFolder::WriteFile("reference.wav", reference.data(), reference.size());
    const int block = 1 + static_cast<int>(size % 4096);
    for (Testing::EWayIn way : {Testing::EWayIn::kFile, Testing::EWayIn::kPipe})
    {
        Testing::CWayIn in(Fuzz::CTempFolder::Get() + "/input.wav", bytes, way);
        if (!in.IsValid())
            continue;
        const Testing::SInputEnd end = Testing::CompareWithLibrary(referencePath, in.Path(), block);
        if (!end.opened || !end.libraryOpened)
            continue;
        Check(end.difference.empty(), "plughost does not read what the library reads", end);
        Check(end.lengthKnown, "the input's length is not known once it was read", end);
    }
    return 0;
}
