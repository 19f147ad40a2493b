// plughost opening the plug-ins' editors in a host window: the snapshot of a one-colour skin,
// the factory skin drawing what the analyzer measures (channels, narrow peaks, the frequency
// axis, the display settings of the instance's model), a skin whose size cannot be shown, and
// --show where there is no display and on an Xvfb of the test's own (a live run ends with its
// input and prints alerts as they appear).

#include "Host/PlugHostRunner.h"
#include "Platform/Kit/X11/XvfbServer.h"
#include "Support/FifoUnblocker.h"
#include "Support/TempFolder.h"
#include "Support/TestData.h"

#include <gtest/gtest.h>

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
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

// The whole of a file ("" where it cannot be read).
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs a module with the arguments given on the preferences folder given and saves its state
// chunk to the path given; answers the chunk in `record` where one is asked for.
void SaveChunk(const std::string& module, const std::string& arguments,
               const std::string& preferences, const std::string& chunk,
               std::string* record = nullptr)
{
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" + module + "' " + arguments +
                                          " --print-every 0 --save-chunk '" + chunk + "'",
                                      output, "XDG_CONFIG_HOME='" + preferences + "'"))
        << output;
    if (record)
        *record = ReadFile(chunk);
}

// The pixels of a picture that are not the opaque #102030 of the one-colour test skins.
size_t PixelsOtherThanTheSolidSkin(const SPicture& png)
{
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < png.rgba.size(); i += 4)
        if (png.rgba[i] != 16 || png.rgba[i + 1] != 32 || png.rgba[i + 2] != 48 ||
            png.rgba[i + 3] != 255)
            ++wrong;
    return wrong;
}

// Writes a one-colour skin of the given width and height texts into a preferences folder of
// its own whose global settings name it; answers the folder.
std::string PreferencesWithASolidSkin(const std::string& name, const std::string& width,
                                      const std::string& height)
{
    const std::string folder = PreferencesWithSkin(name, "");
    const std::string skin = folder + "/" + name + ".xml";
    {
        std::ofstream out(skin);
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SKIN width=\"" << width
            << "\" height=\"" << height << "\" background_color=\"#102030\"></SKIN>\n";
    }
    return PreferencesWithSkin(name, skin);
}

// Runs the mono module's editor headless on a one-colour skin of the given size, written to a
// preferences folder of its own, and takes its snapshot; answers plughost's exit status.
int SnapshotOfASolidSkin(const std::string& name, const std::string& width,
                         const std::string& height, std::string& picture, std::string& output)
{
    const std::string folder = PreferencesWithASolidSkin(name, width, height);
    picture = folder + "/" + name + ".png";
    return Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --verbose --signal silence "
                                "--seconds 0.05 --snapshot '" +
                                    picture + "'",
                                output, "XDG_CONFIG_HOME='" + folder + "'");
}

int SnapshotOfASolidSkin(const std::string& name, int width, int height, std::string& picture,
                         std::string& output)
{
    return SnapshotOfASolidSkin(name, std::to_string(width), std::to_string(height), picture,
                                output);
}

// plughost run in the background as a person runs it, its standard output and error going to
// a file, on the display given (none: DISPLAY unset). Killed if it is still running when the
// object goes.
class CBackgroundPlugHost
{
public:
    CBackgroundPlugHost(const std::vector<std::string>& arguments, const std::string& display,
                        const std::string& preferences, const std::string& outputPath)
        : m_OutputPath(outputPath),
          m_Pid(Testing::StartPlugHost(arguments, display, preferences, outputPath))
    {
    }
    CBackgroundPlugHost(const CBackgroundPlugHost&) = delete;
    CBackgroundPlugHost& operator=(const CBackgroundPlugHost&) = delete;
    ~CBackgroundPlugHost()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGKILL);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
    }

    bool Running() const { return m_Pid > 0; }
    void Signal(int signal) const
    {
        if (m_Pid > 0)
            kill(m_Pid, signal);
    }
    // Waits (at most the seconds given: a bound against a hang, not a measure) for the program
    // to end; answers its exit status, -1 when it did not end or did not exit.
    int WaitForExit(double seconds) { return Testing::WaitForPlugHost(m_Pid, seconds); }
    // Waits (at most the seconds given) until the output holds the text while the program
    // still runs; answers whether it did.
    bool WaitForOutput(const std::string& text, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            if (Output().find(text) != std::string::npos)
                return m_Pid > 0 && waitpid(m_Pid, nullptr, WNOHANG) == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    std::string Output() const
    {
        std::ifstream in(m_OutputPath, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string m_OutputPath;
    pid_t m_Pid = -1;
};

// Starts an Xvfb of the test's own, or skips the test where Xvfb is not installed.
#define START_XVFB_OR_SKIP(server)                                                                 \
    do                                                                                             \
    {                                                                                              \
        SKIP_WITHOUT_XVFB();                                                                       \
        ASSERT_TRUE((server).Start("800x600x24")) << "Xvfb did not start";                         \
    } while (false)

} // namespace

TEST(PlugHostEditorTest, SnapshotOfAOneColourSkin)
{
    const std::string folder = PreferencesWithSkin("solid", TestData() + "/Skins/solid.xml");
    const std::string picture = folder + "/out.png";
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --signal silence --seconds 0.2 "
                                      "--snapshot '" +
                                          picture + "'",
                                      output, "XDG_CONFIG_HOME='" + folder + "'"))
        << output;
    EXPECT_NE(std::string::npos, output.find("\"QuorvaneMono\" at 100,100: 120x80, view rect "
                                             "0,0,80,120"))
        << output;
    EXPECT_NE(std::string::npos,
              output.find("wrote snapshot " + picture + " (120x80; host window 120x80)"))
        << output;

    SPicture png;
    ASSERT_TRUE(ReadPNG(picture, png));
    ASSERT_EQ(120u, png.width);
    ASSERT_EQ(80u, png.height);
    EXPECT_EQ(0u, PixelsOtherThanTheSolidSkin(png));
}

