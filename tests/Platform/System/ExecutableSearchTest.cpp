#include "Platform/System/ExecutableSearch.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform::System;

namespace
{

// Two folders of a search path: the first holds, under the program names, things that are no
// program (a folder, a file nobody may execute, a link to nothing); the second holds the
// programs themselves.
class ExecutableSearchTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_Folder.IsValid());
        namespace fs = std::filesystem;
        fs::create_directories(Path("first/chooser"));
        fs::create_directories(Path("second"));
        ASSERT_TRUE(m_Folder.WriteFile("first/plain", "text"));
        ::chmod(Path("first/plain").c_str(), 0644);
        fs::create_symlink(Path("missing"), Path("first/broken"));
        for (const char* name : {"chooser", "plain", "broken", "tool"})
        {
            const std::string file = std::string("second/") + name;
            ASSERT_TRUE(m_Folder.WriteFile(file, "#!/bin/sh\n"));
            ::chmod(Path(file).c_str(), 0755);
        }
        fs::create_symlink(Path("second/tool"), Path("first/linked"));
    }
    std::string Path(const std::string& name) const { return m_Folder.Join(name); }

    Zephal::Testing::CTempFolder m_Folder{"executable-search"};
};

} // namespace

TEST_F(ExecutableSearchTest, OnlyRegularExecutableFilesAreFound)
{
    const std::string both = Path("first") + ":" + Path("second");
    const struct
    {
        const char* name;
        std::string searchPath;
        std::string found;
    } cases[] = {
        // A folder of that name is passed over: the program of the next folder is found.
        {"chooser", both, Path("second/chooser")},
        // So is a file nobody may execute, and a link whose target is missing.
        {"plain", both, Path("second/plain")},
        {"broken", both, Path("second/broken")},
        // A link to a program is one.
        {"linked", both, Path("first/linked")},
        {"tool", both, Path("second/tool")},
        // Only a folder or a file that is no program: nothing.
        {"chooser", Path("first"), ""},
        {"plain", Path("first"), ""},
        {"nowhere", both, ""},
        {"", both, ""},
        {nullptr, both, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name ? c.name : "(null)") + " in " + c.searchPath);
        EXPECT_EQ(c.found, FindExecutable(c.name, c.searchPath.c_str()));
    }
    // A name with a "/" stands alone, and must be a program too.
    EXPECT_EQ(Path("second/tool"), FindExecutable(Path("second/tool").c_str(), ""));
    EXPECT_EQ("", FindExecutable(Path("first/chooser").c_str(), ""));
    EXPECT_EQ("", FindExecutable(Path("first/plain").c_str(), ""));
}

TEST_F(ExecutableSearchTest, EmptyFoldersMeanTheCurrentOneAndNoPathTheUsualOnes)
{
    char previous[4096];
    ASSERT_NE(nullptr, ::getcwd(previous, sizeof previous));
    ASSERT_EQ(0, ::chdir(Path("second").c_str()));
    for (const std::string& searchPath :
         {Path("first") + ":", ":" + Path("first"), Path("first") + "::" + Path("first")})
    {
        SCOPED_TRACE(searchPath);
        EXPECT_EQ("./tool", FindExecutable("tool", searchPath.c_str()));
    }
    // Without a search path the usual folders are searched (where the shell always is).
    EXPECT_EQ("/bin/sh", FindExecutable("sh", "/nowhere:/bin"));
    const std::string usual = FindExecutable("sh", "");
    EXPECT_TRUE(usual == "/usr/bin/sh" || usual == "/bin/sh") << usual;
    EXPECT_EQ(usual, FindExecutable("sh", nullptr));
    EXPECT_EQ("", FindExecutable("tool", ""));
    ASSERT_EQ(0, ::chdir(previous));
}
