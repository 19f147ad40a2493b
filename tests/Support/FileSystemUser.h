#pragma once
// File permissions bind every user but the super-user. A test that needs a folder that cannot
// be written or a file that cannot be read makes its files as usual, gives them to user nobody
// (GiveToNobody) and works on them while a CFileSystemUser lives: run as root, the calling
// thread's file access is then checked as user nobody (setfsuid and setfsgid, which also drop
// root's power to pass by permissions); run as anyone else, nothing changes, since permissions
// already bind. Binds() says whether they do; a test skips its permission cases otherwise.
//
// Threads: only the calling thread's file access changes; create and destroy the object there.

#include <sys/fsuid.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace Zephal
{
namespace Testing
{

class CFileSystemUser
{
public:
    static constexpr uid_t kNobody = 65534;

    CFileSystemUser()
    {
        if (::geteuid() != 0)
        {
            m_Binds = true;
            return;
        }
        ::setfsgid(kNobody);
        ::setfsuid(kNobody);
        m_Changed = true;
        // An id that is no valid one changes nothing and answers the current one.
        m_Binds = ::setfsuid(static_cast<uid_t>(-1)) == static_cast<int>(kNobody);
    }
    ~CFileSystemUser()
    {
        if (!m_Changed)
            return;
        ::setfsuid(0);
        ::setfsgid(0);
    }
    CFileSystemUser(const CFileSystemUser&) = delete;
    CFileSystemUser& operator=(const CFileSystemUser&) = delete;

    // Whether file permissions bind this thread's file access now.
    bool Binds() const { return m_Binds; }

    // Run as root, gives the path and everything under it (links themselves, not their
    // targets) to user nobody, so that the access made as nobody may work there.
    static void GiveToNobody(const std::string& path)
    {
        if (::geteuid() != 0)
            return;
        ::lchown(path.c_str(), kNobody, kNobody);
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(path, error), end;
             !error && it != end; it.increment(error))
            ::lchown(it->path().c_str(), kNobody, kNobody);
    }

private:
    bool m_Changed = false;
    bool m_Binds = false;
};

} // namespace Testing
} // namespace Zephal