// A user's skin with two saved settings, Master (a) and Detail (b), Detail following Master
// through a link: a chunk holding a = 3 and b = 5 (Detail set apart after Master) comes back
// as saved, the editor open or not, and the next chunk holds both again.
TEST(PlugHostEditorTest, ALinksDestinationSetApartComesBackFromTheChunk)
{
    std::string folder = PreferencesWithSkin("linked", "");
    const std::string skin = folder + "/linked.xml";
    std::ofstream(skin)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SKIN width=\"120\" height=\"80\" "
           "background_color=\"#102030\"><PARAM id=\"a\" max=\"10\" persistent=\"true\"/>"
           "<PARAM id=\"b\" max=\"10\" persistent=\"true\"/><PARAM_LINK from=\"a\" to=\"b\"/>"
           "</SKIN>\n";
    folder = PreferencesWithSkin("linked", skin);
    const std::string environment = "XDG_CONFIG_HOME='" + folder + "'";
    const std::string run = "'" QUORVANE_MONO_MODULE "' --signal silence --seconds 0.05 "
                            "--print-every 0 ";
    const std::string chunk = folder + "/saved.chunk";
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost(run + "--snapshot '" + folder + "/first.png' --save-chunk '" +
                                          chunk + "'",
                                      output, environment))
        << output;
    std::string record = ReadFile(chunk);
    // Same lengths: the record's sizes stay right.
    const std::pair<const char*, char> values[] = {{"a", '3'}, {"b", '5'}};
    for (const auto& value : values)
    {
        const std::string saved = std::string("<name>") + value.first + "</name><value>0</value>";
        const size_t at = record.find(saved);
        ASSERT_NE(std::string::npos, at) << "no " << value.first << " in the chunk: " << record;
        record[at + saved.size() - std::strlen("0</value>")] = value.second;
    }
    const std::string set = folder + "/set.chunk";
    std::ofstream(set, std::ios::binary) << record;

    for (const bool editor : {true, false})
    {
        SCOPED_TRACE(editor ? "with the editor" : "without an editor");
        const std::string again = folder + "/again.chunk";
        ASSERT_EQ(0, Testing::RunPlugHost(
                         run + "--load-chunk '" + set + "' --save-chunk '" + again + "'" +
                             (editor ? " --snapshot '" + folder + "/set.png'" : std::string()),
                         output, environment))
            << output;
        const std::string saved = ReadFile(again);
        EXPECT_NE(std::string::npos, saved.find("<name>a</name><value>3</value>")) << saved;
        EXPECT_NE(std::string::npos, saved.find("<name>b</name><value>5</value>")) << saved;
    }
}

// A skin larger than any window opens clamped with its warning; the editor keeps its clamped
// size (the host's view rectangle), but its window, and so every buffer it draws into, is held
// to the screen. Without a display the screen grows to hold it, but no further than a picture
// may be (64 M pixels): the window is cut to 16384 x 4096, and the editor says so once.
TEST(PlugHostEditorTest, AnEditorLargerThanTheScreenIsDrawnOnlyWhereTheScreenShowsIt)
{
    std::string picture, output;
    ASSERT_EQ(0, SnapshotOfASolidSkin("huge", 100000, 100000, picture, output)) << output;
    EXPECT_NE(std::string::npos,
              output.find("size 100000 x 100000 is larger than a window can be: clamped to "
                          "16384 x 16384"))
        << output;
    EXPECT_NE(std::string::npos, output.find("view rect 0,0,16384,16384")) << output;
    const size_t cut = output.find("alert: Editor Cut to the Screen: The editor is 16384 x 16384 "
                                   "pixels");
    EXPECT_NE(std::string::npos, cut) << output;
    EXPECT_EQ(std::string::npos, output.find("Editor Cut", cut + 20)) << output;
    // The size printed is the picture's, not the host window's.
    EXPECT_NE(std::string::npos, output.find("(16384x4096; host window 16384x16384)")) << output;

    SPicture png;
    ASSERT_TRUE(ReadPNG(picture, png));
    EXPECT_EQ(16384u, png.width);
    EXPECT_EQ(4096u, png.height);
    EXPECT_EQ(0u, PixelsOtherThanTheSolidSkin(png));
}

// Without a display the screen is as large as the editor asks for: the snapshot of an editor
// larger than a common screen holds all of it, and nothing is said about a cut.
TEST(PlugHostEditorTest, WithoutADisplayTheSnapshotHoldsTheWholeEditor)
{
    std::string picture, output;
    ASSERT_EQ(0, SnapshotOfASolidSkin("large", 2400, 1300, picture, output)) << output;
    EXPECT_NE(std::string::npos, output.find("(2400x1300; host window 2400x1300)")) << output;
    EXPECT_EQ(std::string::npos, output.find("alert:")) << output;

    SPicture png;
    ASSERT_TRUE(ReadPNG(picture, png));
    EXPECT_EQ(2400u, png.width);
    EXPECT_EQ(1300u, png.height);
    EXPECT_EQ(0u, PixelsOtherThanTheSolidSkin(png));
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
    // A skin that is not there is no parse error: it cannot be read, and the alert says why.
    EXPECT_NE(std::string::npos, output.find("alert: Skin File Cannot Be Read: ")) << output;
    EXPECT_NE(std::string::npos, output.find(missing + ": file does not exist")) << output;
}

// A skin author's run: the skin the user chose is refused and the factory skin shown instead.
// Without --verbose the alerts still say so, on standard error, and the snapshot is the
// factory skin's; the run itself succeeded, so the exit status stays 0. With --verbose the
// alerts are said once, not twice.
TEST(PlugHostEditorTest, ARefusedSkinIsSaidOnStandardErrorWithoutVerbose)
{
    const std::string folder = PreferencesWithSkin("refused", "");
    const std::string skin = folder + "/refused.xml";
    std::ofstream(skin) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SKIN width=\"120\" "
                           "height=\"80\"><NO_SUCH_ELEMENT/><SKIN>\n";
    PreferencesWithSkin("refused", skin);
    const std::string picture = folder + "/refused.png";
    const std::string run = "'" QUORVANE_MONO_MODULE "' --signal silence --seconds 0.05 "
                            "--snapshot '" +
                            picture + "'";
    const std::string environment = "XDG_CONFIG_HOME='" + folder + "'";
    // Standard error alone: standard output goes nowhere.
    std::string errors;
    ASSERT_EQ(0, Testing::RunPlugHost(run, errors, environment, true)) << errors;
    EXPECT_NE(std::string::npos, errors.find("alert: Skin Parsing Error: ")) << errors;
    EXPECT_NE(std::string::npos, errors.find("(refused.xml)")) << errors;
    EXPECT_NE(std::string::npos, errors.find("Could not load skin. Please choose a valid skin"))
        << errors;
    // The picture is the factory skin's, not one of the refused skin's size.
    SPicture png;
    ASSERT_TRUE(ReadPNG(picture, png));
    EXPECT_NE(120u, png.width);

    // The run put the factory skin in the global settings: the user's choice again.
    PreferencesWithSkin("refused", skin);
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost(run + " --verbose", output, environment)) << output;
    const size_t first = output.find("alert: Skin Parsing Error: ");
    ASSERT_NE(std::string::npos, first) << output;
    EXPECT_EQ(std::string::npos, output.find("alert: Skin Parsing Error: ", first + 1)) << output;
}

