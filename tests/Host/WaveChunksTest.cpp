// The chunks of a WAV input (RIFF, RF64, RIFX) before and after its audio: plughost finds the
// audio wherever it starts and reads the samples the source holds, a file and a pipe alike; a
// chunk the sound-file library parses reaches it only where it holds what the library reads of
// it (a LIST it would walk without end among those it is not shown); nothing after the audio
// holds the run. Each input is opened and read with CInput; a list, in a child process
// under a limit on its processor time, so that an input that makes the library loop fails as a
// test.
#include "Host/Input.h"
#include "Host/WaveInputs.h"
#include "Host/WaveReading.h"
#include "Support/TempFolder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

// Named, not anonymous: the test files are compiled in batches, whose helpers' names may meet.
namespace WaveChunks
{

std::string Word(uint32_t value, bool big = false)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * (big ? 3 - i : i))) & 0xFF));
    return bytes;
}

std::string Half(uint16_t value, bool big = false)
{
    return big ? Word(value, true).substr(2) : Word(value).substr(0, 2);
}

std::string Chunk(const std::string& id, const std::string& body, bool big = false)
{
    return id + Word(static_cast<uint32_t>(body.size()), big) + body +
           std::string(body.size() & 1, '\0');
}

// The forms of a WAV file the tests write.
enum class EForm
{
    kRiff,
    kRF64,        // its ds64 chunk declaring its sizes
    kRF64Unknown, // sizes 0 and a data size of 0xFFFFFFFF, as ffmpeg leaves them in a pipe
    kRF64AllOnes, // ds64 sizes all ones and a data size of 0xFFFFFFFF
    kRifx,
};

const char* FormName(EForm form)
{
    switch (form)
    {
    case EForm::kRiff:
        return "RIFF";
    case EForm::kRF64:
        return "RF64";
    case EForm::kRF64Unknown:
        return "RF64 of sizes 0";
    case EForm::kRF64AllOnes:
        return "RF64 of sizes all ones";
    case EForm::kRifx:
        return "RIFX";
    }
    return "";
}

// The 16-bit sample of frame i of the test's sine, as the library reads it.
float Sample(long i)
{
    return static_cast<float>(Testing::WaveSample(i)) / 32768.0f;
}

// A 16-bit mono 44.1 kHz file of the form given: its chunks before the data, the frames given
// of the test's sine (its header declaring them), and what follows the data.
std::string Wave(EForm form, const std::string& before, long frames, const std::string& after = "")
{
    const bool big = form == EForm::kRifx;
    const bool rf64 = form != EForm::kRiff && form != EForm::kRifx;
    const uint32_t data = static_cast<uint32_t>(2 * frames);
    const std::string format = Half(1, big) + Half(1, big) + Word(44100, big) + Word(88200, big) +
                               Half(2, big) + Half(16, big);
    std::string chunks = Chunk("fmt ", format, big) + before;
    std::string bytes = form == EForm::kRiff ? "RIFF" : big ? "RIFX" : "RF64";
    const uint32_t riff = static_cast<uint32_t>(4 + chunks.size() + 8 + data + after.size());
    if (rf64)
    {
        const uint32_t sizes = form == EForm::kRF64Unknown   ? 0
                               : form == EForm::kRF64AllOnes ? 0xFFFFFFFFu
                                                             : 0;
        const uint32_t riffSize = form == EForm::kRF64 ? riff + 36 : sizes;
        const uint32_t dataSize = form == EForm::kRF64 ? data : sizes;
        chunks = Chunk("ds64", Word(riffSize) + Word(sizes) + Word(dataSize) + Word(sizes) +
                                   std::string(12, '\0')) +
                 chunks;
        bytes += Word(0xFFFFFFFFu);
    }
    else
        bytes += Word(riff, big);
    bytes += "WAVE" + chunks + "data" + Word(rf64 ? 0xFFFFFFFFu : data, big);
    for (long i = 0; i < frames; ++i)
        bytes += Half(static_cast<uint16_t>(Testing::WaveSample(i)), big);
    return bytes + after;
}

// What the child made of the input.
struct SRead
{
    std::string failure; // where the guard stopped the child, or how it ended
    bool opened = false;
    bool cut = false;
    std::vector<float> frames; // the first channel, read to the end
    std::string said;          // its standard error
};

