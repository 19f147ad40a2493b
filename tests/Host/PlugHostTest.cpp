// The plughost program run as a user runs it.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO) && defined(PLUGHOST_FIXTURE_STEREO)

namespace
{

using Testing::RunPlugHost;

std::string TempPath(const char* name)
{
    return testing::TempDir() + "plughost_" + std::to_string(getpid()) + "_" + name;
}

} // namespace

TEST(PlugHostTest, HelpDocumentsTheOptions)
{
    std::string out;
    EXPECT_EQ(0, RunPlugHost("--help", out));
    for (const char* option : {"Usage: plughost", "--list", "--input", "--signal", "--set", "--cc",
                               "--save-chunk", "--load-chunk", "--print-every"})
        EXPECT_NE(std::string::npos, out.find(option)) << option;
    EXPECT_EQ(2, RunPlugHost("", out));
    EXPECT_EQ(2, RunPlugHost("--block 0 x.so", out));
    EXPECT_EQ(1, RunPlugHost("/nonexistent/module.so", out));
}

// The text with every '@' replaced by the path (or every path by '@').
std::string Placed(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
    return text;
}

// What a run of the fixture with the words given leaves, in a folder of its own ('@' in the
// words, and in what is answered): its status, what it said and the files it wrote.
std::string SeenOfRun(const std::string& words, const std::string& chunk)
{
    Zephal::Testing::CTempFolder folder("plughost-equals");
    if (!folder.IsValid() || !folder.WriteFile("in.wav", Testing::WaveBytes(2205, 4410)) ||
        !folder.WriteFile("good.chunk", chunk) || mkdir(folder.Join("config").c_str(), 0700) != 0)
        return "no folder";
    const std::string command = std::string("env -u DISPLAY XDG_CONFIG_HOME=@/config '") +
                                PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                                "' --seconds 0.02 --print-every 0 --output @/out.wav" + words +
                                " 2>&1";
    std::string said;
    const int status = Testing::RunShell(Placed(command, "@", folder.GetPath()), said);
    std::string seen = "status " + std::to_string(status) + "\n" + said;
    for (const char* name : {"out.wav", "other.wav", "state.chunk", "view.png", "screen.png"})
    {
        struct stat info;
        const std::string path = folder.Join(name);
        seen += std::string("\n") + name + ": " +
                (stat(path.c_str(), &info) == 0 ? Testing::ReadBytes(path) : "none");
    }
    return Placed(seen, folder.GetPath(), "@");
}

// Every option that takes a value takes it after "=" as well: the run is the one the value as
// the next argument gives (what it prints, its exit status, the files it writes), and differs
// from the run without that option, so the value was not dropped.
TEST(PlugHostTest, AValueMayFollowItsOptionAfterAnEqualsSign)
{
    // A chunk that is not the default state: loading it shows.
    std::string chunk;
    {
        Zephal::Testing::CTempFolder folder("plughost-equals-chunk");
        std::string said;
        ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                     "' --seconds 0.02 --print-every 0 --cc 1:7:127 "
                                     "--save-chunk '" +
                                     folder.Join("good.chunk") + "'",
                                 said))
            << said;
        chunk = Testing::ReadBytes(folder.Join("good.chunk"));
    }
    // The option looked at last, after those it needs (a value of nullptr: a flag).
    using SWord = std::pair<const char*, const char*>;
    const std::vector<std::vector<SWord>> cases = {
        {{"--type", "1"}},
        {{"--instances", "2"}},
        {{"--input", "@/in.wav"}},
        {{"--signal", "silence"}},
        {{"--frequency", "100"}},
        {{"--amplitude", "0.25"}},
        {{"--seconds", "0.01"}},
        {{"--rate", "22050"}},
        {{"--block", "100"}},
        {{"--block", "0"}},
        {{"--output", "@/other.wav"}},
        {{"--set", "1=on"}},
        {{"--cc", "1:7:127"}},
        {{"--cc", "1:7:127"}, {"--cc-count", "3"}},
        {{"--load-chunk", "@/good.chunk"}},
        {{"--save-chunk", "@/state.chunk"}},
        {{"--save-chunk", "@/state.chunk"}, {"--chunk", "none"}},
        {{"--print-every", "1"}},
        {{"--snapshot", "@/view.png"}},
        {{"--snapshot", "@/view.png"}, {"--snapshot-block", "1"}},
        {{"--show", nullptr}, {"--screenshot", "@/screen.png"}},
    };
    struct SForms
    {
        std::string spaced, joined, without;
    };
    std::vector<SForms> forms;
    std::map<std::string, std::string> seen;
    for (const std::vector<SWord>& words : cases)
    {
        SForms f;
        for (const SWord& word : words)
        {
            f.without = f.spaced;
            f.spaced += std::string(" ") + word.first +
                        (word.second ? std::string(" '") + word.second + "'" : "");
            f.joined += word.second ? std::string(" '") + word.first + "=" + word.second + "'"
                                    : std::string(" ") + word.first;
        }
        for (const std::string* run : {&f.spaced, &f.joined, &f.without})
            seen[*run];
        forms.push_back(f);
    }
    // The runs side by side, each in its own folder: what one run leaves depends on nothing
    // else.
    std::vector<std::pair<const std::string*, std::future<std::string>>> running;
    for (auto& run : seen)
        running.emplace_back(
            &run.first, std::async(std::launch::async, SeenOfRun, run.first, std::cref(chunk)));
    for (auto& run : running)
        seen[*run.first] = run.second.get();
    for (const SForms& f : forms)
    {
        SCOPED_TRACE(f.joined);
        EXPECT_EQ(seen[f.spaced], seen[f.joined]);
        EXPECT_NE(seen[f.without], seen[f.spaced]) << "the option changed nothing";
    }
}

