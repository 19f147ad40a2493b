#include "Platform/Kit/X11/X11Connection.h"

#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define ZEPHAL_X11_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHAL_X11_LEAK_CHECK 1
#endif
#endif
#if ZEPHAL_X11_LEAK_CHECK
#include <sanitizer/lsan_interface.h>
#endif

namespace Platform
{
namespace Kit
{

namespace
{

sigset_t PipeSignal()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

// The opening under way on this thread: where the IO error handler leaves XOpenDisplay to, and
// the display it was opening when its connection was lost there.
thread_local sigjmp_buf* t_Opening = nullptr;
thread_local Display* t_LostOpening = nullptr;

// Xlib's IO error handler (global, set at each Open): every display's IO error goes through
// here first, then through the display's exit handler. A display being opened has none of its
// own yet: Xlib's default one ends the process. So a loss met inside XOpenDisplay (its own
// requests after the connection's set-up: big requests, the resource database, the keyboard
// extension) leaves XOpenDisplay from here, never to reach Xlib on that display again. Xlib
// calls this handler with the display unlocked (only the display's own user lock is taken,
// which nobody takes again on an abandoned display) and no global lock held; the frames left
// are Xlib's and XCB's (C, nothing to destroy), and what they held is the lost display's.
// The process's connections of the presenter, and the handlers Xlib had before ours (for the
// process's other connections). The handlers run inside Xlib on whichever thread met the error.
std::mutex& HandlersLock()
{
    static std::mutex* const lock = new std::mutex;
    return *lock;
}
std::vector<Display*>& Connections()
{
    static std::vector<Display*>* const connections = new std::vector<Display*>;
    return *connections;
}
XIOErrorHandler g_PreviousIO = nullptr;
XErrorHandler g_PreviousError = nullptr;
XErrorHandler g_OurError = nullptr;
bool g_IOSet = false;

int OnIOError(Display* display);

// Sets our IO error handler over the process's (once while connections are open).
void HoldIOHandler()
{
    std::lock_guard<std::mutex> guard(HandlersLock());
    if (g_IOSet)
        return;
    XIOErrorHandler previous = XSetIOErrorHandler(&OnIOError);
    g_PreviousIO = previous != &OnIOError ? previous : nullptr;
    g_IOSet = true;
}

void Register(Display* display)
{
    std::lock_guard<std::mutex> guard(HandlersLock());
    Connections().push_back(display);
}

// Forgets a connection; the last one gone puts the process's handlers back as they were,
// unless another handler was set over ours since (that one stays).
void Unregister(Display* display)
{
    std::lock_guard<std::mutex> guard(HandlersLock());
    std::vector<Display*>& all = Connections();
    all.erase(std::remove(all.begin(), all.end(), display), all.end());
    if (!all.empty())
        return;
    if (g_IOSet)
    {
        XIOErrorHandler current = XSetIOErrorHandler(g_PreviousIO);
        if (current != &OnIOError)
            XSetIOErrorHandler(current);
        g_IOSet = false;
        g_PreviousIO = nullptr;
    }
    if (g_OurError)
    {
        XErrorHandler current = XSetErrorHandler(g_PreviousError);
        if (current != g_OurError)
            XSetErrorHandler(current);
        g_OurError = nullptr;
        g_PreviousError = nullptr;
    }
}

int OnIOError(Display* display)
{
    if (!CX11Connection::IsConnection(display) && !t_Opening)
    {
        // Another connection of the process (a host's own): its loss is handled as it was
        // before ours was set.
        XIOErrorHandler previous = nullptr;
        {
            std::lock_guard<std::mutex> guard(HandlersLock());
            previous = g_PreviousIO;
        }
        return previous ? previous(display) : 0;
    }
    std::fprintf(stderr, "X connection to %s lost\n", DisplayString(display));
    if (sigjmp_buf* opening = t_Opening)
    {
        t_Opening = nullptr;
        t_LostOpening = display;
        siglongjmp(*opening, 1);
    }
    // The display's exit handler decides what follows (the connection's notes the loss).
    return 0;
}

// XOpenDisplay, which may come back early through OnIOError: then null, and *lost is the display
// it was opening (set up as far as its screens and its socket).
Display* OpenDisplay(const char* name, Display** lost)
{
    sigjmp_buf opening;
    if (sigsetjmp(opening, 0) != 0)
    {
        *lost = t_LostOpening;
        t_LostOpening = nullptr;
        return nullptr;
    }
    t_Opening = &opening;
    Display* display = XOpenDisplay(name);
    t_Opening = nullptr;
    return display;
}

} // namespace

CPipeSignalHold::CPipeSignalHold()
{
    const sigset_t pipe = PipeSignal();
    if (pthread_sigmask(SIG_BLOCK, &pipe, &m_Old) == 0)
        m_Held = !sigismember(&m_Old, SIGPIPE);
}

CPipeSignalHold::~CPipeSignalHold()
{
    if (!m_Held)
        return;
    const sigset_t pipe = PipeSignal();
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE))
    {
        const struct timespec now = {0, 0};
        while (sigtimedwait(&pipe, nullptr, &now) < 0 && errno == EINTR)
        {
        }
    }
    pthread_sigmask(SIG_SETMASK, &m_Old, nullptr);
}