// A skin whose size no window can have is warned about, with the attribute and its text, and
// opens as the same skin without it (here: one of no size, which the editor shows at 20 x 20):
// the snapshot is written and the run succeeds.
TEST(PlugHostEditorTest, ASkinSizeThatCannotBeShownIsWarnedAboutAndTheSnapshotTaken)
{
    const struct
    {
        const char *width, *height;
        const char* warning;
    } cases[] = {
        {"0", "80",
         "SKIN: width '0' is not a size (a skin's width is a whole number of pixels "
         "above 0): taken as not given"},
        {"120", "-5",
         "SKIN: height '-5' is not a size (a skin's height is a whole number of "
         "pixels above 0): taken as not given"},
        {"300", "-2", "SKIN: height '-2' is not a size"},
        {"abc", "80", "SKIN: width 'abc' is not a size"},
        {"120", "5.5", "SKIN: height '5.5' is not a size"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        std::string picture, output;
        EXPECT_EQ(0, SnapshotOfASolidSkin("unshown", c.width, c.height, picture, output)) << output;
        EXPECT_NE(std::string::npos, output.find(c.warning)) << output;
        EXPECT_NE(std::string::npos, output.find("(20x20; host window 20x20)")) << output;
        SPicture png;
        ASSERT_TRUE(ReadPNG(picture, png)) << output;
        EXPECT_EQ(20u, png.width);
        EXPECT_EQ(20u, png.height);
    }
}

// --show --seconds ends the run when its input ends, whatever the editor shows: on a display,
// where the skin's warning waits for an answer nobody gives, and without one.
TEST(PlugHostEditorTest, ShowEndsWithItsSecondsWhateverTheEditorShows)
{
    const std::string preferences = PreferencesWithASolidSkin("seconds", "120", "-5");
    ::Testing::CXvfbServer xvfb;
    for (const bool shown : {false, true})
    {
        SCOPED_TRACE(shown ? "a display" : "no display");
        if (shown)
            START_XVFB_OR_SKIP(xvfb);
        const std::string display = shown ? xvfb.GetName() : std::string();
        CBackgroundPlugHost run(
            {QUORVANE_MONO_MODULE, "--show", "--signal", "silence", "--seconds", "2"}, display,
            preferences, preferences + "/seconds.txt");
        ASSERT_TRUE(run.Running());
        // Two seconds of input; the bound is loose (sanitizers, a busy machine): a run that
        // waits for the alert never ends.
        EXPECT_EQ(0, run.WaitForExit(60)) << run.Output();
        const std::string text = run.Output();
        EXPECT_NE(std::string::npos, text.find("alert: Skin Parsing Warning")) << text;
        EXPECT_NE(std::string::npos, text.find("(end)")) << text;
    }
}

// On a display an alert is printed on standard error as it appears, while it waits for its
// answer, not once it has been answered.
TEST(PlugHostEditorTest, AnAlertIsPrintedWhenItAppears)
{
    const std::string preferences = PreferencesWithASolidSkin("appears", "120", "-5");
    ::Testing::CXvfbServer xvfb;
    START_XVFB_OR_SKIP(xvfb);
    CBackgroundPlugHost run(
        {QUORVANE_MONO_MODULE, "--show", "--hold", "--signal", "silence", "--seconds", "0.1"},
        xvfb.GetName(), preferences, preferences + "/appears.txt");
    ASSERT_TRUE(run.Running());
    EXPECT_TRUE(run.WaitForOutput("alert: Skin Parsing Warning: There were warnings while "
                                  "parsing the skin:|- warning: SKIN: height '-5' is not a size",
                                  60))
        << run.Output();
    run.Signal(SIGTERM);
    EXPECT_EQ(0, run.WaitForExit(60)) << run.Output();
}

// "global.pref" as dot-file managers make it: a link into a folder of dot files, whose target
// holds one byte that is no UTF-8. The editor resets the settings and says where the user's
// file is; the link stays a link. When the folder lets a copy be made, the old content is kept
// beside the target and the defaults are saved through the link; when it is read-only, the
// file is left exactly as it was and the alert says that nothing is saved this session.
TEST(PlugHostEditorTest, AnUnreadableGlobalPrefBehindALinkIsKeptBesideItsTarget)
{
    const std::string content =
        "<GlobalSettings><!-- my mappings, caf\xe9 --><version>3</version>"
        "<inputCCSettings><item><channel>3</channel><number>74</number><enabled>1</enabled>"
        "</item></inputCCSettings></GlobalSettings>";
    for (const bool readOnly : {false, true})
    {
        SCOPED_TRACE(readOnly ? "read-only folder" : "writable folder");
        const std::string folder = testing::TempDir() + "plughost_editor_link" +
                                   (readOnly ? "_ro_" : "_") + std::to_string(getpid());
        const std::string plugin = folder + "/Velmora Audio/QuorvaneMono";
        const std::string dots = folder + "/dots";
        for (const std::string& made : {folder, folder + "/Velmora Audio", plugin, dots})
            ASSERT_EQ(0, mkdir(made.c_str(), 0755)) << made;
        std::ofstream(dots + "/global.pref", std::ios::binary) << content;
        ASSERT_EQ(0, symlink((dots + "/global.pref").c_str(), (plugin + "/global.pref").c_str()));
        std::string environment = "XDG_CONFIG_HOME='" + folder + "'";
        if (readOnly)
        {
            // Folder permissions bind only users other than root: root runs the host as nobody,
            // which needs a checkout that nobody may read (not one under a private home folder).
            const char* const asNobody = " setpriv --reuid=65534 --regid=65534 --clear-groups";
            if (geteuid() == 0)
            {
                const std::string probe = std::string(asNobody) + " sh -c \"test -r '" +
                                          QUORVANE_MONO_MODULE + "' && test -x '" +
                                          PLUGHOST_PROGRAM + "'\" >/dev/null 2>&1";
                if (std::system(probe.c_str()) != 0)
                {
                    std::printf("[ SKIPPED  ] the read-only case: user nobody cannot run the "
                                "host from this checkout\n");
                    continue;
                }
                environment += asNobody;
            }
            ASSERT_EQ(0, chmod(dots.c_str(), 0555));
        }
        std::string output;
        ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --editor --verbose --signal "
                                          "silence --seconds 0.05",
                                          output, environment))
            << output;
        struct stat info;
        ASSERT_EQ(0, lstat((plugin + "/global.pref").c_str(), &info));
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link was replaced";
        EXPECT_NE(std::string::npos, output.find("alert: Global Settings Reset: ")) << output;
        if (!readOnly)
        {
            EXPECT_NE(std::string::npos,
                      output.find("kept as:|" + dots + "/global.pref.unreadable"))
                << output;
            EXPECT_EQ(content, ReadFile(dots + "/global.pref.unreadable"));
            const std::string saved = ReadFile(dots + "/global.pref");
            EXPECT_NE(content, saved);
            EXPECT_NE(std::string::npos, saved.find("<GlobalSettings>")) << saved;
        }
        else
        {
            EXPECT_NE(std::string::npos, output.find("will not be saved until the next session. "
                                                     "The unreadable file is:|" +
                                                     dots + "/global.pref"))
                << output;
            EXPECT_EQ(content, ReadFile(dots + "/global.pref"));
            EXPECT_NE(0, access((dots + "/global.pref.unreadable").c_str(), F_OK));
            chmod(dots.c_str(), 0755);
        }
    }
}

// Global settings that cannot be written ("global.pref" a link that leads round in a circle):
// two editors open, each saving the global skin, and the user is told once, in an alert that
// names the file; the run itself goes on and ends well.
TEST(PlugHostEditorTest, GlobalSettingsThatCannotBeSavedAreToldOnceNamingTheFile)
{
    const std::string folder =
        testing::TempDir() + "plughost_editor_unsaved_" + std::to_string(getpid());
    const std::string plugin = folder + "/Velmora Audio/QuorvaneMono";
    for (const std::string& made : {folder, folder + "/Velmora Audio", plugin})
        ASSERT_EQ(0, mkdir(made.c_str(), 0755)) << made;
    ASSERT_EQ(0, symlink("loop.pref", (plugin + "/global.pref").c_str()));
    ASSERT_EQ(0, symlink("global.pref", (plugin + "/loop.pref").c_str()));
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --instances 2 --editor --verbose "
                                      "--signal silence --seconds 0.05",
                                      output, "XDG_CONFIG_HOME='" + folder + "'"))
        << output;
    const std::string alert = "alert: Global Settings Not Saved: ";
    const size_t first = output.find(alert);
    ASSERT_NE(std::string::npos, first) << output;
    EXPECT_EQ(std::string::npos, output.find(alert, first + 1)) << "told twice:\n" << output;
    EXPECT_NE(std::string::npos,
              output.find("could not be written is:|" + plugin + "/global.pref", first))
        << output;
}