// An option that takes no value refuses one after "=", saying so (status 2); an unknown one is
// named as it was given.
TEST(PlugHostTest, AnOptionWithoutAValueRefusesOne)
{
    const std::string module = std::string(" '") + PLUGHOST_FIXTURE_MONO + "'";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--help=yes", "plughost: --help takes no value (see --help)\n"},
        {"--list=", "plughost: --list takes no value (see --help)\n"},
        {"--list=yes", "plughost: --list takes no value (see --help)\n"},
        {"--verbose=1", "plughost: --verbose takes no value (see --help)\n"},
        {"--editor=on", "plughost: --editor takes no value (see --help)\n"},
        {"--show=yes", "plughost: --show takes no value (see --help)\n"},
        {"--realtime=1", "plughost: --realtime takes no value (see --help)\n"},
        {"--loop=1", "plughost: --loop takes no value (see --help)\n"},
        {"--hold=1", "plughost: --hold takes no value (see --help)\n"},
        {"--bogus=1", "plughost: unknown option --bogus=1 (see --help)\n"},
    };
    std::vector<std::future<std::pair<int, std::string>>> runs;
    for (const auto& c : cases)
        runs.push_back(std::async(
            std::launch::async,
            [&module](const std::string& words)
            {
                std::string out;
                const int status = RunPlugHost(words + module, out);
                return std::make_pair(status, out);
            },
            c.first));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].first);
        const std::pair<int, std::string> run = runs[i].get();
        EXPECT_EQ(2, run.first);
        EXPECT_EQ(cases[i].second, run.second);
    }
}

// Runs plughost once for each case (its words, '@' being the folder), side by side; answers
// each run's exit status and what it said, in the order of the cases.
std::vector<std::pair<int, std::string>> RunEach(const Zephal::Testing::CTempFolder& folder,
                                                 const std::vector<std::string>& cases)
{
    std::vector<std::future<std::pair<int, std::string>>> runs;
    for (const std::string& words : cases)
        runs.push_back(std::async(
            std::launch::async,
            [&folder](const std::string& each)
            {
                std::string out;
                const int status = RunPlugHost(Testing::In(folder, each), out,
                                               "cd " + folder.GetPath() + " && env -u DISPLAY");
                return std::make_pair(status, out);
            },
            words));
    std::vector<std::pair<int, std::string>> seen;
    for (auto& run : runs)
        seen.push_back(run.get());
    return seen;
}

