// plughost opening the mono plug-in's editor in a host window: the snapshot of a one-colour
// skin, and --show where there is no display.

#include "Host/PlugHostRunner.h"
#include "Support/FifoUnblocker.h"
#include "Support/TestData.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#if defined(QUORVANE_MONO_MODULE) && defined(PLUGHOST_PROGRAM)

namespace
{

// A preferences folder of its own whose global settings name the given skin for the mono
// plug-in.
std::string PreferencesWithSkin(const std::string& name, const std::string& skin)
{
    const std::string folder =
        testing::TempDir() + "plughost_editor_" + name + "_" + std::to_string(getpid());
    const std::string plugin = folder + "/Velmora Audio/QuorvaneMono";
    mkdir(folder.c_str(), 0700);
    mkdir((folder + "/Velmora Audio").c_str(), 0700);
    mkdir(plugin.c_str(), 0700);
    std::ofstream pref(plugin + "/global.pref");
    pref << "<GlobalSettings><version>3</version><skinFile>" << skin
         << "</skinFile></GlobalSettings>";
    return folder;
}

std::string TestData()
{
    return TestSupport::TestDataFolder();
}

struct SPicture
{
    unsigned width = 0;
    unsigned height = 0;
    std::vector<unsigned char> rgba;
};

bool ReadPNG(const std::string& path, SPicture& picture)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    picture.width = image.width;
    picture.height = image.height;
    picture.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

} // namespace

TEST(PlugHostEditorTest, SnapshotOfAOneColourSkin)
{
    const std::string folder = PreferencesWithSkin("solid", TestData() + "/Skins/solid.xml");
    const std::string picture = folder + "/out.png";
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --signal silence --seconds 0.2 "
                                      "--snapshot '" + picture + "'",
                                      output, "XDG_CONFIG_HOME='" + folder + "'"))
        << output;
    EXPECT_NE(std::string::npos, output.find("\"QuorvaneMono\" at 100,100: 120x80, view rect "
                                             "0,0,80,120"))
        << output;
    EXPECT_NE(std::string::npos, output.find("wrote snapshot " + picture + " (host window 120x80)"))
        << output;

    SPicture png;
    ASSERT_TRUE(ReadPNG(picture, png));
    ASSERT_EQ(120u, png.width);
    ASSERT_EQ(80u, png.height);
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4)
        if (png.rgba[i] != 16 || png.rgba[i + 1] != 32 || png.rgba[i + 2] != 48 ||
            png.rgba[i + 3] != 255)
            ++wrong;
    EXPECT_EQ(0u, wrong);
}

TEST(PlugHostEditorTest, SnapshotAfterABlock)
{
    const std::string folder = PreferencesWithSkin("block", TestData() + "/Skins/solid.xml");
    const std::string picture = folder + "/block.png";
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --signal sine --seconds 0.2 "
                                      "--print-every 1 --snapshot-block 3 --snapshot '" +
                                          picture + "'",
                                      output, "XDG_CONFIG_HOME='" + folder + "'"))
        << output;
    // The audio waits for the picture after its third block.
    const size_t shot = output.find("wrote snapshot");
    ASSERT_NE(std::string::npos, shot) << output;
    EXPECT_NE(std::string::npos, output.rfind("block 2:", shot)) << output;
    EXPECT_EQ(std::string::npos, output.rfind("block 3:", shot)) << output;
    struct stat info;
    EXPECT_EQ(0, stat(picture.c_str(), &info));

    // A block number without a picture to take is refused.
    EXPECT_EQ(2, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --snapshot-block 3", output));
}

TEST(PlugHostEditorTest, SkinReportsArePrintedWithVerbose)
{
    const std::string missing = testing::TempDir() + "no_such_skin.xml";
    const std::string folder = PreferencesWithSkin("missing", missing);
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --editor --verbose --signal "
                                      "silence --seconds 0.05",
                                      output, "XDG_CONFIG_HOME='" + folder + "'"))
        << output;
    EXPECT_NE(std::string::npos, output.find("alert: Skin Parsing Error: ")) << output;
    EXPECT_NE(std::string::npos, output.find(missing + ": file does not exist")) << output;
}

