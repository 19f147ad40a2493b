// plughost's refusals of a WAV input as a user sees them: the true reason, and nothing on
// standard error without plughost's prefix (the decoders under the sound-file library print
// notes of their own).

#include "Host/PlugHostRunner.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

namespace
{

std::string LittleEndian(uint32_t value, int count)
{
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return bytes;
}

// A 44-byte WAV whose JUNK chunk, its first, claims more bytes than the file holds; a WAV whose
// fmt chunk says MPEG Layer III (its 30 bytes as MPEG's are) over bytes of ADPCM, no MPEG frame
// among them; an RF64 the library would read otherwise than its chunks lead; a fmt chunk after
// the data in RF64 and RIFX, said as in RIFF; an empty data chunk followed by a chunk the file
// ends inside of, said cut. Each run is killed after a minute: an input the library loops in
// fails the test.
TEST(PlugHostWaveRefusalTest, RefusalsSayTheTrueReason)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-refusal");
    ASSERT_TRUE(folder.IsValid());
    auto junk = [](uint32_t claimed)
    {
        return "RIFF" + LittleEndian(36, 4) + "WAVEJUNK" + LittleEndian(claimed, 4) +
               std::string(24, 'j');
    };
    std::string adpcm;
    for (int i = 0; i < 300; ++i)
        adpcm.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    const std::string format = LittleEndian(0x55, 2) + LittleEndian(1, 2) + LittleEndian(8000, 4) +
                               LittleEndian(4055, 4) + LittleEndian(1, 2) + LittleEndian(0, 2) +
                               LittleEndian(12, 2) + LittleEndian(1, 2) + LittleEndian(2, 4) +
                               LittleEndian(417, 2) + LittleEndian(1, 2) + LittleEndian(1393, 2);
    const std::string body = "WAVEfmt " + LittleEndian(30, 4) + format + "data" +
                             LittleEndian(static_cast<uint32_t>(adpcm.size()), 4) + adpcm;
    const std::string mpeg = "RIFF" + LittleEndian(static_cast<uint32_t>(body.size()), 4) + body;
    // An RF64 whose ds64 chunk says 24 bytes but holds the 28 of its sizes, as the library reads
    // them: after its data, a list the library walks without end.
    const std::string sizes = LittleEndian(0, 4) + LittleEndian(0, 4) + LittleEndian(400, 4) +
                              LittleEndian(0, 4) + LittleEndian(100, 4) + LittleEndian(0, 4) +
                              LittleEndian(0, 4);
    const std::string looping = "LIST" + LittleEndian(24, 4) + "INFOINAM" + LittleEndian(4, 4) +
                                "nameZZZZ" + LittleEndian(0xFFFFFFE8u, 4);
    const std::string rf64 =
        "RF64" + LittleEndian(0xFFFFFFFFu, 4) + "WAVEds64" + LittleEndian(24, 4) + sizes + "fmt " +
        LittleEndian(16, 4) + LittleEndian(1, 2) + LittleEndian(1, 2) + LittleEndian(44100, 4) +
        LittleEndian(88200, 4) + LittleEndian(2, 2) + LittleEndian(16, 2) + "data" +
        LittleEndian(0xFFFFFFFFu, 4) + std::string(400, '\x10') + looping;
    const char* const cut = "its WAV header ends before its audio data";
    // A fmt chunk after the data, in RF64 (its ds64 chunk first) and RIFX: none before it, as in
    // RIFF.
    const std::string format16 = "fmt " + LittleEndian(16, 4) + LittleEndian(1, 2) +
                                 LittleEndian(1, 2) + LittleEndian(44100, 4) +
                                 LittleEndian(88200, 4) + LittleEndian(2, 2) + LittleEndian(16, 2);
    const std::string rf64After = "RF64" + LittleEndian(0xFFFFFFFFu, 4) + "WAVEds64" +
                                  LittleEndian(28, 4) + LittleEndian(0, 4) + LittleEndian(0, 4) +
                                  LittleEndian(400, 4) + LittleEndian(0, 4) + LittleEndian(200, 4) +
                                  LittleEndian(0, 4) + LittleEndian(0, 4) + "data" +
                                  LittleEndian(400, 4) + std::string(400, '\x10') + format16;
    std::string big16 = format16;
    for (size_t at : {4u, 12u, 16u})
        std::reverse(big16.begin() + static_cast<long>(at),
                     big16.begin() + static_cast<long>(at) + 4);
    for (size_t at : {8u, 10u, 20u, 22u})
        std::swap(big16[at], big16[at + 1]);
    const std::string rifxAfter = "RIFX" + std::string("\0\0\x01\xC4", 4) + "WAVEdata" +
                                  std::string("\0\0\x01\x90", 4) + std::string(400, '\x10') + big16;
    const char* const noFormat =
        "its WAV header has no usable format (fmt) chunk before its audio data";
    // An empty data chunk, then the 56 bytes of a data chunk of 974 in a file of 1026: no audio,
    // cut short.
    const std::string emptyThenCut = "RIFF" + LittleEndian(1018, 4) + "WAVE" + format16 + "data" +
                                     LittleEndian(0, 4) + "data" + LittleEndian(974, 4) +
                                     std::string(4, '\x10');
    struct SCase
    {
        const char* name;
        std::string bytes;
        const char* said;
    };
    const SCase cases[] = {
        {"JUNK claiming 16 MiB", junk(16u << 20), cut},
        {"JUNK claiming 100 bytes", junk(100), cut},
        {"MPEG Layer III over ADPCM", mpeg,
         "its WAV header says MPEG Layer III, but its data is no MPEG audio"},
        {"RF64 of a short ds64 chunk, a looping list after its data", rf64,
         "its RF64 header's ds64 chunk is not one of 28 bytes to 64 KiB"},
        {"RF64, its fmt chunk after the data", rf64After, noFormat},
        {"RIFX, its fmt chunk after the data", rifxAfter, noFormat},
        {"an empty data chunk, then a data chunk cut short", emptyThenCut,
         "rendered 0 of the input's 0 frames: the input could not be read to its end"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(folder.WriteFile("input.wav", c.bytes));
        std::string said;
        EXPECT_EQ(1, Testing::RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO + "' --input '" +
                                              folder.Join("input.wav") +
                                              "' --print-every 0 --output '" +
                                              folder.Join("out.wav") + "'",
                                          said, "timeout -s KILL 60 env -u DISPLAY", true));
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        std::istringstream lines(said);
        for (std::string line; std::getline(lines, line);)
            EXPECT_EQ(0u, line.rfind("plughost: ", 0)) << line;
    }
}

} // namespace

#endif