std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Opens the input (through a pipe where pipe says so) with CInput and reads it to its end, what
// it says on standard error kept.
SRead ReadHere(const Zephal::Testing::CTempFolder& folder, const std::string& bytes, bool pipe)
{
    SRead result;
    const std::string saidPath = folder.Join("said.txt");
    std::fflush(stderr);
    const int saved = dup(2);
    const int said = open(saidPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (saved < 0 || said < 0 || dup2(said, 2) < 0)
    {
        result.failure = "could not keep standard error";
        return result;
    }
    close(said);
    {
        Testing::CWayIn in(folder.Join("input"), bytes,
                           pipe ? Testing::EWayIn::kPipe : Testing::EWayIn::kFile);
        PlugHost::SOptions options;
        options.input = in.Path();
        PlugHost::CInput input;
        result.opened = input.Open(options, 0);
        if (result.opened)
        {
            std::vector<std::vector<float>> blocks(static_cast<size_t>(input.Channels()),
                                                   std::vector<float>(512));
            for (int32_t n; (n = input.Read(blocks, 512)) > 0;)
                result.frames.insert(result.frames.end(), blocks[0].begin(), blocks[0].begin() + n);
            result.cut = input.IsCut();
        }
    }
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    result.said = FileText(saidPath);
    return result;
}

// The same in a child, under at most 10 s of processor time (the input's honest cost is a
// fraction of a second): an input that makes the library loop fails as a test.
SRead ReadGuarded(const Zephal::Testing::CTempFolder& folder, const std::string& bytes, bool pipe)
{
    SRead result;
    const std::string framesPath = folder.Join("frames.bin");
    std::remove(framesPath.c_str());
    const pid_t child = fork();
    if (child == 0)
    {
        const struct rlimit cpu = {10, 15};
        setrlimit(RLIMIT_CPU, &cpu);
        const SRead read = ReadHere(folder, bytes, pipe);
        std::ofstream(framesPath, std::ios::binary)
            << (read.opened ? 'o' : '-') << (read.cut ? 'c' : '-')
            << std::string(reinterpret_cast<const char*>(read.frames.data()),
                           read.frames.size() * sizeof(float));
        _exit(read.failure.empty() ? 0 : 1);
    }
    if (child < 0)
    {
        result.failure = "could not start the child";
        return result;
    }
    int status = 0;
    waitpid(child, &status, 0);
    result.said = FileText(folder.Join("said.txt"));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        result.failure = WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU
                             ? "it ran past 10 s of processor time"
                             : "it did not end well";
        return result;
    }
    const std::string written = FileText(framesPath);
    if (written.size() < 2)
    {
        result.failure = "it wrote no result";
        return result;
    }
    result.opened = written[0] == 'o';
    result.cut = written[1] == 'c';
    result.frames.resize((written.size() - 2) / sizeof(float));
    if (!result.frames.empty())
        std::memcpy(result.frames.data(), written.data() + 2, result.frames.size() * sizeof(float));
    return result;
}

// Whether the frames are the first of the test's sine, as many as given.
::testing::AssertionResult TheSine(const std::vector<float>& frames, long count)
{
    if (static_cast<long>(frames.size()) != count)
        return ::testing::AssertionFailure()
               << frames.size() << " frames read, where the source holds " << count;
    for (long i = 0; i < count; ++i)
        if (frames[static_cast<size_t>(i)] != Sample(i))
            return ::testing::AssertionFailure()
                   << "frame " << i << " is " << frames[static_cast<size_t>(i)] << ", not "
                   << Sample(i);
    return ::testing::AssertionSuccess();
}

// Whether the frames are the 16-bit little-endian samples sox wrote, as many, one for one.
::testing::AssertionResult SoxSamples(const std::vector<float>& frames, const std::string& samples)
{
    if (frames.size() != samples.size() / 2)
        return ::testing::AssertionFailure()
               << frames.size() << " frames read, where sox reads " << samples.size() / 2;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const auto low = static_cast<unsigned char>(samples[2 * i]);
        const auto high = static_cast<unsigned char>(samples[2 * i + 1]);
        const float sox = static_cast<float>(static_cast<int16_t>(low | high << 8)) / 32768.0f;
        if (frames[i] != sox)
            return ::testing::AssertionFailure()
                   << "frame " << i << " is " << frames[i] << ", where sox reads " << sox;
    }
    return ::testing::AssertionSuccess();
}

// Reads the bytes as a file and through a pipe: each way opens and gives the test's sine whole
// (as many frames as given), not cut.
void ExpectTheSineBothWays(const Zephal::Testing::CTempFolder& folder, const std::string& bytes,
                           long frames)
{
    for (bool pipe : {false, true})
    {
        SCOPED_TRACE(pipe ? "through a pipe" : "a file");
        const SRead read = ReadHere(folder, bytes, pipe);
        ASSERT_EQ("", read.failure);
        ASSERT_TRUE(read.opened) << read.said;
        EXPECT_TRUE(TheSine(read.frames, frames)) << read.said;
        EXPECT_FALSE(read.cut) << read.said;
    }
}

} // namespace WaveChunks

