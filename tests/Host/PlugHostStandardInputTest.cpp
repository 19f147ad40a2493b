// plughost reads standard input through descriptor 0 as its caller gave it, by every name of
// it: a file or a pipe that the run could not open again by a name (a file of mode 000 opened
// before; as root, one the run reaches as the user nobody, as under `sudo -u nobody`) renders
// whole with --input and restores its chunk with --load-chunk. A file there is read from its
// start, wherever the caller left its offset; a chunk, read at offsets, leaves that offset where
// it was.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/ArgumentVector.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sndfile.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

// Named: the unity build puts this file beside others with helpers of the same names.
namespace PlugHostStandardInput
{

using Zephal::Testing::CTempFolder;

// The run's standard input as its caller gives it, in a state where the run cannot open it again
// by a name: the file is made mode 000 once opened (to a user of its own, that is enough), and,
// where the test runs as root, the run is started as the user nobody, which may open neither the
// file nor a pipe of root's.
class PlugHostStandardInputTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        ASSERT_EQ(0, mkdir(m_Folder.Join("config").c_str(), 0700));
        if (geteuid() != 0)
            return;
        const passwd* nobody = getpwnam("nobody");
        if (nobody == nullptr)
            GTEST_SKIP() << "no user nobody for the run to be started as";
        m_Drop = true;
        m_Uid = nobody->pw_uid;
        m_Gid = nobody->pw_gid;
        // The run writes its output and its preferences in the folder.
        for (const std::string& folder : {m_Folder.GetPath(), m_Folder.Join("config")})
            ASSERT_EQ(0, chown(folder.c_str(), m_Uid, m_Gid)) << folder;
    }

    // A descriptor open for reading on a file of the folder holding the bytes, its mode 000
    // once open, at the offset given.
    int OpenFile(const std::string& name, const std::string& bytes, off_t offset)
    {
        const std::string path = m_Folder.Join(name);
        std::remove(path.c_str());
        if (!Testing::WriteBytes(path, bytes))
            return -1;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && (chmod(path.c_str(), 0) != 0 || lseek(fd, offset, SEEK_SET) != offset))
        {
            close(fd);
            return -1;
        }
        return fd;
    }

    // The reading end of a pipe that holds the bytes (less than a pipe holds), its writing end
    // closed.
    static int OpenPipe(const std::string& bytes)
    {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0)
            return -1;
        const bool written =
            write(ends[1], bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
        close(ends[1]);
        if (!written)
        {
            close(ends[0]);
            return -1;
        }
        return ends[0];
    }

    // Starts a child whose descriptor 0 is input, as the user the run is started as, its
    // standard output and error going to log; it runs the words (PLUGHOST_PROGRAM first), or,
    // with none, tries to open its standard input again by a name and exits 0 where it could.
    // Answers its exit status (-1: it did not start or exit within the bound, a wide one).
    int RunChild(int input, const std::vector<std::string>& words, int log)
    {
        std::vector<std::string> all = {PLUGHOST_PROGRAM};
        all.insert(all.end(), words.begin(), words.end());
        std::vector<char*> argv = Zephal::Testing::ArgumentVector(all);
        const std::string config = m_Folder.Join("config");
        const pid_t parent = getpid();
        pid_t pid = fork();
        if (pid == 0)
        {
            if (dup2(input, 0) != 0 || dup2(log, 1) != 1 || dup2(log, 2) != 2)
                _exit(126);
            if (m_Drop && (setgroups(0, nullptr) != 0 || setgid(m_Gid) != 0 || setuid(m_Uid) != 0))
                _exit(126);
            // Set once the user is changed, which clears it.
            if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
                _exit(127);
            if (words.empty())
                _exit(open("/proc/self/fd/0", O_RDONLY | O_NONBLOCK) >= 0 ? 0 : 1);
            unsetenv("DISPLAY");
            setenv("XDG_CONFIG_HOME", config.c_str(), 1);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (pid < 0)
            return -1;
        return Testing::ReapPlugHost(pid, 120);
    }

    // Runs plughost with the words given, its standard input the descriptor given; answers its
    // exit status and fills out with what it said on its standard output and error.
    int Run(int input, const std::vector<std::string>& words, std::string& out)
    {
        const std::string path = m_Folder.Join("said.txt");
        const int log = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log < 0)
            return -1;
        const int status = RunChild(input, words, log);
        close(log);
        out = Testing::ReadBytes(path);
        return status;
    }

    // Whether the run could open the descriptor again by a name: then a row shows nothing.
    bool ReopensByName(int input)
    {
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        const int status = RunChild(input, {}, null);
        close(null);
        return status == 0;
    }

    CTempFolder m_Folder{"plughost-stdin"};
    bool m_Drop = false;
    uid_t m_Uid = 0;
    gid_t m_Gid = 0;
};

