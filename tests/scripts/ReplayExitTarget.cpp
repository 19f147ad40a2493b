// A fuzz target for the replay driver's own test (replay-exit-test.sh): an input starting with
// "exit" calls exit(0), as code under test may; any other input runs and returns.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "exit", 4) == 0)
        std::exit(0);
    return 0;
}