// An empty value names nothing: every option that takes a value refuses one, after "=" as
// after a blank, naming the option (status 2), before anything runs or is written.
TEST(PlugHostTest, AnEmptyValueIsRefused)
{
    Zephal::Testing::CTempFolder folder("plughost-empty");
    ASSERT_TRUE(folder.IsValid());
    const std::string module = std::string("'") + PLUGHOST_FIXTURE_MONO + "'";
    const char* const options[] = {
        "--type",      "--instances",   "--input",    "--signal",         "--frequency",
        "--amplitude", "--seconds",     "--rate",     "--block",          "--output",
        "--set",       "--cc",          "--cc-count", "--load-chunk",     "--save-chunk",
        "--chunk",     "--print-every", "--snapshot", "--snapshot-block", "--screenshot"};
    std::vector<std::string> cases;
    for (const char* option : options)
    {
        cases.push_back(module + " " + option + " ''");
        cases.push_back(module + " " + option + "=");
    }
    const std::vector<std::pair<int, std::string>> seen = RunEach(folder, cases);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i]);
        EXPECT_EQ(2, seen[i].first);
        EXPECT_EQ(std::string("plughost: empty value for ") + options[i / 2] + " (see --help)\n",
                  seen[i].second);
    }
}

// "--" ends the options, as getopt's programs take it: every argument after it is a module,
// also one that starts with a hyphen; one that is an option's value is that value.
TEST(PlugHostTest, TwoHyphensEndTheOptions)
{
    Zephal::Testing::CTempFolder folder("plughost-hyphens");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_EQ(0, symlink(PLUGHOST_FIXTURE_MONO, folder.Join("-Mono.so").c_str()));
    struct SCase
    {
        std::string words;
        int status;
        std::string said; // in what it said
    };
    const std::string module = std::string("'") + PLUGHOST_FIXTURE_MONO + "'";
    const std::vector<SCase> cases = {
        {"--list -- -Mono.so", 0, "names: Fixture Meter (Mono)"},
        {"--list -- " + module + " -Mono.so", 0, "instance [2] of -Mono.so"},
        {"--print-every 0 --seconds 0.01 -- -Mono.so", 0, "(end)"},
        {"-- -Mono.so --list", 1, "plughost: --list: no such module"},
        {"--list --", 2, "plughost: no module given (see --help)\n"},
        {"--list --input -- " + module, 2,
         "plughost: --input is not used with --list, which renders nothing"},
        {"--list --=1 " + module, 2, "plughost: unknown option --=1 (see --help)\n"},
        {"--list " + module + " ''", 2, "plughost: empty module name (see --help)\n"},
        {"--print-every 0 --seconds 0.01 -- ''", 2, "plughost: empty module name (see --help)\n"},
    };
    std::vector<std::string> words;
    for (const SCase& c : cases)
        words.push_back(c.words);
    const std::vector<std::pair<int, std::string>> seen = RunEach(folder, words);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].words);
        EXPECT_EQ(cases[i].status, seen[i].first) << seen[i].second;
        EXPECT_NE(std::string::npos, seen[i].second.find(cases[i].said)) << seen[i].second;
    }
}

