#pragma once
// For tests of readers that must refuse a FIFO without blocking: should a reader block on the
// FIFO after all, a writer comes after the grace time and closes at once, so the blocked read
// ends (with an empty file) and the test fails instead of hanging. Fired tells whether that
// was needed.
//
// Threads: the test's thread makes and destroys it; its writer runs on a thread of its own (Fired
// is an atomic).

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace Zephal
{
namespace Testing
{

class CFifoUnblocker
{
public:
    explicit CFifoUnblocker(const std::string& path, int graceSeconds = 5)
        : m_Thread(
              [this, path, graceSeconds]
              {
                  const auto until =
                      std::chrono::steady_clock::now() + std::chrono::seconds(graceSeconds);
                  while (!m_Done && std::chrono::steady_clock::now() < until)
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  while (!m_Done)
                  {
                      const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                      if (fd >= 0)
                      {
                          m_Fired = true;
                          ::close(fd);
                      }
                      std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  }
              })
    {
    }
    CFifoUnblocker(const CFifoUnblocker&) = delete;
    CFifoUnblocker& operator=(const CFifoUnblocker&) = delete;
    ~CFifoUnblocker() { Stop(); }

    // Ends the watch; answers whether a blocked reader had to be released.
    bool Stop()
    {
        m_Done = true;
        if (m_Thread.joinable())
            m_Thread.join();
        return m_Fired;
    }

private:
    std::atomic<bool> m_Done{false};
    std::atomic<bool> m_Fired{false};
    std::thread m_Thread;
};

} // namespace Testing
} // namespace Zephal
