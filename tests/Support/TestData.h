#pragma once
// The folder of the tests' data files (tests/Data): ZEPHAL_TEST_DATA when set (ctest sets it),
// else the folder the build names for programs that are run by hand, else "tests/Data" under the
// working folder.
//
// Threads: any; reads the environment.

#include <cstdlib>
#include <string>

namespace TestSupport
{

inline std::string TestDataFolder()
{
    if (const char* data = std::getenv("ZEPHAL_TEST_DATA"))
        return data;
#ifdef ZEPHAL_TEST_DATA_DIR
    return ZEPHAL_TEST_DATA_DIR;
#else
    return "tests/Data";
#endif
}

} // namespace TestSupport
