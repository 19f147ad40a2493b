// The driver of a fuzz target in a build without the fuzzer's own (the g++ sanitizer tree that
// `make test` builds): every input named on the command line runs once, in order, in this one
// process, as the fuzzer's pass over a corpus runs them. No new inputs are made.
//
//   fuzz_<target> [-timeout=S] [-rss_limit_mb=M] [-malloc_limit_mb=M] FILE|FOLDER...
//
// A folder stands for the files in it (sorted by name). The limits are the fuzzer's: an input
// running longer than S seconds (default 1200) fails the run, as does the process's peak
// resident size growing past M MB (default 2048) or, under AddressSanitizer, one allocation
// larger than the malloc limit (default: the resident limit). Every input is named before it
// runs, so that a sanitizer's report or a limit's message follows the name of the input that
// failed. An input on which the target calls exit() fails the run, whatever the status it gives
// (the inputs after it would not run), as it fails the fuzzer's. Other options of the fuzzer are
// accepted and ignored, so that one command line serves both drivers.
//
// Threads: the inputs run on the main thread; a watchdog thread checks the limits.

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

#if defined(__SANITIZE_ADDRESS__)
#define ZEPHAL_REPLAY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZEPHAL_REPLAY_ASAN 1
#endif
#endif

#if defined(ZEPHAL_REPLAY_ASAN)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*,
                                                                            size_t),
                                                         void (*freeHook)(const volatile void*));
extern "C" void __sanitizer_print_stack_trace();
#endif

namespace
{
// Exit status of a run stopped by a limit (a sanitizer's own report exits with its own status).
constexpr int kLimitExit = 70;
// Exit status of a run whose target called exit() on an input.
constexpr int kTargetExit = 71;

// The driver's messages go straight to descriptor 2, not through the C stream stderr, which a
// target may point elsewhere around a call that talks too much (the wave input target quiets
// plughost's input so): what a limit says must reach standard error whatever the input was
// doing when it struck.
__attribute__((format(printf, 1, 2))) void Report(const char* format, ...)
{
    char text[4096];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof(text), format, arguments);
    va_end(arguments);
    if (length <= 0)
        return;
    const char* at = text;
    size_t left = std::min(static_cast<size_t>(length), sizeof(text) - 1);
    while (left > 0)
    {
        const ssize_t n = ::write(STDERR_FILENO, at, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        at += n;
        left -= static_cast<size_t>(n);
    }
}

// The input running now, for the messages of the limits (set only by the main thread).
std::atomic<const char*> g_Current{nullptr};
std::atomic<size_t> g_MallocLimit{0};
// The timeout's message, written before the main thread is signalled to print its stack.
std::atomic<bool> g_TimedOut{false};

void PrintStack()
{
#if defined(ZEPHAL_REPLAY_ASAN)
    __sanitizer_print_stack_trace();
#endif
}

// The input being replayed and how many follow it, while the replay loop runs (set by the main
// thread; read by whichever thread of the target calls exit()).
std::atomic<const char*> g_Replaying{nullptr};
std::atomic<size_t> g_InputsLeft{0};

// Registered with atexit: an exit() while an input runs comes from the target.
void OnExit()
{
    const char* input = g_Replaying.load();
    if (input == nullptr)
        return;
    Report("replay: the target called exit() on %s; the run fails (%zu inputs after it did "
           "not run)\n",
           input, g_InputsLeft.load());
    PrintStack();
    std::_Exit(kTargetExit);
}

// Runs on the main thread when the watchdog finds its input past the time limit: where it hangs.
void OnTimeout(int)
{
    if (!g_TimedOut.load())
        return;
    PrintStack();
    std::_Exit(kLimitExit);
}

#if defined(ZEPHAL_REPLAY_ASAN)
void OnMalloc(const volatile void*, size_t size)
{
    const size_t limit = g_MallocLimit.load(std::memory_order_relaxed);
    if (limit == 0 || size <= limit)
        return;
    g_MallocLimit.store(0); // the report below allocates
    const char* current = g_Current.load();
    Report("replay: out of memory: malloc(%zu) exceeds the malloc limit of %zu MB on %s\n", size,
           limit >> 20, current != nullptr ? current : "(no input)");
    PrintStack();
    std::_Exit(kLimitExit);
}

void OnFree(const volatile void*) {}
#endif

size_t PeakResidentMb()
{
    struct rusage usage;
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return 0;
    return static_cast<size_t>(usage.ru_maxrss) >> 10;
}

// Checks the running input's time and the process's size about every quarter of a second, and
// at once when the time limit of the input falls due.
class CWatchdog
{
public:
    CWatchdog(long timeoutSeconds, size_t rssLimitMb)
        : m_Timeout(timeoutSeconds), m_RssLimitMb(rssLimitMb), m_Main(pthread_self()),
          m_Thread([this] { Run(); })
    {
    }

    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Stop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }

