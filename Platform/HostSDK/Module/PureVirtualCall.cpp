// The module's own handler of a call to a pure virtual function, compiled into each plug-in
// module (not into the SDK library). Every abstract class's vtable holds this handler in its
// pure slots; defined here and hidden, those slots are resolved when the module is linked
// instead of each being bound to the C++ runtime's by the host's loader when it opens the
// module (tens of thousands of entries, most answered from the loader's cache). It does what
// the runtime's handler does: it says what happened on the standard error and ends the process
// through std::terminate (such a call is a fault of the plug-in's own code: an object used
// during its construction or destruction, or after it is gone).

#include <cstdio>
#include <exception>

extern "C" __attribute__((visibility("hidden"), noreturn)) void __cxa_pure_virtual()
{
    static const char message[] = "pure virtual method called\n";
    fwrite(message, 1, sizeof(message) - 1, stderr);
    std::terminate();
}