// A preferences folder (XDG_CONFIG_HOME) three levels deep, none of them there yet: the editor
// makes every level, as mkdir -p does, each with owner-only access, and saves its global
// settings there without an alert.
TEST(PlugHostEditorTest, GlobalSettingsAreSavedUnderAPreferencesFolderSeveralLevelsDeep)
{
    const Zephal::Testing::CTempFolder temp("plughost-editor-deep");
    ASSERT_TRUE(temp.IsValid());
    const std::string& base = temp.GetPath();
    const std::string folder = base + "/x/y/z";
    std::string output;
    ASSERT_EQ(0, Testing::RunPlugHost("'" QUORVANE_MONO_MODULE "' --editor --verbose "
                                      "--signal silence --seconds 0.05",
                                      output, "XDG_CONFIG_HOME='" + folder + "'"))
        << output;
    EXPECT_EQ(std::string::npos, output.find("Global Settings Not Saved")) << output;
    const std::string plugin = folder + "/Velmora Audio/QuorvaneMono";
    EXPECT_NE(std::string::npos, ReadFile(plugin + "/global.pref").find("<GlobalSettings>"));
    for (const std::string& made :
         {base + "/x", base + "/x/y", folder, folder + "/Velmora Audio", plugin})
    {
        struct stat info;
        ASSERT_EQ(0, stat(made.c_str(), &info)) << made;
        EXPECT_EQ(0700u, info.st_mode & 0777u) << made;
    }
}

namespace
{

// The factory skin's geometry: the spectrum graph is 640 x 300 pixels at (50, 30), 10 Hz to
// 22 kHz on a logarithmic axis, -120 dB to 0 dB at full range.
constexpr int kGraphLeft = 50;
constexpr int kGraphTop = 30;
constexpr int kGraphHeight = 300;

int FrequencyColumn(double hertz)
{
    return kGraphLeft +
           static_cast<int>(std::lround(639.0 * std::log10(hertz / 10.0) / std::log10(2200.0)));
}

// The level of a row of the graph at full range (2.5 pixels per dB).
double RowLevel(int row)
{
    return -120.0 * (row - kGraphTop) / (kGraphHeight - 1);
}

const unsigned char* Pixel(const SPicture& png, int x, int y)
{
    return &png.rgba[(static_cast<size_t>(y) * png.width + static_cast<size_t>(x)) * 4];
}

// The first channel's instant curve (green, drawn over the others) and the second channel's
// instant and peak-hold curves (pink, dull pink).
bool IsFirstChannel(const unsigned char* p)
{
    return p[1] > 120 && p[1] > p[0] + 30 && p[1] > p[2] + 30;
}

bool IsSecondChannel(const unsigned char* p)
{
    return p[0] > 150 && p[0] > p[1] + 40 && p[2] > 90 && p[2] < 170;
}

// The highest row of the graph where the curve shows between two columns (-1: nowhere).
int TopRow(const SPicture& png, bool (*curve)(const unsigned char*), int x0, int x1)
{
    int top = -1;
    for (int x = x0; x <= x1; ++x)
        for (int y = kGraphTop; y < kGraphTop + kGraphHeight; ++y)
            if (curve(Pixel(png, x, y)))
            {
                if (top < 0 || y < top)
                    top = y;
                break;
            }
    return top;
}

// A stereo 16-bit WAV file of a 1 kHz sine at half scale in the chosen channels, after the
// given seconds of silence.
std::string WriteToneFile(const std::string& folder, const char* name, bool left, bool right,
                          int rate = 44100, double seconds = 0.5, double silence = 0.0)
{
    const std::string path = folder + "/" + name;
    const uint32_t frames = static_cast<uint32_t>(rate * seconds);
    const uint32_t silent = static_cast<uint32_t>(rate * silence);
    std::vector<int16_t> samples(static_cast<size_t>(frames) * 2);
    for (uint32_t i = 0; i < frames; ++i)
    {
        const int16_t v = i < silent
                              ? int16_t(0)
                              : static_cast<int16_t>(std::lround(
                                    16383.0 * std::sin(2.0 * M_PI * 1000.0 * (i - silent) / rate)));
        samples[2 * i] = left ? v : 0;
        samples[2 * i + 1] = right ? v : 0;
    }
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&out](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&out](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = frames * 4;
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(samples.data()), bytes);
    return path;
}

// A settings folder of its own (so the factory skin shows), the module run with the arguments
// and its editor's picture read back. No skin report may appear: a report is an alert.
class FactorySkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Folder = testing::TempDir() + "plughost_factory_" + std::to_string(getpid()) + "_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        mkdir(m_Folder.c_str(), 0700);
    }

    // Makes the factory history skin the module's global skin in the test's settings folder.
    void UseTheHistorySkin(const std::string& module)
    {
        const std::string name =
            module.find("Stereo") != std::string::npos ? "QuorvaneStereo" : "QuorvaneMono";
        const std::string skin = module.substr(0, module.size() - 3) + " data/Skins/history.xml";
        mkdir((m_Folder + "/Velmora Audio").c_str(), 0700);
        mkdir((m_Folder + "/Velmora Audio/" + name).c_str(), 0700);
        std::ofstream(m_Folder + "/Velmora Audio/" + name + "/global.pref")
            << "<GlobalSettings><version>3</version><skinFile>" << skin
            << "</skinFile></GlobalSettings>";
    }

    SPicture Snapshot(const std::string& module, const std::string& arguments,
                      const std::string& environment = std::string())
    {
        SPicture png;
        const std::string picture = m_Folder + "/picture" + std::to_string(m_Count++) + ".png";
        std::string output;
        EXPECT_EQ(0,
                  Testing::RunPlugHost("'" + module + "' --verbose --print-every 0 " + arguments +
                                           " --snapshot '" + picture + "'",
                                       output, "XDG_CONFIG_HOME='" + m_Folder + "' " + environment))
            << output;
        EXPECT_EQ(std::string::npos, output.find("alert:")) << output;
        EXPECT_TRUE(ReadPNG(picture, png)) << output;
        EXPECT_EQ(760u, png.width);
        EXPECT_EQ(470u, png.height);
        if (png.width != 760u || png.height != 470u)
            png = SPicture();
        return png;
    }

    // The top of the first channel's curve around 1 kHz, as a level (NaN where it is missing).
    double ToneLevel(const SPicture& png, bool (*curve)(const unsigned char*) = &IsFirstChannel)
    {
        if (png.rgba.empty())
            return std::nan("");
        const int column = FrequencyColumn(1000.0);
        const int top = TopRow(png, curve, column - 6, column + 6);
        return top < 0 ? std::nan("") : RowLevel(top);
    }

    std::string m_Folder;
    int m_Count = 0;
};

} // namespace