    void Start(const char* input)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Started = std::chrono::steady_clock::now();
        m_Running = true;
        g_Current.store(input);
        m_Wake.notify_one();
    }

    void Finish()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Running = false;
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        while (!m_Stop)
        {
            auto wait = std::chrono::steady_clock::duration(std::chrono::milliseconds(250));
            if (m_Running)
            {
                const auto due = m_Started + std::chrono::seconds(m_Timeout);
                wait = std::max(std::chrono::steady_clock::duration::zero(),
                                std::min(wait, due - std::chrono::steady_clock::now()));
            }
            m_Wake.wait_for(lock, wait);
            if (m_Stop)
                break;
            const char* current = g_Current.load();
            const size_t peak = PeakResidentMb();
            if (m_RssLimitMb > 0 && peak > m_RssLimitMb)
            {
                Report("replay: out of memory: peak resident size %zu MB exceeds %zu MB on %s\n",
                       peak, m_RssLimitMb, current != nullptr ? current : "(no input)");
                std::_Exit(kLimitExit);
            }
            if (m_Running && m_Timeout > 0 &&
                std::chrono::steady_clock::now() - m_Started >= std::chrono::seconds(m_Timeout))
            {
                Report("replay: timeout: %s ran longer than %ld s\n", current, m_Timeout);
                g_TimedOut.store(true);
                // The main thread prints where it is and ends the run; should it not answer (a
                // signal blocked), the run ends here.
                pthread_kill(m_Main, SIGALRM);
                m_Wake.wait_for(lock, std::chrono::seconds(10));
                std::_Exit(kLimitExit);
            }
        }
    }

    const long m_Timeout;
    const size_t m_RssLimitMb;
    const pthread_t m_Main;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    bool m_Stop = false;
    bool m_Running = false;
    std::chrono::steady_clock::time_point m_Started;
    std::thread m_Thread;
};

bool ParseOption(const char* arg, const char* name, long& value)
{
    const size_t length = std::strlen(name);
    if (std::strncmp(arg, name, length) != 0 || arg[length] != '=')
        return false;
    char* end = nullptr;
    const long parsed = std::strtol(arg + length + 1, &end, 10);
    if (end == arg + length + 1 || *end != '\0' || parsed < 0)
    {
        Report("replay: bad option %s (a whole number of at least 0 is expected)\n", arg);
        std::exit(2);
    }
    value = parsed;
    return true;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}
} // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize != nullptr)
        LLVMFuzzerInitialize(&argc, &argv);

    long timeout = 1200;
    long rssLimitMb = 2048;
    long mallocLimitMb = -1;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i)
    {
        const char* arg = argv[i];
        if (arg[0] == '-')
        {
            if (!ParseOption(arg, "-timeout", timeout) &&
                !ParseOption(arg, "-rss_limit_mb", rssLimitMb) &&
                !ParseOption(arg, "-malloc_limit_mb", mallocLimitMb))
                Report("replay: ignoring %s\n", arg);
            continue;
        }
        std::error_code error;
        if (std::filesystem::is_directory(arg, error))
        {
            std::vector<std::string> files;
            for (const auto& entry : std::filesystem::directory_iterator(arg, error))
                if (entry.is_regular_file(error))
                    files.push_back(entry.path().string());
            std::sort(files.begin(), files.end());
            inputs.insert(inputs.end(), files.begin(), files.end());
        }
        else
            inputs.push_back(arg);
    }
    if (inputs.empty())
    {
        Report("usage: %s [-timeout=S] [-rss_limit_mb=M] [-malloc_limit_mb=M] FILE|FOLDER...\n",
               argv[0]);
        return 2;
    }

    struct sigaction action = {};
    action.sa_handler = OnTimeout;
    sigaction(SIGALRM, &action, nullptr);
#if defined(ZEPHAL_REPLAY_ASAN)
    if (mallocLimitMb < 0)
        mallocLimitMb = rssLimitMb;
    if (mallocLimitMb > 0)
    {
        g_MallocLimit.store(static_cast<size_t>(mallocLimitMb) << 20);
        __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
    }
#endif

    CWatchdog watchdog(timeout, static_cast<size_t>(rssLimitMb));
    std::atexit(OnExit);
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < inputs.size(); ++i)
    {
        const std::string& path = inputs[i];
        if (!ReadFile(path, bytes))
        {
            Report("replay: cannot read %s\n", path.c_str());
            return 1;
        }
        Report("Running: %s\n", path.c_str());
        // A copy of exactly the input's size, so that a read past its end is caught.
        std::unique_ptr<uint8_t[]> data(new uint8_t[bytes.size()]);
        std::copy(bytes.begin(), bytes.end(), data.get());
        const auto started = std::chrono::steady_clock::now();
        watchdog.Start(path.c_str());
        g_InputsLeft.store(inputs.size() - i - 1);
        g_Replaying.store(path.c_str());
        LLVMFuzzerTestOneInput(data.get(), bytes.size());
        g_Replaying.store(nullptr);
        watchdog.Finish();
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
        Report("Executed %s in %lld ms\n", path.c_str(), static_cast<long long>(ms));
    }
    g_Current.store(nullptr);
    Report("replay: %zu inputs ran\n", inputs.size());
    return 0;
}
