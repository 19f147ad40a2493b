// What plughost's printing delivers when its reader is slow or does not read: every line of
// standard output it printed is either read whole or counted among those it says were dropped,
// a line is one line however long, and a message on standard error never lands inside a line
// of standard output written to the same pipe.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/ArgumentVector.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

// A namespace of its own, tests and all: in a batch of the unity build, file-local names share
// one scope.
namespace PlugHostPrinting
{

using Testing::ReadBytes;
using Zephal::Testing::CTempFolder;

// A bound against a hang, not a measure: a run ends within a few seconds of its signal.
constexpr double kEndBound = 30.0;

// The fixture's lines: longer than stdio's buffer (BUFSIZ, 8 KiB), more than the queue and the
// pipe hold together.
constexpr long kLongLines = 300;
constexpr long kLongLength = 20000;

struct SPrintCase
{
    const char* name;
    bool longLines; // the fixture's long lines (ended at the run's finish); else a line a block
    bool oneFile;   // standard error into the same pipe as standard output (as under 2>&1)
    bool slowly;    // read 4 KiB every 100 ms until plughost ends (else not before it ended)
};

const SPrintCase kPrintCases[] = {
    {"LongLinesUnread", true, false, false},
    {"LongLinesReadSlowlyWithErrors", true, true, true},
    {"BlockLinesReadSlowly", false, false, true},
    {"BlockLinesReadSlowlyWithErrors", false, true, true},
};

void PrintTo(const SPrintCase& c, std::ostream* out)
{
    *out << c.name;
}

// Starts plughost with the arguments and the environment assignments given, its standard
// output the descriptor given and its standard error that one too or the file given. Killed
// when the test program ends.
pid_t StartPrinting(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment, int output, int errors)
{
    std::vector<std::string> words = {PLUGHOST_PROGRAM};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = Zephal::Testing::ArgumentVector(words);
    std::vector<std::string> assignments;
    for (char** at = environ; *at != nullptr; ++at)
        if (std::strncmp(*at, "DISPLAY=", 8) != 0)
            assignments.push_back(*at);
    assignments.insert(assignments.end(), environment.begin(), environment.end());
    std::vector<char*> envp = Zephal::Testing::ArgumentVector(assignments);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(127);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            std::signal(signal, SIG_DFL);
        dup2(output, 1);
        dup2(errors, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    return pid;
}

// What the reader received, cut into lines: those ended by their line break, and what follows
// the last one (a line cut short).
std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size())
    {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Waits (boundedly) until the pipe holds most of what it can, unread, and for a while: its
// writer waits for the reader.
bool WaitForAFullPipe(int reader)
{
    const int holds = fcntl(reader, F_GETPIPE_SZ);
    int before = -1, same = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (same < 30 && std::chrono::steady_clock::now() < end)
    {
        int waiting = 0;
        ioctl(reader, FIONREAD, &waiting);
        same = waiting > holds / 2 && waiting == before ? same + 1 : 0;
        before = waiting;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return same >= 30;
}

class PlugHostPrintingTest : public testing::TestWithParam<SPrintCase>
{
};

// The lines of standard output a run prints besides its blocks' and the fixture's: the module
// and the instance, the last block's, the totals at the end.
std::vector<std::string> OtherLines()
{
    std::string output;
    Testing::RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                             "' --seconds 0.01 --print-every 0 2>/dev/null",
                         output);
    return LinesOf(output);
}

// Standard output read slowly or not at all, the run ended by a signal: once its last lines
// have had their time, what was read is whole lines (a line longer than stdio's buffer too),
// standard error's messages among them each on a line of its own, and the lines said to be
// dropped are exactly those printed and not read: none delivered is said lost, none counted
// twice.
TEST_P(PlugHostPrintingTest, EveryLineIsReadWholeOrCountedOnce)
{
    const SPrintCase& c = GetParam();
    CTempFolder folder("plughost-printing");
    ASSERT_TRUE(folder.IsValid());
    const std::vector<std::string> others = OtherLines();
    ASSERT_GE(others.size(), 3u);
    int ends[2];
    ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
    const std::string errorsPath = folder.Join("errors");
    const int errorsFile = open(errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(errorsFile, 0);
    std::vector<std::string> arguments = {PLUGHOST_FIXTURE_MONO};
    std::vector<std::string> environment = {"XDG_CONFIG_HOME=" + folder.GetPath()};
    if (c.longLines)
    {
        // Ended as its input is over: all the lines are printed by then. Paced, the run does
        // not wait for its reader to print its last block's line.
        arguments.insert(arguments.end(), {"--seconds", "0.1", "--realtime", "--print-every", "0"});
        environment.push_back("FIXTURE_PRINT_LINES=" + std::to_string(kLongLines) + " " +
                              std::to_string(kLongLength));
        environment.push_back("PLUGHOST_TEST_END_AT=finish");
    }
    else
        arguments.insert(arguments.end(),
                         {"--seconds", "3000", "--block", "16", "--print-every", "1"});
    pid_t pid = StartPrinting(arguments, environment, ends[1], c.oneFile ? ends[1] : errorsFile);
    close(ends[1]);
    close(errorsFile);
    ASSERT_GT(pid, 0);
    std::string received;
    // The reader holds back (0), reads 4 KiB every 200 ms (1), or reads all it can (2).
    std::atomic<int> pace{c.slowly && c.longLines ? 1 : 0};
    std::thread reading(
        [&]()
        {
            char buffer[4096];
            ssize_t n = 1;
            while (n > 0 || (n < 0 && errno == EINTR))
            {
                if (pace.load() == 0)
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    continue;
                }
                n = read(ends[0], buffer, sizeof buffer);
                if (n > 0)
                    received.append(buffer, static_cast<size_t>(n));
                if (pace.load() == 1)
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        });
    if (!c.longLines)
    {
        // The run waits for its reader, its lines queued beyond what the pipe holds: then it is
        // ended, and its last lines read slowly.
        EXPECT_TRUE(WaitForAFullPipe(ends[0]));
        std::this_thread::sleep_for(std::chrono::seconds(1));
        kill(pid, SIGTERM);
        if (c.slowly)
            pace = 1;
    }
    const int status = Testing::ReapPlugHost(pid, kEndBound);
    pace = 2;
    reading.join();
    close(ends[0]);
    const std::string errors = c.oneFile ? received : ReadBytes(errorsPath);
    const std::string errorsEnd = errors.substr(errors.size() > 2000 ? errors.size() - 2000 : 0);
    EXPECT_EQ(1, status) << errorsEnd;

    // The lines printed: the fixture's or one a block rendered, and the others.
    long printed = kLongLines;
    std::smatch match;
    if (!c.longLines)
    {
        ASSERT_TRUE(std::regex_search(errors, match,
                                      std::regex("plughost: rendered ([0-9]+) of the input's")))
            << errorsEnd;
        printed = std::stol(match[1]) / 16;
    }
    printed += static_cast<long>(others.size());
    long dropped = 0;
    if (std::regex_search(errors, match,
                          std::regex("plughost: ([0-9]+) lines? of standard output dropped")))
        dropped = std::stol(match[1]);
    EXPECT_GT(dropped, 0) << errorsEnd;

    // What was read, line by line: each whole and in its place.
    const std::regex blockLine("\\[1\\] block ([0-9]+): OUT:Peak=[0-9.]+( \\(end\\))?");
    const std::regex message(
        "plughost: (rendered [0-9]+ of the input's [0-9]+ frames: the run "
        "was ended by SIGTERM before the input's end|[0-9]+ lines? of standard output "
        "dropped: it was not read)");
    const std::vector<std::string> lines = LinesOf(received);
    const bool endsInLine = !received.empty() && received.back() != '\n';
    long readWhole = 0, mainLines = 0, messages = 0;
    bool cut = false;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE("line " + std::to_string(i) + ": " + lines[i].substr(0, 200));
        const std::string& line = lines[i];
        const bool last = i + 1 == lines.size();
        if (c.oneFile && line.compare(0, 10, "plughost: ") == 0)
        {
            EXPECT_TRUE(std::regex_match(line, message) && !(last && endsInLine)) << "not whole";
            ++messages;
            continue;
        }
        if (messages > 0 || cut)
        {
            ADD_FAILURE() << "a line of standard output after standard error's last or after one "
                             "cut short";
            break;
        }
        bool whole = false;
        const auto other = [&line](const std::string& known)
        {
            const size_t words = known.find(':');
            return line.compare(0, words, known, 0, words) == 0;
        };
        if (std::regex_match(line, match, blockLine))
        {
            // Each block's in its order; the last block's is one of the others.
            whole = match[2].length() > 0 || std::stol(match[1]) == mainLines;
            mainLines += match[2].length() > 0 ? 0 : 1;
        }
        else if (c.longLines && line.compare(0, 13, "fixture line ") == 0)
        {
            const std::string start = "fixture line " + std::to_string(mainLines) + " ";
            whole = line.compare(0, start.size(), start) == 0 &&
                    line.find_first_not_of('x', start.size()) == std::string::npos;
            if (whole && static_cast<long>(line.size()) < kLongLength)
            {
                // Cut short where its write was given up, the last of standard output: said
                // dropped, and in one file a message follows it on a line of its own.
                EXPECT_TRUE(last ? endsInLine : c.oneFile);
                cut = true;
                continue;
            }
            mainLines += whole ? 1 : 0;
        }
        else
            whole = std::find_if(others.begin(), others.end(), other) != others.end();
        EXPECT_TRUE(whole && !(last && endsInLine)) << "not whole, or not in its place";
        if (!whole)
            break;
        ++readWhole;
    }
    if (c.oneFile)
    {
        EXPECT_EQ(c.longLines ? 1 : 2, messages);
    }
    EXPECT_EQ(printed - readWhole, dropped) << readWhole << " lines read whole of " << printed;
}

INSTANTIATE_TEST_SUITE_P(Readers, PlugHostPrintingTest, testing::ValuesIn(kPrintCases),
                         [](const testing::TestParamInfo<SPrintCase>& info)
                         { return std::string(info.param.name); });

#if defined(QUORVANE_MONO_MODULE)
// A run whose standard output and error go to one pipe nobody reads ends once it is ended, its
// last lines given up: nothing it writes as the process exits waits for the reader. (Under
// AddressSanitizer, LeakSanitizer would list the suppressions it used there: fontconfig's,
// which the editor's text reaches.)
TEST(PlugHostUnreadErrorsTest, ARunWhoseStandardErrorIsNotReadEnds)
{
    CTempFolder folder("plughost-unread-errors");
    ASSERT_TRUE(folder.IsValid());
    int ends[2];
    ASSERT_EQ(0, pipe2(ends, O_CLOEXEC));
    pid_t pid = StartPrinting({QUORVANE_MONO_MODULE, "--seconds", "3000", "--print-every", "1",
                               "--snapshot", folder.Join("editor.png")},
                              {"XDG_CONFIG_HOME=" + folder.GetPath()}, ends[1], ends[1]);
    close(ends[1]);
    ASSERT_GT(pid, 0);
    // The pipe full of the blocks' lines.
    EXPECT_TRUE(WaitForAFullPipe(ends[0]));
    kill(pid, SIGTERM);
    const int status = Testing::ReapPlugHost(pid, kEndBound);
    close(ends[0]);
    EXPECT_EQ(1, status);
}
#endif

} // namespace PlugHostPrinting

#endif
