#include "Platform/System/RegularFile.h"

#include "Support/FifoUnblocker.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace Platform::System;

namespace
{

class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(m_Folder.GetPath().empty());
        ASSERT_TRUE(m_Folder.WriteFile("file.xml", "<a/>"));
        ASSERT_EQ(0, ::mkfifo(Path("pipe").c_str(), 0600));
        std::filesystem::create_directories(Path("folder"));
        std::filesystem::create_symlink(Path("file.xml"), Path("link.xml"));
        std::filesystem::create_symlink(Path("pipe"), Path("link-to-pipe"));
    }
    std::string Path(const std::string& name) const { return m_Folder.Join(name); }

    Zephal::Testing::CTempFolder m_Folder{"regular-file"};
};

} // namespace

// Only regular files open (links to them too); FIFOs, devices, folders and empty paths are
// refused at once with the reason, never by blocking.
TEST_F(RegularFileTest, OnlyRegularFilesOpenAndNothingBlocks)
{
    Zephal::Testing::CFifoUnblocker unblocker(Path("pipe"));
    const struct
    {
        std::string path;
        int error; // 0: opens
    } cases[] = {
        {Path("file.xml"), 0},
        {Path("link.xml"), 0},
        {Path("pipe"), EINVAL},
        {Path("link-to-pipe"), EINVAL},
        {Path("folder"), EISDIR},
        {".", EISDIR},
        {"", ENOENT},
        {Path("missing"), ENOENT},
        {"/dev/null", EINVAL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        errno = 0;
        const int fd = OpenRegularFile(c.path.c_str());
        if (c.error == 0)
        {
            ASSERT_GE(fd, 0);
            char buffer[8] = {};
            EXPECT_EQ(4, ::read(fd, buffer, sizeof(buffer)));
            ::close(fd);
        }
        else
        {
            EXPECT_EQ(-1, fd);
            EXPECT_EQ(c.error, errno);
        }
        EXPECT_EQ(c.error == 0, IsRegularFile(c.path.c_str()));
        std::string content = "old";
        EXPECT_EQ(c.error == 0, ReadRegularFile(c.path.c_str(), 100, content));
        if (c.error == 0)
        {
            EXPECT_EQ("<a/>", content);
        }
        std::FILE* stream = OpenRegularFileStream(c.path.c_str());
        EXPECT_EQ(c.error == 0, stream != nullptr);
        if (stream)
            std::fclose(stream);
    }
    EXPECT_EQ(-1, OpenRegularFile(nullptr));
    EXPECT_FALSE(IsRegularFile(nullptr));
    EXPECT_FALSE(unblocker.Stop()) << "a reader blocked on the FIFO";
}

// A file over the limit says so (EFBIG), and one that cannot be read gives the read's reason, so
// that a caller can tell the user why.
TEST_F(RegularFileTest, AFileOverTheLimitIsNotRead)
{
    std::string content;
    EXPECT_TRUE(ReadRegularFile(Path("file.xml").c_str(), 4, content));
    errno = 0;
    EXPECT_FALSE(ReadRegularFile(Path("file.xml").c_str(), 3, content));
    EXPECT_EQ(EFBIG, errno);
    // The first page of the process's own memory is never mapped: reading it fails as a disk
    // error does.
    errno = 0;
    EXPECT_FALSE(ReadRegularFile("/proc/self/mem", 4, content));
    EXPECT_EQ(EIO, errno);
}

// Where a write lands: links are followed to their end (relative targets from the link's
// folder, targets not made yet included); a loop answers nothing.
TEST_F(RegularFileTest, FollowLinksEndsWhereAWriteLands)
{
    std::filesystem::create_directories(Path("dots"));
    std::filesystem::create_symlink("dots/target", Path("relative"));
    std::filesystem::create_symlink(Path("relative"), Path("chain"));
    std::filesystem::create_symlink(Path("loop-a"), Path("loop-b"));
    std::filesystem::create_symlink(Path("loop-b"), Path("loop-a"));
    const struct
    {
        std::string path;
        std::string lands;
    } cases[] = {
        {Path("file.xml"), Path("file.xml")},
        {Path("link.xml"), Path("file.xml")},
        {Path("relative"), m_Folder.GetPath() + "/dots/target"},
        {Path("chain"), m_Folder.GetPath() + "/dots/target"},
        {Path("missing"), Path("missing")},
        {Path("loop-a"), ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.lands, FollowLinks(c.path.c_str()));
    }
    EXPECT_EQ("", FollowLinks(nullptr));
}
