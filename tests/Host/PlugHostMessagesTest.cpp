// What plughost tells of what it did with what it was given: an input whose channels are not
// the plug-in's, a control or a chunk the plug-in refused (with the reason, not a status
// number alone), what --set reads for each control as --list shows it, and a --snapshot-block
// the input never reaches.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO) &&                                 \
    defined(PLUGHOST_FIXTURE_STEREO) && defined(QUORVANE_MONO_MODULE)

namespace
{

using Testing::In;
using Testing::ReadBytes;
using Testing::RunPlugHost;
using Testing::WaveBytes;
using Zephal::Testing::CTempFolder;

// Wraps a path in single quotes so that the shell command it goes into takes it as one word,
// spaces included. The path itself must hold no single quote, since that would end the quoting
// early.
std::string Quoted(const std::string& path)
{
    return "'" + path + "'";
}

} // namespace

// Prepares two sound files and four chunks in one folder, then runs plughost once for each row of
// the table. A row passes when the exit status matches, each text in said stands exactly once in
// the output and none in notSaid stands there. The chunks are made first because the rows load
// them by name.
TEST(PlugHostMessagesTest, SaysWhatItDidWithWhatItWasGiven)
{
    CTempFolder folder("plughost-messages");
    ASSERT_TRUE(folder.IsValid());
    // Both files are given the same first count, 4410, and the second grows with the channels:
    // 4410 * 2 = 8820 for one, 4410 * 4 = 17640 for two. The rows that use them can then differ by
    // channel count alone.
    ASSERT_TRUE(folder.WriteFile("mono.wav", WaveBytes(4410, 4410 * 2)));
    ASSERT_TRUE(folder.WriteFile("stereo.wav", WaveBytes(4410, 4410 * 4, 2)));
    // Put before every run: DISPLAY is taken away, and settings kept under XDG_CONFIG_HOME go to
    // the test's folder, so the user's own neither change the result nor are changed.
    const std::string environment =
        "env -u DISPLAY XDG_CONFIG_HOME=" + Quoted(folder.Join("config"));
    // Held as std::string so that the table below can join them to literals with +.
    const std::string mono = PLUGHOST_FIXTURE_MONO;
    const std::string stereo = PLUGHOST_FIXTURE_STEREO;
    const std::string quorvane = QUORVANE_MONO_MODULE;

    // A chunk of the plug-in's own whose state document is not one: a whole record, refused
    // for its data.
    std::string output;
    // An assertion, not an expectation: the three altered chunks below are all made from this one,
    // so nothing after it means anything if the save fails.
    ASSERT_EQ(0, RunPlugHost(Quoted(quorvane) + " --seconds 0.02 --print-every 0 --save-chunk " +
                                 Quoted(folder.Join("good.chunk")),
                             output, environment))
        << output;
    std::string damaged = ReadBytes(folder.Join("good.chunk"));
    // Leaves at least one byte to overwrite. At exactly 56 bytes the replace below would change
    // nothing, and below that it would throw out_of_range.
    ASSERT_GT(damaged.size(), 56u) << output;
    // The first 56 bytes and the total size stay as they were, so a length kept in the record
    // still holds: of 1000 bytes, the last 944 would become 'x'.
    damaged.replace(56, std::string::npos, damaged.size() - 56, 'x');
    ASSERT_TRUE(folder.WriteFile("damaged.chunk", damaged));
    // The chunk as the stereo plug-in's record names it (its type at bytes 12 and 16), and one
    // whose first parameter, Precision (1 to 10), holds 99 (its length word made the record's).
    std::string other = ReadBytes(folder.Join("good.chunk"));
    // Four bytes replace four each time, so no length changes. The type is stored last character
    // first: "t7sq" here is the 'qs7t' that the expected message names.
    other.replace(12, 4, "t7sq").replace(16, 4, "t7sq");
    ASSERT_TRUE(folder.WriteFile("other.chunk", other));
    // The pattern stops at the next '<', so only the value between the tags changes. Were there no
    // match, the chunk would stay as saved and its row would fail for want of the "99 to 10"
    // message.
    std::string ranged =
        std::regex_replace(ReadBytes(folder.Join("good.chunk")),
                           std::regex("<param0>[^<]*</param0>"), "<param0>99</param0>");
    // Taken after the replacement, which can change the size: a value of one character turned into
    // 99 makes the record a byte longer.
    const int32_t rangedLength = static_cast<int32_t>(ranged.size());
    // The record's first four bytes hold its whole size, themselves included, written here in the
    // machine's own byte order.
    std::memcpy(&ranged[0], &rangedLength, sizeof(rangedLength));
    ASSERT_TRUE(folder.WriteFile("ranged.chunk", ranged));

    struct SCase
    {
        const char* name;
        std::string arguments; // '@' is the case's folder
        int status;
        std::vector<std::string> said;    // once in what it printed, standard error included
        std::vector<std::string> notSaid; // nowhere in it
    };
    // Precision's number in brackets places the value on the signed 32-bit range: 7 is six of the
    // nine steps from 1 to 10, so -2147483648 + 4294967295 * 6 / 9 = 715827882. In the snapshot
    // rows the input ends after block 5, so 40 is past it and 5 is the last block that still
    // counts as reached.
    const SCase cases[] = {
        {"a stereo input into a mono plug-in",
         Quoted(mono) + " --input @/stereo.wav --print-every 0",
         0,
         {"plughost: --input @/stereo.wav has 2 channels and " + mono +
          " takes 1: it gets channel 1 (left) only\n"},
         {}},
        {"a mono input into a stereo plug-in",
         Quoted(stereo) + " --input @/mono.wav --print-every 0",
         0,
         {"plughost: --input @/mono.wav has 1 channel and " + stereo +
          " takes 2: its input 2 (right) is silent\n"},
         {}},
        {"both modules: said for the one whose count differs",
         Quoted(mono) + " " + Quoted(stereo) + " --instances 2 --input @/mono.wav --print-every 0",
         0,
         {" takes 2: its input 2 (right) is silent\n"},
         {" takes 1:"}},
        {"an input of the plug-in's count",
         Quoted(mono) + " --input @/mono.wav --print-every 0",
         0,
         {"host:"},
         {"channel"}},
        {"a control the plug-in does not have",
         Quoted(mono) + " --seconds 0.02 --print-every 0 --set 99=5",
         1,
         {"plughost: [1] cannot set control 99: the plug-in has no such control; its controls "
          "are 1 to 3 (status -6)\n"},
         {}},
        {"a chunk the plug-in cannot use",
         Quoted(quorvane) + " --seconds 0.02 --print-every 0 --load-chunk @/damaged.chunk",
         1,
         {"plughost: the plug-in refused chunk @/damaged.chunk: its data is no state the "
          "plug-in can use; the instance keeps the state it had (status -9)\n"},
         {}},
        {"a chunk of another plug-in, taken as far as it applies",
         Quoted(quorvane) + " --seconds 0.02 --print-every 0 --load-chunk @/other.chunk",
         0,
         {"plughost: @/other.chunk: Velmora's Quorvane Pro M: the saved state was taken in part "
          "or changed: it is another plug-in's state (type 'qs7t'; this one is 'qm4n')\n",
          "restored chunk"},
         {}},
        {"a chunk of a value past its control's range, taken changed",
         Quoted(quorvane) + " --seconds 0.02 --print-every 0 --load-chunk @/ranged.chunk",
         0,
         {"plughost: @/ranged.chunk: Velmora's Quorvane Pro M: the saved state was taken in part "
          "or changed: values changed to fit their parameters: Precision 99 to 10\n",
          "restored chunk"},
         {}},
        {"a chunk of its own, taken whole",
         Quoted(quorvane) + " --seconds 0.02 --print-every 0 --load-chunk @/good.chunk",
         0,
         {"restored chunk"},
         {"taken in part"}},
        {"a number in another unit than the control's",
         Quoted(quorvane) + " --seconds 0.02 --print-every 0 --set \"4=12 s\"",
         1,
         {"plughost: [1] control 4 \"Attack\" cannot read \"12 s\": it reads a number in ms\n"},
         {}},
        {"what --set reads for each control, as --list shows it",
         "--list " + Quoted(quorvane),
         0,
         {"control 1 'bypa' \"Bypass\" = off (0), master bypass, steps 2; --set reads a number "
          "or one of \"off\", \"on\"\n",
          "\"Precision\" = 7 (715827882), steps 10; --set reads a number or one of \"1\", \"2\", "
          "\"3\", \"4\", \"5\", \"6\", \"7\", \"8\", \"9\", \"10\"\n",
          "\"Attack\" = 0.0 (-2147483648), continuous, steps -1; --set reads a number in ms\n",
          "\"Peak Reset\" = 0.0 (-2147483648), continuous, steps -1; --set reads a number in "
          "dB/s\n",
          "\"Slope\" = +0.0 (0), continuous, steps -1; --set reads a number in dB/Oct\n",
          "\"Speed\" = 100 (0), continuous, steps -1; --set reads a number in %\n",
          "\"OUT:Max Freq\" = 10 (-2147483648), continuous, steps -1; an output: --set refuses "
          "it\n",
          "chunk 'kwtr'"},
         {}},
        {"a --snapshot-block past the input's end",
         Quoted(quorvane) + " --seconds 0.05 --print-every 0 --snapshot @/editor.png "
                            "--snapshot-block 40",
         0,
         {"plughost: --snapshot-block 40 is past the input's end: the snapshot is taken at the "
          "end, after block 5\n",
          "wrote snapshot @/editor.png"},
         {}},
        {"a --snapshot-block the input reaches",
         Quoted(quorvane) + " --seconds 0.05 --print-every 0 --snapshot @/editor.png "
                            "--snapshot-block 5",
         0,
         {"wrote snapshot @/editor.png"},
         {"past the input's end"}},
    };
    for (const SCase& c : cases)
    {
        const int status = RunPlugHost(In(folder, c.arguments), output, environment);
        // Expectations from here on, so one failing row does not keep the others from running; the
        // row's name goes into each message to tell them apart.
        EXPECT_EQ(c.status, status) << c.name << "\n" << output;
        for (const std::string& said : c.said)
        {
            const std::string text = In(folder, said);
            const size_t at = output.find(text);
            EXPECT_NE(std::string::npos, at) << c.name << ": does not say " << text << "\n"
                                             << output;
            // Without a first match, at + 1 would wrap round to 0 and merely repeat the search
            // that failed.
            if (at != std::string::npos)
            {
                // Searching on from one past the first match finds any second one. With
                // --instances 2, this also holds the channel note to a single appearance.
                EXPECT_EQ(std::string::npos, output.find(text, at + 1))
                    << c.name << ": says twice " << text << "\n"
                    << output;
            }
        }
        // These are searched for as written, without In, so an '@' in them would not become the
        // folder. An empty list checks nothing.
        for (const std::string& notSaid : c.notSaid)
            EXPECT_EQ(std::string::npos, output.find(notSaid))
                << c.name << ": says " << notSaid << "\n"
                << output;
    }
}

#endif