// With no settings at all each module opens its factory skin: it loads without a report, and a
// 1 kHz sine peaks near -13 dB at 1 kHz on the logarithmic frequency axis while the curve
// stays low at 100 Hz.
TEST_F(FactorySkinTest, TheFactorySkinShowsTheSpectrum)
{
#if defined(QUORVANE_STEREO_MODULE)
    const char* const modules[] = {QUORVANE_MONO_MODULE, QUORVANE_STEREO_MODULE};
#else
    const char* const modules[] = {QUORVANE_MONO_MODULE};
#endif
    for (const char* module : modules)
    {
        SCOPED_TRACE(module);
        const SPicture png = Snapshot(module, "--signal sine --frequency 1000 --seconds 0.5");
        ASSERT_FALSE(png.rgba.empty());
        // A half-scale sine through the analyzer's window reads about -13 dB.
        EXPECT_NEAR(-13.0, ToneLevel(png), 1.5);
        const int column = FrequencyColumn(100.0);
        for (int y = kGraphTop; y < kGraphTop + 200; ++y)
            EXPECT_FALSE(IsFirstChannel(Pixel(png, column, y))) << "curve at row " << y;
    }
}

#if defined(QUORVANE_STEREO_MODULE)
// The stereo module draws each channel at its own level: a tone in the left channel alone is
// drawn where the same tone in both channels is (and where the mono module draws it), while
// the silent right channel stays at the floor; in Mid-Side mode a centred tone is all mid.
TEST_F(FactorySkinTest, TheStereoModuleDrawsEachChannelAtItsLevel)
{
    const std::string left = WriteToneFile(m_Folder, "left.wav", true, false);
    const std::string both = WriteToneFile(m_Folder, "both.wav", true, true);
    // The Mid-Side tone starts after 50 ms of silence (a restored Mid-Side state with a tone
    // from the first sample is the test below).
    const std::string centred =
        WriteToneFile(m_Folder, "centred.wav", true, true, 44100, 0.55, 0.05);
    const SPicture leftOnly = Snapshot(QUORVANE_STEREO_MODULE, "--input '" + left + "'");
    const SPicture twoChannels = Snapshot(QUORVANE_STEREO_MODULE, "--input '" + both + "'");
    const SPicture mono = Snapshot(QUORVANE_MONO_MODULE, "--input '" + both + "'");
    // Stereo Mode (control 22) at 1: Mid-Side.
    const SPicture midSide =
        Snapshot(QUORVANE_STEREO_MODULE, "--input '" + centred + "' --set 22=1");

    const double reference = ToneLevel(twoChannels);
    ASSERT_FALSE(std::isnan(reference));
    EXPECT_NEAR(-13.0, reference, 1.5);
    EXPECT_NEAR(reference, ToneLevel(leftOnly), 1.0);
    EXPECT_NEAR(reference, ToneLevel(mono), 1.0);
    EXPECT_NEAR(reference, ToneLevel(midSide), 1.0);
    // The right channel's curves of the left-only tone, and the side's of the centred tone
    // (instant and peak hold alike), lie on the floor.
    const double right = ToneLevel(leftOnly, &IsSecondChannel);
    EXPECT_TRUE(std::isnan(right) || right < -110.0) << right;
    const double side = ToneLevel(midSide, &IsSecondChannel);
    EXPECT_TRUE(std::isnan(side) || side < -110.0) << side;
    // In stereo mode the right curve of the centred tone is drawn under the left one.
    const double rightOfBoth = ToneLevel(twoChannels, &IsSecondChannel);
    EXPECT_TRUE(std::isnan(rightOfBoth) || rightOfBoth > -20.0) << rightOfBoth;
}

// A Mid-Side state restored before any audio holds from the first sample: a centred tone from
// the first sample on leaves the side's curves, its peak hold among them, on the floor, also in
// blocks long enough for an analysis frame to see the whole first block.
TEST_F(FactorySkinTest, ARestoredMidSideStateShowsNoSideTheAudioNeverHad)
{
    const std::string chunk = m_Folder + "/midside.chunk";
    ASSERT_NO_FATAL_FAILURE(SaveChunk(QUORVANE_STEREO_MODULE,
                                      "--signal silence --seconds 0.01 --set 22=Mid-Side", m_Folder,
                                      chunk));
    const std::string centred = WriteToneFile(m_Folder, "centred.wav", true, true);
    for (const char* block : {"512", "4096"})
    {
        SCOPED_TRACE(block);
        const SPicture png =
            Snapshot(QUORVANE_STEREO_MODULE, "--input '" + centred + "' --block " + block +
                                                 " --load-chunk '" + chunk + "'");
        EXPECT_NEAR(-13.0, ToneLevel(png), 1.5); // all mid
        const double side = ToneLevel(png, &IsSecondChannel);
        EXPECT_TRUE(std::isnan(side) || side < -110.0) << side;
    }
}
#endif

// Narrow peaks: at the highest precision a 1 kHz tone is a few bins wide, and the curves are
// sampled finely enough to draw its top within 1 dB of the default precision's, at 44.1 and
// 96 kHz.
TEST_F(FactorySkinTest, AToneIsDrawnAtItsLevelAtTheHighestPrecision)
{
    const double reference =
        ToneLevel(Snapshot(QUORVANE_MONO_MODULE, "--signal sine --seconds 1.5 --set 2=7"));
    ASSERT_FALSE(std::isnan(reference));
    for (const char* rate : {"44100", "96000"})
    {
        SCOPED_TRACE(rate);
        EXPECT_NEAR(reference,
                    ToneLevel(Snapshot(
                        QUORVANE_MONO_MODULE,
                        std::string("--signal sine --seconds 1.5 --set 2=10 --rate ") + rate)),
                    1.0);
    }
}

