// Preloaded into plughost by its tests: a rename() whose source's name holds the text of
// PLUGHOST_TEST_SIGNALS_RENAMING first sends the process two SIGTERMs, the second once the
// first was served and a moment after it, as a user who presses Ctrl+C twice while a file is
// being saved whole (its temporary written beside it, not yet renamed over it). The rename
// itself is then never made: the second signal, a second request, ends the process.
#include <dlfcn.h>
#include <signal.h>
#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern "C" int rename(const char* from, const char* to)
{
    using Rename = int (*)(const char*, const char*);
    static const Rename real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    const char* wanted = std::getenv("PLUGHOST_TEST_SIGNALS_RENAMING");
    if (wanted != nullptr && wanted[0] != '\0' && from != nullptr &&
        std::strstr(from, wanted) != nullptr)
    {
        // raise() serves each on this thread before it returns. Any signal within 0.35 s of the
        // first is the same request: the second comes half a second later.
        raise(SIGTERM);
        struct timespec pause = {0, 500 * 1000 * 1000};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR)
        {
        }
        raise(SIGTERM);
    }
    return real(from, to);
}