// An option the run would not use is refused, naming it and what leaves it unused (status 2),
// before any module loads or anything is written: with --list, which renders nothing, every
// option of a rendering; with --input, every option of the generated signal; --frequency
// beside a signal other than the sine, --amplitude beside silence; --cc-count without --cc,
// --chunk without --save-chunk. The options a listing, an input or a signal uses run as asked.
TEST(PlugHostTest, AnOptionTheRunDoesNotUseIsRefused)
{
    Zephal::Testing::CTempFolder folder("plughost-unused");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_TRUE(folder.WriteFile("in.wav", Testing::WaveBytes(441, 882)));
    const std::string module = std::string("'") + PLUGHOST_FIXTURE_MONO + "' ";
    const std::string listing = "plughost: %s is not used with --list, which renders nothing "
                                "(see --help)\n";
    const std::string played = "plughost: %s is not used with --input, which renders the input, "
                               "not the generated signal (see --help)\n";
    struct SCase
    {
        std::string words;
        std::string refused; // the option named ("": the run lists or renders, status 0)
        std::string said;    // all it says when refused, %s being the option
    };
    const std::vector<SCase> cases = {
        {"--list --input @/in.wav", "--input", listing},
        {"--list --signal noise", "--signal", listing},
        {"--list --frequency 100", "--frequency", listing},
        {"--list --amplitude 0.1", "--amplitude", listing},
        {"--list --seconds 2", "--seconds", listing},
        {"--list --block 64", "--block", listing},
        {"--list --output @/lo.wav", "--output", listing},
        {"--list --set 1=on", "--set", listing},
        {"--list --cc 1:7:127", "--cc", listing},
        {"--list --cc 1:7:127 --cc-count 2", "--cc", listing},
        {"--list --load-chunk @/missing", "--load-chunk", listing},
        {"--list --save-chunk @/l.chunk", "--save-chunk", listing},
        {"--list --save-chunk=@/l.chunk --chunk fxst", "--save-chunk", listing},
        {"--list --print-every 1", "--print-every", listing},
        {"--list --editor", "--editor", listing},
        {"--list --snapshot @/view.png", "--snapshot", listing},
        {"--list --snapshot @/view.png --snapshot-block 2", "--snapshot", listing},
        {"--list --show", "--show", listing},
        {"--list --realtime", "--realtime", listing},
        {"--list --show --screenshot @/screen.png", "--show", listing},
        {"--list --show --loop", "--show", listing},
        {"--list --show --hold", "--show", listing},
        {"--output @/lo.wav --set 99=5 --load-chunk missing --save-chunk @/l.chunk --list",
         "--output", listing},
        {"--seconds 0.01 --cc-count 3", "--cc-count", "plughost: %s needs --cc (see --help)\n"},
        {"--seconds 0.01 --cc-count=1", "--cc-count", "plughost: %s needs --cc (see --help)\n"},
        {"--seconds 0.01 --chunk fxst", "--chunk",
         "plughost: %s needs --save-chunk (see --help)\n"},
        {"--seconds 0.01 --chunk fxst --load-chunk @/missing", "--chunk",
         "plughost: %s needs --save-chunk (see --help)\n"},
        {"--input @/in.wav --seconds 1", "--seconds", played},
        {"--seconds=1 --input=@/in.wav", "--seconds", played},
        {"--input @/in.wav --signal sine", "--signal", played},
        {"--input @/in.wav --frequency 440", "--frequency", played},
        {"--input @/in.wav --amplitude 0.1", "--amplitude", played},
        {"--input @/in.wav --rate 48000", "--rate", played},
        {"--input - --rate 48000 </dev/null", "--rate", played},
        {"--signal noise --frequency 440", "--frequency",
         "plughost: %s is not used with --signal noise, which has no frequency (see --help)\n"},
        {"--frequency=440 --signal=silence", "--frequency",
         "plughost: %s is not used with --signal silence, which has no frequency (see --help)\n"},
        {"--signal silence --amplitude 0.1", "--amplitude",
         "plughost: %s is not used with --signal silence, which has no amplitude (see --help)\n"},
        {"--list", "", ""},
        {"--list --type 0 --instances 2 --rate 48000 --verbose", "", ""},
        {"--input @/in.wav --block 64 --print-every 0", "", ""},
        {"--signal noise --amplitude 0.1 --seconds 0.01 --rate 8000 --print-every 0", "", ""},
        {"--signal sine --frequency 440 --amplitude 0.1 --seconds 0.01 --print-every 0", "", ""},
    };
    std::vector<std::string> words;
    for (const SCase& c : cases)
        words.push_back(module + c.words);
    const std::vector<std::pair<int, std::string>> seen = RunEach(folder, words);
    for (size_t i = 0; i < cases.size(); ++i)
    {
        const SCase& c = cases[i];
        SCOPED_TRACE(c.words);
        if (c.refused.empty())
        {
            EXPECT_EQ(0, seen[i].first) << seen[i].second;
            EXPECT_NE(std::string::npos, seen[i].second.find("names: Fixture Meter (Mono)"))
                << seen[i].second;
            continue;
        }
        EXPECT_EQ(2, seen[i].first);
        EXPECT_EQ(Placed(c.said, "%s", c.refused), seen[i].second);
    }
    // Nothing was written.
    for (const char* name : {"lo.wav", "l.chunk", "view.png", "screen.png"})
        EXPECT_NE(0, access(folder.Join(name).c_str(), F_OK)) << name;
}

