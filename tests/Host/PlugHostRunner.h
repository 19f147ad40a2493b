#pragma once
// Runs the plughost program (PLUGHOST_PROGRAM) as a user runs it, for the tests of the host
// program and of the plug-in modules it loads.
//
// Threads: the test's own thread only.

#include <cstdio>
#include <string>
#include <sys/wait.h>

#if defined(PLUGHOST_PROGRAM)

namespace Testing
{

// Runs plughost with the arguments (already quoted for the shell), after the optional
// environment assignments; answers its exit status (-1 when it could not run or did not exit)
// and fills output with its standard output and error (with errorsOnly, its standard error
// alone).
inline int RunPlugHost(const std::string& arguments, std::string& output,
                       const std::string& environment = std::string(), bool errorsOnly = false)
{
    std::string command = environment;
    if (!command.empty())
        command += " ";
    command += std::string("'") + PLUGHOST_PROGRAM + "' " + arguments +
               (errorsOnly ? " 2>&1 >/dev/null" : " 2>&1");
    output.clear();
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, n);
    int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace Testing

#endif
