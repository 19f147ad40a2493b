// How plughost finds the modules named on its command line, run as a user runs it: a name that
// is a file is that file, also without a "/"; a name that is no file is looked for by the
// loader, and one found nowhere is said with where the loader looked; a file that is no
// module is said to be none. And an output never writes over the file the loader mapped for a
// module, wherever its search found it.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

namespace ModulesTests
{

using Testing::ReadBytes;
using Testing::RunShell;
using Testing::WaveBytes;
using Zephal::Testing::CTempFolder;

using Testing::In;

// Runs plughost in the folder (its current folder) after the environment assignments, with
// its standard output and error going to the folder's "out" and "err" unless streams redirects
// them; answers its exit status.
int RunIn(const CTempFolder& folder, const std::string& environment, const std::string& arguments,
          const std::string& streams = ">@/out 2>@/err")
{
    std::string ignored;
    return RunShell("cd '" + folder.GetPath() + "' && " + In(folder, environment) + " '" +
                        PLUGHOST_PROGRAM + "' " + In(folder, arguments) + " " + In(folder, streams),
                    ignored);
}

// A module named without a "/" that is a file of the current folder is that file (the loader
// alone would never look there); a name that is no file is looked for by the loader, and one
// found nowhere says where the loader looked; a sound file or a text given as a module is said
// to be no plug-in module, not missing. Whatever does not load ends the run with status 1.
TEST(PlugHostModulesTest, AModuleIsTheFileItNamesElseWhereTheLoaderLooked)
{
    struct SCase
    {
        const char* name;
        const char* environment; // '@' is the case's folder, the run's current folder
        const char* arguments;
        int status;
        std::vector<const char*> said; // on standard output or error
    };
    const SCase cases[] = {
        {"a module named bare in the current folder",
         "",
         "MyMono.so --list",
         0,
         {"module MyMono.so", "instance [1] of MyMono.so"}},
        {"a bare name that is no file and is found nowhere",
         "LD_LIBRARY_PATH=@/lib",
         "NoSuchModule.so --list",
         1,
         {"plughost: NoSuchModule.so: no such module: no file of that name in the current folder",
          "the folders it searches (@/lib, ", "LD_LIBRARY_PATH is @/lib"}},
        {"a WAV given where a module is expected (a forgotten --input)",
         "",
         "MyMono.so voice.wav --list",
         1,
         {"plughost: voice.wav is not a plug-in module (it is a WAV file"}},
        {"a WAV named by its path", "", "@/voice.wav", 1, {"voice.wav is not a plug-in module"}},
        {"a text file given as a module",
         "",
         "notes.txt",
         1,
         {"plughost: notes.txt is not a plug-in module (it is no shared object"}},
    };
    const std::string module = ReadBytes(PLUGHOST_FIXTURE_MONO);
    ASSERT_FALSE(module.empty());
    const std::string wave = WaveBytes(4410, 4410 * 2);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-modules-named");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_EQ(0, mkdir(folder.Join("lib").c_str(), 0700));
        ASSERT_TRUE(folder.WriteFile("MyMono.so", module));
        ASSERT_TRUE(folder.WriteFile("voice.wav", wave));
        ASSERT_TRUE(folder.WriteFile("notes.txt", "a text, not a module\n"));
        EXPECT_EQ(c.status, RunIn(folder, c.environment, c.arguments));
        const std::string printed = ReadBytes(folder.Join("out")) + ReadBytes(folder.Join("err"));
        for (const char* said : c.said)
            EXPECT_NE(std::string::npos, printed.find(In(folder, said))) << printed;
        EXPECT_EQ(std::string::npos, printed.find("No such file or directory")) << printed;
        EXPECT_TRUE(wave == ReadBytes(folder.Join("voice.wav")));
    }
}

// A module is a regular file (or a link to one). Anything else is said to be no plug-in module
// at once, before the loader opens it: a FIFO or standard input fed by a pipe that says nothing
// (which the loader would wait on without end), a folder, a device. A link whose target is
// missing says that target, at the end of a chain of links too, whether it is named bare (a
// file of the current folder) or by its path. Each run ends with status 1 within a bound: one
// that waits is killed, and fails.
TEST(PlugHostModulesTest, AModuleIsARegularFileAndAnythingElseIsSaidAtOnce)
{
    struct SCase
    {
        const char* name;
        const char* module; // '@' is the case's folder, the run's current folder
        const char* said;
    };
    const SCase cases[] = {
        {"a FIFO nobody writes", "fifo.so",
         "plughost: fifo.so is not a plug-in module (it is a FIFO or a pipe, not a regular file)"},
        {"standard input fed by a pipe that says nothing", "/dev/stdin",
         "plughost: /dev/stdin is not a plug-in module (it is a FIFO or a pipe, not a regular "
         "file)"},
        {"a folder", "lib",
         "plughost: lib is not a plug-in module (it is a folder, not a regular file)"},
        {"a device", "/dev/zero",
         "plughost: /dev/zero is not a plug-in module (it is a character device, not a regular "
         "file)"},
        {"a link whose target is missing, named bare", "gone.so",
         "plughost: gone.so: no such module: it is a symbolic link, and its target missing.so is "
         "missing"},
        {"a chain of links whose last target is missing, by its path", "@/link.so",
         "plughost: @/link.so: no such module: it is a symbolic link, and its target "
         "@/lib/missing.so is missing"},
    };
    // Standard input: a pipe whose writing end the test alone holds, and never writes.
    int silent[2] = {-1, -1};
    ASSERT_EQ(0, pipe2(silent, O_CLOEXEC));
    ASSERT_EQ(0, fcntl(silent[0], F_SETFD, 0));
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-modules-files");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_EQ(0, mkdir(folder.Join("lib").c_str(), 0700));
        ASSERT_EQ(0, mkfifo(folder.Join("fifo.so").c_str(), 0600));
        ASSERT_EQ(0, symlink("missing.so", folder.Join("gone.so").c_str()));
        ASSERT_EQ(0, symlink("lib/last.so", folder.Join("link.so").c_str()));
        ASSERT_EQ(0, symlink("missing.so", folder.Join("lib/last.so").c_str()));
        std::string ignored;
        const int status =
            RunShell("cd '" + folder.GetPath() + "' && exec timeout -s KILL 30 '" +
                         PLUGHOST_PROGRAM + "' " + In(folder, c.module) + " --list <&" +
                         std::to_string(silent[0]) + " " + In(folder, ">@/out 2>@/err"),
                     ignored);
        const std::string messages = ReadBytes(folder.Join("err"));
        EXPECT_EQ(1, status) << messages;
        EXPECT_EQ(In(folder, c.said) + "\n", messages);
    }
    close(silent[0]);
    close(silent[1]);
}

