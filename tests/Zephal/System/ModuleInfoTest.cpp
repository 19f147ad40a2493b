/*
 * Checks how an address is resolved to the module that contains it: null gives the running
 * program, a library function gives its shared library, and an address in no module falls back to
 * the executable's path. The expected program name is read separately from /proc/self/exe. The
 * last test covers who owns the path text across copies and moves.
 */
#include "Zephal/System/ModuleInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>

using Zephal::System::CModuleInfo;

namespace
{
std::string ExecutableName()
{
    char buffer[4096];
    // readlink does not terminate its result, so one byte is kept free for the zero added below.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (length <= 0)
        return std::string();
    buffer[length] = '\0';
    const char* slash = strrchr(buffer, '/');
    return slash ? slash + 1 : buffer;
}
} // namespace

TEST(ModuleInfo, NullAddressGivesTheProgramItself)
{
    const CModuleInfo info = CModuleInfo::FromAddress(nullptr);
    EXPECT_NE(nullptr, info.GetBase());
    EXPECT_EQ('/', info.GetPath()[0]);
    EXPECT_EQ(ExecutableName(), info.GetFileName());
}

TEST(ModuleInfo, AnAddressInALibraryGivesThatLibrary)
{
    // This relies on strlen coming from a shared C library; in a statically linked program it
    // would belong to the executable.
    const CModuleInfo info = CModuleInfo::FromAddress(reinterpret_cast<const void*>(&strlen));
    EXPECT_NE(nullptr, info.GetBase());
    EXPECT_EQ('/', info.GetPath()[0]);
    EXPECT_NE(ExecutableName(), info.GetFileName());
    EXPECT_NE(nullptr, strstr(info.GetFileName(), ".so")) << info.GetPath();

    // Built again from its base, the module is the same.
    const CModuleInfo again(info.GetBase());
    EXPECT_EQ(info.GetBase(), again.GetBase());
    EXPECT_STREQ(info.GetPath(), again.GetPath());
}

TEST(ModuleInfo, AnAddressOutsideEveryModuleFallsBackToTheExecutable)
{
    const void* nowhere = reinterpret_cast<const void*>(uintptr_t{16});
    const CModuleInfo fromAddress = CModuleInfo::FromAddress(nowhere);
    // FromAddress reports no base here, while the constructor below keeps the base it was given;
    // both name the executable.
    EXPECT_EQ(nullptr, fromAddress.GetBase());
    EXPECT_EQ(ExecutableName(), fromAddress.GetFileName());

    const CModuleInfo fromBase(nowhere);
    EXPECT_EQ(nowhere, fromBase.GetBase());
    EXPECT_EQ(ExecutableName(), fromBase.GetFileName());
}

TEST(ModuleInfo, CopiesOwnTheirPath)
{
    CModuleInfo original = CModuleInfo::FromAddress(nullptr);
    CModuleInfo copy(original);
    EXPECT_STREQ(original.GetPath(), copy.GetPath());
    // Compares the pointers, not the text: each object has to hold its own buffer.
    EXPECT_NE(original.GetPath(), copy.GetPath());
    CModuleInfo moved(std::move(copy));
    EXPECT_STREQ(original.GetPath(), moved.GetPath());
    EXPECT_STREQ("", copy.GetPath()); // NOLINT: a moved-from info is empty
    EXPECT_STREQ("", copy.GetFileName());
    // An object that has been moved from must be usable again after an assignment.
    copy = original;
    EXPECT_STREQ(original.GetPath(), copy.GetPath());
}