// The frequency axis: grid lines at 10, 100, 1k and 10k Hz (the brighter ones) and at the 2 and
// 5 steps between, each within a pixel of where the graph draws that frequency; and a label
// centred over each.
TEST_F(FactorySkinTest, TheFrequencyLinesAndLabelsSitAtTheirFrequencies)
{
    const SPicture png = Snapshot(QUORVANE_MONO_MODULE, "--signal silence --seconds 0.1");
    ASSERT_FALSE(png.rgba.empty());
    // A grid line: a column of the upper half of the graph lighter than the background on
    // every row between the level lines.
    auto isLine = [&png](int x)
    {
        int lit = 0;
        for (int y = kGraphTop + 2; y < kGraphTop + 150; ++y)
        {
            const unsigned char* p = Pixel(png, x, y);
            lit += p[0] + p[1] + p[2] > 3 * 0x20 ? 1 : 0;
        }
        return lit > 140;
    };
    std::vector<int> lines;
    for (int x = kGraphLeft + 1; x < kGraphLeft + 640; ++x)
        if (isLine(x))
            lines.push_back(x);
    const double frequencies[] = {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000};
    for (double f : frequencies)
    {
        const int expected = FrequencyColumn(f);
        bool found = false;
        for (int x : lines)
            found = found || std::abs(x - expected) <= 1;
        EXPECT_TRUE(found) << f << " Hz: no line at column " << expected;
    }
    EXPECT_EQ(std::size(frequencies), lines.size());

    // The labels under the graph: each run of text columns is centred on a line.
    const int labelTop = 332, labelBottom = 346;
    auto hasText = [&](int x)
    {
        for (int y = labelTop; y < labelBottom; ++y)
        {
            const unsigned char* p = Pixel(png, x, y);
            if (p[0] + p[1] + p[2] > 3 * 0x60)
                return true;
        }
        return false;
    };
    for (double f : frequencies)
    {
        const int centre = FrequencyColumn(f);
        ASSERT_TRUE(hasText(centre) || hasText(centre - 1) || hasText(centre + 1)) << f;
        int x0 = centre, x1 = centre;
        // A label's letters are at most 3 pixels apart.
        auto extend = [&](int& x, int step)
        {
            int gap = 0;
            while (gap <= 3 && x + step > 0 && x + step < static_cast<int>(png.width))
            {
                x += step;
                gap = hasText(x) ? 0 : gap + 1;
            }
            x -= step * gap;
        };
        extend(x0, -1);
        extend(x1, 1);
        EXPECT_NEAR(centre, (x0 + x1) / 2.0, 2.0) << f << " Hz label spans " << x0 << ".." << x1;
    }
}

// The second factory skin (the spectrum history as colour map and 3D landscape), chosen in the
// global settings as the skin chooser does, loads in both modules without a report and shows
// the 1 kHz tone as a bright line across the colour map. The map takes a row of the spectrum
// every 200 ms of the editor's own time, not of the audio's: the tone is played in real time,
// so that it is in the history for as many rows as it plays, however busy the machine (rendered
// as fast as it goes, the tone could reach the editor in time for one row before the snapshot,
// or none, and a single row draws nothing but the map's newest edge).
TEST_F(FactorySkinTest, TheHistorySkinLoadsWithoutMessages)
{
#if defined(QUORVANE_STEREO_MODULE)
    const char* const modules[] = {QUORVANE_MONO_MODULE, QUORVANE_STEREO_MODULE};
#else
    const char* const modules[] = {QUORVANE_MONO_MODULE};
#endif
    for (const char* module : modules)
    {
        SCOPED_TRACE(module);
        UseTheHistorySkin(module);
        const SPicture png =
            Snapshot(module, "--signal sine --frequency 1000 --seconds 1 --realtime");
        ASSERT_FALSE(png.rgba.empty());
        // The colour map spans 50..450 x 30..230, frequency upwards on a log axis: 1 kHz is
        // 60 % of the way up. Its newest second (columns 370..449) is bright there and dark at
        // 100 Hz.
        auto brightness = [&png](int x, int y)
        {
            const unsigned char* p = Pixel(png, x, y);
            return p[0] + p[1] + p[2];
        };
        int brightest = 0, brightestLow = 0;
        for (int x = 370; x < 450; ++x)
        {
            for (int y = 30 + 200 - 130; y <= 30 + 200 - 110; ++y)
                brightest = std::max(brightest, brightness(x, y));
            brightestLow = std::max(brightestLow, brightness(x, 30 + 200 - 60));
        }
        EXPECT_GT(brightest, 300);
        EXPECT_LT(brightestLow, 200);
    }
}

// Text of the skins' labels: brighter than any grid line or the background.
bool IsText(const unsigned char* p)
{
    return p[0] + p[1] + p[2] > 3 * 0x60;
}

// The first and last rows holding text within a block of the picture (-1 when none).
std::pair<int, int> TextRows(const SPicture& png, int x0, int x1, int y0, int y1)
{
    int first = -1, last = -1;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            if (IsText(Pixel(png, x, y)))
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return {first, last};
}

// The level labels left of the graph and the frequency labels under it never meet in the
// corner: the lowest level label ("-120 dB") ends rows above the first frequency label
// ("10Hz"), which starts under the graph's left end. And at a level range that does not end on
// a 10 dB step (118 dB) no label is drawn for a level below the graph's bottom (-120 dB would
// sit half cut under it).
TEST_F(FactorySkinTest, TheLevelAndFrequencyLabelsKeepApart)
{
    const SPicture png = Snapshot(QUORVANE_MONO_MODULE, "--signal silence --seconds 0.1");
    ASSERT_FALSE(png.rgba.empty());
    // Columns 0..36 hold level labels only, columns 47..60 under the graph the "10Hz" only.
    const int levelBottom = TextRows(png, 0, 36, 300, 360).second;
    const int frequencyTop = TextRows(png, 47, 60, kGraphTop + kGraphHeight + 1, 360).first;
    ASSERT_GT(levelBottom, 0);
    ASSERT_GT(frequencyTop, 0);
    EXPECT_GE(frequencyTop - levelBottom, 3) << "level label ends on row " << levelBottom
                                             << ", frequency label starts on row " << frequencyTop;

    const std::string chunk = m_Folder + "/state.chunk";
    std::string record;
    ASSERT_NO_FATAL_FAILURE(SaveChunk(QUORVANE_MONO_MODULE, "--signal silence --seconds 0.1",
                                      m_Folder, chunk, &record));
    const std::string range = "<name>db_range</name><value>120</value>";
    const size_t at = record.find(range);
    ASSERT_NE(std::string::npos, at) << "no level range in the chunk";
    record.replace(at, range.size(), "<name>db_range</name><value>118</value>");
    const std::string odd = m_Folder + "/odd.chunk";
    std::ofstream(odd, std::ios::binary) << record;
    const SPicture narrow =
        Snapshot(QUORVANE_MONO_MODULE, "--signal silence --seconds 0.1 --load-chunk '" + odd + "'");
    ASSERT_FALSE(narrow.rgba.empty());
    // -110 dB is the lowest level shown with a label: 8 dB above the bottom, 20 rows up.
    const std::pair<int, int> lowest = TextRows(narrow, 0, 36, 300, 345);
    EXPECT_LT(lowest.second, kGraphTop + kGraphHeight - 10)
        << "a level label reaches row " << lowest.second;
}

// The pixels drawn in the history skin's 3D view (280 x 190 at 470, 30), as (inside, on the
// view's edges); its background is black.
std::pair<int, int> LandscapePixels(const SPicture& png)
{
    auto drawn = [&png](int x, int y)
    {
        const unsigned char* p = Pixel(png, x, y);
        return p[0] + p[1] + p[2] > 40;
    };
    int inside = 0, edge = 0;
    for (int y = 30; y < 220; ++y)
        for (int x = 470; x < 750; ++x)
        {
            const bool onEdge = y < 32 || y > 217 || x < 472 || x > 747;
            (onEdge ? edge : inside) += drawn(x, y) ? 1 : 0;
        }
    return {inside, edge};
}