// Whether the loader searches the x86-64-v2 subfolder of each folder it searches (glibc-hwcaps),
// as this machine's loader says of itself.
bool LoaderSearchesV2Subfolders()
{
#if defined(__x86_64__)
    std::string help;
    RunShell("/lib64/ld-linux-x86-64.so.2 --help 2>/dev/null", help);
    return help.find("x86-64-v2 (supported, searched)") != std::string::npos;
#else
    return false;
#endif
}

// With LD_LIBRARY_PATH=lib holding lib/Mod.so and lib/glibc-hwcaps/x86-64-v2/Mod.so, the
// loader maps the second: an output naming it (by its name or through a link), and standard
// output or error appended to it, are refused before anything is written (exit status 2, the
// file the loader mapped named); the module stays whole. The copy the loader did not map is no
// file the run reads.
TEST(PlugHostModulesTest, AnOutputNeverWritesOverTheFileTheLoaderMapped)
{
    if (!LoaderSearchesV2Subfolders())
        GTEST_SKIP() << "the loader of this machine does not search glibc-hwcaps/x86-64-v2";
    struct SCase
    {
        const char* name;
        const char* arguments;
        const char* streams; // '@' is the case's folder, the run's current folder
        int status;
        const char* said; // on standard error ("": nothing)
    };
    const char* const mapped = "lib/glibc-hwcaps/x86-64-v2/Mod.so";
    const SCase cases[] = {
        {"--output is the copy the loader mapped", "--output lib/glibc-hwcaps/x86-64-v2/Mod.so",
         ">@/out 2>@/err", 2,
         "--output lib/glibc-hwcaps/x86-64-v2/Mod.so and the module Mod.so "
         "(lib/glibc-hwcaps/x86-64-v2/Mod.so, where the loader found it) are one file"},
        {"--save-chunk is the copy the loader mapped, through a link", "--save-chunk @/link.so",
         ">@/out 2>@/err", 2, "--save-chunk @/link.so and the module Mod.so"},
        {"standard output appended to the copy the loader mapped", "",
         ">>lib/glibc-hwcaps/x86-64-v2/Mod.so 2>@/err", 2, "standard output and the module Mod.so"},
        {"standard error appended to the copy the loader mapped", "",
         ">@/out 2>>lib/glibc-hwcaps/x86-64-v2/Mod.so", 2, ""},
        {"--output is the copy the loader did not map", "--output lib/Mod.so", ">@/out 2>@/err", 0,
         ""},
    };
    const std::string module = ReadBytes(PLUGHOST_FIXTURE_MONO);
    ASSERT_FALSE(module.empty());
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-modules-mapped");
        ASSERT_TRUE(folder.IsValid());
        for (const char* made : {"lib", "lib/glibc-hwcaps", "lib/glibc-hwcaps/x86-64-v2"})
            ASSERT_EQ(0, mkdir(folder.Join(made).c_str(), 0700));
        ASSERT_TRUE(folder.WriteFile("lib/Mod.so", module));
        ASSERT_TRUE(folder.WriteFile(mapped, module));
        ASSERT_EQ(0, symlink(mapped, folder.Join("link.so").c_str()));
        EXPECT_EQ(c.status,
                  RunIn(folder, "LD_LIBRARY_PATH=lib",
                        std::string("Mod.so --seconds 0.05 --print-every 0 ") + c.arguments,
                        c.streams));
        const std::string messages = ReadBytes(folder.Join("err"));
        if (*c.said != '\0')
        {
            EXPECT_NE(std::string::npos, messages.find(In(folder, c.said))) << messages;
        }
        else if (c.status != 0)
        {
            EXPECT_EQ("", messages);
        }
        EXPECT_TRUE(module == ReadBytes(folder.Join(mapped)))
            << "the mapped module was written over";
    }
}

} // namespace ModulesTests

#endif
