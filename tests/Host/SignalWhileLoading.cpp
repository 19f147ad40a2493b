// Preloaded into plughost by its tests: a library whose initialiser sends the process a
// SIGTERM, as a signal that comes while the libraries run their initialisers, before main.
#include <signal.h>

namespace
{

__attribute__((constructor)) void SignalWhileLoading()
{
    raise(SIGTERM);
}

} // namespace
