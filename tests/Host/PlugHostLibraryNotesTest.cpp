// The notes the sound-file library's decoders print as plughost opens and reads an input reach
// standard error as plughost's, each line prefixed with the input's name: in the program itself,
// whose own definitions of the stream functions the libraries' calls reach.

#include "Host/MpegNotes.h"
#include "Host/PlugHostRunner.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

namespace
{

// A cut MPEG input with bytes of no frame in it: the decoder's note as it opens (its stream is
// shorter than its first frame says) and those as it reads past them, each line prefixed; no
// line of the decoder's reaches standard error as it printed it.
TEST(PlugHostLibraryNotesTest, TheDecodersNotesAtOpenAndWhileReading)
{
    Zephal::Testing::CTempFolder folder;
    const std::string input = folder.Join("notes.mp3");
    ASSERT_FALSE(Testing::MpegWithNotes(input, 2, true).empty());
    std::string out;
    EXPECT_EQ(1, Testing::RunPlugHost(std::string("'") + PLUGHOST_FIXTURE_MONO + "' --input '" +
                                          input + "' --print-every 0 --output '" +
                                          folder.Join("out.wav") + "'",
                                      out, "env -u DISPLAY", true));

    const std::string prefix = "plughost: " + input + ": libsndfile: ";
    int atOpen = 0;
    int whileReading = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
    {
        EXPECT_EQ(0u, line.find("plughost: ")) << line;
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        const std::string note = line.substr(prefix.size());
        atOpen += note.compare(0, 9, "Warning: ") == 0 ? 1 : 0;
        whileReading += note.compare(0, 6, "Note: ") == 0 ? 1 : 0;
    }
    EXPECT_EQ(1, atOpen) << out;
    // A note at least on each place the decoder skipped.
    EXPECT_GE(whileReading, 2) << out;
    EXPECT_NE(std::string::npos, out.find("the input could not be read to its end")) << out;
}

} // namespace

#endif
