#pragma once
// Where a loaded module (the program itself or a shared object loaded into it) lives: its load
// address and the absolute path of its file.
//
// Threads: any thread; nothing here keeps state between calls except where said above.

#include <string>

namespace Platform
{
namespace System
{

struct SModuleLocation
{
    const void* base = nullptr; // load address of the module's image
    std::string path;           // absolute path of the module's file; empty when unknown
};

// Finds the module whose image contains the address. Answers false (and leaves location
// untouched) when no loaded module contains it. The path is resolved to an absolute path
// without symbolic links; for the main program it is the program's executable file.
bool LocateModule(const void* address, SModuleLocation& location);

// The path of the running program's executable file (from /proc/self/exe). Answers false and
// leaves path untouched when the system does not give it.
bool GetExecutablePath(std::string& path);

} // namespace System
} // namespace Platform
