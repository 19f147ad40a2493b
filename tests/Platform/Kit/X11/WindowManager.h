#pragma once
// A window manager for the X11 tests: openbox started on the test's own display, a way to
// find a program on PATH, and a selection owner's reply. A test that needs openbox skips itself
// where it is not installed.
//
// Threads: the test's own thread only.

#include <X11/Xlib.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace Testing
{

// A program on PATH (false when there is none).
inline bool FindProgram(const char* name, std::string* path)
{
    const char* env = std::getenv("PATH");
    std::string paths = env ? env : "/usr/bin:/bin";
    size_t start = 0;
    for (;;)
    {
        const size_t end = paths.find(':', start);
        const std::string dir =
            paths.substr(start, end == std::string::npos ? std::string::npos : end - start);
        const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
        {
            *path = candidate;
            return true;
        }
        if (end == std::string::npos)
            return false;
        start = end + 1;
    }
}

// openbox on the test's display: it frames each window with a title bar, places the windows and
// moves them as the user drags their title bar. Ends with the object (or the test program).
class COpenbox
{
public:
    ~COpenbox()
    {
        if (m_Pid > 0)
        {
            kill(m_Pid, SIGTERM);
            int status = 0;
            waitpid(m_Pid, &status, 0);
        }
    }
    // Starts it and waits until it frames a window mapped now; false when it does not.
    bool Start(const std::string& program, const std::string& display, Display* peer)
    {
        m_Pid = fork();
        if (m_Pid == 0)
        {
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            setenv("DISPLAY", display.c_str(), 1);
            execl(program.c_str(), program.c_str(), "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (m_Pid < 0)
            return false;
        // It names itself on the root before it takes the root's window management over: a
        // probe window it frames tells that it is ready.
        const Window root = DefaultRootWindow(peer);
        for (int i = 0; i < 250; ++i)
        {
            const Window probe = XCreateSimpleWindow(peer, root, 0, 0, 20, 20, 0, 0, 0);
            XMapWindow(peer, probe);
            XSync(peer, False);
            bool framed = false;
            for (int j = 0; j < 10 && !framed; ++j)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                Window parent = 0, top = 0;
                Window* children = nullptr;
                unsigned count = 0;
                if (XQueryTree(peer, probe, &top, &parent, &children, &count))
                    framed = parent != root;
                if (children)
                    XFree(children);
            }
            XDestroyWindow(peer, probe);
            XSync(peer, False);
            if (framed)
                return true;
        }
        return false;
    }

private:
    pid_t m_Pid = -1;
};

// Answers a program's request for a selection the test owns: the property holding the answer
// (None: refused), sent and flushed.
inline void ReplyToSelectionRequest(Display* x, const XSelectionRequestEvent& request,
                                    Atom property)
{
    XEvent reply = {};
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = request.requestor;
    reply.xselection.selection = request.selection;
    reply.xselection.target = request.target;
    reply.xselection.time = request.time;
    reply.xselection.property = property;
    XSendEvent(x, request.requestor, False, NoEventMask, &reply);
    XFlush(x);
}

} // namespace Testing
