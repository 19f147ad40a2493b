// Leaks that belong to system libraries, not to us, kept out of the leak checker's report for
// every test program. fontconfig keeps parts of its default configuration unreachable at exit
// (a plain match in a program of three calls shows the same report). Mesa's off-screen renderer
// keeps a little per context it made (a program that makes and destroys one context shows it).
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n"
           "leak:libOSMesa\n";
}
