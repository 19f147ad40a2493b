// Where plughost writes, run as a user runs it: an output never destroys the run's input or
// another output, an output into standard output's own file gets the bytes as from any program
// (its lines going to standard error), what cannot be an output is refused before anything
// waits for it, and a state chunk is saved only as long as the plug-in said it is.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO) && defined(PLUGHOST_LYING_CHUNK)

namespace OutputsTests
{

using Testing::ReadBytes;
using Testing::ReapPlugHost;
using Testing::RunPlugHost;
using Testing::RunShell;
using Testing::StartPlugHost;
using Testing::WaitForMainThreadInCall;
using Testing::WaveBytes;
using Zephal::Testing::CTempFolder;

using Testing::In;

std::vector<std::string> In(const CTempFolder& folder, const std::vector<std::string>& words)
{
    std::vector<std::string> out;
    for (const std::string& word : words)
        out.push_back(In(folder, word));
    return out;
}

ino_t NodeOf(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

bool Exists(const std::string& path)
{
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The state chunk the fixture saves after a run of these arguments (its gain at its default).
std::string FixtureChunk()
{
    CTempFolder folder("plughost-outputs-chunk");
    std::string output;
    if (RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                        "' --seconds 0.05 --print-every 0 --save-chunk '" +
                        folder.Join("state.chunk") + "'",
                    output) != 0)
        return std::string();
    return ReadBytes(folder.Join("state.chunk"));
}

const std::string kEarlier = "an earlier line of the log\n";

// An output that is a file the run reads, by any name, and two outputs that are one file, are
// refused before anything is written (exit status 2, both named): the files stay as they were.
// A chunk loaded and saved on one file goes round.
TEST(PlugHostOutputsTest, AnOutputNeverDestroysTheInputOrAnotherOutput)
{
    struct SCase
    {
        const char* name;
        const char* arguments; // '@' is the case's folder
        int status;
        const char* named[2]; // what the refusal names
        const char* absent;   // a file the run must not have made (or nullptr)
    };
    const SCase cases[] = {
        {"--output is the input",
         "--input @/in.wav --output @/in.wav",
         2,
         {"--output @/in.wav", "--input @/in.wav"},
         nullptr},
        {"--output is the input through a symbolic link",
         "--input @/in.wav --output @/link.wav",
         2,
         {"--output @/link.wav", "--input @/in.wav"},
         nullptr},
        {"--output is the input through a hard link",
         "--input @/in.wav --output @/hard.wav",
         2,
         {"--output @/hard.wav", "--input @/in.wav"},
         nullptr},
        {"--save-chunk is the input",
         "--input @/in.wav --save-chunk @/in.wav",
         2,
         {"--save-chunk @/in.wav", "--input @/in.wav"},
         nullptr},
        {"--snapshot is the input through a link",
         "--input @/in.wav --snapshot @/link.wav",
         2,
         {"--snapshot @/link.wav", "--input @/in.wav"},
         nullptr},
        {"--output is /dev/stdin redirected from the input",
         "--input /dev/stdin --output @/in.wav < @/in.wav",
         2,
         {"--output @/in.wav", "--input /dev/stdin"},
         nullptr},
        {"--output is the chunk loaded",
         "--load-chunk @/state.chunk --output @/state.chunk",
         2,
         {"--output @/state.chunk", "--load-chunk @/state.chunk"},
         nullptr},
        {"two outputs are one new file",
         "--output @/new.wav --save-chunk @/./new.wav",
         2,
         {"--output @/new.wav", "--save-chunk @/./new.wav"},
         "@/new.wav"},
        {"two outputs are one file through links",
         "--output @/hard.wav --save-chunk @/link.wav",
         2,
         {"--output @/hard.wav", "--save-chunk @/link.wav"},
         nullptr},
        {"a chunk loaded and saved on one file",
         "--load-chunk @/state.chunk --save-chunk "
         "@/state.chunk",
         0,
         {"restored chunk", "saved chunk"},
         nullptr},
        {"outputs of their own",
         "--input @/in.wav --output @/out.wav --save-chunk @/out.chunk",
         0,
         {"wrote @/out.wav", "saved chunk"},
         nullptr},
    };
    const std::string chunk = FixtureChunk();
    ASSERT_FALSE(chunk.empty());
    const std::string wave = WaveBytes(4410, 4410 * 2);
    const auto row = [&](const SCase& c)
    {
        CTempFolder folder("plughost-outputs-identity");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(folder.WriteFile("in.wav", wave));
        ASSERT_TRUE(folder.WriteFile("state.chunk", chunk));
        ASSERT_EQ(0, symlink(folder.Join("in.wav").c_str(), folder.Join("link.wav").c_str()));
        ASSERT_EQ(0, link(folder.Join("in.wav").c_str(), folder.Join("hard.wav").c_str()));
        std::string output;
        // A length for the generated signal only: --input refuses it.
        const int status =
            RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                            (std::strstr(c.arguments, "--input") ? "'" : "' --seconds 0.1") +
                            " --print-every 4 " + In(folder, c.arguments),
                        output);
        EXPECT_EQ(c.status, status) << output;
        for (const char* name : c.named)
            EXPECT_NE(std::string::npos, output.find(In(folder, name))) << output;
        EXPECT_TRUE(wave == ReadBytes(folder.Join("in.wav"))) << "the input was written over";
        if (c.status != 0)
        {
            EXPECT_TRUE(chunk == ReadBytes(folder.Join("state.chunk")))
                << "the chunk was written over";
        }
        if (c.absent != nullptr)
        {
            EXPECT_FALSE(Exists(In(folder, c.absent)));
        }
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row(c);
    }
}

// The modules the run maps, and standard output or error redirected onto a file the run reads,
// are never written over either: refused at the start, both named, exit status 2 (standard
// error onto an input says nothing, its message would land there). A module is compared as the
// file the loader mapped: a bare name is the file of that name in the current folder (here also
// LD_LIBRARY_PATH's folder). A chunk saved into standard output's file goes round as into its
// own name.
TEST(PlugHostOutputsTest, NothingTheRunReadsIsWrittenOverByItsModulesOrStandardStreams)
{
    struct SCase
    {
        const char* name;
        const char* modules;   // '@' is the case's folder, the run's current folder
        const char* arguments; // the options
        const char* streams;   // the redirections of standard output and error
        int status;
        const char* said; // what standard error says ("": nothing)
    };
    const SCase cases[] = {
        {"--output is the module", "@/mod.so", "--output @/mod.so", ">@/out 2>@/err", 2,
         "--output @/mod.so and the module @/mod.so are one file"},
        {"--save-chunk is the module", "@/mod.so", "--save-chunk @/mod.so", ">@/out 2>@/err", 2,
         "--save-chunk @/mod.so and the module @/mod.so are one file"},
        {"--snapshot is the module through a link", "@/mod.so", "--snapshot @/link.so",
         ">@/out 2>@/err", 2, "--snapshot @/link.so and the module @/mod.so are one file"},
        {"--output is the second module", "@/other.so @/mod.so", "--output ./mod.so",
         ">@/out 2>@/err", 2, "--output ./mod.so and the module @/mod.so are one file"},
        {"--save-chunk is a module named without a folder", "LD_LIBRARY_PATH=@ mod.so",
         "--save-chunk @/mod.so", ">@/out 2>@/err", 2,
         "--save-chunk @/mod.so and the module mod.so are one file"},
        {"standard output onto the input, read and written", "@/mod.so", "--input @/in.wav",
         "1<>@/in.wav 2>@/err", 2, "standard output and --input @/in.wav are one file"},
        {"standard output appended to the input", "@/mod.so", "--input @/in.wav",
         ">>@/in.wav 2>@/err", 2, "standard output and --input @/in.wav are one file"},
        {"standard output appended to the input read as /dev/stdin", "@/mod.so",
         "--input /dev/stdin", "<@/in.wav >>@/in.wav 2>@/err", 2,
         "standard output and --input /dev/stdin are one file"},
        {"standard output appended to the chunk loaded", "@/mod.so", "--load-chunk @/state.chunk",
         ">>@/state.chunk 2>@/err", 2,
         "standard output and --load-chunk @/state.chunk are one file"},
        {"standard output appended to the module", "@/mod.so", "", ">>@/mod.so 2>@/err", 2,
         "standard output and the module @/mod.so are one file"},
        {"standard error appended to the input", "@/mod.so", "--input @/in.wav",
         ">@/out 2>>@/in.wav", 2, ""},
        {"standard error appended to the module", "@/mod.so", "", ">@/out 2>>@/mod.so", 2, ""},
        {"a chunk saved into standard output's file goes round", "@/mod.so",
         "--load-chunk @/state.chunk --save-chunk /dev/stdout", "1<>@/state.chunk 2>@/err", 0,
         "saved chunk"},
        {"standard output into the null device", "@/mod.so", "--input @/in.wav",
         ">/dev/null 2>@/err", 0, ""},
    };
    const std::string chunk = FixtureChunk();
    ASSERT_FALSE(chunk.empty());
    const std::string wave = WaveBytes(4410, 4410 * 2);
    const std::string module = ReadBytes(PLUGHOST_FIXTURE_MONO);
    ASSERT_FALSE(module.empty());
    const auto row = [&](const SCase& c)
    {
        CTempFolder folder("plughost-outputs-read");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(folder.WriteFile("in.wav", wave));
        ASSERT_TRUE(folder.WriteFile("state.chunk", chunk));
        // Copies of the module: the one the tests share is never put at risk.
        ASSERT_TRUE(folder.WriteFile("mod.so", module));
        ASSERT_TRUE(folder.WriteFile("other.so", module));
        ASSERT_EQ(0, symlink("mod.so", folder.Join("link.so").c_str()));
        std::string modules = In(folder, c.modules);
        std::string environment;
        const std::string::size_type space = modules.rfind(' ');
        if (modules.compare(0, 16, "LD_LIBRARY_PATH=") == 0)
        {
            environment = modules.substr(0, space) + " ";
            modules = modules.substr(space + 1);
        }
        std::string output;
        // A length for the generated signal only: --input refuses it.
        const int status = RunShell(
            "cd '" + folder.GetPath() + "' && " + environment + "'" + PLUGHOST_PROGRAM + "' " +
                modules + (std::strstr(c.arguments, "--input") ? "" : " --seconds 0.1") +
                " --print-every 4 " + In(folder, c.arguments) + " " + In(folder, c.streams),
            output);
        const std::string messages = ReadBytes(folder.Join("err"));
        EXPECT_EQ(c.status, status) << messages;
        if (*c.said != '\0')
        {
            EXPECT_NE(std::string::npos, messages.find(In(folder, c.said))) << messages;
        }
        else
        {
            EXPECT_EQ("", messages);
        }
        EXPECT_TRUE(wave == ReadBytes(folder.Join("in.wav"))) << "the input was written over";
        EXPECT_TRUE(chunk == ReadBytes(folder.Join("state.chunk"))) << "the chunk was written over";
        EXPECT_TRUE(module == ReadBytes(folder.Join("mod.so"))) << "the module was written over";
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row(c);
    }
}

// "-" names standard input for --input and --load-chunk and standard output for the outputs:
// each run with "-" does what the run with /dev/stdin and /dev/stdout does (the same exit
// status, files and lines, the messages naming "-"), refusals among it, and makes no file of
// that name.
TEST(PlugHostOutputsTest, ADashIsStandardInputOrOutputAsTheirNamesAre)
{
    struct SCase
    {
        const char* name;
        // '@' is the case's folder, %i the input's name, %o the output's; P the run, whose exit
        // status a pipeline writes into @/status.
        const char* command;
        int status;
    };
    const SCase cases[] = {
        {"--input from a file", "P --input %i <@/in.wav >@/out", 0},
        {"--input from a pipe", "cat @/in.wav | P --input %i >@/out", 0},
        {"--load-chunk", "P --load-chunk %i <@/state.chunk >@/out", 0},
        {"--output into a file", "P --output %o >@/out", 0},
        {"--output into the null device", "P --output %o >/dev/null", 0},
        {"--output into a pipe", "(P --output %o; echo $? >@/status) | cat >@/out", 2},
        {"--save-chunk appended to a log", "P --save-chunk %o >>@/out", 0},
        {"--input and --load-chunk from one pipe",
         "cat @/state.chunk @/in.wav | P --input %i --load-chunk %i >@/out", 2},
        {"--output and --save-chunk into one file", "P --output %o --save-chunk %o >@/out", 2},
        {"--output onto the input", "P --input @/in.wav --output %o 1<>@/in.wav", 2},
    };
    const std::string chunk = FixtureChunk();
    ASSERT_FALSE(chunk.empty());
    const std::string wave = WaveBytes(4410, 4410 * 2);
    const std::string program =
        std::string("'") + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO + "' --print-every 4";
    const auto spelled = [](std::string text, const std::string& input, const std::string& output)
    {
        std::string out;
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'i' || text[i + 1] == 'o'))
                out += text[++i] == 'i' ? input : output;
            else
                out += text[i];
        return out;
    };
    // What a run did: its exit status, standard output's file, standard error, the input; the
    // names of standard input and output in them made "-".
    const auto run = [&](const SCase& c, const CTempFolder& folder, const std::string& input,
                         const std::string& output)
    {
        EXPECT_TRUE(folder.WriteFile("in.wav", wave));
        EXPECT_TRUE(folder.WriteFile("state.chunk", chunk));
        EXPECT_TRUE(folder.WriteFile("out", kEarlier));
        std::string command = spelled(In(folder, c.command), input, output);
        // A length for the generated signal only: --input refuses it.
        command.replace(command.find("P "), 1,
                        program + (std::strstr(c.command, "--input") ? "" : " --seconds 0.1"));
        std::string ignored;
        int status = RunShell("cd '" + folder.GetPath() + "' && { " + command + "; } 2>'" +
                                  folder.Join("err") + "'",
                              ignored);
        if (Exists(folder.Join("status")))
        {
            status = std::atoi(ReadBytes(folder.Join("status")).c_str());
            unlink(folder.Join("status").c_str());
        }
        std::string did =
            std::to_string(status) + "\n" + ReadBytes(folder.Join("out")) + "\n" +
            ReadBytes(folder.Join("err")) + "\n" +
            (ReadBytes(folder.Join("in.wav")) == wave ? "input kept" : "input changed");
        for (const std::string& name : {input, output})
            for (size_t at = 0; (at = did.find(name, at)) != std::string::npos; ++at)
                did.replace(at, name.size(), "-");
        EXPECT_FALSE(Exists(folder.Join("-"))) << "a file named -";
        return std::make_pair(status, did);
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-outputs-dash");
        ASSERT_TRUE(folder.IsValid());
        const auto named = run(c, folder, "/dev/stdin", "/dev/stdout");
        const auto dash = run(c, folder, "-", "-");
        EXPECT_EQ(c.status, named.first) << named.second;
        EXPECT_EQ(c.status, dash.first) << dash.second;
        EXPECT_TRUE(named.second == dash.second) << "with the names:\n"
                                                 << named.second.substr(0, 2000) << "\nwith -:\n"
                                                 << dash.second.substr(0, 2000);
    }
}