namespace
{

using namespace WaveChunks;

// Chunks of any size before the audio, in every WAV form, as a file and through a pipe, whole and
// cut inside the data: each gives the source's samples, said cut where it was cut under a size
// its header declares; RF64 whose writer left the sizes it could not fill in is read to its end,
// as long as it goes.
TEST(WaveChunksTest, ChunksBeforeTheAudioAreReadPast)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-chunks");
    ASSERT_TRUE(folder.IsValid());
    struct SBefore
    {
        const char* name;
        const char* id;
        size_t bytes; // 0: no chunk
        int count = 1;
    };
    const SBefore befores[] = {
        {"nothing", "", 0},
        {"30 kB of JUNK", "JUNK", 30000},
        {"60 kB of bext", "bext", 60000},
        {"600 kB of LIST INFO", "LIST", 600000},
        {"2 MiB of bext", "bext", 2 << 20},
        {"2 MiB of iXML", "iXML", 2 << 20},
        {"2 MiB of LIST INFO", "LIST", 2 << 20},
        {"2 MiB of id3", "id3 ", 2 << 20},
        // The library reads small chunks into a header buffer that refuses some 100 kB.
        {"300 JUNK chunks of 500 bytes", "JUNK", 500, 300},
    };
    const long frames = 1000;
    for (const SBefore& before : befores)
        for (EForm form :
             {EForm::kRiff, EForm::kRF64, EForm::kRF64Unknown, EForm::kRF64AllOnes, EForm::kRifx})
        {
            const bool big = form == EForm::kRifx;
            std::string body(before.bytes, 'x');
            // A LIST of INFO holds a comment as long as the chunk.
            if (std::strcmp(before.id, "LIST") == 0)
                body.replace(0, 12,
                             "INFOICMT" + Word(static_cast<uint32_t>(before.bytes - 12), big));
            std::string chunk;
            for (int i = 0; before.bytes > 0 && i < before.count; ++i)
                chunk += Chunk(before.id, body, big);
            const std::string whole = Wave(form, chunk, frames);
            const bool unknown = form == EForm::kRF64Unknown || form == EForm::kRF64AllOnes;
            for (bool pipe : {false, true})
                for (bool cut : {false, true})
                {
                    SCOPED_TRACE(std::string(before.name) + ", " + FormName(form) +
                                 (pipe ? ", through a pipe" : ", a file") +
                                 (cut ? ", cut" : ", whole"));
                    const SRead read = ReadHere(
                        folder, cut ? whole.substr(0, whole.size() - frames) : whole, pipe);
                    EXPECT_EQ("", read.failure) << read.said;
                    if (!read.failure.empty())
                        continue;
                    EXPECT_TRUE(read.opened) << read.said;
                    EXPECT_TRUE(TheSine(read.frames, cut ? frames / 2 : frames));
                    EXPECT_EQ(cut && !unknown, read.cut);
                }
        }
}

// The library walks a LIST's sub-chunks counting what it read in 32 bits: a size that takes the
// count past 4 GiB back to where it was would make it walk without end. Such a list, as every
// list whose sub-chunks do not lead to its end, is shown to it as JUNK, before the audio in any
// form: the audio is read, and the library never sees the loop. After the audio, no list holds
// the run, in any form: the library is shown nothing there.
TEST(WaveChunksTest, ListsTheLibraryWouldWalkWithoutEndAreReadPast)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-lists");
    ASSERT_TRUE(folder.IsValid());
    // A LIST chunk of the items given: the words of each, its id, its size, the bytes after.
    struct SItem
    {
        const char* id;
        uint32_t size;
        const char* bytes;
    };
    struct SCase
    {
        const char* name;
        std::vector<SItem> items; // after the list's type (INFO)
        bool loops;
        uint32_t listSize = 0; // 0: the items' bytes
    };
    const SCase cases[] = {
        {"an unknown item back to the list's type",
         {{"INAM", 4, "name"}, {"ZZZZ", 0xFFFFFFE8u, ""}},
         true},
        {"an unknown item back to itself",
         {{"INAM", 4, "name"}, {"ZZZZ", 0xFFFFFFF8u, "pad!"}},
         true},
        {"an odd unknown item back to itself",
         {{"INAM", 4, "name"}, {"IKEY", 0xFFFFFFF7u, "pad!"}},
         true},
        {"8 bytes: an item of 0xFFFFFFFF", {{"ISFT", 0xFFFFFFFFu, ""}}, false, 8},
        {"a text item of 0xFFFFFFF0", {{"INAM", 4, "name"}, {"ICMT", 0xFFFFFFF0u, "pad!"}}, false},
        {"an unknown item before the list's start",
         {{"INAM", 4, "name"}, {"ZZZZ", 0xFFFFFFE0u, "pad!"}},
         false},
        {"a note back to itself", {{"INAM", 4, "name"}, {"note", 0xFFFFFFF8u, "pad!"}}, false},
        {"a label of 0xFFFFFFF8", {{"labl", 0xFFFFFFF8u, "cue!pad!"}}, false},
    };
    auto listOf = [](const SCase& c, bool big)
    {
        std::string body = c.listSize == 8 ? "" : "INFO";
        for (const SItem& item : c.items)
            body += item.id + Word(item.size, big) + item.bytes;
        return "LIST" +
               Word(c.listSize > 0 ? c.listSize : static_cast<uint32_t>(body.size()), big) + body;
    };
    const long frames = 441;
    for (const SCase& c : cases)
        for (EForm form : {EForm::kRiff, EForm::kRF64, EForm::kRifx})
            for (bool after : {false, true})
            {
                const std::string chunk = listOf(c, form == EForm::kRifx);
                const std::string bytes =
                    after ? Wave(form, "", frames, chunk) : Wave(form, chunk, frames);
                for (bool pipe : {false, true})
                {
                    if (pipe && form != EForm::kRiff)
                        continue;
                    SCOPED_TRACE(std::string(c.name) + ", " + FormName(form) +
                                 (after ? " after the audio" : " before the audio") +
                                 (pipe ? ", through a pipe" : ", a file"));
                    const SRead read = ReadGuarded(folder, bytes, pipe);
                    EXPECT_EQ("", read.failure) << read.said;
                    if (!read.failure.empty())
                        continue;
                    EXPECT_TRUE(read.opened) << read.said;
                    EXPECT_TRUE(TheSine(read.frames, frames));
                    EXPECT_FALSE(read.cut);
                }
            }
}

