#include "Platform/System/WholeFile.h"

#include "Support/FileSystemUser.h"
#include "Support/TempFolder.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <pthread.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <thread>

using namespace Platform::System;
using Zephal::Testing::CFileSystemUser;
using Zephal::Testing::CTempFolder;

namespace
{

const std::string kOld = "the old content, longer than the new one is";
const std::string kNew = "new bytes";

std::string ReadAll(int fd)
{
    std::string content;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof(buffer))) > 0)
        content.append(buffer, static_cast<size_t>(n));
    return content;
}

std::string ReadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return "<cannot open>";
    const std::string content = ReadAll(fd);
    ::close(fd);
    return content;
}

std::set<std::string> Entries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* dir = ::opendir(folder.c_str()))
    {
        while (dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        ::closedir(dir);
    }
    return names;
}

mode_t TypeOf(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

// What a row sets up: the path written, and where the bytes must then be found.
struct SWhere
{
    std::string path;
    std::string skip;                   // why the row cannot run here ("" runs it)
    bool asNobody = false;              // written with file access checked as user nobody
    std::function<std::string()> bytes; // what arrived (read after the write)
    std::function<void()> check;        // anything else the row promises
    SWholeFileOptions options = SWholeFileOptions();
};

struct SWriteCase
{
    const char* name;
    std::function<SWhere(CTempFolder&)> prepare;
};

int g_PipeRead = -1;
int g_FifoRead = -1;

std::string FromPipe(int& fd)
{
    const std::string content = ReadAll(fd);
    ::close(fd);
    fd = -1;
    return content;
}

} // namespace