// An output that is standard output's own file, opened with and without O_APPEND, gets the
// bytes as from any program, and the printed lines go to standard error: the WAV is the one a
// file of its own gets (where its header can be rewritten in place: not appended to), the chunk
// is appended to a log opened for appending, never renamed over it. Standard output's file
// that is standard error's too is refused.
TEST(PlugHostOutputsTest, AnOutputIntoStandardOutputsFileGetsNoLines)
{
    enum class EGets
    {
        kWave,     // the WAV a file of its own gets
        kChunk,    // what was there, then the chunk
        kUntouched // what was there
    };
    struct SCase
    {
        const char* name;
        std::vector<std::string> arguments; // '@' is the case's folder, @/stdout standard output
        bool append;                        // standard output opened with O_APPEND
        bool stderrToo;                     // standard error the same file as standard output
        int status;
        EGets gets;
    };
    const SCase cases[] = {
        {"--output /dev/stdout", {"--output", "/dev/stdout"}, false, false, 0, EGets::kWave},
        {"--output by its own name", {"--output", "@/stdout"}, false, false, 0, EGets::kWave},
        {"--output /dev/fd/1 appending",
         {"--output", "/dev/fd/1"},
         true,
         false,
         2,
         EGets::kUntouched},
        {"--save-chunk /dev/stdout appending",
         {"--save-chunk", "/dev/stdout"},
         true,
         false,
         0,
         EGets::kChunk},
        {"--save-chunk by its own name appending",
         {"--save-chunk", "@/stdout"},
         true,
         false,
         0,
         EGets::kChunk},
        {"--save-chunk /proc/self/fd/1",
         {"--save-chunk", "/proc/self/fd/1"},
         false,
         false,
         0,
         EGets::kChunk},
        {"--save-chunk /dev/stdout, standard error's file too",
         {"--save-chunk", "/dev/stdout"},
         true,
         true,
         2,
         EGets::kUntouched},
    };
    const std::string chunk = FixtureChunk();
    ASSERT_FALSE(chunk.empty());
    const auto row = [&](const SCase& c)
    {
        CTempFolder folder("plughost-outputs-stdout");
        ASSERT_TRUE(folder.IsValid());
        const std::string out = folder.Join("stdout");
        const std::string log = folder.Join("log");
        std::vector<std::string> arguments = {PLUGHOST_FIXTURE_MONO, "--seconds", "0.1",
                                              "--print-every", "4"};
        const std::vector<std::string> own = In(folder, c.arguments);
        arguments.insert(arguments.end(), own.begin(), own.end());
        // The reference: the same run into a file of its own.
        std::vector<std::string> reference = arguments;
        reference.back() = folder.Join("reference");
        std::string output;
        std::string joined;
        for (const std::string& word : reference)
            joined += "'" + word + "' ";
        ASSERT_EQ(0, RunPlugHost(joined, output)) << output;
        const std::string expected = ReadBytes(folder.Join("reference"));
        ASSERT_TRUE(folder.WriteFile("stdout", kEarlier));
        const ino_t node = NodeOf(out);
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = c.stderrToo ? out : log;
        // Standard error the same file: both are the log the start opens (emptied).
        int fd = -1;
        if (!c.stderrToo)
        {
            fd = open(out.c_str(), O_WRONLY | O_CLOEXEC | (c.append ? O_APPEND : O_TRUNC));
            ASSERT_GE(fd, 0);
            start.output = fd;
        }
        pid_t pid = StartPlugHost(arguments, start);
        if (fd >= 0)
            close(fd);
        ASSERT_GT(pid, 0);
        const int status = ReapPlugHost(pid, 120);
        const std::string messages = ReadBytes(c.stderrToo ? out : log);
        EXPECT_EQ(c.status, status) << messages;
        const std::string got = ReadBytes(out);
        switch (c.gets)
        {
        case EGets::kWave:
            EXPECT_TRUE(got == expected) << "standard output holds " << got.size()
                                         << " bytes, the WAV of a file " << expected.size();
            break;
        case EGets::kChunk:
            EXPECT_TRUE(got == (c.append ? kEarlier : std::string()) + chunk)
                << "standard output holds " << got.size() << " bytes";
            break;
        case EGets::kUntouched:
            if (!c.stderrToo)
            {
                EXPECT_TRUE(kEarlier == got) << "the log holds " << got.size() << " bytes";
            }
            EXPECT_EQ(std::string::npos, got.find(chunk)) << "the chunk went into the log";
            break;
        }
        EXPECT_EQ(node, NodeOf(out)) << "standard output's file was replaced";
        if (c.status == 0)
        {
            // The lines went to standard error, in full.
            EXPECT_NE(std::string::npos, messages.find("instance [1]")) << messages;
            EXPECT_NE(std::string::npos, messages.find("(end)")) << messages;
            EXPECT_NE(std::string::npos,
                      messages.find(c.gets == EGets::kWave ? "wrote " : "saved chunk"))
                << messages;
        }
        else
        {
            EXPECT_NE(std::string::npos, messages.find(own.back())) << messages;
        }
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        row(c);
    }
}

