// plughost reading WAV as everyday programs write it to a pipe, as a user runs it: through a
// pipe and saved to a file, their marks of a length not known and RF64 whose sizes were left 0
// render whole (exit 0); standard input a socket is read as a pipe is.

#include "Host/PipeWriters.h"
#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sndfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

// Named, and holding the tests too: the unity build puts this file beside others with helpers
// of the same names.
namespace PlugHostPipeWriters
{

using Testing::RunPlugHost;

void PutLittleEndian(std::string& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Frames of 16-bit samples of the test's sine, the same in each channel.
std::string SineData(long frames, int channels)
{
    std::string data;
    for (long f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
        {
            const uint16_t sample = static_cast<uint16_t>(Testing::WaveSample(f));
            data.push_back(static_cast<char>(sample & 0xFF));
            data.push_back(static_cast<char>(sample >> 8));
        }
    return data;
}

// The first channel of a file as the library reads it, every frame.
std::vector<float> LibraryFirstChannel(const std::string& path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    std::vector<float> first;
    if (file == nullptr)
        return first;
    std::vector<float> frames(static_cast<size_t>(info.frames) *
                              static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    for (sf_count_t f = 0; f < got; ++f)
        first.push_back(frames[static_cast<size_t>(f) * static_cast<size_t>(info.channels)]);
    return first;
}

// Runs the mono fixture (its gain 50 %: every sample halved, exactly) on the input named, fed
// from the file given through a pipe (`cat file | plughost --input -`) or named as that file;
// answers the exit status, and what it printed and wrote.
int Render(const Zephal::Testing::CTempFolder& folder, const std::string& file, bool pipe,
           std::string& out, std::vector<float>& written)
{
    const std::string output = folder.Join("out.wav");
    std::remove(output.c_str());
    const int status =
        RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO + "' --input " +
                        (pipe ? std::string("-") : "'" + file + "'") +
                        " --print-every 0 --output '" + output + "'",
                    out, (pipe ? "cat '" + file + "' | " : std::string()) + "env -u DISPLAY");
    written = Testing::WrittenFrames(output);
    return status;
}

// Runs plughost with the arguments given, its standard input one end of a socket pair (as
// inetd, systemd's Accept=yes, socat or a parent give it) whose other end the test writes the
// bytes to and then shuts; answers the exit status and fills out with what it printed.
int RunWithSocketInput(const std::string& arguments, const std::string& bytes, std::string& out)
{
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return -1;
    // plughost's end is left open across exec, and made its standard input by the shell.
    ::fcntl(ends[1], F_SETFD, 0);
    std::thread writer(
        [&bytes, ends]()
        {
            size_t done = 0;
            while (done < bytes.size())
            {
                const ssize_t n =
                    ::send(ends[0], bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                done += static_cast<size_t>(n);
            }
            ::shutdown(ends[0], SHUT_WR);
        });
    const std::string end = std::to_string(ends[1]);
    const int status =
        RunPlugHost(arguments + " 0<&" + end + " " + end + "<&-", out, "env -u DISPLAY");
    // A plughost that did not read it all lets the writer go.
    ::shutdown(ends[1], SHUT_RD);
    writer.join();
    ::close(ends[0]);
    ::close(ends[1]);
    return status;
}

// A writer's mark (one header of each writer) and ffmpeg's RF64 of sizes 0 render every frame,
// sample for sample what the library reads from the same bytes of a length not known, through
// a pipe and saved to a file, exit 0 with no word of the end. The gstreamer header declaring a
// real length (a frame short of its mark) whose data stops short still fails, and says that
// length.
TEST(PlugHostPipeWritersTest, WritersMarksRenderWhole)
{
    Zephal::Testing::CTempFolder folder("plughost-writers-run");
    ASSERT_TRUE(folder.IsValid());
    struct SCase
    {
        std::string name;
        std::string bytes;
        std::string reference; // the same data of a length not known, as the library reads it
    };
    std::vector<SCase> cases;
    for (const Testing::SPipeWriterHeader& writer : Testing::PipeWriterHeaders())
    {
        if (writer.encoding != SF_FORMAT_PCM_16 || writer.channels > 2)
            continue;
        const std::string data = SineData(4410, writer.channels);
        std::string reference = writer.header + data + writer.trailer;
        PutLittleEndian(reference, writer.header.size() - 4, 0xFFFFFFFFu);
        cases.push_back({writer.name, writer.header + data + writer.trailer, reference});
    }
    const std::string rf64 = Testing::PipeRF64Header();
    std::string riff = rf64;
    riff.replace(0, 4, "RIFF");
    riff.replace(12, 4, "JUNK");
    cases.push_back({"ffmpeg -rf64 always", rf64 + SineData(4410, 2), riff + SineData(4410, 2)});
    for (const SCase& c : cases)
    {
        ASSERT_TRUE(folder.WriteFile("reference.wav", c.reference));
        const std::vector<float> decoded = LibraryFirstChannel(folder.Join("reference.wav"));
        ASSERT_GE(decoded.size(), 4410u);
        ASSERT_TRUE(folder.WriteFile("input.wav", c.bytes));
        for (bool pipe : {true, false})
        {
            SCOPED_TRACE(c.name + (pipe ? " through a pipe" : " as a file"));
            std::string out;
            std::vector<float> written;
            EXPECT_EQ(0, Render(folder, folder.Join("input.wav"), pipe, out, written)) << out;
            EXPECT_EQ(std::string::npos, out.find("plughost: rendered")) << out;
            ASSERT_EQ(decoded.size(), written.size()) << out;
            for (size_t f = 0; f < decoded.size(); ++f)
            {
                const float expected = decoded[f] * 0.5f;
                ASSERT_EQ(0, std::memcmp(&expected, &written[f], sizeof(float)))
                    << "frame " << f << ": " << written[f] << " where " << expected;
            }
        }
    }
    // A real length, a frame short of gstreamer's mark.
    const Testing::SPipeWriterHeader gst = Testing::PipeWriterHeaders().front();
    std::string declared = gst.header + SineData(4410, 1) + gst.trailer;
    const uint32_t real = gst.mark - 2;
    PutLittleEndian(declared, gst.header.size() - 4, real);
    ASSERT_TRUE(folder.WriteFile("input.wav", declared));
    for (bool pipe : {true, false})
    {
        SCOPED_TRACE(std::string("declaring a real length") +
                     (pipe ? " through a pipe" : " as a file"));
        std::string out;
        std::vector<float> written;
        EXPECT_EQ(1, Render(folder, folder.Join("input.wav"), pipe, out, written)) << out;
        EXPECT_NE(std::string::npos,
                  out.find("plughost: rendered 4416 of the input's " + std::to_string(real / 2) +
                           " frames: the input could not be read to its end"))
            << out;
    }
}

// Standard input a socket is read through its descriptor, as a pipe is, by every name of it:
// --input -, /dev/stdin, /dev/fd/0 and /proc/self/fd/0 render the WAV it brings whole (exit 0),
// and --load-chunk - restores the chunk it brings.
TEST(PlugHostPipeWritersTest, StandardInputASocket)
{
    Zephal::Testing::CTempFolder folder("plughost-socket");
    ASSERT_TRUE(folder.IsValid());
    const std::string output = folder.Join("out.wav");
    const std::string wave = Testing::WaveBytes(3000, 6000);
    for (const char* name : {"-", "/dev/stdin", "/dev/fd/0", "/proc/self/fd/0"})
    {
        SCOPED_TRACE(std::string("--input ") + name);
        std::remove(output.c_str());
        std::string out;
        EXPECT_EQ(0, RunWithSocketInput(std::string("'") + PLUGHOST_FIXTURE_MONO + "' --input " +
                                            name + " --print-every 0 --output '" + output + "'",
                                        wave, out))
            << out;
        EXPECT_EQ(3000u, Testing::WrittenFrames(output).size()) << out;
    }
    const std::string chunk = folder.Join("chunk.bin");
    std::string out;
    ASSERT_EQ(0, RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                 "' --set 2=25 --seconds 0.01 --print-every 0 --save-chunk '" +
                                 chunk + "'",
                             out, "env -u DISPLAY"))
        << out;
    EXPECT_EQ(0, RunWithSocketInput(std::string("'") + PLUGHOST_FIXTURE_MONO +
                                        "' --load-chunk - --seconds 0.01 --print-every 0",
                                    Testing::ReadBytes(chunk), out))
        << out;
    EXPECT_NE(std::string::npos, out.find("restored chunk")) << out;
    EXPECT_NE(std::string::npos, out.find("from -")) << out;
}

} // namespace PlugHostPipeWriters

#endif