TEST(PlugHostTest, RendersTwoModulesSavesAndRestoresTheChunk)
{
    std::string chunk = TempPath("state.chunk");
    std::string wav = TempPath("out.wav");
    std::string out;
    ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO + "' '" +
                                 PLUGHOST_FIXTURE_STEREO +
                                 "' --seconds 0.1 --cc 1:7:127 --print-every 4 --save-chunk '" +
                                 chunk + "' --output '" + wav + "'",
                             out))
        << out;
    EXPECT_NE(std::string::npos, out.find("names: Fixture Meter (Mono)")) << out;
    EXPECT_NE(std::string::npos, out.find("names: Fixture Meter (Stereo)")) << out;
    EXPECT_NE(std::string::npos, out.find("[2] block 4: OUT:Peak=")) << out;
    EXPECT_NE(std::string::npos, out.find("OUT:Peak=0.50 (end)")) << out; // CC 7 set full gain
    EXPECT_NE(std::string::npos, out.find("saved chunk 'fxst'")) << out;

    ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                 "' --seconds 0.02 --load-chunk '" + chunk + "' --print-every 0",
                             out))
        << out;
    EXPECT_NE(std::string::npos, out.find("restored chunk 'fxst'")) << out;
    EXPECT_NE(std::string::npos, out.find("OUT:Peak=0.50 (end)")) << out; // the gain came back
    std::remove(chunk.c_str());
    std::remove(wav.c_str());
}

// The signal is made and written block by block; a block size that does not divide the length
// still gives every frame once, in order.
TEST(PlugHostTest, StreamsTheOutputInBlocks)
{
    const std::string wav = TempPath("blocks.wav");
    std::string out;
    ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_STEREO +
                                 "' --seconds 0.1 --rate 48000 --block 333 --frequency 100 "
                                 "--set 1=on --print-every 0 --output '" +
                                 wav + "'",
                             out))
        << out;
    FILE* file = std::fopen(wav.c_str(), "rb");
    ASSERT_NE(nullptr, file);
    std::string bytes;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
        bytes.append(buffer, n);
    std::fclose(file);
    std::remove(wav.c_str());
    const size_t data = bytes.find("data");
    ASSERT_NE(std::string::npos, data);
    uint32_t size = 0;
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    ASSERT_EQ(4800u * 2u * sizeof(float), size); // two channels of floats
    ASSERT_GE(bytes.size(), data + 8 + size);
    // Bypassed, the output is the 100 Hz sine the host made, frame by frame.
    for (size_t frame = 0; frame < 4800; ++frame)
    {
        float left = 0.0f;
        std::memcpy(&left, bytes.data() + data + 8 + frame * 8, sizeof(left));
        const float expected =
            static_cast<float>(0.5 * std::sin(2.0 * M_PI * 100.0 * frame / 48000));
        ASSERT_NEAR(expected, left, 1e-6) << frame;
    }
}

// A run ends with exit status 0 only when it rendered its whole input. A compressed file cut
// short still announces its whole length, but only its first part can be read: plughost says
// how much it rendered and exits 1; the whole file renders as before.
TEST(PlugHostTest, AnInputThatCannotBeReadToItsEndFailsTheRun)
{
    const std::string flac = TempPath("input.flac");
    const std::string wav = TempPath("cut.wav");
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(flac.c_str(), SFM_WRITE, &info);
    ASSERT_NE(nullptr, file) << sf_strerror(nullptr);
    std::vector<float> samples(44100);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 440.0 * i / 44100.0));
    ASSERT_EQ(44100, sf_writef_float(file, samples.data(), 44100));
    sf_close(file);
    const std::string arguments = std::string("'") + PLUGHOST_FIXTURE_MONO + "' --input '" + flac +
                                  "' --print-every 0 --output '" + wav + "'";
    std::string out;
    ASSERT_EQ(0, RunPlugHost(arguments, out)) << out;
    EXPECT_EQ(std::string::npos, out.find("rendered")) << out;

    FILE* whole = std::fopen(flac.c_str(), "rb");
    ASSERT_NE(nullptr, whole);
    std::fseek(whole, 0, SEEK_END);
    const long length = std::ftell(whole);
    std::fclose(whole);
    ASSERT_EQ(0, truncate(flac.c_str(), length / 2));
    EXPECT_EQ(1, RunPlugHost(arguments, out)) << out;
    const size_t said = out.find("plughost: rendered ");
    ASSERT_NE(std::string::npos, said) << out;
    EXPECT_NE(
        std::string::npos,
        out.find(" of the input's 44100 frames: the input could not be read to its end", said))
        << out;
    // What was rendered is written all the same.
    SF_INFO written = {};
    SNDFILE* output = sf_open(wav.c_str(), SFM_READ, &written);
    ASSERT_NE(nullptr, output);
    sf_close(output);
    EXPECT_GT(written.frames, 0);
    EXPECT_LT(written.frames, 44100);
    std::remove(flac.c_str());
    std::remove(wav.c_str());
}

