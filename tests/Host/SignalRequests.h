#pragma once
// A request to end a plughost run, delivered as the programs and people that send one deliver
// it: GNU timeout (its time up, or itself signalled), a kill of the process and then of its
// group, Ctrl-C on its terminal; once, or asked again half a second later. The tests of how a
// run ends start plughost here and say how it ended.
//
// Threads: the test's own thread only.

#include "Host/PlugHostRunner.h"
#include "Host/WaveInputs.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#if defined(PLUGHOST_PROGRAM)

namespace Testing
{

// How the request comes.
enum class EDelivery
{
    kTimeout,           // timeout's time is up: its signal to plughost, then to its group
    kTimeoutForeground, // the same under --foreground: to plughost alone
    kTimeoutSignalled,  // the signal sent to timeout, which passes it on as when time is up
    kGroupKill,         // the signal to plughost, then to its process group, by one sender
    kCtrlC,             // Ctrl-C on plughost's terminal (the signal is SIGINT)
    kAgainLater,        // the signal to plughost, and again half a second later
    kCtrlCAgainLater,   // Ctrl-C, and again half a second later
};

inline bool UnderTimeout(EDelivery delivery)
{
    return delivery == EDelivery::kTimeout || delivery == EDelivery::kTimeoutForeground ||
           delivery == EDelivery::kTimeoutSignalled;
}

// Whether the delivery is two requests: the second ends the process at once.
inline bool TwoRequests(EDelivery delivery)
{
    return delivery == EDelivery::kAgainLater || delivery == EDelivery::kCtrlCAgainLater;
}

inline const char* SignalName(int signal)
{
    return signal == SIGINT ? "INT" : signal == SIGHUP ? "HUP" : "TERM";
}

// How the run ended.
struct SRequestedEnd
{
    bool ended = false;  // false: it did not end within the bound, and was killed
    int exitStatus = -1; // its exit status (-1: ended by a signal)
    int signal = 0;      // the signal that ended it (0: it exited)
};

// A plughost run started to be ended by one delivery of a request (or two requests).
class CRequestedRun
{
public:
    CRequestedRun(EDelivery delivery, int signal) : m_Delivery(delivery), m_Signal(signal) {}
    ~CRequestedRun()
    {
        if (m_Started > 0)
        {
            // Its group where it has one of its own, itself and plughost in any case.
            if (m_Delivery != EDelivery::kTimeoutForeground)
                kill(-m_Started, SIGKILL);
            if (m_PlugHost > 0)
                kill(m_PlugHost, SIGKILL);
            kill(m_Started, SIGKILL);
            waitpid(m_Started, nullptr, 0);
        }
        if (m_Terminal >= 0)
            close(m_Terminal);
    }
    CRequestedRun(const CRequestedRun&) = delete;
    CRequestedRun& operator=(const CRequestedRun&) = delete;

    // Starts plughost with the arguments, as start says, under timeout where the delivery is
    // its, with --preserve-status so that its exit status is plughost's; in a process group
    // of its own; or with a terminal of its own. Answers whether it started.
    bool Start(const std::vector<std::string>& arguments, SPlugHostStart start)
    {
        if (UnderTimeout(m_Delivery))
        {
            // Its time, a guard only: the test says when the time is up.
            start.runner = {"timeout", "--preserve-status", "-s", SignalName(m_Signal)};
            if (m_Delivery == EDelivery::kTimeoutForeground)
                start.runner.push_back("--foreground");
            start.runner.push_back("120");
        }
        else if (m_Delivery == EDelivery::kCtrlC || m_Delivery == EDelivery::kCtrlCAgainLater)
        {
            m_Terminal = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (m_Terminal < 0 || grantpt(m_Terminal) != 0 || unlockpt(m_Terminal) != 0)
                return false;
            const char* name = ptsname(m_Terminal);
            if (name == nullptr)
                return false;
            start.terminal = name;
        }
        else
            start.ownGroup = true;
        m_Started = StartPlugHost(arguments, start);
        if (!UnderTimeout(m_Delivery))
            m_PlugHost = m_Started;
        return m_Started > 0;
    }

