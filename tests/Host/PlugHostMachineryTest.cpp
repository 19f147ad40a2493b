// plughost's own machinery under the rules it holds the user's files to, run as a user runs it:
// a standard descriptor the caller closed is no place for the run's own pipes, and what the run
// cannot have (descriptors, a thread, memory) fails it at once, said as what it is.

#include "Host/PlugHostRunner.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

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
        const std::string command = std::string("timeout 60 '") + PLUGHOST_PROGRAM + "' '" +
                                    PLUGHOST_FIXTURE_MONO + "' --seconds 0.05 --print-every 0 " +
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

} // namespace MachineryTests

#endif
