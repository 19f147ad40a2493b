#pragma once
// An Xvfb of the test's own on a display number it chooses itself (-displayfd): the display
// the X11 presenter's tests (and plughost's live runs) show their windows on. A test skips
// itself where Xvfb is not installed (SKIP_WITHOUT_XVFB).
//
// Threads: the test's own thread only.

#include "Support/ArgumentVector.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace Testing
{

inline bool FindXvfb(std::string* path)
{
    const char* env = std::getenv("PATH");
    std::string paths = env ? env : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= paths.size())
    {
        const size_t end = paths.find(':', start);
        const std::string dir =
            paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0)
        {
            *path = candidate;
            return true;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// In a test's body (GoogleTest): skips the test where Xvfb is not installed.
#define SKIP_WITHOUT_XVFB()                                                                        \
    do                                                                                             \
    {                                                                                              \
        std::string xvfbPath;                                                                      \
        if (!::Testing::FindXvfb(&xvfbPath))                                                       \
            GTEST_SKIP() << "Xvfb not found (Debian package xvfb)";                                \
    } while (false)

class CXvfbServer
{
public:
    CXvfbServer() = default;
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;
    ~CXvfbServer() { Stop(); }

    // Starts the server with one screen of the size given ("640x480x24"); false when it fails.
    bool Start(const std::string& screen = "640x480x24")
    {
        std::string xvfb;
        if (!FindXvfb(&xvfb))
            return false;
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        const std::string fdText = std::to_string(fds[1]);
        std::vector<std::string> args = {xvfb,  "-displayfd", fdText, "-nolisten",
                                         "tcp", "-screen",    "0",    screen};
        std::vector<char*> argv = Zephal::Testing::ArgumentVector(args);
        m_Pid = fork();
        if (m_Pid == 0)
        {
            // The server goes when the test program goes, however it ends.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            close(fds[0]);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            execv(xvfb.c_str(), argv.data());
            _exit(127);
        }
        close(fds[1]);
        if (m_Pid < 0)
        {
            close(fds[0]);
            return false;
        }
        // The server is waited for as long as it lives (a busy machine may take many seconds to
        // start it: it compiles its keymap in a program of its own), up to a bound that only
        // guards against a server that hangs.
        std::string number;
        pollfd pfd = {fds[0], POLLIN, 0};
        for (int waited = 0; waited < 120;)
        {
            const int ready = poll(&pfd, 1, 1000);
            if (ready < 0 && errno != EINTR)
                break;
            if (ready <= 0)
            {
                int status = 0;
                if (waitpid(m_Pid, &status, WNOHANG) == m_Pid)
                {
                    m_Pid = -1; // it ended without a display
                    break;
                }
                ++waited;
                continue;
            }
            char c;
            if (read(fds[0], &c, 1) != 1 || c == '\n')
                break;
            number += c;
        }
        close(fds[0]);
        if (number.empty())
        {
            Stop();
            return false;
        }
        m_Name = ":" + number;
        return true;
    }

    void Stop()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
        m_Pid = -1;
    }

    // The display name (":N").
    const std::string& GetName() const { return m_Name; }

private:
    pid_t m_Pid = -1;
    std::string m_Name;
};

} // namespace Testing
