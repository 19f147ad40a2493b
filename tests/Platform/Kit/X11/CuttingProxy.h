#pragma once
// A display of the test's own (":N", its socket /tmp/.X11-unix/XN) that forwards each client's
// connection to another display, and cuts the client off at its Nth write, counted from the
// first (the connection's set-up): where a server that goes away meets a client that has
// only begun to talk to it. Two ways, as a server's end reaches a client: the connection closed
// (the Nth write is taken and dropped; what the client reads next is the end), or only the
// client's sending side shut down before its Nth write (that write fails, with EPIPE, while
// the answers to what it sent before still arrive; from the second write: the first, the
// set-up, is written as the client connects, before the proxy could have taken it).
//
// A write is what one read of the client's socket takes: one request, or several written at
// once. The proxy runs on a thread of its own; Start, Stop, CutAt and the counts are for the
// test's thread.

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Testing
{

class CCuttingProxy
{
public:
    enum class ECut
    {
        kClose,      // the connection closed at the Nth write
        kSendingSide // the client's sending side shut down before its Nth write (N >= 2)
    };

    CCuttingProxy() = default;
    CCuttingProxy(const CCuttingProxy&) = delete;
    CCuttingProxy& operator=(const CCuttingProxy&) = delete;
    ~CCuttingProxy() { Stop(); }

    // Listens on a display number of its own (reserved with its lock file, as X servers do) and
    // forwards to the display given (":M", a local one); false when it cannot.
    bool Start(const std::string& upstream)
    {
        Stop();
        if (upstream.size() < 2 || upstream[0] != ':')
            return false;
        m_Upstream = "/tmp/.X11-unix/X" + upstream.substr(1);
        for (int tries = 0; tries < 200 && m_Listen < 0; ++tries)
        {
            const int number = 300 + static_cast<int>((getpid() * 7 + tries) % 600);
            const std::string lock = "/tmp/.X" + std::to_string(number) + "-lock";
            const int file = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
            if (file < 0)
                continue;
            char text[16];
            std::snprintf(text, sizeof(text), "%10d\n", static_cast<int>(getpid()));
            const ssize_t written = write(file, text, 11);
            close(file);
            const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
            const int listener =
                written == 11 ? socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0) : -1;
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", path.c_str());
            if (listener >= 0 && access(path.c_str(), F_OK) != 0 &&
                bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                listen(listener, 8) == 0)
            {
                m_Listen = listener;
                m_Lock = lock;
                m_Path = path;
                m_Name = ":" + std::to_string(number);
                break;
            }
            if (listener >= 0)
                close(listener);
            unlink(lock.c_str());
        }
        if (m_Listen < 0 || pipe2(m_Wake, O_CLOEXEC) != 0)
        {
            Stop();
            return false;
        }
        m_Thread = std::thread([this] { Run(); });
        return true;
    }

    void Stop()
    {
        if (m_Thread.joinable())
        {
            const char c = 0;
            (void)!write(m_Wake[1], &c, 1);
            m_Thread.join();
        }
        for (int* fd : {&m_Listen, &m_Wake[0], &m_Wake[1]})
        {
            if (*fd >= 0)
                close(*fd);
            *fd = -1;
        }
        if (!m_Path.empty())
            unlink(m_Path.c_str());
        if (!m_Lock.empty())
            unlink(m_Lock.c_str());
        m_Path.clear();
        m_Lock.clear();
    }

    // The display name (":N").
    const std::string& GetName() const { return m_Name; }

    // For the connections accepted from now on: cut at the write given (0: never), so.
    void CutAt(uint64_t write, ECut how)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_CutAt = write;
        m_How = how;
    }

    // The writes the last connection accepted has made so far (the one cut included), and
    // whether it was cut.
    uint64_t Writes() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Writes;
    }
    bool WasCut() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Cut;
    }