// RF64's data is as long as its ds64 chunk says, whatever its data chunk's size (0xFFFFFFFF as a
// rule; a writer may leave the 32-bit size, or 0), as the library and other readers read it; a
// ds64 size the file does not hold is a cut. Without a ds64 chunk, its data chunk's size holds.
TEST(WaveChunksTest, AnRF64DataIsAsLongAsItsDs64ChunkSays)
{
    Zephal::Testing::CTempFolder folder("wave-chunks-ds64");
    ASSERT_TRUE(folder.IsValid());
    struct SCase
    {
        uint32_t ds64Bytes; // 0: no ds64 chunk (JUNK in its place)
        uint32_t chunkBytes;
        long frames;
        bool cut;
    };
    const SCase cases[] = {
        {200, 0xFFFFFFFFu, 100, false}, {200, 800, 100, false}, {200, 0, 100, false},
        {800, 200, 400, false},         {1200, 800, 400, true}, {0, 200, 100, false},
        {0, 1200, 400, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("ds64 " + std::to_string(c.ds64Bytes) + ", data chunk " +
                     std::to_string(c.chunkBytes));
        std::string bytes = Wave(EForm::kRF64, "", 400);
        if (c.ds64Bytes > 0)
            bytes.replace(28, 4, Word(c.ds64Bytes));
        else
            bytes.replace(12, 4, "JUNK");
        const size_t data = bytes.find("data", 12);
        ASSERT_NE(std::string::npos, data);
        bytes.replace(data + 4, 4, Word(c.chunkBytes));
        const SRead read = ReadGuarded(folder, bytes, false);
        ASSERT_EQ("", read.failure) << read.said;
        ASSERT_TRUE(read.opened) << read.said;
        EXPECT_EQ(c.cut, read.cut);
        ASSERT_EQ(static_cast<size_t>(c.frames), read.frames.size());
        for (long i = 0; i < c.frames; ++i)
            ASSERT_EQ(Sample(i), read.frames[static_cast<size_t>(i)]) << "frame " << i;
    }
}

} // namespace

namespace
{

using namespace WaveChunks;

// The chunk of the given id moved from where it is to just before the chunk at the offset given
// (RIFX's sizes big-endian).
std::string Moved(const std::string& bytes, const char* id, size_t before)
{
    const size_t at = bytes.find(id, 12);
    uint32_t size = 0;
    for (size_t i = 0; i < 4; ++i)
        size |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 4 + i]))
                << (bytes.compare(0, 4, "RIFX") == 0 ? 24 - 8 * i : 8 * i);
    const std::string chunk = bytes.substr(at, 8 + size + (size & 1));
    std::string moved = bytes;
    moved.erase(at, chunk.size());
    return moved.insert(before > at ? before - chunk.size() : before, chunk);
}

// The same file in each WAV form gives the same frames or the same refusal, as a file and
// through a pipe: the first fmt chunk says the format, an odd chunk is read with its padding
// byte (RF64's reader in the library skips none), a PEAK chunk that does not fit the format's
// channels is no part of decoding, and a fmt chunk after the data is none before it.
TEST(WaveChunksTest, EveryFormIsReadByTheSameRules)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-forms");
    ASSERT_TRUE(folder.IsValid());
    const char* const noFormat =
        "its WAV header has no usable format (fmt) chunk before its audio data";
    struct SCase
    {
        const char* name;
        std::string (*chunks)(bool big); // before the data, after the first fmt chunk
        bool formatAfter;                // the fmt chunk moved past the data
        const char* said;                // the refusal (nullptr: the sine is read)
    };
    const SCase cases[] = {
        {"a bext chunk of 639 bytes",
         [](bool big) { return Chunk("bext", std::string(639, 'b'), big); }, false, nullptr},
        {"a PEAK chunk of 2 channels in a mono file",
         [](bool big)
         { return Chunk("PEAK", Word(1, big) + Word(0, big) + std::string(16, '\0'), big); },
         false, nullptr},
        {"a second fmt chunk of 2 channels",
         [](bool big)
         {
             return Chunk("fmt ",
                          Half(1, big) + Half(2, big) + Word(44100, big) + Word(176400, big) +
                              Half(4, big) + Half(16, big),
                          big);
         },
         false, nullptr},
        {"an odd JUNK chunk, then a PEAK chunk",
         [](bool big)
         {
             return Chunk("JUNK", "odd", big) +
                    Chunk("PEAK", Word(1, big) + Word(0, big) + std::string(24, '\0'), big);
         },
         false, nullptr},
        {"a fact chunk of 2 bytes and a smpl chunk of 12",
         [](bool big)
         { return Chunk("fact", "ff", big) + Chunk("smpl", std::string(12, '\0'), big); },
         false, nullptr},
        {"the fmt chunk after the data", [](bool) { return std::string(); }, true, noFormat},
    };
    const long frames = 1000;
    for (const SCase& c : cases)
        for (EForm form : {EForm::kRiff, EForm::kRF64, EForm::kRF64Unknown, EForm::kRifx})
        {
            std::string bytes = Wave(form, c.chunks(form == EForm::kRifx), frames);
            if (c.formatAfter)
                bytes = Moved(bytes, "fmt ", bytes.size());
            for (bool pipe : {false, true})
            {
                SCOPED_TRACE(std::string(c.name) + ", " + FormName(form) +
                             (pipe ? ", through a pipe" : ", a file"));
                const SRead read = ReadHere(folder, bytes, pipe);
                ASSERT_EQ("", read.failure);
                EXPECT_EQ(c.said == nullptr, read.opened) << read.said;
                if (c.said != nullptr)
                {
                    EXPECT_NE(std::string::npos, read.said.find(c.said)) << read.said;
                    continue;
                }
                EXPECT_TRUE(TheSine(read.frames, frames)) << read.said;
                EXPECT_FALSE(read.cut);
            }
        }
}

