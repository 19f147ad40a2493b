// Preloaded into plughost by its tests: a library whose initialiser sends the process a
// SIGTERM, as a signal that comes while the process loads, before its libraries are set up.
#include <signal.h>

namespace
{

__attribute__((constructor)) void SignalWhileLoading()
{
    raise(SIGTERM);
}

} // namespace
