// A plug-in module for plughost's tests whose load never returns: its initialiser, which the
// loader runs as it opens the module, says so on standard error and then spins without a
// system call, as code caught in a loop does (nothing a signal interrupts, nothing that looks
// at the run's end).
#include <unistd.h>

namespace
{

__attribute__((constructor)) void NeverReturn()
{
    static const char said[] = "stuck: the module's initialiser\n";
    const ssize_t written = write(STDERR_FILENO, said, sizeof said - 1);
    (void)written;
    for (volatile unsigned long spins = 0;; spins = spins + 1)
    {
    }
}

} // namespace