private:
    struct SLink
    {
        int Client = -1, Server = -1;
        uint64_t Writes = 0, CutAt = 0;
        ECut How = ECut::kClose;
        bool SendingCut = false; // the client's sending side is shut down: no more reads
    };

    static bool SendAll(int fd, const char* data, size_t size, bool wait)
    {
        while (size > 0)
        {
            const ssize_t n = send(fd, data, size, MSG_NOSIGNAL | (wait ? 0 : MSG_DONTWAIT));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }

    static void Drop(SLink& link)
    {
        if (link.Client >= 0)
            close(link.Client);
        if (link.Server >= 0)
            close(link.Server);
        link.Client = link.Server = -1;
    }

    // Shuts the client's sending side (the proxy's receiving side of it), then passes on what
    // it had written before: each write that succeeded is answered.
    void CutSending(SLink& link, char* buffer, size_t size)
    {
        Note(link, true);
        shutdown(link.Client, SHUT_RD);
        link.SendingCut = true;
        for (;;)
        {
            const ssize_t n = recv(link.Client, buffer, size, MSG_DONTWAIT);
            if (n <= 0 || !SendAll(link.Server, buffer, static_cast<size_t>(n), true))
                break;
        }
    }

    void Note(const SLink& link, bool cut)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Writes = link.Writes;
        m_Cut = m_Cut || cut;
    }

    void Run()
    {
        std::vector<SLink> links;
        std::vector<char> buffer(1 << 16);
        for (;;)
        {
            std::vector<pollfd> polls = {{m_Wake[0], POLLIN, 0}, {m_Listen, POLLIN, 0}};
            for (const SLink& link : links)
            {
                polls.push_back({link.SendingCut ? -1 : link.Client, POLLIN, 0});
                polls.push_back({link.Server, POLLIN, 0});
            }
            if (poll(polls.data(), polls.size(), -1) < 0)
            {
                if (errno == EINTR)
                    continue;
                break;
            }
            if (polls[0].revents)
                break;
            // The links polled (a link accepted now is polled from the next turn).
            const size_t polled = links.size();
            if (polls[1].revents & POLLIN)
            {
                SLink link;
                link.Client = accept4(m_Listen, nullptr, nullptr, SOCK_CLOEXEC);
                link.Server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                sockaddr_un address = {};
                address.sun_family = AF_UNIX;
                std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_Upstream.c_str());
                if (link.Client >= 0 && link.Server >= 0 &&
                    connect(link.Server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) ==
                        0)
                {
                    {
                        std::lock_guard<std::mutex> lock(m_Mutex);
                        link.CutAt = m_CutAt;
                        link.How = m_How;
                        m_Writes = 0;
                        m_Cut = false;
                    }
                    links.push_back(link);
                }
                else
                    Drop(link);
            }
            for (size_t i = 0; i < polled; ++i)
            {
                SLink& link = links[i];
                const short fromClient = polls[2 + 2 * i].revents;
                const short fromServer = polls[3 + 2 * i].revents;
                if (fromClient && link.Client >= 0)
                {
                    const ssize_t n = recv(link.Client, buffer.data(), buffer.size(), 0);
                    if (n <= 0)
                        Drop(link);
                    else
                    {
                        ++link.Writes;
                        const bool cut = link.Writes == link.CutAt && link.How == ECut::kClose;
                        Note(link, cut);
                        if (cut ||
                            !SendAll(link.Server, buffer.data(), static_cast<size_t>(n), true))
                            Drop(link);
                        else if (link.How == ECut::kSendingSide && link.Writes + 1 == link.CutAt)
                            CutSending(link, buffer.data(), buffer.size());
                    }
                }
                if (fromServer && link.Server >= 0)
                {
                    const ssize_t n = recv(link.Server, buffer.data(), buffer.size(), 0);
                    // Once cut, a client that no longer reads holds up nothing.
                    if (n <= 0 || !SendAll(link.Client, buffer.data(), static_cast<size_t>(n),
                                           !link.SendingCut))
                        Drop(link);
                }
            }
            std::vector<SLink> open;
            for (const SLink& link : links)
                if (link.Client >= 0)
                    open.push_back(link);
            links.swap(open);
        }
        for (SLink& link : links)
            Drop(link);
    }

    std::thread m_Thread;
    int m_Listen = -1;
    int m_Wake[2] = {-1, -1};
    std::string m_Name, m_Path, m_Lock, m_Upstream;
    mutable std::mutex m_Mutex;
    uint64_t m_CutAt = 0;
    ECut m_How = ECut::kClose;
    uint64_t m_Writes = 0;
    bool m_Cut = false;
};

} // namespace Testing
