#pragma once
// Finding a program the way the system starts one by name, for callers that look it up before
// they start it (so the start itself needs no look-up, and a missing program is known at once).
//
// Only a regular file that this process may execute counts (a link is followed to one): a
// folder, a device or a file without execute permission of that name is passed over and the
// search goes on. A name that holds a "/" is that path alone. The folders are those of the
// search path, in order; an empty one (a leading, trailing or doubled ":") means the current
// folder, as the system's own search reads it. Without a search path (unset or empty) the
// system's usual folders are searched: /usr/local/bin, /usr/bin, /bin.
//
// Threads: any thread; nothing here keeps state between calls except where said above.

#include <string>

namespace Platform
{
namespace System
{

// The program's path, or "" when there is none (also for a null or empty name).
std::string FindExecutable(const char* name, const char* searchPath);

// The same through the PATH environment variable.
std::string FindExecutable(const char* name);

} // namespace System
} // namespace Platform
