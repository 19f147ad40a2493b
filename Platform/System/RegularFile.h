#pragma once
// Opening a file for reading the way every reader of the system does: only a regular file is
// read, and opening never blocks. The path is opened non-blocking (a FIFO without writer, a
// terminal or a device would otherwise hold the caller for ever), its type is checked on the
// open descriptor (so a file swapped between a check and the open is still caught), and
// anything that is not a regular file (FIFO, device, socket, folder; "" and "." too) is refused
// with EINVAL, EISDIR or the open's own error. The descriptor handed out reads blocking again
// and is closed on exec.
//
// Threads: any thread; nothing here keeps state between calls except where said above.

#include <cstddef>
#include <cstdio>
#include <string>

namespace Platform
{
namespace System
{

// A descriptor of the regular file, or -1 with errno set. The caller closes it.
int OpenRegularFile(const char* path);

// The same as a stdio stream ("rb"), or null with errno set. The caller closes it.
std::FILE* OpenRegularFileStream(const char* path);

// Whether the path names a regular file (following links). Only a look-up: nothing is opened.
bool IsRegularFile(const char* path);

// Reads a whole regular file into content (replaced). False with errno set when it is not one
// or cannot be read (the open's or the read's error), and with EFBIG when it holds more than
// limit bytes (content is then unspecified).
bool ReadRegularFile(const char* path, std::size_t limit, std::string& content);

// The path a file written at path really lands on: each symbolic link is followed (a relative
// target is taken from the link's folder), also to a target that does not exist yet, so that a
// writer that replaces the file there leaves the links in place. A path that is no link answers
// itself; a chain of more than 40 links (a loop) or a link that cannot be read answers "".
std::string FollowLinks(const char* path);

} // namespace System
} // namespace Platform