// Every chunk the library parses on its way to the audio reaches it only where it holds what the
// library reads of it: shorter, or of a shape it misreads, it is shown as JUNK. Each id at sizes
// around what the library reads, in every form, as a file and through a pipe: the sine, every
// frame, and no cut.
TEST(WaveChunksTest, ChunksTheLibraryParsesAreShownOnlyWhole)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-parsed");
    ASSERT_TRUE(folder.IsValid());
    struct SCase
    {
        const char* name;
        std::string (*chunk)(bool big);
    };
    // A cue chunk of the count given and bytes for that many points (and the bytes given more).
    static auto cue = [](uint32_t points, size_t pointBytes, bool big)
    { return Chunk("cue ", Word(points, big) + std::string(pointBytes, '\x01'), big); };
    // A LIST of the type given and the sub-chunk bytes given.
    static auto list = [](const std::string& body, bool big) { return Chunk("LIST", body, big); };
    const SCase cases[] = {
        {"acid of 0 bytes", [](bool big) { return Chunk("acid", "", big); }},
        {"acid of 2 bytes", [](bool big) { return Chunk("acid", "\x01\x01", big); }},
        {"acid of 4 bytes", [](bool big) { return Chunk("acid", std::string(4, '\x01'), big); }},
        {"acid of 8 bytes", [](bool big) { return Chunk("acid", std::string(8, '\x01'), big); }},
        {"acid of 14 bytes", [](bool big) { return Chunk("acid", std::string(14, '\x01'), big); }},
        {"acid of 22 bytes", [](bool big) { return Chunk("acid", std::string(22, '\x01'), big); }},
        {"acid of 23 bytes", [](bool big) { return Chunk("acid", std::string(23, '\x01'), big); }},
        {"acid of 24 bytes", [](bool big) { return Chunk("acid", std::string(24, '\x01'), big); }},
        {"cue of 4 bytes counting 3", [](bool big) { return cue(3, 0, big); }},
        {"cue of 4 bytes counting 1", [](bool big) { return cue(1, 0, big); }},
        {"cue of 26 bytes counting 1", [](bool big) { return cue(1, 22, big); }},
        {"cue of 28 bytes counting 1", [](bool big) { return cue(1, 24, big); }},
        {"cue of 50 bytes counting 2", [](bool big) { return cue(2, 46, big); }},
        {"cue of 52 bytes counting 2", [](bool big) { return cue(2, 48, big); }},
        {"cue of 4 bytes counting 2501", [](bool big) { return cue(2501, 0, big); }},
        {"cue of 2 bytes", [](bool big) { return Chunk("cue ", "\x01\x01", big); }},
        {"fact of 2 bytes", [](bool big) { return Chunk("fact", "\x05\x05", big); }},
        {"fact of 3 bytes", [](bool big) { return Chunk("fact", "\x05\x05\x05", big); }},
        {"fact of 4 bytes", [](bool big) { return Chunk("fact", Word(64, big), big); }},
        {"smpl of 34 bytes", [](bool big) { return Chunk("smpl", std::string(34, '\x01'), big); }},
        {"smpl of 35 bytes", [](bool big) { return Chunk("smpl", std::string(35, '\x01'), big); }},
        {"smpl of 36 bytes", [](bool big) { return Chunk("smpl", std::string(36, '\0'), big); }},
        {"LIST adtl holding a labl header of size 4 and nothing more",
         [](bool big) { return list("adtllabl" + Word(4, big), big); }},
        {"LIST adtl holding a labl of 2 bytes",
         [](bool big) { return list("adtllabl" + Word(2, big) + "ab", big); }},
        {"LIST adtl holding a labl of 8 bytes",
         [](bool big) { return list("adtllabl" + Word(8, big) + Word(1, big) + "abc", big); }},
        {"LIST of 0 bytes", [](bool big) { return list("", big); }},
        {"LIST of 2 bytes", [](bool big) { return list("IN", big); }},
        {"LIST INFO of an odd text",
         [](bool big) { return list("INFOINAM" + Word(3, big) + "abc", big); }},
        {"LIST INFO of a text past its end",
         [](bool big) { return list("INFOINAM" + Word(40, big) + "abcd", big); }},
        {"LIST INFO holding a data sub-chunk",
         [](bool big) { return list("INFOdata" + Word(4, big) + "abcd", big); }},
        {"LIST INFO whole", [](bool big) { return list("INFOINAM" + Word(4, big) + "name", big); }},
        {"cart of 2048 bytes", [](bool big) { return Chunk("cart", std::string(2048, 'c'), big); }},
        {"a RIFF chunk", [](bool big) { return Chunk("RIFF", "WAVE", big); }},
        {"an INFO chunk", [](bool big) { return Chunk("INFO", "INAM" + Word(0, big), big); }},
    };
    const long frames = 64;
    for (const SCase& c : cases)
        for (EForm form : {EForm::kRiff, EForm::kRF64, EForm::kRifx})
        {
            SCOPED_TRACE(std::string(c.name) + ", " + FormName(form));
            ExpectTheSineBothWays(folder, Wave(form, c.chunk(form == EForm::kRifx), frames),
                                  frames);
        }
}