// Each kind of path is written as what it is: a regular file is replaced whole (its mode,
// links, owner and place kept), a FIFO, a device or a pipe behind a link get the bytes and stay
// what they are; nothing is left beside the target.
TEST(WholeFileTest, EachKindOfPathIsWrittenAsWhatItIs)
{
    const bool root = ::geteuid() == 0;
    const SWriteCase cases[] = {
        {"regular file keeps its mode",
         [](CTempFolder& f)
         {
             f.WriteFile("file", kOld);
             ::chmod(f.Join("file").c_str(), 0640);
             const std::string path = f.Join("file");
             return SWhere{path, "", false, [path] { return ReadFile(path); },
                           [path]
                           {
                               struct stat info;
                               ASSERT_EQ(0, ::stat(path.c_str(), &info));
                               EXPECT_EQ(0640u, info.st_mode & 07777);
                           }};
         }},
        {"new file",
         [](CTempFolder& f)
         {
             const std::string path = f.Join("new");
             return SWhere{path, "", false, [path] { return ReadFile(path); }, nullptr};
         }},
        {"symbolic link to a file",
         [](CTempFolder& f)
         {
             f.WriteFile("target", kOld);
             ::symlink("target", f.Join("link").c_str());
             const std::string target = f.Join("target");
             return SWhere{f.Join("link"), "", false, [target] { return ReadFile(target); },
                           nullptr};
         }},
        {"dangling symbolic link makes its target",
         [](CTempFolder& f)
         {
             ::symlink("made-by-the-write", f.Join("link").c_str());
             const std::string target = f.Join("made-by-the-write");
             return SWhere{f.Join("link"), "", false, [target] { return ReadFile(target); },
                           nullptr};
         }},
        {"hard link",
         [](CTempFolder& f)
         {
             f.WriteFile("one", kOld);
             ::link(f.Join("one").c_str(), f.Join("two").c_str());
             const std::string one = f.Join("one");
             const std::string two = f.Join("two");
             return SWhere{one, "", false, [two] { return ReadFile(two); },
                           [one]
                           {
                               struct stat info;
                               ASSERT_EQ(0, ::stat(one.c_str(), &info));
                               EXPECT_EQ(2u, info.st_nlink);
                               EXPECT_EQ(kNew, ReadFile(one));
                           }};
         }},
        {"hard link split on request",
         [](CTempFolder& f)
         {
             f.WriteFile("one", kOld);
             ::link(f.Join("one").c_str(), f.Join("kept").c_str());
             const std::string one = f.Join("one");
             const std::string kept = f.Join("kept");
             SWhere where{one, "", false, [one] { return ReadFile(one); },
                          [kept] { EXPECT_EQ(kOld, ReadFile(kept)); }};
             where.options.byName = true;
             return where;
         }},
        {"read-only file of the user's replaced by name on request",
         [](CTempFolder& f)
         {
             const std::string path = f.Join("read-only");
             f.WriteFile("read-only", kOld);
             CFileSystemUser::GiveToNobody(f.GetPath());
             ::chmod(path.c_str(), 0400);
             SWhere where{path, "", true, [path] { return ReadFile(path); },
                          [path]
                          {
                              struct stat info;
                              ASSERT_EQ(0, ::stat(path.c_str(), &info));
                              EXPECT_EQ(0400u, info.st_mode & 07777);
                          }};
             where.options.byName = true;
             return where;
         }},
        {"FIFO with a reader",
         [](CTempFolder& f)
         {
             const std::string path = f.Join("fifo");
             ::mkfifo(path.c_str(), 0600);
             g_FifoRead = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
             return SWhere{path, "", false, [] { return FromPipe(g_FifoRead); }, nullptr};
         }},
        {"link to a pipe, as /dev/stdout",
         [](CTempFolder& f)
         {
             int ends[2];
             if (::pipe(ends) != 0)
                 return SWhere{"", "no pipe", false, nullptr, nullptr};
             g_PipeRead = ends[0];
             const int write = ends[1];
             ::symlink(("/proc/self/fd/" + std::to_string(write)).c_str(),
                       f.Join("stdout").c_str());
             return SWhere{f.Join("stdout"), "", false,
                           [write]
                           {
                               ::close(write);
                               return FromPipe(g_PipeRead);
                           },
                           nullptr};
         }},
        {"character device",
         [root](CTempFolder& f)
         {
             const std::string path = f.Join("null");
             // Never the system's /dev/null: a private node of the same device.
             if (!root || ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return SWhere{"", "a device node can be made only by root", false, nullptr,
                               nullptr};
             const int fd = ::open(path.c_str(), O_WRONLY);
             if (fd < 0)
                 return SWhere{"", "devices cannot be opened on this file system", false, nullptr,
                               nullptr};
             ::close(fd);
             return SWhere{path, "", false, [] { return kNew; },
                           [path]
                           {
                               struct stat info;
                               ASSERT_EQ(0, ::lstat(path.c_str(), &info));
                               EXPECT_TRUE(S_ISCHR(info.st_mode));
                               EXPECT_EQ(makedev(1, 3), info.st_rdev);
                           }};
         }},
        {"245-character name",
         [](CTempFolder& f)
         {
             const std::string path = f.Join(std::string(245, 'n'));
             f.WriteFile(std::string(245, 'n'), kOld);
             return SWhere{path, "", false, [path] { return ReadFile(path); }, nullptr};
         }},
        {"another user's file keeps its owner",
         [root](CTempFolder& f)
         {
             if (!root)
                 return SWhere{"", "files of another user are made only by root", false, nullptr,
                               nullptr};
             const std::string path = f.Join("theirs");
             f.WriteFile("theirs", kOld);
             ::chown(path.c_str(), 12345, 23456);
             return SWhere{path, "", false, [path] { return ReadFile(path); },
                           [path]
                           {
                               struct stat info;
                               ASSERT_EQ(0, ::stat(path.c_str(), &info));
                               EXPECT_EQ(12345u, info.st_uid);
                               EXPECT_EQ(23456u, info.st_gid);
                           }};
         }},
        {"another user's file the writer cannot give them",
         [](CTempFolder& f)
         {
             // Written as nobody in nobody's folder: a file of root's (the test's own user
             // when not run as root) that nobody may write.
             const std::string path = f.Join("roots");
             f.WriteFile("roots", kOld);
             ::chmod(path.c_str(), 0666);
             const uid_t owner = ::geteuid();
             CFileSystemUser::GiveToNobody(f.GetPath());
             ::chown(path.c_str(), owner, ::getegid());
             return SWhere{path, ::geteuid() == 0 ? "" : "another user is played only by root",
                           true, [path] { return ReadFile(path); },
                           [path, owner]
                           {
                               struct stat info;
                               ASSERT_EQ(0, ::stat(path.c_str(), &info));
                               EXPECT_EQ(owner, info.st_uid);
                           }};
         }},
        {"writable file in a folder that cannot be written",
         [](CTempFolder& f)
         {
             ::chmod(f.GetPath().c_str(), 0755);
             ::mkdir(f.Join("locked").c_str(), 0755);
             const std::string path = f.Join("locked/file");
             f.WriteFile("locked/file", kOld);
             CFileSystemUser::GiveToNobody(path);
             if (::geteuid() != 0)
                 ::chmod(f.Join("locked").c_str(), 0555);
             return SWhere{path, "", true, [path] { return ReadFile(path); },
                           [locked = f.Join("locked")] { ::chmod(locked.c_str(), 0755); }};
         }},
    };
    for (const SWriteCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("whole-file");
        ASSERT_TRUE(folder.IsValid());
        const SWhere where = c.prepare(folder);
        if (!where.skip.empty())
        {
            std::printf("  [ skipped row ] %s: %s\n", c.name, where.skip.c_str());
            continue;
        }
        const mode_t type = TypeOf(where.path);
        const std::set<std::string> before = Entries(folder.GetPath());
        bool written;
        int error;
        {
            CFileSystemUser* user = where.asNobody ? new CFileSystemUser : nullptr;
            written = WriteWholeFile(where.path.c_str(), kNew.data(), kNew.size(), where.options);
            error = errno;
            delete user;
        }
        EXPECT_TRUE(written) << std::strerror(error);
        EXPECT_EQ(kNew, where.bytes());
        if (type != 0)
        {
            EXPECT_EQ(type, TypeOf(where.path)) << "the path changed its kind";
        }
        if (where.check)
            where.check();
        std::set<std::string> after = Entries(folder.GetPath());
        for (const std::string& name : before)
            after.erase(name);
        after.erase("made-by-the-write");
        after.erase("new");
        EXPECT_TRUE(after.empty()) << "left beside: " << *after.begin();
        EXPECT_EQ(nullptr, WholeFileTemporary());
    }
}

namespace
{

char g_SeenTemporary[4096];

void NoteTemporary(int)
{
    const char* temporary = WholeFileTemporary();
    if (temporary != nullptr && ::access(temporary, F_OK) == 0)
        std::strncpy(g_SeenTemporary, temporary, sizeof(g_SeenTemporary) - 1);
}

} // namespace

namespace
{

// What the write's seams saw: the path published just before the temporary was made and the
// folder's entries then (nothing made yet), and the same once it was made.
std::string g_CreationFolder;
std::string g_PublishedBeforeCreation;
std::set<std::string> g_EntriesBeforeCreation;
std::string g_PublishedAtCreation;
std::set<std::string> g_EntriesAtCreation;

void NotePublishedBeforeCreation()
{
    const char* temporary = WholeFileTemporary();
    g_PublishedBeforeCreation = temporary != nullptr ? temporary : "";
    g_EntriesBeforeCreation = Entries(g_CreationFolder);
}

void NotePublishedAtCreation()
{
    const char* temporary = WholeFileTemporary();
    g_PublishedAtCreation = temporary != nullptr ? temporary : "";
    g_EntriesAtCreation = Entries(g_CreationFolder);
}

} // namespace

// A signal handler that ends the process while a file is saved whole removes the temporary
// WholeFileTemporary names: its name is published before the temporary is made, so that from
// the instant it exists it is named (a new file, and one replaced). Published only once the file
// exists, a signal between the two would leave it on the disk.
TEST(WholeFileTest, TheTemporaryIsNamedFromTheInstantItExists)
{
    for (bool existing : {false, true})
    {
        SCOPED_TRACE(existing ? "replaced" : "new");
        CTempFolder folder("whole-file-named");
        ASSERT_TRUE(folder.IsValid());
        if (existing)
        {
            ASSERT_TRUE(folder.WriteFile("file", kOld));
        }
        const std::set<std::string> before = Entries(folder.GetPath());
        g_CreationFolder = folder.GetPath();
        g_PublishedBeforeCreation = g_PublishedAtCreation = "<not called>";
        g_EntriesBeforeCreation.clear();
        g_EntriesAtCreation.clear();
        SWholeFileOptions options;
        options.creating = &NotePublishedBeforeCreation;
        options.created = &NotePublishedAtCreation;
        ASSERT_TRUE(WriteWholeFile(folder.Join("file").c_str(), kNew.data(), kNew.size(), options))
            << std::strerror(errno);
        EXPECT_EQ(kNew, ReadFile(folder.Join("file")));
        EXPECT_EQ(nullptr, WholeFileTemporary());
        // Before the temporary was made, its name was published and nothing was on the disk.
        EXPECT_EQ(0u, g_PublishedBeforeCreation.rfind(folder.Join("file.tmp-"), 0))
            << "published before the temporary was made: " << g_PublishedBeforeCreation;
        EXPECT_EQ(before, g_EntriesBeforeCreation);
        // The one entry the write had made then is the temporary named, under that name.
        std::set<std::string> made = g_EntriesAtCreation;
        for (const std::string& name : before)
            made.erase(name);
        ASSERT_EQ(1u, made.size()) << testing::PrintToString(g_EntriesAtCreation);
        EXPECT_EQ(folder.Join(*made.begin()), g_PublishedAtCreation);
        EXPECT_EQ(g_PublishedBeforeCreation, g_PublishedAtCreation);
        EXPECT_EQ(0u, made.begin()->rfind("file.tmp-", 0)) << *made.begin();
    }
}

// Past the file size limit, a write fails and leaves the old file whole and nothing beside it,
// whether the file is replaced (a file alone) or written in place (a file with another link).
// While the temporary exists, a signal handler finds its path.
TEST(WholeFileTest, AWriteThatFailsLeavesTheOldFileWhole)
{
    const std::string big(64 * 1024, 'x');
    for (bool linked : {false, true})
    {
        SCOPED_TRACE(linked ? "written in place" : "replaced");
        CTempFolder folder("whole-file-limit");
        ASSERT_TRUE(folder.IsValid());
        ASSERT_TRUE(folder.WriteFile("file", kOld));
        if (linked)
        {
            ASSERT_EQ(0, ::link(folder.Join("file").c_str(), folder.Join("other").c_str()));
        }
        const std::set<std::string> before = Entries(folder.GetPath());
        // The limit binds the whole process: the write runs in a child of its own.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            struct sigaction action = {};
            action.sa_handler = NoteTemporary;
            ::sigaction(SIGXFSZ, &action, nullptr);
            const struct rlimit limit = {4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            const bool written =
                WriteWholeFile(folder.Join("file").c_str(), big.data(), big.size());
            const int error = errno;
            // 0: failed with the limit's error and, when a temporary was made, it was seen.
            const bool seen = linked || std::strstr(g_SeenTemporary, "/file") != nullptr;
            ::_exit(written ? 1 : error != EFBIG ? 2 : !seen ? 3 : WholeFileTemporary() ? 4 : 0);
        }
        int status = 0;
        ASSERT_EQ(child, ::waitpid(child, &status, 0));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(0, WEXITSTATUS(status))
            << "1 written, 2 another error, 3 the temporary not published, 4 still published";
        EXPECT_EQ(kOld, ReadFile(folder.Join("file")));
        EXPECT_EQ(before, Entries(folder.GetPath()));
    }
}

namespace
{

std::atomic<bool> g_WriteEnded{false};

void OnEndingSignal(int) {}

bool WriteEnded()
{
    return g_WriteEnded.load();
}

// Reads what the reader has until the flag is set (the write over), then what is left.
std::string ReadUntil(int reader, const std::atomic<bool>& over)
{
    std::string got;
    char buffer[65536];
    for (;;)
    {
        const ssize_t n = ::read(reader, buffer, sizeof(buffer));
        if (n > 0)
            got.append(buffer, static_cast<size_t>(n));
        else if (over.load())
            return got;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

// A FIFO whose reader holds it open and does not read: the write waits for it, and a signal that
// interrupts that wait gives the write up (EINTR) where options.interrupted says so, whether it
// came before any byte was written or after a part; where it does not, the write is taken up
// again and the reader gets every byte.
TEST(WholeFileTest, AWriteWaitingForAReaderIsGivenUpWhereInterruptedSaysSo)
{
    struct SCase
    {
        const char* name;
        bool full;  // the FIFO full before the write: no byte of it is written before the signal
        bool ended; // what options.interrupted answers
    };
    const SCase cases[] = {
        {"full before the write, ended", true, true},
        {"filled by the write, ended", false, true},
        {"filled by the write, not ended", false, false},
    };
    struct sigaction action = {}, saved = {};
    sigemptyset(&action.sa_mask);
    action.sa_handler = &OnEndingSignal; // no SA_RESTART: the signal interrupts the write
    ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &saved));
    const std::string bytes(256 * 1024, 'b');
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CTempFolder folder("wholefile-unread");
        ASSERT_TRUE(folder.IsValid());
        const std::string path = folder.Join("fifo");
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600));
        const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        const int holds = ::fcntl(reader, F_GETPIPE_SZ);
        std::string filler;
        int fill = -1;
        if (c.full)
        {
            fill = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(fill, 0);
            filler.assign(static_cast<size_t>(holds), 'f');
            ASSERT_EQ(holds, ::write(fill, filler.data(), filler.size()));
        }
        g_WriteEnded = c.ended;
        std::atomic<bool> over{false};
        bool ok = true;
        int error = 0;
        std::thread writer(
            [&]()
            {
                SWholeFileOptions options;
                options.interrupted = &WriteEnded;
                ok = WriteWholeFile(path.c_str(), bytes.data(), bytes.size(), options);
                error = errno;
                over = true;
            });
        // The writer waits in its write, the FIFO full.
        int waiting = 0;
        for (int i = 0; i < 500 && waiting < 20; ++i)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            int unread = 0;
            ::ioctl(reader, FIONREAD, &unread);
            waiting = unread == holds && !over.load() ? waiting + 1 : 0;
        }
        EXPECT_EQ(20, waiting);
        ::pthread_kill(writer.native_handle(), SIGUSR1);
        // A bound, not a measure: given up, the write is over at once.
        for (int i = 0; i < 100 && !over.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const bool overBeforeRead = over.load();
        // Read, so that a write that was not given up ends too.
        const std::string received = ReadUntil(reader, over);
        writer.join();
        if (fill >= 0)
            ::close(fill);
        ::close(reader);
        if (c.ended)
        {
            EXPECT_TRUE(overBeforeRead) << "the write went on waiting for its reader";
            EXPECT_FALSE(ok);
            EXPECT_EQ(EINTR, error);
        }
        else
        {
            EXPECT_FALSE(overBeforeRead);
            EXPECT_TRUE(ok) << std::strerror(error);
            EXPECT_EQ(filler + bytes, received);
        }
    }
    ::sigaction(SIGUSR1, &saved, nullptr);
}
