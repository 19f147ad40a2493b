// Preloaded into plughost by its tests: the sound-file library caught in a loop, as a file
// whose header it cannot make sense of can catch it. With PLUGHOST_TEST_STUCK_IN=open no
// opening of a sound file returns; with PLUGHOST_TEST_STUCK_IN=read:N the Nth read of frames
// and every one after it does not. Each says so on standard error ("stuck: ..."), then spins
// without a system call (nothing a signal interrupts, nothing that looks at the run's end).
// With PLUGHOST_TEST_STUCK_IN=read:N:MS the Nth read is slow instead, as on a disk that stalls:
// it says so ("slow: ..."), takes MS milliseconds whatever signal comes, and returns.
#include <dlfcn.h>
#include <sndfile.h>
#include <unistd.h>

#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace
{

// Whether the call of the kind given (the count-th of its kind) is to be stuck.
bool Stuck(const char* kind, long count)
{
    const char* wanted = std::getenv("PLUGHOST_TEST_STUCK_IN");
    const size_t length = std::strlen(kind);
    if (wanted == nullptr || std::strncmp(wanted, kind, length) != 0)
        return false;
    if (wanted[length] == '\0')
        return true;
    if (wanted[length] != ':')
        return false;
    char* end = nullptr;
    const long nth = std::strtol(wanted + length + 1, &end, 10);
    return *end == '\0' && count >= nth; // read:N:MS is a slow read, not a stuck one
}

void Spin(const char* said)
{
    const ssize_t written = write(STDERR_FILENO, said, std::strlen(said));
    (void)written;
    for (volatile unsigned long spins = 0;; spins = spins + 1)
    {
    }
}

// The milliseconds the count-th read is to take (0: it is not slow).
long SlowRead(long count)
{
    const char* wanted = std::getenv("PLUGHOST_TEST_STUCK_IN");
    if (wanted == nullptr || std::strncmp(wanted, "read:", 5) != 0)
        return 0;
    char* end = nullptr;
    const long nth = std::strtol(wanted + 5, &end, 10);
    if (*end != ':' || count != nth)
        return 0;
    return std::strtol(end + 1, nullptr, 10);
}

void Stall(const char* said, long milliseconds)
{
    const ssize_t written = write(STDERR_FILENO, said, std::strlen(said));
    (void)written;
    struct timespec left = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && errno == EINTR)
    {
    }
}

template <typename F> F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

std::atomic<long> g_Reads{0};

} // namespace

extern "C" SNDFILE* sf_open(const char* path, int mode, SF_INFO* info)
{
    static const auto real = Next<SNDFILE* (*)(const char*, int, SF_INFO*)>("sf_open");
    if (Stuck("open", 1))
        Spin("stuck: the library's opening\n");
    return real(path, mode, info);
}

extern "C" SNDFILE* sf_open_fd(int fd, int mode, SF_INFO* info, int closeDescriptor)
{
    static const auto real = Next<SNDFILE* (*)(int, int, SF_INFO*, int)>("sf_open_fd");
    if (Stuck("open", 1))
        Spin("stuck: the library's opening\n");
    return real(fd, mode, info, closeDescriptor);
}

extern "C" SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* io, int mode, SF_INFO* info, void* data)
{
    static const auto real =
        Next<SNDFILE* (*)(SF_VIRTUAL_IO*, int, SF_INFO*, void*)>("sf_open_virtual");
    if (Stuck("open", 1))
        Spin("stuck: the library's opening\n");
    return real(io, mode, info, data);
}

extern "C" sf_count_t sf_readf_float(SNDFILE* file, float* frames, sf_count_t count)
{
    static const auto real = Next<sf_count_t (*)(SNDFILE*, float*, sf_count_t)>("sf_readf_float");
    const long nth = ++g_Reads;
    if (const long slow = SlowRead(nth))
        Stall("slow: the library's reading\n", slow);
    else if (Stuck("read", nth))
        Spin("stuck: the library's reading\n");
    return real(file, frames, count);
}