// RF64's ds64 chunk holds its sizes wherever it stands before the data: after a JUNK chunk or
// after the fmt chunk, also where an empty data chunk follows the audio.
TEST(WaveChunksTest, AnRF64Ds64ChunkHoldsWhereverItStands)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-ds64-anywhere");
    ASSERT_TRUE(folder.IsValid());
    const long frames = 64;
    const std::string junk = Chunk("JUNK", std::string(28, 'j'));
    struct SCase
    {
        const char* name;
        std::string bytes;
    };
    // Wave's RF64: ds64 at 12, fmt at 48, then the data at 72.
    std::string afterJunk = Wave(EForm::kRF64, "", frames);
    afterJunk.insert(12, junk);
    const std::string emptyAfter = Wave(EForm::kRF64, "", frames, Chunk("data", ""));
    const SCase cases[] = {
        {"after a JUNK chunk", afterJunk},
        {"after the fmt chunk", Moved(Wave(EForm::kRF64, "", frames), "ds64", 72)},
        {"after the fmt chunk, an empty data chunk after the audio", Moved(emptyAfter, "ds64", 72)},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ASSERT_NE(0u, c.bytes.compare(12, 4, "ds64"));
        ExpectTheSineBothWays(folder, c.bytes, frames);
    }
}

// At most 4096 chunks are walked before the audio (RF64's ds64 chunk aside), in every form, as a
// file and through a pipe: the fmt chunk and 4095 others are read, one more is refused. After a
// data size of 0 in a file, a chain of up to 4096 chunks to the file's end makes it empty; one
// of more is audio.
TEST(WaveChunksTest, ChunkBoundsAreWhereThePageSays)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-bounds");
    ASSERT_TRUE(folder.IsValid());
    const char* const past = "its WAV header has more than 4096 chunks before its audio data";
    const long frames = 100;
    for (int chunks : {4095, 4096, 4097})
        for (EForm form : {EForm::kRiff, EForm::kRF64, EForm::kRF64Unknown, EForm::kRifx})
        {
            std::string junks;
            for (int i = 1; i < chunks; ++i)
                junks += Chunk("JUNK", "");
            const std::string bytes = Wave(form, junks, frames);
            for (bool pipe : {false, true})
            {
                SCOPED_TRACE(std::to_string(chunks) + " chunks before the data, " + FormName(form) +
                             (pipe ? ", through a pipe" : ", a file"));
                const SRead read = ReadHere(folder, bytes, pipe);
                ASSERT_EQ("", read.failure);
                EXPECT_EQ(chunks <= 4096, read.opened) << read.said;
                if (read.opened)
                    EXPECT_TRUE(TheSine(read.frames, frames));
                else
                    EXPECT_NE(std::string::npos, read.said.find(past)) << read.said;
            }
        }
    for (int chunks : {4095, 4096, 4097})
        for (EForm form : {EForm::kRiff, EForm::kRifx})
        {
            SCOPED_TRACE("a chain of " + std::to_string(chunks) +
                         " chunks after a data size of 0, " + FormName(form));
            std::string chain;
            for (int i = 0; i < chunks; ++i)
                chain += Chunk("abcd", "", form == EForm::kRifx);
            const SRead read = ReadHere(folder, Wave(form, "", 0, chain), false);
            ASSERT_EQ("", read.failure);
            ASSERT_TRUE(read.opened) << read.said;
            EXPECT_EQ(chunks <= 4096 ? 0u : chain.size() / 2, read.frames.size());
            EXPECT_FALSE(read.cut);
        }
}

// A data size of 0, then a chunk WAV files carry: the data chunk is empty (a data chunk after an
// empty one is not played), and an input that ends inside that chunk, or inside its header, is
// cut short, as a file and through a pipe alike, in every form whose size may be 0. Fewer than
// an id's 4 bytes, and a size past the bound a header is read in, leave the 0 a length not known.
TEST(WaveChunksTest, AnEmptyDataChunkThenAChunkCutShort)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-empty-cut");
    ASSERT_TRUE(folder.IsValid());
    std::string sine;
    for (long i = 0; i < 487; ++i)
        sine += Half(static_cast<uint16_t>(Testing::WaveSample(i)));
    struct SCase
    {
        size_t kept; // the bytes kept after the empty data chunk's header (-1: all)
        long frames;
        bool cut;
    };
    // The second data chunk: 8 bytes of header and 974 of audio.
    const SCase cases[] = {
        {0, 0, false}, {2, 1, false},  {4, 0, true},   {6, 0, true},    {8, 0, true},
        {12, 0, true}, {500, 0, true}, {981, 0, true}, {982, 0, false},
    };
    for (EForm form : {EForm::kRiff, EForm::kRF64Unknown, EForm::kRifx})
    {
        const bool big = form == EForm::kRifx;
        std::string second = Chunk("data", sine, big);
        if (big)
            for (size_t i = 8; i + 1 < second.size(); i += 2)
                std::swap(second[i], second[i + 1]);
        const std::string whole = Wave(form, "", 0, second);
        const size_t after = whole.size() - second.size();
        for (const SCase& c : cases)
            for (bool pipe : {false, true})
            {
                SCOPED_TRACE(std::to_string(c.kept) + " bytes after the empty data chunk, " +
                             FormName(form) + (pipe ? ", through a pipe" : ", a file"));
                const SRead read = ReadHere(folder, whole.substr(0, after + c.kept), pipe);
                ASSERT_EQ("", read.failure);
                ASSERT_TRUE(read.opened) << read.said;
                EXPECT_EQ(static_cast<size_t>(c.frames), read.frames.size());
                EXPECT_EQ(c.cut, read.cut);
            }
    }
    // Audio spelling an id, its size past the header's bound: a length not known.
    const std::string spelled = "LIST" + Word(0x80808080u) + std::string(992, '\x10');
    for (bool pipe : {false, true})
    {
        SCOPED_TRACE(pipe ? "audio spelling LIST, through a pipe" : "audio spelling LIST, a file");
        const SRead read = ReadHere(folder, Wave(EForm::kRiff, "", 0, spelled), pipe);
        ASSERT_EQ("", read.failure);
        ASSERT_TRUE(read.opened) << read.said;
        EXPECT_EQ(spelled.size() / 2, read.frames.size());
        EXPECT_FALSE(read.cut);
    }
}

} // namespace