// The bytes of an AIFF file of the frames of the test's sine, as the library writes it: a
// format the run reads through the library's own reading, not as WAV.
std::string AiffBytes(const CTempFolder& folder, long frames)
{
    const std::string path = folder.Join("made.aiff");
    SF_INFO info = {};
    info.samplerate = 44100;
    info.channels = 1;
    info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        return std::string();
    std::vector<short> samples;
    for (long f = 0; f < frames; ++f)
        samples.push_back(Testing::WaveSample(f));
    const bool written = sf_writef_short(file, samples.data(), frames) == frames;
    sf_close(file);
    const std::string bytes = Testing::ReadBytes(path);
    std::remove(path.c_str());
    return written ? bytes : std::string();
}

TEST_F(PlugHostStandardInputTest, ReadsDescriptorZeroItselfByEveryNameOfIt)
{
    const std::string module = PLUGHOST_FIXTURE_MONO;
    const std::string output = m_Folder.Join("out.wav");
    // A chunk that is not the fixture's default state.
    std::string said;
    ASSERT_EQ(0, Testing::RunPlugHost("'" + module +
                                          "' --set 2=25 --seconds 0.01 --print-every 0 "
                                          "--save-chunk '" +
                                          m_Folder.Join("made.chunk") + "'",
                                      said, "env -u DISPLAY"))
        << said;
    const std::string chunk = Testing::ReadBytes(m_Folder.Join("made.chunk"));
    const std::string wave = Testing::WaveBytes(3000, 6000);
    const std::string aiff = AiffBytes(m_Folder, 3000);
    ASSERT_FALSE(aiff.empty());
    constexpr off_t kOffset = 100; // where the caller left a file's offset

    enum EKind
    {
        kFile,
        kPipe
    };
    struct SInput
    {
        const char* name;
        EKind kind;
        const std::string* bytes;
        bool chunk;      // for --load-chunk (else --input)
        bool keepOffset; // the file's offset is left where the caller left it (read at offsets)
    };
    const SInput inputs[] = {
        // Read by the library, through the descriptor it is given, as it reads a file.
        {"a WAV file", kFile, &wave, false, false},
        {"an AIFF file", kFile, &aiff, false, false},
        {"a pipe of WAV", kPipe, &wave, false, false},
        {"a chunk file", kFile, &chunk, true, true},
        {"a pipe of a chunk", kPipe, &chunk, true, false},
    };
    int shown = 0;
    for (const SInput& in : inputs)
        for (const char* name : {"-", "/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"})
        {
            SCOPED_TRACE(std::string(in.name) + " as " + (in.chunk ? "--load-chunk " : "--input ") +
                         name);
            const int fd =
                in.kind == kFile ? OpenFile("in", *in.bytes, kOffset) : OpenPipe(*in.bytes);
            ASSERT_GE(fd, 0) << std::strerror(errno);
            if (ReopensByName(fd))
            {
                // This user opens it again (a pipe of its own): the row would show nothing.
                close(fd);
                continue;
            }
            ++shown;
            std::remove(output.c_str());
            std::vector<std::string> words = {module, "--print-every", "0"};
            if (in.chunk)
                words.insert(words.end(), {"--seconds", "0.01", "--load-chunk", name});
            else
                words.insert(words.end(), {"--input", name, "--output", output});
            std::string out;
            EXPECT_EQ(0, Run(fd, words, out)) << out;
            if (in.chunk)
            {
                EXPECT_NE(std::string::npos,
                          out.find(std::string("restored chunk 'fxst' from ") + name + "\n"))
                    << out;
            }
            else
            {
                EXPECT_EQ(3000u, Testing::WrittenFrames(output).size()) << out;
            }
            if (in.keepOffset)
            {
                EXPECT_EQ(kOffset, lseek(fd, 0, SEEK_CUR));
            }
            close(fd);
        }
    if (shown == 0)
        GTEST_SKIP() << "standard input could be opened again by a name in every row";
}

} // namespace PlugHostStandardInput

#endif