// --output into a pipe (standard output's, or a FIFO nobody opens) is refused at once by its
// kind, with exit status 2: nothing waits for a reader.
TEST(PlugHostOutputsTest, AnOutputThatCannotBeAWaveFileIsRefusedAtOnce)
{
    CTempFolder folder("plughost-outputs-kind");
    ASSERT_TRUE(folder.IsValid());
    const std::string fifo = folder.Join("fifo");
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    ASSERT_EQ(0, mkdir(folder.Join("folder").c_str(), 0700));
    struct SCase
    {
        const char* name;
        const char* option;
        std::string path;
    };
    const SCase cases[] = {
        {"--output into a FIFO nobody opens", "--output", fifo},
        {"--output into standard output, a pipe", "--output", "/dev/stdout"},
        {"--output into a folder", "--output", folder.Join("folder")},
        {"--save-chunk into a folder", "--save-chunk", folder.Join("folder")},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Standard output a pipe: the test's own reader of the run's lines.
        int lines[2];
        ASSERT_EQ(0, pipe2(lines, O_CLOEXEC));
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        start.output = lines[1];
        pid_t pid = StartPlugHost(
            {PLUGHOST_FIXTURE_MONO, "--seconds", "0.1", "--print-every", "0", c.option, c.path},
            start);
        close(lines[1]);
        // A bound against the hang this is about, not a measure.
        const int status = ReapPlugHost(pid, 30);
        close(lines[0]);
        const std::string messages = ReadBytes(folder.Join("log"));
        EXPECT_EQ(2, status) << messages;
        EXPECT_NE(std::string::npos, messages.find(std::string(c.option) + " " + c.path))
            << messages;
    }
    struct stat info;
    ASSERT_EQ(0, lstat(fifo.c_str(), &info));
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// The state chunk saved into a FIFO nobody opens waits for its reader as a shell's redirection
// does, and a signal ends that wait as it ends the run: the run ends at once, saying why. Once a
// signal has ended the run, the chunk waits for no reader at all.
TEST(PlugHostOutputsTest, AChunkWaitingForAFIFOsReaderEndsWithASignal)
{
    struct SCase
    {
        const char* name;
        const char* stage; // PLUGHOST_TEST_END_AT (nullptr: SIGTERM while the open waits)
        const char* said;
    };
    const SCase cases[] = {
        {"a signal while it waits", nullptr, strerror(EINTR)},
        {"a signal before the chunk is saved", "render", "nobody reads the FIFO"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-outputs-fifo");
        ASSERT_TRUE(folder.IsValid());
        const std::string fifo = folder.Join("state.chunk");
        ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        if (c.stage != nullptr)
            setenv("PLUGHOST_TEST_END_AT", c.stage, 1);
        pid_t pid = StartPlugHost(
            {PLUGHOST_FIXTURE_MONO, "--seconds", "0.1", "--print-every", "0", "--save-chunk", fifo},
            start);
        unsetenv("PLUGHOST_TEST_END_AT");
        ASSERT_GT(pid, 0);
        if (c.stage == nullptr)
        {
            // Its main thread waits in the FIFO's open.
            EXPECT_TRUE(WaitForMainThreadInCall(pid, SYS_openat, start.log, 60))
                << ReadBytes(start.log);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            kill(pid, SIGTERM);
        }
        // A bound against the hang this is about, not a measure.
        const int status = ReapPlugHost(pid, 20);
        const std::string messages = ReadBytes(start.log);
        EXPECT_EQ(1, status) << messages;
        EXPECT_NE(std::string::npos, messages.find("cannot write " + fifo)) << messages;
        EXPECT_NE(std::string::npos, messages.find(c.said)) << messages;
        EXPECT_EQ(std::string::npos, messages.find("left as it was")) << messages;
        struct stat info;
        ASSERT_EQ(0, lstat(fifo.c_str(), &info));
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
    }
}

// A --load-chunk that did not load (refused, missing, or a FIFO the run was ended while it
// waited for, or before) leaves --save-chunk's file and --output's as they were: the state and
// the sound would be ones nobody asked for. The run says so and exits with status 1.
TEST(PlugHostOutputsTest, AChunkNotLoadedLeavesTheFilesAsTheyWere)
{
    struct SCase
    {
        const char* name;
        const char* chunk; // --load-chunk: '@' is the case's folder
        const char* stage; // PLUGHOST_TEST_END_AT (nullptr: none)
        bool terminate;    // a SIGTERM once the run waits for the chunk
        int status;
        const char* said;
    };
    const SCase cases[] = {
        {"a chunk the plug-in refuses", "@/refused.chunk", nullptr, false, 1,
         "the plug-in refused chunk @/refused.chunk"},
        {"a chunk file that is not there", "@/missing.chunk", nullptr, false, 1,
         "cannot read @/missing.chunk"},
        {"a FIFO nobody writes, a signal while the run waits for it", "@/fifo", nullptr, true, 1,
         "the run was ended while @/fifo was read"},
        {"a FIFO nobody writes, a signal before it is read", "@/fifo", "setup", false, 1,
         "the run was ended while @/fifo was read"},
        {"a chunk that loads", "@/good.chunk", nullptr, false, 0, "restored chunk"},
    };
    const std::string chunk = FixtureChunk();
    ASSERT_FALSE(chunk.empty());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-outputs-unloaded");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(folder.WriteFile("good.chunk", chunk));
        ASSERT_TRUE(folder.WriteFile("refused.chunk", std::string(chunk.size(), 'x')));
        ASSERT_EQ(0, mkfifo(folder.Join("fifo").c_str(), 0600));
        ASSERT_TRUE(folder.WriteFile("state.chunk", kEarlier));
        ASSERT_TRUE(folder.WriteFile("out.wav", kEarlier));
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        if (c.stage != nullptr)
            setenv("PLUGHOST_TEST_END_AT", c.stage, 1);
        pid_t pid = StartPlugHost({PLUGHOST_FIXTURE_MONO, "--seconds", "0.1", "--print-every", "0",
                                   "--load-chunk", In(folder, c.chunk), "--save-chunk",
                                   folder.Join("state.chunk"), "--output", folder.Join("out.wav")},
                                  start);
        unsetenv("PLUGHOST_TEST_END_AT");
        ASSERT_GT(pid, 0);
        if (c.terminate)
        {
            // Its instance made, it waits for the chunk (or will: the signal ends that as well).
            for (int i = 0;
                 i < 3000 && ReadBytes(start.log).find("instance [1]") == std::string::npos; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            kill(pid, SIGTERM);
        }
        // A bound against a hang, not a measure.
        const int status = ReapPlugHost(pid, 30);
        const std::string messages = ReadBytes(start.log);
        EXPECT_EQ(c.status, status) << messages;
        EXPECT_NE(std::string::npos, messages.find(In(folder, c.said))) << messages;
        if (c.status != 0)
        {
            EXPECT_TRUE(kEarlier == ReadBytes(folder.Join("state.chunk")))
                << "the chunk was replaced";
            EXPECT_TRUE(kEarlier == ReadBytes(folder.Join("out.wav"))) << "the output was replaced";
            for (const char* option : {"--save-chunk @/state.chunk", "--output @/out.wav"})
                EXPECT_NE(std::string::npos,
                          messages.find(In(folder, option) +
                                        " was not written: the chunk of --load-chunk " +
                                        In(folder, c.chunk) + " was not loaded"))
                    << messages;
        }
        else
        {
            EXPECT_TRUE(chunk == ReadBytes(folder.Join("state.chunk"))) << "the chunk went round";
            EXPECT_EQ(std::string::npos, messages.find("was not written")) << messages;
        }
    }
}

// A chunk that could not be saved says why, and that the file there is left as it was only
// where a file was there.
TEST(PlugHostOutputsTest, AChunkNotSavedSaysWhatIsLeft)
{
    struct SCase
    {
        const char* name;
        const char* limit; // the shell's ulimit -f before the run, or nullptr
        const char* path;  // '@' is the case's folder
        bool old;          // a chunk is there before
        const char* reason;
    };
    const SCase cases[] = {
        {"into a missing folder", nullptr, "@/missing/state.chunk", false, "No such file"},
        {"past the file size limit, a new file", "0", "@/state.chunk", false, "File too large"},
        {"past the file size limit, over an old chunk", "0", "@/state.chunk", true,
         "File too large"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-outputs-unsaved");
        ASSERT_TRUE(folder.IsValid());
        if (c.old)
        {
            ASSERT_TRUE(folder.WriteFile("state.chunk", kEarlier));
        }
        const std::string path = In(folder, c.path);
        std::string run = std::string("'") + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                          "' --seconds 0.05 --print-every 0 --save-chunk '" + path + "'";
        if (c.limit != nullptr)
            run = std::string("sh -c \"ulimit -f ") + c.limit + "; exec " + run + "\"";
        std::string output;
        EXPECT_EQ(1, RunShell(run + " 2>&1 >/dev/null", output)) << output;
        EXPECT_NE(std::string::npos, output.find("cannot write " + path + " (" + c.reason))
            << output;
        EXPECT_EQ(c.old, output.find("the file there is left as it was") != std::string::npos)
            << output;
        if (c.old)
        {
            EXPECT_TRUE(kEarlier == ReadBytes(path)) << "the old chunk was replaced";
        }
        else
        {
            EXPECT_FALSE(Exists(path));
        }
    }
}

// A chunk record whose length word (its first) does not lie within the size the plug-in gave
// is refused, saying both, and the file there is left as it was; a record that says its own
// length is saved.
TEST(PlugHostOutputsTest, AChunkLongerThanItsSizeIsNotSaved)
{
    struct SCase
    {
        const char* name;
        const char* word; // the record's length word (nullptr: the plug-in's own)
        int status;
    };
    const SCase cases[] = {
        {"longer than its size", "100000", 1},
        {"negative", "-5", 1},
        {"shorter than the word itself", "2", 1},
        {"its own length", nullptr, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-outputs-word");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(folder.WriteFile("state.chunk", kEarlier));
        std::string output;
        const int status = RunPlugHost(
            std::string("'") + PLUGHOST_LYING_CHUNK +
                "' --seconds 0.05 --print-every 0 --save-chunk '" + folder.Join("state.chunk") +
                "'",
            output,
            c.word != nullptr ? std::string("PLUGHOST_TEST_CHUNK_WORD=") + c.word : std::string());
        EXPECT_EQ(c.status, status) << output;
        const std::string saved = ReadBytes(folder.Join("state.chunk"));
        if (c.word != nullptr)
        {
            EXPECT_NE(std::string::npos, output.find(std::string("says it is ") + c.word +
                                                     " bytes long, where its "
                                                     "size is"))
                << output;
            EXPECT_TRUE(kEarlier == saved) << "the old chunk was replaced";
        }
        else
        {
            EXPECT_NE(std::string::npos, output.find("saved chunk 'fxst'")) << output;
            EXPECT_GE(saved.size(), 56u);
        }
    }
}

// The words before plughost that run it without writing into a folder it has no write
// permission on: as root (who writes anywhere) without the capabilities that override file
// permissions, else nothing. Empty with *able false where that cannot be done here.
std::string WithoutOverride(const std::string& locked, bool* able)
{
    std::string prefix;
    if (geteuid() == 0)
        prefix = "setpriv --bounding-set -dac_override,-dac_read_search -- ";
    std::string output;
    *able = RunShell(prefix + "sh -c 'test -w \"" + locked + "\"' 2>/dev/null", output) == 1;
    return *able ? prefix : std::string();
}

// An output that cannot be made fails the run at its start, before a block is rendered (the
// long input is not played, whatever its length): a folder that is not there, that is not a
// folder, or that cannot be written to, said with the output's option; an --output whose file
// there cannot be written. Status 1, and the files there stay.
TEST(PlugHostOutputsTest, AnOutputThatCannotBeMadeFailsTheRunAtItsStart)
{
    CTempFolder folder("plughost-outputs-unmade");
    ASSERT_TRUE(folder.IsValid());
    ASSERT_EQ(0, mkdir(folder.Join("locked").c_str(), 0700));
    ASSERT_TRUE(folder.WriteFile("file", kEarlier));
    ASSERT_TRUE(folder.WriteFile("locked/there.wav", kEarlier));
    ASSERT_EQ(0, chmod(folder.Join("locked/there.wav").c_str(), 0444));
    ASSERT_EQ(0, chmod(folder.Join("locked").c_str(), 0555));
    bool able = false;
    const std::string prefix = WithoutOverride(folder.Join("locked"), &able);
    struct SPlace
    {
        const char* path; // '@' is the folder
        bool locked;      // needs a run that cannot write into locked
        const char* said; // '@' is the folder; '%' the option
    };
    const SPlace places[] = {
        {"@/missing/out", false,
         "cannot write @/missing/out (No such file or directory): the folder of %, @/missing, is "
         "not there"},
        {"@/file/out", false,
         "cannot write @/file/out (Not a directory): the folder of %, @/file, is not a folder"},
        {"@/locked/out", true,
         "cannot write @/locked/out (Permission denied): the folder of %, @/locked, cannot be "
         "written to"},
    };
    for (const char* option : {"--output", "--save-chunk", "--snapshot", "--screenshot"})
        for (const SPlace& place : places)
        {
            SCOPED_TRACE(std::string(option) + " " + place.path);
            if (place.locked && !able)
            {
                ADD_FAILURE() << "no way to run without writing anywhere here";
                continue;
            }
            std::string said = In(folder, place.said);
            said.replace(said.find('%'), 1, option);
            std::string output;
            const int status =
                RunShell(std::string("env -u DISPLAY ") + (place.locked ? prefix : "") + "'" +
                             PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                             "' --seconds 20 --print-every 1 " +
                             (std::string(option) == "--screenshot" ? "--show " : "") + option +
                             " '" + In(folder, place.path) + "' 2>&1",
                         output);
            EXPECT_EQ(1, status) << output;
            EXPECT_NE(std::string::npos, output.find(said)) << output;
            EXPECT_EQ(std::string::npos, output.find("] block ")) << "the input was played";
            EXPECT_EQ(std::string::npos, output.find("instance [1]")) << "not said at the start";
        }
    // A file there that cannot be written: said as the run starts, before the first block.
    if (able)
    {
        std::string output;
        const std::string there = folder.Join("locked/there.wav");
        const int status =
            RunShell(prefix + "'" + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                         "' --seconds 20 --print-every 1 --output '" + there + "' 2>&1",
                     output);
        EXPECT_EQ(1, status) << output;
        EXPECT_NE(std::string::npos,
                  output.find("cannot write " + there +
                              " (Permission denied): the file of --output is there and cannot be "
                              "written to"))
            << output;
        EXPECT_EQ(std::string::npos, output.find("] block ")) << "the input was played";
        EXPECT_TRUE(kEarlier == ReadBytes(there));
    }
    chmod(folder.Join("locked").c_str(), 0700);
}

// The names in a folder, sorted.
std::vector<std::string> Entries(const std::string& path)
{
    std::vector<std::string> names;
    if (DIR* folder = opendir(path.c_str()))
    {
        while (const dirent* entry = readdir(folder))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, ".."))
                names.push_back(entry->d_name);
        closedir(folder);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// An output that is there is judged as the run starts by the rules its write follows: every
// write opens the file there for writing (in place, or to rename a new one over it keeping its
// owner), so a file its user cannot write is refused, whoever owns it, before anything loads:
// the input, a pipe, is not read, no block is rendered, and the file stays as it was, nothing
// made beside it; the reason is said with the output's option (status 1). A file he can write
// is written, in place or renamed over, also in a folder he cannot write, its owner kept.
TEST(PlugHostOutputsTest, AnOutputThereIsJudgedAtTheStartByTheRulesOfItsWrite)
{
    struct SCase
    {
        const char* name;
        mode_t mode;
        bool others;         // the file is another user's
        bool lockedFolder;   // its folder cannot be written
        const char* without; // capabilities the run lacks besides overriding permissions
        bool accepted;
        bool inPlace; // written in place (accepted): the file keeps its node
    };
    const SCase cases[] = {
        {"the user's own file, mode 0444", 0444, false, false, "", false, false},
        {"another user's file, mode 0644, renamed over keeping its owner", 0644, true, false, "",
         false, false},
        {"another user's file, mode 0644, written in place (its owner could not be kept)", 0644,
         true, false, ",-chown", false, false},
        {"another user's file, mode 0666, renamed over keeping its owner", 0666, true, false, "",
         true, false},
        {"another user's file, mode 0666, written in place (its owner could not be kept)", 0666,
         true, false, ",-chown", true, true},
        {"the user's own writable file in a folder he cannot write", 0644, false, true, "", true,
         true},
    };
    const uid_t other = 65534;
    const std::string chunk = FixtureChunk();
    ASSERT_FALSE(chunk.empty());
    const std::string wave = WaveBytes(4410, 4410 * 2);
    const auto row = [&](const SCase& c, const std::string& option)
    {
        CTempFolder folder("plughost-outputs-there");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(folder.WriteFile("in.wav", wave));
        ASSERT_EQ(0, mkdir(folder.Join("place").c_str(), 0700));
        ASSERT_TRUE(folder.WriteFile("place/out", kEarlier));
        const std::string out = folder.Join("place/out");
        ASSERT_EQ(0, chmod(out.c_str(), c.mode));
        if (c.others)
        {
            ASSERT_EQ(0, chown(out.c_str(), other, other));
        }
        if (c.lockedFolder)
        {
            ASSERT_EQ(0, chmod(folder.Join("place").c_str(), 0500));
        }
        struct stat before;
        ASSERT_EQ(0, stat(out.c_str(), &before));
        // As root, without the capabilities that override file permissions (and those named).
        const std::string prefix =
            geteuid() == 0 ? std::string("setpriv --bounding-set -dac_override,-dac_read_search") +
                                 c.without + " -- "
                           : std::string();
        std::string ignored;
        ASSERT_EQ(c.accepted ? 0 : 1,
                  RunShell(prefix + "sh -c 'test -w \"" + out + "\"' 2>/dev/null", ignored))
            << "no way to run without writing anything here";
        // The input a pipe: what the run did not read of it is left for the next reader.
        std::string output;
        const int status = RunShell(
            "cat '" + folder.Join("in.wav") + "' | { " + prefix + "env -u DISPLAY '" +
                PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO + "' --input - --print-every 1 " +
                (option == "--screenshot" ? "--show " : "") + option + " '" + out + "' >'" +
                folder.Join("log") + "' 2>&1; ended=$?; cat >'" + folder.Join("rest") +
                "'; exit $ended; }",
            output);
        const std::string log = ReadBytes(folder.Join("log"));
        struct stat after;
        ASSERT_EQ(0, stat(out.c_str(), &after));
        EXPECT_EQ(before.st_uid, after.st_uid) << "the owner was not kept";
        EXPECT_EQ(std::vector<std::string>{"out"}, Entries(folder.Join("place")))
            << "a file was made beside it";
        if (c.accepted)
        {
            EXPECT_EQ(0, status) << log;
            EXPECT_EQ("", ReadBytes(folder.Join("rest"))) << "the input was not played";
            if (option == "--save-chunk")
            {
                EXPECT_TRUE(chunk == ReadBytes(out)) << "the chunk was not saved";
            }
            else
            {
                EXPECT_EQ(0, ReadBytes(out).compare(0, 4, "RIFF")) << "no WAV written";
            }
            if (c.inPlace || option == "--output")
            {
                EXPECT_EQ(before.st_ino, after.st_ino) << "not written in place";
            }
        }
        else
        {
            EXPECT_EQ(1, status) << log;
            EXPECT_NE(std::string::npos, log.find("cannot write " + out + " (Permission denied)"))
                << log;
            EXPECT_NE(std::string::npos, log.find(option)) << log;
            EXPECT_EQ(std::string::npos, log.find("instance [1]")) << "not said at the start";
            EXPECT_EQ(std::string::npos, log.find("] block ")) << "a block was rendered";
            EXPECT_TRUE(wave == ReadBytes(folder.Join("rest"))) << "the input was read";
            EXPECT_TRUE(kEarlier == ReadBytes(out)) << "the file there was written";
            EXPECT_EQ(before.st_ino, after.st_ino) << "the file there was replaced";
            EXPECT_EQ(before.st_mode, after.st_mode);
        }
        chmod(folder.Join("place").c_str(), 0700);
    };
    for (const SCase& c : cases)
        for (const char* option : {"--output", "--save-chunk", "--snapshot", "--screenshot"})
        {
            // The pictures need an editor on a display: what is accepted is the other outputs'.
            if (c.accepted &&
                (std::string(option) == "--snapshot" || std::string(option) == "--screenshot"))
                continue;
            // Another user's file is made by the superuser only.
            if (c.others && geteuid() != 0)
                continue;
            SCOPED_TRACE(std::string(option) + ", " + c.name);
            row(c, option);
        }
}

#if defined(QUORVANE_MONO_MODULE)
// A snapshot onto a file its user may write but not read (mode 0222, his own) is written and
// said as written: the picture is looked at before it goes there, never read back from it.
TEST(PlugHostOutputsTest, ASnapshotOntoAWriteOnlyFileIsWritten)
{
    CTempFolder folder("plughost-outputs-write-only");
    ASSERT_TRUE(folder.IsValid());
    const std::string shot = folder.Join("shot.png");
    ASSERT_TRUE(folder.WriteFile("shot.png", kEarlier));
    ASSERT_EQ(0, chmod(shot.c_str(), 0222));
    const std::string prefix =
        geteuid() == 0 ? "setpriv --bounding-set -dac_override,-dac_read_search -- " : "";
    std::string output;
    ASSERT_EQ(1, RunShell(prefix + "sh -c 'test -r \"" + shot + "\"' 2>/dev/null", output))
        << "no way to run without reading anything here";
    const int status = RunShell(
        "env -u DISPLAY XDG_CONFIG_HOME='" + folder.GetPath() + "' " + prefix + "'" +
            PLUGHOST_PROGRAM + "' '" + QUORVANE_MONO_MODULE +
            "' --signal silence --seconds 0.05 --print-every 0 --snapshot '" + shot + "' 2>&1",
        output);
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find("[1] wrote snapshot " + shot + " (")) << output;
    EXPECT_EQ(std::string::npos, output.find("plughost:")) << output;
    const std::string picture = ReadBytes(shot);
    EXPECT_EQ(0, picture.compare(0, 4, "\x89PNG")) << "not a PNG picture";
    struct stat info;
    ASSERT_EQ(0, stat(shot.c_str(), &info));
    EXPECT_EQ(0222u, info.st_mode & 07777u) << "its mode was not kept";
}
#endif

// An --output whose header cannot even be written (the file size limit at nothing) leaves no
// file that is not a WAV, and removes only what the run made, by the file's own name: a
// symbolic link of the user's stays (the file it names is removed where the run made it, else
// left empty), and so does a file's other name. The message says what is left; the input is
// not played.
TEST(PlugHostOutputsTest, AnOutputWhoseHeaderCannotBeWrittenKeepsTheUsersLinks)
{
    enum class EBefore
    {
        kNothing,
        kFile,
        kLinkToFile,
        kLinkToNothing,
        kHardLinked,
    };
    struct SCase
    {
        const char* name;
        EBefore before;
        const char* said; // '@' is the case's folder
        bool targetLeft;  // target.wav (or the output itself) is there after, empty
    };
    const SCase cases[] = {
        {"a new file", EBefore::kNothing,
         "cannot write @/out.wav: File too large (nothing is "
         "left of it)",
         false},
        {"a file that was there, under its one name", EBefore::kFile,
         "cannot write @/out.wav: File too large (nothing is left of it)", false},
        {"a link to a file that is there", EBefore::kLinkToFile,
         "cannot write @/out.wav: File too large (it is left empty)", true},
        {"a link to a file not there yet", EBefore::kLinkToNothing,
         "cannot write @/out.wav: File too large (@/target.wav, which the run made for it, is "
         "removed; the link stays)",
         false},
        {"a file with another hard link", EBefore::kHardLinked,
         "cannot write @/out.wav: File too large (it is left empty)", true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-outputs-header");
        ASSERT_TRUE(folder.IsValid());
        const std::string out = folder.Join("out.wav");
        const std::string target = folder.Join("target.wav");
        const bool linked = c.before == EBefore::kLinkToFile || c.before == EBefore::kLinkToNothing;
        if (c.before == EBefore::kFile || c.before == EBefore::kHardLinked)
        {
            ASSERT_TRUE(folder.WriteFile("out.wav", kEarlier));
        }
        if (c.before == EBefore::kLinkToFile)
        {
            ASSERT_TRUE(folder.WriteFile("target.wav", kEarlier));
        }
        if (linked)
        {
            ASSERT_EQ(0, symlink("target.wav", out.c_str()));
        }
        if (c.before == EBefore::kHardLinked)
        {
            ASSERT_EQ(0, link(out.c_str(), target.c_str()));
        }
        std::string output;
        // Standard output and error a pipe: the limit is the files'.
        const int status =
            RunShell(std::string("sh -c \"ulimit -f 0; exec '") + PLUGHOST_PROGRAM + "' '" +
                         PLUGHOST_FIXTURE_MONO + "' --seconds 20 --print-every 1 --output '" + out +
                         "' 2>&1\"",
                     output);
        EXPECT_EQ(1, status) << output;
        EXPECT_NE(std::string::npos, output.find(In(folder, c.said))) << output;
        EXPECT_EQ(std::string::npos, output.find("] block ")) << "the input was played";
        struct stat info;
        if (linked)
        {
            EXPECT_TRUE(lstat(out.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
                << "the link was removed";
        }
        const std::string left = c.before == EBefore::kLinkToFile ? target : out;
        if (c.targetLeft)
        {
            EXPECT_TRUE(stat(left.c_str(), &info) == 0 && info.st_size == 0) << "not left empty";
        }
        else
        {
            EXPECT_NE(0, stat(out.c_str(), &info)) << "left";
        }
        if (c.before == EBefore::kHardLinked)
        {
            struct stat other;
            EXPECT_TRUE(stat(target.c_str(), &other) == 0 && other.st_nlink == 2 &&
                        other.st_ino == info.st_ino)
                << "a name of the file was removed";
        }
    }
}

} // namespace OutputsTests

#endif
