/*
 * Checks the path of the running program and the lookup from an address to the module that holds
 * it. Addresses from the program, from a shared library and from no module are tried, and files
 * are compared by identity, not by the spelling of their paths.
 */
#include "Platform/System/ModuleLocation.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace Platform::System;

namespace
{
int AFunctionOfThisProgram()
{
    return 1;
}

// Device and inode together identify a file, so a link and its target count as the same. A path
// that cannot be examined gives false.
bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa
    {
    }, sb{};
    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
} // namespace

TEST(ModuleLocation, ExecutablePathIsAbsoluteAndExists)
{
    std::string path;
    ASSERT_TRUE(GetExecutablePath(path));
    ASSERT_FALSE(path.empty());
    EXPECT_EQ('/', path[0]);
    struct stat info
    {
    };
    EXPECT_EQ(0, stat(path.c_str(), &info));
}

TEST(ModuleLocation, AnAddressInTheProgramGivesTheProgramsFile)
{
    SModuleLocation location;
    ASSERT_TRUE(LocateModule(reinterpret_cast<const void*>(&AFunctionOfThisProgram), location));
    EXPECT_NE(nullptr, location.base);
    std::string exe;
    ASSERT_TRUE(GetExecutablePath(exe));
    EXPECT_TRUE(SameFile(exe, location.path)) << location.path;
    EXPECT_EQ('/', location.path[0]);
}

TEST(ModuleLocation, AnAddressInASharedLibraryGivesThatLibrary)
{
    SModuleLocation location;
    ASSERT_TRUE(LocateModule(reinterpret_cast<const void*>(&dlsym), location));
    EXPECT_NE(nullptr, location.base);
    EXPECT_EQ('/', location.path[0]);
    std::string exe;
    ASSERT_TRUE(GetExecutablePath(exe));
    EXPECT_FALSE(SameFile(exe, location.path)) << location.path;
}

TEST(ModuleLocation, AnAddressOutsideEveryModuleIsNotFound)
{
    SModuleLocation location;
    location.path = "kept";
    EXPECT_FALSE(LocateModule(nullptr, location));
    // Not null, yet too low to lie in a module, so the lookup itself must fail.
    EXPECT_FALSE(LocateModule(reinterpret_cast<const void*>(uintptr_t{16}), location));
    // A failed lookup leaves the caller's path as it was.
    EXPECT_EQ("kept", location.path);
}
