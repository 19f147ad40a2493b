// The data folder each plug-in module is built with: the factory skins and their pictures, the
// instance model, the factory preset bank and the legal notices, which must name every library
// the module loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// A file that cannot be opened gives an empty string rather than an error, so the tests notice it
// through their size or search checks. Binary mode keeps the picture's bytes as they are.
std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string DataFolder(const std::string& module)
{
    // The last extension is dropped and the folder is taken beside the module: dir/Name.so gives
    // "dir/Name data".
    const std::filesystem::path path(module);
    return (path.parent_path() / (path.stem().string() + " data")).string();
}

// The NEEDED entries of a shared object (readelf's dynamic section).
std::vector<std::string> Needed(const std::string& file)
{
    std::vector<std::string> names;
    // The quotes keep a path with spaces in one piece. Errors of readelf are discarded, so a file
    // it cannot read shows as an empty list, which the notices test reports as a failure.
    FILE* pipe = popen(("readelf -d \"" + file + "\" 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr)
    {
        const std::string text(line);
        if (text.find("(NEEDED)") == std::string::npos)
            continue;
        // The library's name stands between square brackets: "[libm.so.6]" yields "libm.so.6".
        const size_t open = text.find('['), close = text.find(']');
        if (open != std::string::npos && close != std::string::npos && close > open)
            names.push_back(text.substr(open + 1, close - open - 1));
    }
    pclose(pipe);
    return names;
}

// The system's run-time libraries and the sanitizers' (present only in checked builds).
bool IsExempt(const std::string& name)
{
    // Matched as prefixes, so that the version suffix does not matter: "libc.so.6" is covered by
    // "libc.so".
    for (const char* prefix : {"libc.so", "libm.so", "libstdc++.so", "libgcc_s.so", "ld-linux",
                               "libasan.so", "libubsan.so", "libtsan.so"})
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

class FactoryDataTest : public ::testing::TestWithParam<const char*>
{
protected:
    std::string Data() const { return DataFolder(GetParam()); }
};

TEST_P(FactoryDataTest, TheKnobFilmStripIsThere)
{
    const std::string knob = ReadText(Data() + "/Skins/images/knob.png");
    // The width and height read below end at byte 23 of a PNG file, so a shorter or missing file
    // must stop the test here, before it is indexed.
    ASSERT_GE(knob.size(), 24u);
    // PNG numbers are big-endian: bytes 0, 0, 12, 0 make 12 * 256 = 3072. The casts keep a byte
    // above 127 from being sign-extended into the higher ones.
    auto number = [&knob](size_t at)
    {
        return (static_cast<unsigned char>(knob[at]) << 24) |
               (static_cast<unsigned char>(knob[at + 1]) << 16) |
               (static_cast<unsigned char>(knob[at + 2]) << 8) |
               static_cast<unsigned char>(knob[at + 3]);
    };
    EXPECT_EQ(48u, static_cast<unsigned>(number(16)));
    EXPECT_EQ(3072u, static_cast<unsigned>(number(20)));
    for (const char* name : {"button.png", "switch.png", "switch_pushed.png"})
        EXPECT_TRUE(std::filesystem::exists(Data() + "/Skins/images/" + name)) << name;
}

TEST_P(FactoryDataTest, TheFactorySkinsAndTheModelAreThere)
{
    for (const char* name : {"/Skins/default.xml", "/Skins/history.xml"})
    {
        const std::string skin = ReadText(Data() + name);
        EXPECT_NE(std::string::npos, skin.find("<SKIN ")) << name << " is missing";
    }
    // The instance model the skins build on: the display settings, kept with the state.
    const std::string model = ReadText(Data() + "/Model/model.model");
    EXPECT_NE(std::string::npos, model.find("<MODEL id=\"model\">")) << "the model is missing";
    EXPECT_NE(std::string::npos, model.find("<PERSISTENT_PARAMS "));
}

TEST_P(FactoryDataTest, TheFactoryBankListsTheFivePresetsInOrder)
{
    const std::string bank = ReadText(Data() + "/Presets/factory.presets");
    ASSERT_FALSE(bank.empty());
    EXPECT_NE(std::string::npos, bank.find("<PresetCount>5</PresetCount>"));
    size_t at = 0;
    for (const char* name : {"Default", "Fast", "Smooth", "Fine", "Voice"})
    {
        // Each search starts at the previous hit, which is what enforces the order. Once a name is
        // not found the position is npos, so the names after it fail as well.
        at = bank.find(std::string("<progName>") + name + "</progName>", at);
        EXPECT_NE(std::string::npos, at) << name;
    }
}

// Walks the libraries from the module outwards: the names gathered are checked against the notices
// only after the walk has ended.
TEST_P(FactoryDataTest, TheNoticesNameEveryLibraryTheModuleLoads)
{
    const std::string notices = ReadText(Data() + "/Legal/NOTICES.txt");
    ASSERT_FALSE(notices.empty());
    // Libraries found in this folder are opened in their turn; the others are recorded by name and
    // not followed further.
    const std::filesystem::path folder = std::filesystem::path(GetParam()).parent_path();
    std::set<std::string> names;
    std::vector<std::string> pending = {GetParam()};
    std::set<std::string> visited;
    while (!pending.empty())
    {
        const std::string file = pending.back();
        pending.pop_back();
        // Two libraries may need the same third one, or each other; a file already seen is
        // skipped, so the walk ends.
        if (!visited.insert(file).second)
            continue;
        const std::vector<std::string> needed = Needed(file);
        EXPECT_FALSE(needed.empty()) << file;
        for (const std::string& name : needed)
        {
            names.insert(name);
            // Our own shared libraries lie beside the module; what they load counts too.
            if (std::filesystem::exists(folder / name))
                pending.push_back((folder / name).string());
        }
    }
    for (const std::string& name : names)
    {
        if (IsExempt(name))
            continue;
        // The whole name has to appear, version suffix included, so a library whose version
        // changes needs its notice updated too.
        EXPECT_NE(std::string::npos, notices.find(name)) << name << " is not in NOTICES.txt";
    }
    // Each listed licence text was copied beside the notices.
    EXPECT_TRUE(std::filesystem::exists(Data() + "/Legal/libxerces-c3.2.copyright"));
}

INSTANTIATE_TEST_SUITE_P(Modules, FactoryDataTest,
                         ::testing::Values(QUORVANE_STEREO_MODULE, QUORVANE_MONO_MODULE),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // suffixes, and they must differ within the suite, so the module's
                             // path is reduced to one word.
                             return std::string(info.param).find("Stereo") != std::string::npos
                                        ? "Stereo"
                                        : "Mono";
                         });

} // namespace
