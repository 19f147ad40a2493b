// A fuzz target for the replay driver's own test (replay-exit-test.sh): an input starting with
// "exit" calls exit(0), as code under test may; one starting with "hang" quiets the C stream
// stderr (as the wave input target does around plughost's input) and hangs there; any other
// input runs and returns.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "exit", 4) == 0)
        std::exit(0);
    if (size >= 4 && std::memcmp(data, "hang", 4) == 0)
    {
        FILE* const error = stderr;
        stderr = std::fopen("/dev/null", "we");
        for (int i = 0; i < 60; ++i)
            ::sleep(1);
        std::fclose(stderr);
        stderr = error;
    }
    return 0;
}