    // plughost's process id: under timeout, its child, once it has one (-1: none within the
    // bound, a guard against a hang).
    pid_t PlugHost(double seconds = 30)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (m_PlugHost <= 0 && m_Started > 0 && std::chrono::steady_clock::now() < end)
        {
            const std::string task = std::to_string(m_Started);
            const pid_t child = static_cast<pid_t>(
                std::atol(ReadBytes("/proc/" + task + "/task/" + task + "/children").c_str()));
            // Its child once it has made the exec: the program is plughost, not timeout.
            if (child > 0 && ReadBytes("/proc/" + std::to_string(child) + "/comm") != "timeout\n")
                m_PlugHost = child;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_PlugHost;
    }

    // Delivers the request (or the two). Answers whether it was the delivery the case is: a
    // group kill whose second delivery came late (this thread held up past a moment on a
    // busy machine) is two requests, and answers false.
    bool Deliver()
    {
        switch (m_Delivery)
        {
        case EDelivery::kTimeout:
        case EDelivery::kTimeoutForeground:
            // What its timer sends it when its time is up.
            kill(m_Started, SIGALRM);
            return true;
        case EDelivery::kTimeoutSignalled:
            kill(m_Started, m_Signal);
            return true;
        case EDelivery::kGroupKill:
        {
            // The second once the first is taken (two pending at once would be one).
            const auto sent = std::chrono::steady_clock::now();
            kill(m_PlugHost, m_Signal);
            for (int polls = 0; polls < 1000000 && Pending(); ++polls)
            {
            }
            kill(-m_PlugHost, m_Signal);
            return std::chrono::steady_clock::now() - sent < std::chrono::milliseconds(50);
        }
        case EDelivery::kCtrlC:
            return CtrlC();
        case EDelivery::kAgainLater:
            kill(m_PlugHost, m_Signal);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            kill(m_PlugHost, m_Signal);
            return true;
        case EDelivery::kCtrlCAgainLater:
        {
            const bool first = CtrlC();
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            return first && CtrlC();
        }
        }
        return false;
    }

    // Waits for the process started to end, at most the seconds given (a bound against a
    // hang, not a measure); one not ended by then is killed.
    SRequestedEnd Wait(double seconds)
    {
        SRequestedEnd end;
        const auto bound =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        int status = 0;
        while (m_Started > 0 && std::chrono::steady_clock::now() < bound)
        {
            if (waitpid(m_Started, &status, WNOHANG) == m_Started)
            {
                m_Started = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (m_Started > 0)
            return end;
        end.ended = true;
        if (WIFSIGNALED(status))
            end.signal = WTERMSIG(status);
        else if (UnderTimeout(m_Delivery) && WEXITSTATUS(status) > 128)
            end.signal = WEXITSTATUS(status) - 128; // timeout's word for plughost's end
        else
            end.exitStatus = WEXITSTATUS(status);
        return end;
    }

private:
    // Whether the signal sent to plughost waits to be taken.
    bool Pending() const
    {
        std::ifstream in("/proc/" + std::to_string(m_PlugHost) + "/status");
        std::string line;
        while (std::getline(in, line))
            if (line.compare(0, 7, "ShdPnd:") == 0 || line.compare(0, 7, "SigPnd:") == 0)
                if ((std::stoull(line.substr(7), nullptr, 16) & (1ull << (m_Signal - 1))) != 0)
                    return true;
        return false;
    }

    bool CtrlC() const
    {
        const char interrupt = 3;
        return write(m_Terminal, &interrupt, 1) == 1;
    }

    EDelivery m_Delivery;
    int m_Signal;
    pid_t m_Started = -1;
    pid_t m_PlugHost = -1;
    int m_Terminal = -1;
};

// What an output WAV file of mono floats that plughost wrote says of itself: whole when its
// RIFF size is the file's and its data chunk ends it, the frames it declares the frames it
// holds.
struct SWrittenWave
{
    bool whole = false;
    long long declared = -1;
    long long held = -1;
};

inline SWrittenWave WrittenWave(const std::string& path)
{
    SWrittenWave w;
    const std::string bytes = ReadBytes(path);
    const size_t data = bytes.find("data");
    if (bytes.size() < 12 || data == std::string::npos || bytes.size() < data + 8 ||
        bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return w;
    uint32_t riff = 0;
    uint32_t size = 0;
    std::memcpy(&riff, bytes.data() + 4, sizeof(riff));
    std::memcpy(&size, bytes.data() + data + 4, sizeof(size));
    w.declared = size / 4;
    w.held = static_cast<long long>(bytes.size() - data - 8) / 4;
    w.whole = riff + 8ull == bytes.size() && data + 8ull + size == bytes.size();
    return w;
}

} // namespace Testing

#endif