// The history skin, read as a person reads it: the colour map has a label at each round
// frequency (centred on its row) and a time axis under it from -5 s to now, a colour legend
// runs from the map's low colour to its high colour, the spectrum under it has level labels
// on its left and frequency labels under it, and the landscape lies whole inside its view
// (nothing drawn on the view's edges).
TEST_F(FactorySkinTest, TheHistorySkinHasScalesALegendAndAFittedLandscape)
{
    UseTheHistorySkin(QUORVANE_MONO_MODULE);
    const SPicture png =
        Snapshot(QUORVANE_MONO_MODULE, "--signal sine --frequency 1000 --amplitude 1 --seconds 2");
    ASSERT_FALSE(png.rgba.empty());

    // The map spans rows 30..229 from 22 kHz down to 10 Hz on a logarithmic axis; its labels
    // are right of column 0 and left of the map.
    for (double f : {10.0, 100.0, 1000.0, 10000.0, 20.0, 200.0, 2000.0, 20000.0, 50.0, 5000.0})
    {
        const int row =
            229 - static_cast<int>(std::lround(199.0 * std::log10(f / 10.0) / std::log10(2200.0)));
        const std::pair<int, int> rows = TextRows(png, 0, 46, row - 9, row + 9);
        ASSERT_GE(rows.first, 0) << f << " Hz: no label near row " << row;
        // The label around the row: its text runs on both sides of it, or it is pulled in at
        // an end of the axis.
        const int middle = (rows.first + rows.second) / 2;
        if (f > 10.0 && f < 20000.0)
        {
            EXPECT_NEAR(row, middle, 3.0)
                << f << " Hz label rows " << rows.first << ".." << rows.second;
        }
    }
    // The time axis: a label under each second of the map (columns 50..449, -5 s to 0 s).
    for (int second = 0; second <= 5; ++second)
    {
        const int column = 50 + static_cast<int>(std::lround(399.0 * second / 5.0));
        const std::pair<int, int> rows =
            TextRows(png, std::max(0, column - 6), column + 6, 236, 250);
        EXPECT_GE(rows.first, 0) << "no time label at column " << column;
    }
    // The legend: a bar from the low colour to the high colour, brighter to the right.
    auto brightness = [&png](int x, int y)
    {
        const unsigned char* p = Pixel(png, x, y);
        return p[0] + p[1] + p[2];
    };
    const unsigned char* low = Pixel(png, 531, 231);
    const unsigned char* high = Pixel(png, 738, 231);
    EXPECT_NEAR(0x10, low[0], 12);
    EXPECT_NEAR(0x28, low[2], 12);
    EXPECT_NEAR(0xF0, high[0], 12);
    EXPECT_NEAR(0xE0, high[1], 12);
    for (int x = 540; x + 20 < 739; x += 20)
        EXPECT_LE(brightness(x, 231), brightness(x + 20, 231) + 6) << "legend column " << x;
    EXPECT_GE(TextRows(png, 514, 755, 238, 252).first, 0) << "the legend has no levels";
    // The spectrum (rows 260..347): level labels left of it, frequency labels under it.
    EXPECT_GE(TextRows(png, 0, 46, 254, 354).first, 0) << "no level labels";
    for (double f : {100.0, 1000.0, 10000.0})
    {
        const int column =
            50 + static_cast<int>(std::lround(699.0 * std::log10(f / 10.0) / std::log10(2200.0)));
        EXPECT_GE(TextRows(png, column - 2, column + 2, 354, 368).first, 0)
            << f << " Hz: no label at column " << column;
    }
    // The landscape: drawn inside its view, never on the view's edges.
    const std::pair<int, int> landscape = LandscapePixels(png);
    EXPECT_GT(landscape.first, 500);
    EXPECT_EQ(0, landscape.second);
}

// The landscape is drawn where the process holds the system's libGL already, as a host that
// draws with OpenGL does (here loaded before everything else): the plug-in's GL calls reach the
// renderer it opened, never libGL's dispatch, which has no context there (the view stayed
// black). Under AddressSanitizer its runtime no longer comes first, which it accepts when told.
TEST_F(FactorySkinTest, TheLandscapeIsDrawnWhereTheProcessHoldsTheSystemLibGL)
{
    const std::string preload =
        "LD_PRELOAD=libGL.so.1 "
        "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"";
    std::string loader;
    Testing::RunPlugHost("--help", loader, preload, true);
    if (loader.find("cannot be preloaded") != std::string::npos)
        GTEST_SKIP() << "the system's libGL.so.1 is not installed: " << loader;
    UseTheHistorySkin(QUORVANE_MONO_MODULE);
    const SPicture png = Snapshot(
        QUORVANE_MONO_MODULE, "--signal sine --frequency 1000 --amplitude 1 --seconds 2", preload);
    ASSERT_FALSE(png.rgba.empty());
    const std::pair<int, int> landscape = LandscapePixels(png);
    EXPECT_GT(landscape.first, 500) << "the 3D view is black";
    EXPECT_EQ(0, landscape.second);
}

// The display settings of the shipped model ride in the state chunk: a saved chunk holds the
// level range, and a chunk whose range is 60 dB draws the -13 dB tone twice as far down the
// graph, and is saved again with that range.
TEST_F(FactorySkinTest, TheDisplaySettingsRideInTheStateChunk)
{
    const std::string chunk = m_Folder + "/state.chunk";
    std::string record;
    ASSERT_NO_FATAL_FAILURE(SaveChunk(QUORVANE_MONO_MODULE, "--signal silence --seconds 0.1",
                                      m_Folder, chunk, &record));
    const std::string range = "<name>db_range</name><value>120</value>";
    const size_t at = record.find(range);
    ASSERT_NE(std::string::npos, at) << "no level range in the chunk";
    EXPECT_NE(std::string::npos, record.find("<name>show_peak</name><value>1</value>"));
    // Same length: the record's sizes stay right.
    record.replace(at, range.size(), "<name>db_range</name><value>060</value>");
    const std::string narrow = m_Folder + "/narrow.chunk";
    std::ofstream(narrow, std::ios::binary) << record;

    const SPicture full = Snapshot(QUORVANE_MONO_MODULE, "--signal sine --seconds 0.5");
    const SPicture zoomed =
        Snapshot(QUORVANE_MONO_MODULE, "--signal sine --seconds 0.5 "
                                       "--load-chunk '" +
                                           narrow + "' --save-chunk '" + chunk + "'");
    const double level = ToneLevel(full);
    ASSERT_FALSE(std::isnan(level));
    // At a 60 dB range (top 0 dB) every dB is twice as many rows.
    EXPECT_NEAR(2.0 * level, ToneLevel(zoomed), 2.0);
    const std::string saved = ReadFile(chunk);
    EXPECT_NE(std::string::npos, saved.find("<name>db_range</name><value>60</value>")) << saved;
}