// With no settings at all each module opens its factory skin: it loads without a report, and a
// 1 kHz sine peaks near the top of the spectrum at 1 kHz on the logarithmic frequency axis while
// the curve stays low at 100 Hz.
TEST(PlugHostEditorTest, TheFactorySkinShowsTheSpectrum)
{
#if defined(QUORVANE_STEREO_MODULE)
    const char* const modules[] = {QUORVANE_MONO_MODULE, QUORVANE_STEREO_MODULE};
#else
    const char* const modules[] = {QUORVANE_MONO_MODULE};
#endif
    int run = 0;
    for (const char* module : modules)
    {
        SCOPED_TRACE(module);
        const std::string folder = testing::TempDir() + "plughost_factory_" +
                                   std::to_string(run++) + "_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0700);
        const std::string picture = folder + "/factory.png";
        std::string output;
        ASSERT_EQ(0, Testing::RunPlugHost("'" + std::string(module) +
                                              "' --verbose --signal sine --frequency 1000 "
                                              "--snapshot '" + picture + "'",
                                          output, "XDG_CONFIG_HOME='" + folder + "'"))
            << output;
        EXPECT_EQ(std::string::npos, output.find("alert: Skin")) << output;

        SPicture png;
        ASSERT_TRUE(ReadPNG(picture, png));
        ASSERT_EQ(720u, png.width);
        ASSERT_EQ(430u, png.height);
        // The instant curve is the green one, drawn over the others.
        auto green = [&png](unsigned x, unsigned y) {
            const unsigned char* p = &png.rgba[(y * png.width + x) * 4];
            return p[1] > 120 && p[1] > p[0] + 30 && p[1] > p[2] + 30;
        };
        bool peak = false;
        for (unsigned x = 428; x <= 436; ++x)
            for (unsigned y = 10; y <= 85; ++y)
                peak = peak || green(x, y);
        EXPECT_TRUE(peak) << "no curve near the top at 1 kHz";
        for (unsigned y = 0; y < 235; ++y)
            EXPECT_FALSE(green(241, y)) << "curve at row " << y << " at 100 Hz";
    }
}

// A chunk whose editor state names a FIFO as its skin: the editor opens at once, the FIFO is
// refused as a skin that does not exist, and the global skin takes its place. Should the
// editor block on the FIFO, a writer comes after a few seconds and closes at once, so the run
// ends and the test fails instead of hanging.
TEST(PlugHostEditorTest, AChunkWhoseSkinIsAFIFODoesNotBlockTheEditor)
{
    const std::string folder = PreferencesWithSkin("fifo", TestData() + "/Skins/solid.xml");
    const std::string environment = "XDG_CONFIG_HOME='" + folder + "'";
    const std::string saved = folder + "/saved.chunk";
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --signal silence --seconds "
                                      "0.02 --print-every 0 --save-chunk '" + saved + "'",
                                      output, environment))
        << output;
    std::ifstream in(saved, std::ios::binary);
    std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(record.size(), 56u);
    const std::string fifo = folder + "/skin.xml";
    const size_t begin = record.find("<useDefault>", 56);
    const size_t end = record.find("</useDefault>", 56);
    ASSERT_NE(std::string::npos, begin);
    ASSERT_NE(std::string::npos, end);
    record.replace(begin, end + 13 - begin,
                   "<useDefault>0</useDefault><skinFile>" + fifo + "</skinFile>");
    const int32_t size = static_cast<int32_t>(record.size());
    std::memcpy(&record[0], &size, sizeof(size));
    const std::string chunk = folder + "/fifo.chunk";
    std::ofstream(chunk, std::ios::binary) << record;
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));

    Zephal::Testing::CFifoUnblocker unblocker(fifo, 10);
    const int status = Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --editor --verbose "
                                            "--signal silence --seconds 0.05 --load-chunk '" +
                                                chunk + "'",
                                            output, environment);
    EXPECT_FALSE(unblocker.Stop()) << "the editor blocked on the FIFO";
    EXPECT_EQ(0, status) << output;
    EXPECT_NE(std::string::npos, output.find(fifo + ": file does not exist")) << output;
    std::remove(fifo.c_str());
}

TEST(PlugHostEditorTest, ShowWithoutADisplayRunsOn)
{
    const std::string folder = PreferencesWithSkin("show", TestData() + "/Skins/solid.xml");
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --show --signal silence "
                                      "--seconds 0.05",
                                      output, "env -u DISPLAY XDG_CONFIG_HOME='" + folder + "'"))
        << output;
    EXPECT_NE(std::string::npos,
              output.find("plughost: no X display (DISPLAY is not set); --show ignored"))
        << output;
    EXPECT_NE(std::string::npos, output.find("(end)")) << output;
}

#endif
