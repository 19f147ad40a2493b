#pragma once
// WAV headers as everyday programs write them to a pipe, where they cannot go back to write the
// data's real size: the bytes each wrote up to its data chunk's size (by the version named), for
// the tests of plughost's reading of a length not known.
//
// Threads: any (constant data).

#include <sndfile.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Testing
{

// The bytes the hexadecimal text gives (two digits a byte).
inline std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

struct SPipeWriterHeader
{
    const char* name;
    std::string header;  // up to the data chunk's size
    std::string trailer; // what the writer writes after the data
    uint32_t mark;       // the data size it leaves
    int encoding;        // its samples, as the library names them (SF_FORMAT_*)
    int channels;
};

// Each writer leaves its mark as it is, whatever the format (24-bit mono and 6 channels hold
// no whole number of frames in it): gstreamer 1.22's `wavenc ! fdsink fd=1` 0x7FFF0000, and an
// empty LIST chunk after the data; arecord 1.2.8's `-t wav` with no -d, ended by SIGINT,
// 0x80000000; lame 3.100's `--decode x.mp3 -` and opusdec 0.2's `--force-wav x.opus -`
// 0x7FFFFFFF (16-bit samples, or opusdec's --float).
inline std::vector<SPipeWriterHeader> PipeWriterHeaders()
{
    const std::string emptyList = FromHex("4C49535404000000494E464F");
    return {
        {"gstreamer wavenc, 16-bit mono",
         FromHex("524946462400FF7F57415645666D7420100000000100010044AC000088580100"
                 "02001000646174610000FF7F"),
         emptyList, 0x7FFF0000u, SF_FORMAT_PCM_16, 1},
        {"gstreamer wavenc, 24-bit mono",
         FromHex("524946462400FF7F57415645666D7420100000000100010044AC0000CC040200"
                 "03001800646174610000FF7F"),
         emptyList, 0x7FFF0000u, SF_FORMAT_PCM_24, 1},
        {"gstreamer wavenc, 8-bit mono",
         FromHex("524946462400FF7F57415645666D7420100000000100010044AC000044AC0000"
                 "01000800646174610000FF7F"),
         emptyList, 0x7FFF0000u, SF_FORMAT_PCM_U8, 1},
        {"gstreamer wavenc, 16-bit 6 channels (extensible, a fact chunk)",
         FromHex("524946464800FF7F57415645666D742028000000FEFF060044AC000030130800"
                 "0C00100016001000000000000100000000001000800000AA00389B7166616374"
                 "040000005595AA0A646174610000FF7F"),
         emptyList, 0x7FFF0000u, SF_FORMAT_PCM_16, 6},
        {"gstreamer wavenc, float stereo",
         FromHex("524946462400FF7F57415645666D7420100000000300020044AC000020620500"
                 "08002000646174610000FF7F"),
         emptyList, 0x7FFF0000u, SF_FORMAT_FLOAT, 2},
        {"arecord, 16-bit stereo",
         FromHex("524946462400008057415645666D7420100000000100020044AC000010B10200"
                 "040010006461746100000080"),
         "", 0x80000000u, SF_FORMAT_PCM_16, 2},
        {"arecord, 24-bit mono",
         FromHex("524946462400008057415645666D7420100000000100010044AC0000CC040200"
                 "030018006461746100000080"),
         "", 0x80000000u, SF_FORMAT_PCM_24, 1},
        {"arecord, 8-bit mono",
         FromHex("524946462400008057415645666D7420100000000100010044AC000044AC0000"
                 "010008006461746100000080"),
         "", 0x80000000u, SF_FORMAT_PCM_U8, 1},
        {"arecord, 32-bit 6 channels",
         FromHex("524946462400008057415645666D7420100000000100060044AC000060261000"
                 "180020006461746100000080"),
         "", 0x80000000u, SF_FORMAT_PCM_32, 6},
        {"lame --decode, mono",
         FromHex("524946462300008057415645666D7420100000000100010044AC000088580100"
                 "0200100064617461FFFFFF7F"),
         "", 0x7FFFFFFFu, SF_FORMAT_PCM_16, 1},
        {"lame --decode, stereo",
         FromHex("524946462300008057415645666D7420100000000100020044AC000010B10200"
                 "0400100064617461FFFFFF7F"),
         "", 0x7FFFFFFFu, SF_FORMAT_PCM_16, 2},
        {"opusdec --force-wav, mono",
         FromHex("52494646FFFFFF7F57415645666D7420100000000100010044AC000088580100"
                 "0200100064617461FFFFFF7F"),
         "", 0x7FFFFFFFu, SF_FORMAT_PCM_16, 1},
        {"opusdec --force-wav, 6 channels (extensible)",
         FromHex("52494646FFFFFF7F57415645666D742028000000FEFF060080BB000000CA0800"
                 "0C001000160010003F0000000100000000001000800000AA00389B7164617461"
                 "FFFFFF7F"),
         "", 0x7FFFFFFFu, SF_FORMAT_PCM_16, 6},
        {"opusdec --force-wav --float, stereo (extensible)",
         FromHex("52494646FFFFFF7F57415645666D742028000000FEFF020044AC000020620500"
                 "0800200016002000030000000300000000001000800000AA00389B7164617461"
                 "FFFFFF7F"),
         "", 0x7FFFFFFFu, SF_FORMAT_FLOAT, 2},
    };
}

// The RF64 header ffmpeg 5.1's `-rf64 always -f wav -` writes to a pipe (16-bit stereo): a ds64
// chunk of sizes 0, its own LIST chunk, and a data chunk of size 0xFFFFFFFF.
inline std::string PipeRF64Header()
{
    return FromHex("52463634FFFFFFFF57415645647336341C000000000000000000000000000000"
                   "00000000000000000000000000000000666D7420100000000100020044AC0000"
                   "10B10200040010004C4953541A000000494E464F495346540E0000004C617666"
                   "35392E32372E3130300064617461FFFFFFFF");
}

} // namespace Testing
