// Preloaded into plughost by its tests: what a process short of resources meets, from a chosen
// instant on. With PLUGHOST_TEST_FAIL_PIPES=N the Nth pipe2() and every one after it fail with
// EMFILE (no descriptor left); with PLUGHOST_TEST_FAIL_THREADS=N the Nth pthread_create() and
// every one after it fail with EAGAIN (no thread to be had); with PLUGHOST_TEST_FAIL_NEW=BYTES
// an operator new of exactly that many bytes throws std::bad_alloc (no memory).
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

namespace
{

// The number in the variable (0: none).
long Wanted(const char* name)
{
    const char* text = std::getenv(name);
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

std::atomic<long> g_Pipes{0};
std::atomic<long> g_Threads{0};

} // namespace

extern "C" int pipe2(int fds[2], int flags)
{
    using Pipe2 = int (*)(int*, int);
    static const Pipe2 real = reinterpret_cast<Pipe2>(dlsym(RTLD_NEXT, "pipe2"));
    const long from = Wanted("PLUGHOST_TEST_FAIL_PIPES");
    if (from > 0 && ++g_Pipes >= from)
    {
        errno = EMFILE;
        return -1;
    }
    return real(fds, flags);
}

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes,
                              void* (*body)(void*), void* argument)
{
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const Create real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    const long from = Wanted("PLUGHOST_TEST_FAIL_THREADS");
    if (from > 0 && ++g_Threads >= from)
        return EAGAIN;
    return real(thread, attributes, body, argument);
}

void* operator new(std::size_t size)
{
    using New = void* (*)(std::size_t);
    static const New real = reinterpret_cast<New>(dlsym(RTLD_NEXT, "_Znwm"));
    static const long failing = Wanted("PLUGHOST_TEST_FAIL_NEW");
    if (failing > 0 && size == static_cast<std::size_t>(failing))
        throw std::bad_alloc();
    return real(size);
}
