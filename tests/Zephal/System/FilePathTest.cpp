/*
 * Checks how a path object splits, joins and rewrites its text, and how folders are made on disk.
 * The text tests run tables of inputs through a fresh path and compare the result, with null and
 * empty inputs among them. Getters for parts of a path hand out new[] buffers that the caller must
 * free, which the Take helper does. The disk tests work below a temporary folder and check results
 * with stat.
 */
#include "Zephal/System/FilePath.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include <sys/stat.h>

#include "Support/TempFolder.h"

using Zephal::System::CFilePath;
using Zephal::Testing::CTempFolder;

namespace
{
// Takes a new[] text and gives it back as a std::string.
std::string Take(char* text)
{
    // Owns the buffer with the array form of unique_ptr, so it is freed with delete[]. Null
    // becomes a visible marker, which keeps a getter that returned null from passing as one that
    // returned an empty text.
    std::unique_ptr<char[]> owned(text);
    return owned ? std::string(owned.get()) : std::string("(null)");
}

std::string Normalized(const char* text)
{
    CFilePath path(text);
    path.Normalize();
    return path.GetString();
}
} // namespace

TEST(FilePath, NullTextIsTheEmptyPath)
{
    CFilePath path(nullptr);
    EXPECT_STREQ("", path.GetString());
    EXPECT_EQ("", Take(path.GetFileName()));
    EXPECT_EQ("", Take(path.GetFolder()));
    EXPECT_EQ("", Take(path.GetExtension()));
}

