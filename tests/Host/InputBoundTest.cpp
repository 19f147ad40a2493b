// plughost's input opens any file at a bounded cost: the sound-file library is never told a
// length the file does not have (its chunk walk would go on through it), nor handed a list of
// chunks it would walk without end (such a list is shown to it as JUNK). Each input is opened and
// read in a child process under a guard (a limit on its processor time, and a watch on its memory
// from here), so that an input that makes the library loop or grow fails as a test rather than
// hanging the run.

#include "Host/Input.h"
#include "Host/WaveReading.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sndfile.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Named, not anonymous: the test files are compiled in batches, whose helpers' names may meet.
namespace InputBound
{

std::string FromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

std::string Word(uint32_t value, bool big = false)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<char>((value >> (8 * (big ? 3 - i : i))) & 0xFF));
    return bytes;
}

std::string Chunk(const std::string& id, const std::string& body, bool big = false)
{
    return id + Word(static_cast<uint32_t>(body.size()), big) + body +
           std::string(body.size() & 1, '\0');
}

// A RIFF/WAVE (RF64, RIFX) file of 16-bit stereo at 44.1 kHz: its chunks, then the data chunk's
// size and bytes as given (an RF64 file's ds64 chunk declaring the data given, and no more).
std::string Wave(const std::string& riff, const std::string& chunks, uint32_t dataSize,
                 const std::string& data, uint32_t ds64Data = 0)
{
    const bool big = riff == "RIFX";
    auto half = [big](uint16_t value)
    { return big ? Word(value, true).substr(2) : Word(value).substr(0, 2); };
    const std::string format =
        half(1) + half(2) + Word(44100, big) + Word(176400, big) + half(4) + half(16);
    std::string bytes = riff + Word(0xFFFFFFFFu, big) + "WAVE";
    if (riff == "RF64")
        bytes += Chunk("ds64", std::string(8, '\0') + Word(ds64Data) + std::string(16, '\0'));
    return bytes + Chunk("fmt ", format, big) + chunks + "data" + Word(dataSize, big) + data;
}

// A LIST chunk of INFO whose second sub-chunk, of an id the library does not know (it bounds
// the sizes of those it knows), has a size that (with its padding byte) takes the library's
// 32-bit count of the list past 4 GiB.
std::string ListPast4Gib(bool big = false)
{
    return Chunk("LIST",
                 "INFOINAM" + Word(4, big) + "name" + "ZZZZ" + Word(0xFFFFFFF7u, big) +
                     std::string(8, '\0'),
                 big);
}

// What the child says of the input it opened and read.
struct SOutcome
{
    std::string failure; // the guard's word where it stopped the child, or how it ended
    bool opened = false;
    long long declared = -1; // the input's length as it opened
    long long frames = -1;   // read to the end
    bool cut = false;
    std::string said; // what it wrote on its standard error
};

// Opens the input at path (through a pipe where pipe says so) with CInput in a child and reads it
// to its end, under a guard: at most 20 s of processor time (the input's honest cost is a
// fraction of a second), at most 1 GiB more memory than this process holds, and 240 s in all.
SOutcome OpenGuarded(const Zephal::Testing::CTempFolder& folder, const std::string& bytes,
                     bool pipe)
{
    SOutcome outcome;
    const std::string saidPath = folder.Join("said.txt");
    const std::string resultPath = folder.Join("result.txt");
    std::remove(resultPath.c_str());
    auto residentKib = [](pid_t pid)
    {
        std::ifstream status("/proc/" + std::to_string(pid) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.compare(0, 6, "VmRSS:") == 0)
                return std::stoll(line.substr(6));
        return 0ll;
    };
    const long long most = residentKib(getpid()) + (1ll << 20);
    const pid_t child = fork();
    if (child == 0)
    {
        const struct rlimit cpu = {20, 30};
        setrlimit(RLIMIT_CPU, &cpu);
        if (std::freopen(saidPath.c_str(), "w", stderr) == nullptr)
            _exit(2);
        Testing::CWayIn in(folder.Join("input"), bytes,
                           pipe ? Testing::EWayIn::kPipe : Testing::EWayIn::kFile);
        PlugHost::SOptions options;
        options.input = in.Path();
        PlugHost::CInput input;
        long long frames = 0;
        const bool opened = input.Open(options, 0);
        const long long declared = opened ? input.Frames() : -1;
        if (opened)
        {
            std::vector<std::vector<float>> blocks(static_cast<size_t>(input.Channels()),
                                                   std::vector<float>(512));
            for (int32_t n; (n = input.Read(blocks, 512)) > 0;)
                frames += n;
        }
        std::fflush(stderr);
        std::ofstream(resultPath) << (opened ? 1 : 0) << " " << declared << " " << frames << " "
                                  << (opened && input.IsCut() ? 1 : 0) << "\n";
        _exit(0);
    }
    if (child < 0)
    {
        outcome.failure = "could not start the child";
        return outcome;
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0)
    {
        const long long resident = residentKib(child);
        if (resident > most || std::chrono::steady_clock::now() > end)
        {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            outcome.failure = resident > most ? "its memory grew past 1 GiB more than the test's"
                                              : "it did not end within 240 s";
            return outcome;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        outcome.failure = WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU
                              ? "it ran past 20 s of processor time"
                              : "it did not exit as it should";
        return outcome;
    }
    int opened = 0;
    int cut = 0;
    std::ifstream(resultPath) >> opened >> outcome.declared >> outcome.frames >> cut;
    outcome.opened = opened != 0;
    outcome.cut = cut != 0;
    std::ifstream said(saidPath);
    std::stringstream text;
    text << said.rdbuf();
    outcome.said = text.str();
    return outcome;
}

} // namespace InputBound