bool CX11Connection::Open(const char* name)
{
    Close();
    // Before the display exists (and again at each opening, should anything have set another
    // since): a loss inside XOpenDisplay comes back as the display it lost.
    HoldIOHandler();
    Display* lost = nullptr;
    {
        CPipeSignalHold hold;
#if ZEPHAL_X11_LEAK_CHECK
        // What Xlib had allocated on the way to where it was left (a graphics context, the
        // keyboard extension's record) is memory of the lost display, kept as the rest of it is.
        __lsan_disable();
#endif
        m_Display = OpenDisplay(name, &lost);
#if ZEPHAL_X11_LEAK_CHECK
        __lsan_enable();
#endif
    }
    m_Cut = false;
    m_Calls = 0;
    // A connection that was set up and lost while Xlib went on opening the display is a lost
    // connection, not one that could not be opened: the server was there.
    m_Lost = lost != nullptr;
    if (lost)
        m_Display = lost;
    if (!m_Display)
    {
        Unregister(nullptr);
        return false;
    }
    Register(m_Display);
    // Marks the loss from inside whichever Xlib call met it; Xlib's own exit handler would end
    // the process here.
    if (!m_Lost)
        XSetIOErrorExitHandler(m_Display, &CX11Connection::OnLost, this);
    const char* cut = std::getenv("ZEPHAL_X11_CUT_AT");
    m_CutAt = cut ? std::strtoull(cut, nullptr, 10) : 0;
    const char* writes = std::getenv("ZEPHAL_X11_CUT_WRITES");
    m_CutWrites = writes && std::strcmp(writes, "1") == 0;
    const char* calls = std::getenv("ZEPHAL_X11_CALLS");
    if (calls && *calls)
    {
        const int file = open(calls, O_RDWR);
        struct stat status = {};
        if (file >= 0 && fstat(file, &status) == 0 &&
            static_cast<uint64_t>(status.st_size) >= 2 * sizeof(uint64_t))
        {
            const uint64_t words = static_cast<uint64_t>(status.st_size) / sizeof(uint64_t);
            void* mapped = mmap(nullptr, words * sizeof(uint64_t), PROT_READ | PROT_WRITE,
                                MAP_SHARED, file, 0);
            if (mapped != MAP_FAILED)
            {
                m_Shared = static_cast<volatile uint64_t*>(mapped);
                m_SharedWords = words;
            }
        }
        if (file >= 0)
            close(file);
    }
    return true;
}

void CX11Connection::Close()
{
    if (m_Shared)
    {
        munmap(const_cast<uint64_t*>(m_Shared), m_SharedWords * sizeof(uint64_t));
        m_Shared = nullptr;
        m_SharedWords = 0;
    }
    if (!m_Display)
        return;
    Display* const display = m_Display;
    if (m_Lost)
    {
        // XCloseDisplay is not safe on every lost connection: one lost while an extension
        // was being set up on it has its extension's record freed twice. The socket is
        // closed, and the display's memory kept for the rest of the process (one per loss).
        close(ConnectionNumber(m_Display));
        static std::vector<Display*>* const s_Lost = new std::vector<Display*>;
        s_Lost->push_back(m_Display);
    }
    else
    {
        CPipeSignalHold hold;
        XCloseDisplay(m_Display);
    }
    m_Display = nullptr;
    Unregister(display);
}

bool CX11Connection::IsConnection(Display* display)
{
    std::lock_guard<std::mutex> guard(HandlersLock());
    const std::vector<Display*>& all = Connections();
    return display && std::find(all.begin(), all.end(), display) != all.end();
}

void CX11Connection::SetErrorHandler(XErrorHandler handler)
{
    std::lock_guard<std::mutex> guard(HandlersLock());
    XErrorHandler previous = XSetErrorHandler(handler);
    if (previous != handler)
        g_PreviousError = previous;
    g_OurError = handler;
}

int CX11Connection::PassError(Display* display, XErrorEvent* error)
{
    XErrorHandler previous = nullptr;
    {
        std::lock_guard<std::mutex> guard(HandlersLock());
        previous = g_PreviousError;
    }
    return previous ? previous(display, error) : 0;
}

bool CX11Connection::Enter(uintptr_t function)
{
    if (!m_Display || m_Lost)
        return false;
    ++m_Calls;
    if (m_Shared)
    {
        if (m_Calls + 1 < m_SharedWords)
            m_Shared[m_Calls + 1] = function;
        m_Shared[0] = m_Calls;
        if (m_Shared[1] != 0)
            m_CutAt = m_Shared[1];
    }
    // A cut asked for a call already made (written while the calls went on) comes at the next.
    if (m_CutAt != 0 && m_Calls >= m_CutAt && !m_Cut)
    {
        m_Cut = true;
        shutdown(ConnectionNumber(m_Display), m_CutWrites ? SHUT_WR : SHUT_RDWR);
    }
    return true;
}

void CX11Connection::FreeGC(GC gc)
{
    if (!gc || !m_Display)
        return;
    if (Enter(reinterpret_cast<uintptr_t>(&XFreeGC)))
    {
        CPipeSignalHold hold;
        XFreeGC(m_Display, gc);
    }
    else
        XFree(gc);
}

void CX11Connection::OnLost(Display*, void* connection)
{
    static_cast<CX11Connection*>(connection)->m_Lost = true;
}

} // namespace Kit
} // namespace Platform