TEST(FilePath, NormalizeTurnsBackslashesIntoSlashesAndCollapsesRuns)
{
    // Normalizing is purely textual: "." and ".." stay, and so does a slash at the end.
    // Backslashes count as slashes before runs are collapsed, so two of them also become one
    // slash.
    const struct
    {
        const char* in;
        const char* out;
    } cases[] = {
        {"x\\y/z", "x/y/z"},
        {"//a//b/", "/a/b/"},
        {"a", "a"},
        {"", ""},
        {"a//b", "a/b"},
        {"a\\\\b", "a/b"},
        {"/a/./../b", "/a/./../b"},
        {"///", "/"},
        {"a/", "a/"},
        {"/a", "/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.out, Normalized(c.in)) << c.in;
}

TEST(FilePath, AppendComponentAddsOneSeparator)
{
    // An empty path gets no separator, since "/x" would turn a relative name into an absolute one.
    const struct
    {
        const char* path;
        const char* out;
    } cases[] = {{"/a", "/a/x"}, {"/a/", "/a/x"}, {"", "x"}, {nullptr, "x"}};
    for (const auto& c : cases)
    {
        CFilePath path(c.path);
        path.AppendComponent("x");
        EXPECT_STREQ(c.out, path.GetString());
    }
}

TEST(FilePath, PartsOfAPath)
{
    // The folder keeps its closing slash, so folder plus file name gives the path again. The
    // extension starts at the last dot, which makes all of ".hidden" an extension and leaves an
    // empty name before it.
    const struct
    {
        const char* path;
        const char* folder;
        const char* fileName;
        const char* withoutExtension;
        const char* extension;
    } cases[] = {
        {"/a/b.txt", "/a/", "b.txt", "b", ".txt"},
        {"b.txt", "", "b.txt", "b", ".txt"},
        {"/a/", "/a/", "", "", ""},
        {"/a/b.c.txt", "/a/", "b.c.txt", "b.c", ".txt"},
        {"/a/.hidden", "/a/", ".hidden", "", ".hidden"},
        {"/a/b", "/a/", "b", "b", ""},
        // The extension is searched in the whole path, folders included.
        {"/a.d/b", "/a.d/", "b", "b", ".d/b"},
    };
    for (const auto& c : cases)
    {
        CFilePath path(c.path);
        EXPECT_EQ(c.folder, Take(path.GetFolder())) << c.path;
        EXPECT_EQ(c.fileName, Take(path.GetFileName())) << c.path;
        EXPECT_EQ(c.withoutExtension, Take(path.GetFileNameWithoutExtension())) << c.path;
        EXPECT_EQ(c.extension, Take(path.GetExtension())) << c.path;
    }
}

TEST(FilePath, InsertBeforeExtension)
{
    CFilePath image("/a/b.png");
    image.InsertBeforeExtension("_x");
    EXPECT_STREQ("/a/b_x.png", image.GetString());
    CFilePath plain("/a/b");
    plain.InsertBeforeExtension("_x");
    // Without an extension there is no place to insert, so the path stays unchanged and the suffix
    // is not appended.
    EXPECT_STREQ("/a/b", plain.GetString());
}

TEST(FilePath, MakeRelativeToComparesFoldersWithCase)
{
    // The base must match whole folder names: "/users/me/data" is no base of
    // "/users/me/database/x", nor of itself, as nothing would remain. Both sides are normalized
    // before comparing, and the path keeps that form even when the answer is false, as "/a//b"
    // becoming "/a/b" shows.
    const struct
    {
        const char* path;
        const char* base;
        bool relative;
        const char* out;
    } cases[] = {
        {"/Users/Me/Data/Skins/x.xml", "/Users/Me/Data", true, "Skins/x.xml"},
        {"/Users/Me/Data/Skins/x.xml", "/Users/Me/Data/", true, "Skins/x.xml"},
        {"//Users//Me/Data/Skins\\x.xml", "/Users/Me//Data", true, "Skins/x.xml"},
        {"/users/me/data/Skins/x.xml", "/Users/Me/Data", false, "/users/me/data/Skins/x.xml"},
        {"/users/me/database/x", "/users/me/data", false, "/users/me/database/x"},
        {"/users/me/data", "/users/me/data", false, "/users/me/data"},
        {"/a//b", "/c", false, "/a/b"},
        {"/a/b", "", false, "/a/b"},
        {"/a/b", nullptr, false, "/a/b"},
    };
    for (const auto& c : cases)
    {
        CFilePath path(c.path);
        EXPECT_EQ(c.relative, path.MakeRelativeTo(c.base)) << c.path;
        EXPECT_STREQ(c.out, path.GetString()) << c.path;
    }
}

TEST(FilePath, MakeAbsoluteJoinsRelativePathsToTheBase)
{
    // The result says whether the base was put in front. An empty path counts as relative and
    // yields the base with a closing slash; "/c" is already absolute and stays.
    const struct
    {
        const char* path;
        bool changed;
        const char* out;
    } cases[] = {{"c/d", true, "/a/b/c/d"}, {"/c", false, "/c"}, {"", true, "/a/b/"}};
    for (const auto& c : cases)
    {
        CFilePath path(c.path);
        EXPECT_EQ(c.changed, path.MakeAbsolute("/a//b")) << c.path;
        EXPECT_STREQ(c.out, path.GetString()) << c.path;
    }
}

TEST(FilePath, AttachAndDetachHandOverTheBuffer)
{
    CFilePath path;
    // Allocated with new[] because the path takes over the buffer. Detach returns the same pointer
    // and leaves the path empty, so the test has to delete it.
    char* text = new char[4]{'/', 'a', 'b', '\0'};
    path.Attach(text);
    EXPECT_STREQ("/ab", path.GetString());
    char* taken = path.Detach();
    EXPECT_EQ(text, taken);
    EXPECT_STREQ("", path.GetString());
    delete[] taken;
}

TEST(FilePath, CreateFolderAndExists)
{
    const CTempFolder base("zephal-filepath");
    ASSERT_TRUE(base.IsValid());
    const std::string folder = base.Join("sub");
    EXPECT_FALSE(CFilePath::Exists(folder.c_str()));
    EXPECT_TRUE(CFilePath::CreateFolder(folder.c_str()));
    EXPECT_TRUE(CFilePath::Exists(folder.c_str()));
    struct stat info
    {
    };
    ASSERT_EQ(0, stat(folder.c_str(), &info));
    // The mask drops the file type bits of st_mode and leaves the permissions.
    EXPECT_EQ(0700u, info.st_mode & 0777u);
    // Already there: still a success.
    EXPECT_TRUE(CFilePath::CreateFolder(folder.c_str()));
    EXPECT_FALSE(CFilePath::CreateFolder(""));
    EXPECT_FALSE(CFilePath::CreateFolder(nullptr));
    EXPECT_FALSE(CFilePath::Exists(nullptr));
}

// The missing folders on the way are made as mkdir -p makes them, each with owner-only access;
// those already there keep their own. A file on the way is no folder to make one in.
TEST(FilePath, CreateFolderMakesTheMissingFoldersOnTheWay)
{
    const CTempFolder base("zephal-filepath-deep");
    ASSERT_TRUE(base.IsValid());
    // A mode other than 0700 shows at the end whether the existing folder was left alone. The
    // umask applies to this call, so the later check for 0755 needs one that keeps those bits,
    // such as 022.
    ASSERT_EQ(0, mkdir(base.Join("there").c_str(), 0755));
    ASSERT_TRUE(base.WriteFile("file", "not a folder"));
    struct SCase
    {
        const char* name;
        const char* path; // under the base folder
        bool made;
        std::vector<const char*> folders; // made, owner-only
    };
    // The cases share one base folder, so each uses its own top-level name; otherwise a folder
    // left by an earlier case could satisfy a later one.
    const SCase cases[] = {
        {"three missing levels", "x/y/z", true, {"x", "x/y", "x/y/z"}},
        {"under a folder that is there", "there/a/b", true, {"there/a", "there/a/b"}},
        {"doubled and trailing slashes", "p//q/", true, {"p", "p/q"}},
        {"a file on the way", "file/a", false, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.made, CFilePath::CreateFolder(base.Join(c.path).c_str()));
        for (const char* made : c.folders)
        {
            struct stat info
            {
            };
            // Stops the test if the folder is missing, since the checks below would read an
            // unfilled info.
            ASSERT_EQ(0, stat(base.Join(made).c_str(), &info)) << made;
            EXPECT_TRUE(S_ISDIR(info.st_mode)) << made;
            EXPECT_EQ(0700u, info.st_mode & 0777u) << made;
        }
    }
    struct stat there
    {
    };
    ASSERT_EQ(0, stat(base.Join("there").c_str(), &there));
    EXPECT_EQ(0755u, there.st_mode & 0777u);
    EXPECT_FALSE(CFilePath::Exists(base.Join("file/a").c_str()));
}