namespace
{

using namespace InputBound;

// The two inputs found in the wild (the wave_input corpus holds them) and the shapes of their
// kind: each opens at a bounded cost, a list the library would loop on shown to it as JUNK.
TEST(InputBoundTest, EveryInputOpensAtABoundedCost)
{
    Zephal::Testing::CTempFolder folder("plughost-input-bound");
    ASSERT_TRUE(folder.IsValid());
    // ds64 sizes 0, a data chunk of 0x00FFFFFF (not the ds64's), a broken LIST after it: the
    // library's walk, told a longer file, goes on byte by byte through the length told.
    const std::string wild128 = FromHex(
        "52463634ffffffff57415645647336341c00000000000000000000000000000000000000000000000000000000"
        "000000666d7420100000000100020044ac000010b10200040010004c4953541a000000494e464f495346540e00"
        "08004c61766635392e32372e3130300064617461ffffff0055ff4c49135404000000494e464f");
    // A LIST whose sub-chunk sizes the library counts past 4 GiB, in RF64.
    const std::string wild198 = FromHex(
        "52463634ffffffff57415645647336341c0000000000000000000000000000000000000000000000666d742000"
        "000000666d7420100000000100020044ac000010b10200040010004c4953541a000000494e464ffffffffffff"
        "ffffffffffffff8ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff"
        "ffffffffffff0000000000000004ffffffffffffffffffff5346540e0000004c61766635392e32372e313030"
        "0064617461ffffffff4c49539404000000494e464f");
    // Its data chunk of another size: the library reads it as it reads the first.
    auto sized = [&wild128](uint32_t size)
    {
        std::string bytes = wild128;
        return bytes.replace(bytes.find("data") + 4, 4, Word(size));
    };
    const std::string pcm(16, '\x11');
    struct SCase
    {
        const char* name;
        std::string bytes;
        bool pipe;
        const char* said; // the refusal (nullptr: the input opens)
        bool cut;
    };
    const SCase cases[] = {
        {"the 128-byte RF64", wild128, false, nullptr, false},
        {"the 128-byte RF64, an even data size", sized(0x00FFFFFEu), false, nullptr, false},
        {"the 128-byte RF64, a data size that fits", sized(4), false, nullptr, false},
        {"RF64 declaring more data than it holds", Wave("RF64", "", 0xFFFFFFFFu, pcm, 0x100000),
         false, nullptr, true},
        // Its chunks, the list shown as JUNK, lead past its end before any data chunk.
        {"the 198-byte RF64", wild198, false, "its WAV header ends before its audio data", false},
        {"RF64, a LIST past 4 GiB", Wave("RF64", ListPast4Gib(), 0xFFFFFFFFu, pcm, 16), false,
         nullptr, false},
        {"RIFF, a LIST past 4 GiB", Wave("RIFF", ListPast4Gib(), 16, pcm), false, nullptr, false},
        {"RIFF through a pipe, a LIST past 4 GiB", Wave("RIFF", ListPast4Gib(), 16, pcm), true,
         nullptr, false},
        {"RIFX, a LIST past 4 GiB", Wave("RIFX", ListPast4Gib(true), 16, pcm), false, nullptr,
         false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SOutcome outcome = OpenGuarded(folder, c.bytes, c.pipe);
        EXPECT_EQ("", outcome.failure);
        if (!outcome.failure.empty())
            continue;
        EXPECT_EQ(c.said == nullptr, outcome.opened) << outcome.said;
        if (c.said != nullptr)
        {
            EXPECT_NE(std::string::npos, outcome.said.find(c.said)) << outcome.said;
            continue;
        }
        // What the library reads of the file as it is (it reads these at once), a list it would
        // walk without end shown to it as JUNK.
        const std::string path = folder.Join("library");
        ASSERT_TRUE(folder.WriteFile("library", c.bytes));
        if (Testing::LibraryLoopsOnList(path))
        {
            std::string shown = c.bytes;
            ASSERT_TRUE(folder.WriteFile("library", shown.replace(shown.find("LIST"), 4, "JUNK")));
            ASSERT_FALSE(Testing::LibraryLoopsOnList(path));
        }
        SF_INFO info = {};
        SNDFILE* library = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(nullptr, library);
        sf_close(library);
        EXPECT_EQ(static_cast<long long>(info.frames), outcome.frames);
        EXPECT_EQ(c.cut, outcome.cut);
    }
}

} // namespace

namespace
{

// A file holding less than its header declares is cut short whatever its format, its length
// what its header declares as the library counts it, without the library reading past the
// file's end: frames of samples from the data's declared bytes, a codec's from its header.
TEST(InputBoundTest, FilesHoldingLessThanDeclaredAreCut)
{
    Zephal::Testing::CTempFolder folder("plughost-input-declared");
    ASSERT_TRUE(folder.IsValid());
    struct SCase
    {
        const char* name;
        int format;
        int channels;
    };
    const SCase cases[] = {
        {"AIFF", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2},
        {"CAF whose data declares its size", SF_FORMAT_CAF | SF_FORMAT_PCM_24, 1},
        {"Wave64 of 8-bit samples", SF_FORMAT_W64 | SF_FORMAT_PCM_U8, 1},
        {"AU of mu-law", SF_FORMAT_AU | SF_FORMAT_ULAW, 2},
        {"AIFF of IMA ADPCM", SF_FORMAT_AIFF | SF_FORMAT_IMA_ADPCM, 2},
        {"AU of G.721", SF_FORMAT_AU | SF_FORMAT_G721_32, 1},
        {"Wave64 of MS ADPCM", SF_FORMAT_W64 | SF_FORMAT_MS_ADPCM, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = folder.Join("whole");
        SF_INFO info = {};
        info.samplerate = 44100;
        info.channels = c.channels;
        info.format = c.format;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        ASSERT_NE(nullptr, file);
        const std::vector<short> samples(4096 * static_cast<size_t>(c.channels), 1000);
        ASSERT_EQ(4096, sf_writef_short(file, samples.data(), 4096));
        sf_close(file);
        SF_INFO whole = {};
        file = sf_open(path.c_str(), SFM_READ, &whole);
        ASSERT_NE(nullptr, file);
        sf_close(file);
        std::string bytes = Testing::FileBytesAt(path);
        // CAF's data chunk of a file the library writes says no size (-1): given it here.
        const size_t data = bytes.find("data");
        if ((c.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_CAF)
            for (int i = 0; i < 8; ++i)
                bytes[data + 4 + static_cast<size_t>(i)] =
                    static_cast<char>(((bytes.size() - data - 12) >> (8 * (7 - i))) & 0xFF);
        const std::string cut = bytes.substr(0, bytes.size() / 2);
        ASSERT_TRUE(folder.WriteFile("cut", cut));
        SF_INFO held = {};
        SNDFILE* library = sf_open(folder.Join("cut").c_str(), SFM_READ, &held);
        const SOutcome outcome = OpenGuarded(folder, cut, false);
        EXPECT_EQ("", outcome.failure);
        if (library == nullptr)
        {
            // The library refuses it (a CAF whose data runs past the file's end): plughost reads
            // what it holds through its own header, said cut, or refuses it too.
            if (outcome.opened)
            {
                EXPECT_EQ(static_cast<long long>(whole.frames), outcome.declared);
                EXPECT_LT(outcome.frames, outcome.declared);
                EXPECT_TRUE(outcome.cut);
            }
            continue;
        }
        sf_close(library);
        EXPECT_TRUE(outcome.opened) << outcome.said;
        EXPECT_EQ(static_cast<long long>(held.frames), outcome.frames);
        EXPECT_EQ(static_cast<long long>(whole.frames), outcome.declared);
        EXPECT_TRUE(outcome.cut);
    }
}

} // namespace

namespace
{

// A stream of a codec's blocks gives no more frames than the library decodes from the bytes that
// came: MS ADPCM whose header the library, shown it as it is, walked otherwise than plughost
// (past a chunk of an unprintable id, where it looks byte by byte), onto a "data" inside
// plughost's data chunk that declares up to 4 GiB; its decoder would go on with blocks of its
// own for hours. That chunk is shown to it as JUNK, and the library reads the data plughost
// found, as long as it is, and no more.
TEST(InputBoundTest, StreamsGiveNoFramesPastTheBytesThatCame)
{
    Zephal::Testing::CTempFolder folder("plughost-input-stream-bytes");
    ASSERT_TRUE(folder.IsValid());
    // The 959 bytes the wave_input target found (its corpus holds them).
    const std::string found =
        FromHex("524946465203000057415645666d74203200000002000100401f000000100000000104002000f4"
                "01070000010000000200ff00000000c0004000f0000000cc0135ff88011801999e927404000000"
                "dc0500006461746100030000011064617461617461f70140ffffff8b00000000000000023e0000"
                "001800666d742010000000010002dcececfddedffe0f0011122322524946460016000057415645"
                "666d74200f0000001e0000005500010044ac0000803e0000010001000c00010002000000a20101"
                "007105666163740400000044ac000064617461c1150000fffb90c4000000000000000000000000"
                "0000ffffffffffffdadadadadadadadadadadadadadadadadadadadadadadadadadadadadadada"
                "dadadadadadadadadadadadadadadadadadadadadadac7dadadadadadadadadadadadadadadada"
                "dadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadadada"
                "dadadadadaffffffffffff00000058696e670000000f00000028000015c1001f1f26262b2b2b31"
                "313636363b3b4025404045454a4a4a50505555555a5a5f5f5f64646a6a6a6f6f74747479797e7e"
                "7e2323232323232323060606060606060606060606060606060606060606060606060606060606"
                "060606060606060606060606060606060606060606060623232323232323232323232323232323"
                "232323232323232323232323232323232323232323232323232323232323232383838989898e8e"
                "93939398989d9d9da2a2a8a8a8adadb2b2b2b7b7bcbcbcc1c1c7c7c7ccccd1d1d1d6d6dbdbdbe0"
                "e0fafafaffff00000000000043425225313424342410000000010002dcececfddedffe0f001112"
                "23224342523434243400000000000000000000000000000000000000007fffffff000000000000"
                "0000000000000000000000000000000000000000000000fffbb0c400000b10234355800029a695"
                "abff3cd440000008bbf59684c37481043530dca33010d1f88c43f1ba7a7a7a7a7cc300000034d8"
                "787bff00011ff1c3fffc01de67ff81bffe399fff9bfff623fff37fff8800e0001878787878002b"
                "03c0300a040280c000000d1043fcc148114c49820068be30d15ce84280ecb26075501c5e95ec28"
                "0c004c90a6554c414d45312e31303055000000494e465555555555555555555555555555555555"
                "55555555550189bdf000000000062c1e4168711fb051130de04f63a323aa4c414d45332e313000"
                "0000000024241402aaaaaaaafffb10c4ef01c3541b5bcde1e0605a836ab9b83c04aaaaaaaaaa22"
                "33aaaaaaaaaaaaa8aaaaaa0159fef00000241400003077");
    // Its shape: its header up to plughost's data chunk, whose bytes start with the library's
    // "data" declaring the size given, then blocks of MS ADPCM (256 bytes, 500 frames each).
    auto shaped = [&found](uint32_t declared, int blocks)
    {
        const std::string body = found.substr(0x5A, 2) + "data" + Word(declared) +
                                 std::string(static_cast<size_t>(blocks) * 256, '\x11');
        return found.substr(0, 0x52) + "data" + Word(static_cast<uint32_t>(body.size())) + body;
    };
    struct SCase
    {
        const char* name;
        std::string bytes;
        long long most; // the most frames its bytes hold
    };
    const SCase cases[] = {
        {"the 959-byte MS ADPCM", found, 1500},
        {"three blocks, 1 GiB declared", shaped(0x40000000u, 3), 1500},
        {"eight blocks, 4 GiB declared", shaped(0xFFFFFFF0u, 8), 4000},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const SOutcome outcome = OpenGuarded(folder, c.bytes, true);
        EXPECT_EQ("", outcome.failure);
        if (!outcome.failure.empty())
            continue;
        ASSERT_TRUE(outcome.opened) << outcome.said;
        EXPECT_EQ(c.most, outcome.declared);
        EXPECT_EQ(c.most, outcome.frames);
        EXPECT_FALSE(outcome.cut);
    }
}

} // namespace