// The instance's on/off display settings hold on or off whatever a state says: a saved Peak at
// 0.5 and Average at 0.7 (between Off and On) are both on, the editor draws both curves at full
// opacity (pixels of each curve's own colour; at any lower opacity every one is blended with
// what lies under it), as for settings at 1, and the next save says 1.
TEST_F(FactorySkinTest, AnOnOffSettingRestoredBetweenItsStepsIsOnWholly)
{
    const std::string chunk = m_Folder + "/state.chunk";
    std::string record;
    ASSERT_NO_FATAL_FAILURE(SaveChunk(QUORVANE_MONO_MODULE, "--signal silence --seconds 0.01",
                                      m_Folder, chunk, &record));
    ASSERT_GT(record.size(), 56u);
    uint32_t total = 0;
    std::memcpy(&total, record.data(), sizeof(total));
    ASSERT_EQ(record.size(), total) << "the record's first word is its size";
    // One record with both settings on, one with them between their steps.
    const auto withValues = [&](const char* peak, const char* average)
    {
        std::string text = record;
        for (const auto& item : {std::make_pair(std::string("show_peak"), peak),
                                 std::make_pair(std::string("show_average"), average)})
        {
            const std::string key = "<name>" + item.first + "</name><value>";
            const size_t at = text.find(key, 56);
            EXPECT_NE(std::string::npos, at) << item.first;
            if (at == std::string::npos)
                return std::string();
            const size_t begin = at + key.size();
            text.replace(begin, text.find('<', begin) - begin, item.second);
        }
        const uint32_t size = static_cast<uint32_t>(text.size());
        std::memcpy(&text[0], &size, sizeof(size));
        const std::string path = m_Folder + "/" + peak + "_" + average + ".chunk";
        std::ofstream(path, std::ios::binary) << text;
        return path;
    };
    const std::string on = withValues("1", "1");
    const std::string between = withValues("0.5", "0.7");
    ASSERT_FALSE(on.empty());
    ASSERT_FALSE(between.empty());
    const std::string resaved = m_Folder + "/resaved.chunk";
    const SPicture whole =
        Snapshot(QUORVANE_MONO_MODULE, "--signal sine --seconds 0.5 --load-chunk '" + on + "'");
    const SPicture restored =
        Snapshot(QUORVANE_MONO_MODULE, "--signal sine --seconds 0.5 --load-chunk '" + between +
                                           "' --save-chunk '" + resaved + "'");
    // Pixels of the graph in exactly one colour.
    const auto inColour = [](const SPicture& png, uint32_t rgb)
    {
        int count = 0;
        for (int y = kGraphTop; y < kGraphTop + kGraphHeight && !png.rgba.empty(); ++y)
            for (int x = kGraphLeft; x < kGraphLeft + 640; ++x)
            {
                const unsigned char* p = Pixel(png, x, y);
                if (p[0] == (rgb >> 16 & 0xFF) && p[1] == (rgb >> 8 & 0xFF) && p[2] == (rgb & 0xFF))
                    ++count;
            }
        return count;
    };
    for (const uint32_t colour : {0xD89A32u, 0x3D7BD0u}) // peak hold, average
    {
        SCOPED_TRACE(colour);
        EXPECT_GT(inColour(whole, colour), 0) << "settings at 1";
        EXPECT_GT(inColour(restored, colour), 0) << "settings between their steps";
    }
    const std::string saved = ReadFile(resaved);
    EXPECT_NE(std::string::npos, saved.find("<name>show_peak</name><value>1</value>"));
    EXPECT_NE(std::string::npos, saved.find("<name>show_average</name><value>1</value>"));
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
    std::string record;
    ASSERT_NO_FATAL_FAILURE(
        SaveChunk(QUORVANE_MONO_MODULE, "--signal silence --seconds 0.02", folder, saved, &record));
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
    std::string output;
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

// A snapshot that cannot be written says why, as the writing found it, whatever the editor.
TEST(PlugHostEditorTest, ASnapshotNotWrittenSaysWhy)
{
    const std::string folder = PreferencesWithSkin("unwritten", TestData() + "/Skins/solid.xml");
    const std::string closed = folder + "/closed";
    mkdir(closed.c_str(), 0500);
    struct SCase
    {
        const char* name;
        std::string path;
        const char* limit; // the shell's ulimit -f before the run, or nullptr
        int error;
        bool atStart; // a folder that cannot take it is said as the run starts
    };
    const SCase cases[] = {
        {"a missing folder", folder + "/missing/out.png", nullptr, ENOENT, true},
        {"a name of 256 characters", folder + "/" + std::string(252, 'n') + ".png", nullptr,
         ENAMETOOLONG, false},
        {"the file size limit", folder + "/limited.png", "0", EFBIG, false},
        {"a full disk", "/dev/full", nullptr, ENOSPC, false},
        {"a folder it may not write", closed + "/out.png", nullptr, EACCES, true},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The superuser writes where it may not.
        if (c.error == EACCES && geteuid() == 0)
            continue;
        std::string run = std::string("'") + PLUGHOST_PROGRAM +
                          "' '" QUORVANE_MONO_MODULE
                          "' --signal silence --seconds 0.05 --snapshot '" +
                          c.path + "'";
        if (c.limit != nullptr)
            run = std::string("sh -c \"ulimit -f ") + c.limit + "; exec " + run + "\"";
        const std::string command = "XDG_CONFIG_HOME='" + folder + "' " + run + " 2>&1 >/dev/null";
        std::string output;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(nullptr, pipe);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
            output.append(buffer, n);
        const int status = pclose(pipe);
        EXPECT_EQ(1, WIFEXITED(status) ? WEXITSTATUS(status) : -1) << output;
        const std::string said = c.atStart
                                     ? "cannot write " + c.path + " (" + std::strerror(c.error) +
                                           "): the folder of --snapshot"
                                     : "cannot write a snapshot of [1] to " + c.path + " (" +
                                           std::strerror(c.error) + ")";
        EXPECT_NE(std::string::npos, output.find(said)) << output;
    }
    chmod(closed.c_str(), 0700);
}

// A snapshot into standard output's own file is the picture alone, written through standard
// output as any program's output (a log opened for appending gets it at its end); the lines go
// to standard error.
TEST(PlugHostEditorTest, ASnapshotIntoStandardOutputIsThePictureAlone)
{
    const std::string folder = PreferencesWithSkin("stdout", TestData() + "/Skins/solid.xml");
    const std::string earlier = "an earlier line of the log\n";
    for (const bool append : {false, true})
    {
        SCOPED_TRACE(append ? "a log opened for appending" : "a file");
        const std::string out = folder + "/stdout";
        const std::string errors = folder + "/errors";
        {
            std::ofstream file(out, std::ios::binary);
            file << earlier;
        }
        std::string output;
        const int status = Testing::RunPlugHost(
            "'" QUORVANE_MONO_MODULE "' --signal silence --seconds 0.05 --snapshot /dev/stdout " +
                std::string(append ? ">>'" : ">'") + out + "' 2>'" + errors + "'; ended=$?; cat '" +
                errors + "'; exit $ended",
            output, "XDG_CONFIG_HOME='" + folder + "'");
        EXPECT_EQ(0, status) << output;
        std::ifstream in(out, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string before = append ? earlier : std::string();
        ASSERT_EQ(0, bytes.compare(0, before.size(), before)) << "what was there is gone";
        {
            std::ofstream picture(folder + "/picture.png", std::ios::binary);
            picture << bytes.substr(before.size());
        }
        SPicture png;
        EXPECT_TRUE(ReadPNG(folder + "/picture.png", png)) << "not a PNG picture alone";
        EXPECT_EQ(120u, png.width);
        EXPECT_NE(std::string::npos,
                  output.find("wrote snapshot /dev/stdout (120x80; host window 120x80)"))
            << output;
    }
}

#endif