// WAV inputs as files and through a FIFO, as programs that write to a pipe make them: the
// header tells the true length, an unknown one (0xFFFFFFFF, or 0: the writer could not go
// back to fill it in) or more than the data holds. An input whose header does not know its
// length ends where its data ends and renders whole; one whose data ends before the length
// it declares is cut short and fails the run. Looping needs an input that can be read again.
TEST(PlugHostTest, WaveInputsEndWhereTheirDataEnds)
{
    struct SCase
    {
        const char* name;
        bool fifo;
        uint32_t declared; // the data size in the header, in bytes
        const char* options;
        int exitCode;
        long written; // the frames of the output, -1: no output written
        const char* said;
    };
    const uint32_t held = 2 * 10000; // 10,000 mono 16-bit frames
    const uint32_t unknown = Testing::kUnknownWaveLength;
    const char* const cut = "plughost: rendered 10000 of the input's 44100 frames: the input "
                            "could not be read to its end";
    const char* const refused = "plughost: --loop needs an input that can be read again";
    const SCase cases[] = {
        {"file_whole", false, held, "", 0, 10000, nullptr},
        {"file_length_unknown", false, unknown, "", 0, 10000, nullptr},
        {"file_length_zero", false, 0, "", 0, 10000, nullptr},
        {"file_declares_more", false, 2 * 44100, "", 1, 10000, cut},
        {"fifo_whole", true, held, "", 0, 10000, nullptr},
        {"fifo_length_unknown", true, unknown, "", 0, 10000, nullptr},
        {"fifo_length_zero", true, 0, "", 0, 10000, nullptr},
        {"fifo_declares_more", true, 2 * 44100, "", 1, 10000, cut},
        {"fifo_loop", true, held, "--show --loop", 2, -1, refused},
        {"fifo_loop_length_unknown", true, unknown, "--show --loop", 2, -1, refused},
    };
    Zephal::Testing::CTempFolder folder("plughost-inputs");
    ASSERT_TRUE(folder.IsValid());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string input = folder.Join(std::string(c.name) + (c.fifo ? ".fifo" : ".wav"));
        const std::string output = folder.Join(std::string(c.name) + ".out.wav");
        const std::string bytes = Testing::WaveBytes(10000, c.declared);
        std::unique_ptr<Testing::CFifoWriter> writer;
        if (c.fifo)
        {
            writer = std::make_unique<Testing::CFifoWriter>(input, bytes);
            ASSERT_TRUE(writer->IsValid());
        }
        else
            ASSERT_TRUE(Testing::WriteBytes(input, bytes));
        std::string out;
        // No display: --show falls back to a plain run, were it ever let through.
        EXPECT_EQ(c.exitCode,
                  RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO + "' --input '" + input +
                                  "' --print-every 0 --output '" + output + "' " + c.options,
                              out, "env -u DISPLAY"))
            << out;
        if (c.said != nullptr)
            EXPECT_NE(std::string::npos, out.find(c.said)) << out;
        else
            EXPECT_EQ(std::string::npos, out.find("plughost: rendered")) << out;
        const std::vector<float> written = Testing::WrittenFrames(output);
        if (c.written < 0)
        {
            EXPECT_TRUE(written.empty()) << out;
            continue;
        }
        EXPECT_EQ(static_cast<size_t>(c.written), written.size()) << out;
        if (written.size() != static_cast<size_t>(c.written))
            continue;
        // The input's frames, in order, at the fixture's gain.
        const float gain = written[1] / (Testing::WaveSample(1) / 32768.0f);
        EXPECT_GT(gain, 0.1f);
        for (long f = 0; f < c.written; f += 97)
        {
            EXPECT_NEAR(gain * Testing::WaveSample(f) / 32768.0f, written[static_cast<size_t>(f)],
                        1e-4)
                << f;
            if (HasFailure())
                break;
        }
    }
}

#endif