namespace
{

using namespace WaveChunks;

// An input that ends inside the first 12 bytes of a WAV form is a WAV header cut short, in every
// form, as a file and through a pipe; one of no bytes is empty, a file as a pipe.
TEST(WaveChunksTest, AHeaderCutInItsFirstBytesIsAWaveCutShort)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-first-bytes");
    ASSERT_TRUE(folder.IsValid());
    const char* const cut = "its WAV header ends before its audio data";
    for (EForm form : {EForm::kRiff, EForm::kRF64, EForm::kRifx})
    {
        const std::string whole = Wave(form, "", 10);
        for (size_t kept : {1, 3, 4, 7, 8, 9, 11})
            for (bool pipe : {false, true})
            {
                SCOPED_TRACE(std::string(FormName(form)) + " cut at " + std::to_string(kept) +
                             (pipe ? ", through a pipe" : ", a file"));
                const SRead read = ReadHere(folder, whole.substr(0, kept), pipe);
                ASSERT_EQ("", read.failure);
                EXPECT_FALSE(read.opened);
                EXPECT_NE(std::string::npos, read.said.find(cut)) << read.said;
            }
    }
    for (bool pipe : {false, true})
    {
        SCOPED_TRACE(pipe ? "no bytes, through a pipe" : "no bytes, a file");
        const SRead read = ReadHere(folder, "", pipe);
        ASSERT_EQ("", read.failure);
        EXPECT_FALSE(read.opened);
        EXPECT_NE(std::string::npos, read.said.find("it is empty")) << read.said;
    }
}

// RF64's ds64 chunk is read for what it truly holds, whatever its size says past its sizes: 30 or
// 29 bytes, or 28 counting table entries it does not hold, first or after the fmt chunk, as a
// file and through a pipe: the sine, whole.
TEST(WaveChunksTest, AnRF64Ds64ChunkIsReadForWhatItHolds)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-ds64-sizes");
    ASSERT_TRUE(folder.IsValid());
    const long frames = 1000;
    struct SCase
    {
        const char* name;
        size_t extra;   // bytes past its 28
        uint32_t count; // its table's count of entries
    };
    const SCase cases[] = {
        {"30 bytes", 2, 0},
        {"29 bytes", 1, 0},
        {"28 bytes counting 2", 0, 2},
        {"52 bytes counting 2", 24, 2},
    };
    for (const SCase& c : cases)
        for (bool afterFormat : {false, true})
        {
            // Wave's RF64: ds64 at 12 (28 bytes), fmt at 48, then the data at 72.
            std::string bytes = Wave(EForm::kRF64, "", frames);
            bytes.replace(12 + 8 + 24, 4, Word(c.count));
            bytes.replace(16, 4, Word(static_cast<uint32_t>(28 + c.extra)));
            bytes.insert(12 + 8 + 28, std::string(c.extra + (c.extra & 1), '\0'));
            if (afterFormat)
                bytes = Moved(bytes, "ds64", bytes.find("data", 12));
            SCOPED_TRACE(std::string(c.name) + (afterFormat ? ", after fmt" : ", first"));
            ExpectTheSineBothWays(folder, bytes, frames);
        }
}

// A stream's length is what its header declares, also past what the library counts a stream in
// (2^60 bytes): an RF64 cut short whose ds64 chunk declares 2^60 bytes or more (below the 2^62 of
// a length not known) says the header's frames, through a pipe as from a file.
TEST(WaveChunksTest, AnRF64CutShortSaysItsHeadersFrames)
{
    Zephal::Testing::CTempFolder folder("plughost-wave-ds64-far");
    ASSERT_TRUE(folder.IsValid());
    const long frames = 100;
    for (unsigned long long declared : {1ull << 60, (1ull << 61) + 6})
    {
        std::string bytes = Wave(EForm::kRF64, "", frames);
        for (int i = 0; i < 8; ++i)
            bytes[static_cast<size_t>(12 + 8 + 8 + i)] =
                static_cast<char>((declared >> (8 * i)) & 0xFF);
        for (bool pipe : {false, true})
        {
            SCOPED_TRACE(std::to_string(declared) + " bytes declared" +
                         (pipe ? ", through a pipe" : ", a file"));
            Testing::CWayIn in(folder.Join("input"), bytes,
                               pipe ? Testing::EWayIn::kPipe : Testing::EWayIn::kFile);
            ASSERT_TRUE(in.IsValid());
            PlugHost::SOptions options;
            options.input = in.Path();
            PlugHost::CInput input;
            ASSERT_TRUE(input.Open(options, 0));
            std::vector<std::vector<float>> blocks(1, std::vector<float>(512));
            long long read = 0;
            for (int32_t n; (n = input.Read(blocks, 512)) > 0;)
                read += n;
            EXPECT_EQ(frames, read);
            EXPECT_TRUE(input.IsCut());
            EXPECT_EQ(static_cast<long long>(declared / 2), input.Frames());
        }
    }
}

