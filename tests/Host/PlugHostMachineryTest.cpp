// plughost's own machinery under the rules it holds the user's files to, run as a user runs it:
// a standard descriptor the caller closed is no place for the run's own pipes, and what the run
// cannot have (descriptors, a thread, memory) fails it at once, said as what it is.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

namespace MachineryTests
{

using Testing::RunShell;
using Zephal::Testing::CTempFolder;

// A standard descriptor closed when plughost starts stays closed for what the run writes and
// reads: the run's own pipes do not take its place (a chunk written into them, the lines lost
// in them, the input read from them), and a path that names the stream reaches no file.
TEST(PlugHostMachineryTest, AStandardStreamClosedAtTheStartStaysClosed)
{
    struct SCase
    {
        const char* name;
        const char* arguments;    // after the module's; '@' is the case's folder
        const char* redirections; // standard output is what the test reads
        int status;
        const char* said;   // found in what the test reads (nullptr: nothing looked for)
        const char* unsaid; // not found there (nullptr: nothing looked for)
    };
    const SCase cases[] = {
        {"a chunk into standard output, standard input and output closed",
         "--save-chunk /dev/stdout", "2>&1 <&- >&-", 1,
         "cannot write /dev/stdout: standard output is closed", "saved chunk"},
        {"the lines, standard input and output closed", "", "2>&1 <&- >&-", 1,
         "cannot write to standard output (Bad file descriptor)", nullptr},
        {"the output into /dev/fd/1, standard output closed", "--output /dev/fd/1", "2>&1 >&-", 1,
         "cannot write /dev/fd/1: standard output is closed", "wrote /dev/fd/1"},
        {"the input from /dev/stdin, standard input closed", "--input /dev/stdin", "2>&1 <&-", 1,
         "cannot read /dev/stdin: standard input is closed", nullptr},
        {"a chunk loaded from /proc/self/fd/0, standard input closed",
         "--load-chunk /proc/self/fd/0", "2>&1 <&-", 1,
         "cannot read /proc/self/fd/0: standard input is closed", "restored chunk"},
        {"a chunk into standard error, closed", "--save-chunk /dev/stderr", "2>&-", 1, nullptr,
         "saved chunk"},
        {"standard error closed, the run otherwise whole", "--output @/out.wav", "2>&-", 0,
         "wrote @/out.wav", nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-closed-streams");
        ASSERT_TRUE(folder.IsValid());
        const auto in = [&folder](std::string text)
        {
            for (std::string::size_type at; (at = text.find('@')) != std::string::npos;)
                text.replace(at, 1, folder.GetPath());
            return text;
        };
        // Bounded: a run reading its own pipe as its input would wait for ever.
        // A length for the generated signal only: --input refuses it.
        const std::string command =
            std::string("timeout 60 '") + PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
            (std::strstr(c.arguments, "--input") ? "'" : "' --seconds 0.05") + " --print-every 0 " +
            in(c.arguments) + " " + c.redirections;
        std::string output;
        EXPECT_EQ(c.status, RunShell(command, output)) << output;
        if (c.said != nullptr)
        {
            EXPECT_NE(std::string::npos, output.find(in(c.said))) << output;
        }
        if (c.unsaid != nullptr)
        {
            EXPECT_EQ(std::string::npos, output.find(in(c.unsaid))) << output;
        }
    }
}

// The limit of open files is looked at before the run opens anything: below what a run needs
// the run is refused at once, saying so (it would fail midway as something it is not: a skin
// "that does not exist", a picture missing from a run that succeeds, no pipe for the
// signals); a soft limit below it is raised where the hard one allows.
TEST(PlugHostMachineryTest, TheLimitOfOpenFilesIsLookedAtFirst)
{
    struct SCase
    {
        const char* name;
        const char* limit; // the shell's ulimit before the run
        int status;
        const char* said; // in the run's standard error (nullptr: nothing looked for)
    };
    const SCase cases[] = {
        {"a hard limit of 14", "ulimit -n 14", 1, "a run needs 32 open files"},
        {"a hard limit of 8", "ulimit -n 8", 1, "the limit of open files (ulimit -n) is 8"},
        {"a soft limit of 14 under a hard one that allows more", "ulimit -Sn 14", 0, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string command = std::string("sh -c \"") + c.limit + "; exec '" +
                                    PLUGHOST_PROGRAM + "' '" + PLUGHOST_FIXTURE_MONO +
                                    "' --seconds 0.05 --print-every 0\" 2>&1 >/dev/null";
        std::string output;
        EXPECT_EQ(c.status, RunShell(command, output)) << output;
        if (c.said != nullptr)
        {
            EXPECT_NE(std::string::npos, output.find(c.said)) << output;
        }
        else
        {
            EXPECT_EQ("", output);
        }
    }
}

#if defined(PLUGHOST_RESOURCE_FAILURES)
// A pipe, a thread or memory the run cannot have fails it at once, with the reason written
// straight to standard error (never left in the printing queue a dying process does not write):
// exit status 1, and never a run without its signal handling.
TEST(PlugHostMachineryTest, WhatTheRunCannotHaveFailsItSaidAsWhatItIs)
{
    struct SCase
    {
        const char* name;
        const char* variable; // of the preloaded library
        const char* value;
        const char* said;
    };
    // Counted from the process's start: the printing thread is the first thread, the signals'
    // watch the second, the audio the third; the input's wake pipe comes before the signals'.
    // An operator new of 16396 bytes is the first of a block of 4099 samples.
    const SCase cases[] = {
        {"no thread for the printing", "PLUGHOST_TEST_FAIL_THREADS", "1",
         "plughost: cannot start the printing thread (Resource temporarily unavailable)"},
        {"no thread to serve the signals", "PLUGHOST_TEST_FAIL_THREADS", "2",
         "plughost: cannot start the thread that serves the signals (Resource temporarily "
         "unavailable)"},
        {"no thread for the audio", "PLUGHOST_TEST_FAIL_THREADS", "3",
         "plughost: cannot start the audio thread (Resource temporarily unavailable)"},
        {"no pipe to wake the input", "PLUGHOST_TEST_FAIL_PIPES", "2",
         "plughost: cannot make the pipe that wakes the input on a signal (Too many open "
         "files)"},
        {"no pipe to wake the run", "PLUGHOST_TEST_FAIL_PIPES", "3",
         "plughost: cannot make the pipe that wakes the run on a signal (Too many open files)"},
        {"no memory", "PLUGHOST_TEST_FAIL_NEW", "16396", "plughost: out of memory"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("plughost-resources");
        ASSERT_TRUE(folder.IsValid());
        Testing::SPlugHostStart start;
        start.preferences = folder.GetPath();
        start.log = folder.Join("log");
        start.preload = PLUGHOST_RESOURCE_FAILURES;
        // Inherited by the run only: the library is not in the test's own process.
        setenv(c.variable, c.value, 1);
        pid_t pid = Testing::StartPlugHost(
            {PLUGHOST_FIXTURE_MONO, "--seconds", "0.1", "--block", "4099", "--print-every", "0"},
            start);
        unsetenv(c.variable);
        ASSERT_GT(pid, 0);
        // -1: it did not exit (an abort among others).
        const int status = Testing::WaitForPlugHost(pid, 60);
        const std::string log = Testing::ReadBytes(start.log);
        EXPECT_EQ(1, status) << log;
        EXPECT_NE(std::string::npos, log.find(c.said)) << log;
    }
}
#endif

} // namespace MachineryTests

#endif