// Every chunk before the audio, whatever its id (one WAV files carry, one of another format, or
// one no writer makes), its size and what it holds, alone or inside a LIST, followed by a JUNK
// chunk that carries a decoy data chunk of 100 frames: plughost reads the samples sox reads of
// the same file, the sine and not the decoy, a file and through a pipe. (Skipped without sox,
// which scripts/install-deps installs.)
TEST(WaveChunksTest, EveryChunkBeforeTheAudioIsReadAsSoxReadsIt)
{
    if (std::system("command -v sox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "sox is not installed (scripts/install-deps installs it)";
    Zephal::Testing::CTempFolder folder("plughost-wave-sweep");
    ASSERT_TRUE(folder.IsValid());
    const char* const ids[] = {"exif", "fact", "cue ", "smpl", "acid", "inst", "PEAK", "cart",
                               "bext", "LIST", "INFO", "labl", "RIFF", "fmt ", "Zq9!", "data"};
    const uint32_t sizes[] = {0, 3, 4, 24};
    // What the chunk holds: zeros, counts of 1 (a cue's points, a list's items), or zeros ending
    // in the id of a sub-chunk of an exif chunk ('ever', its version, which the library reads 8
    // bytes of wherever the chunk ends).
    std::string (*const bodies[])(uint32_t) = {
        [](uint32_t size) { return std::string(size, '\0'); },
        [](uint32_t size)
        {
            std::string body;
            while (body.size() < size)
                body += Word(1);
            return body.substr(0, size);
        },
        [](uint32_t size)
        { return size < 4 ? std::string(size, 'e') : std::string(size - 4, '\0') + "ever"; },
    };
    const char* const bodyNames[] = {"zeros", "counts of 1", "zeros ending in 'ever'"};
    // Inside no list, a LIST INFO or a LIST adtl.
    const char* const lists[] = {nullptr, "INFO", "adtl"};
    const long frames = 441;
    std::string decoy = "data" + Word(200);
    for (int i = 0; i < 100; ++i)
        decoy += Half(0x2A2A);
    struct SCase
    {
        std::string name;
        std::string path;
        bool pipe; // read through a pipe too
    };
    std::vector<SCase> cases;
    for (const char* id : ids)
        for (uint32_t size : sizes)
            for (size_t body = 0; body < std::size(bodies); ++body)
                for (const char* list : lists)
                {
                    // A data chunk of its own is where the audio starts, as every reader takes it.
                    if (list == nullptr && std::string(id) == "data")
                        continue;
                    std::string chunk = Chunk(id, bodies[body](size));
                    if (list != nullptr)
                        chunk = Chunk("LIST", list + chunk);
                    const std::string name =
                        std::string("'") + id + "' of " + std::to_string(size) + " bytes of " +
                        bodyNames[body] +
                        (list != nullptr ? std::string(", in a LIST ") + list : std::string());
                    const std::string path = folder.Join("case" + std::to_string(cases.size()));
                    ASSERT_TRUE(Testing::WriteBytes(
                        path + ".wav", Wave(EForm::kRiff, chunk + Chunk("JUNK", decoy), frames)));
                    // A pipe is read by the same header made: the lists' cases stand for it.
                    cases.push_back({name, path, list != nullptr && body == 2 && size >= 4});
                }
    // sox reads them all, one after the other, in one run: 16-bit samples, each file's sine
    // (sox reads every one of them whole: the files' count divides its samples).
    std::string command = "sox -V1";
    for (const SCase& c : cases)
        command += " '" + c.path + ".wav'";
    command += " -t raw -e signed-integer -b 16 -L '" + folder.Join("sox.raw") + "' 2>&1";
    ASSERT_EQ(0, std::system(command.c_str()));
    const std::string sox = FileText(folder.Join("sox.raw"));
    const size_t each = sox.size() / cases.size();
    ASSERT_TRUE(!sox.empty() && sox.size() % cases.size() == 0 && each % 2 == 0) << sox.size();
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string bytes = Testing::ReadBytes(c.path + ".wav");
        for (bool pipe : {false, true})
        {
            if (pipe && !c.pipe)
                continue;
            SCOPED_TRACE(pipe ? "through a pipe" : "a file");
            const SRead read = ReadHere(folder, bytes, pipe);
            ASSERT_EQ("", read.failure);
            EXPECT_TRUE(read.opened) << read.said;
            EXPECT_TRUE(SoxSamples(read.frames, sox.substr(i * each, each))) << read.said;
        }
    }
}

} // namespace
