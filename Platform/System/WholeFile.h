#pragma once
// Writing a file whole: the one way the system saves a file it makes in one go (a state chunk,
// a PNG picture, a settings document), so that what is at the path is the old content or the
// new, never a part, and so that what the path names stays what it was.
//
// Contract of WriteWholeFile:
// - A regular file (or a name not taken yet) is written beside itself and renamed over it: the
//   bytes go to a temporary file in the same folder, are flushed to the disk, the temporary is
//   renamed over the file, and the folder is flushed so that the rename stays. A write that fails
//   (the disk full, the file size limit) leaves the file that was there as it was and removes
//   the temporary. The new file keeps the old one's mode (plus options.addedMode), owner and
//   group; a new file gets the mode a plain open() gives (0666 less the umask, plus addedMode).
// - A symbolic link is followed, also to a target that does not exist yet: the file it names is
//   written (or created) and the link stays a link.
// - A regular file is written in place, through the path, where a rename would change what it
//   is: a file with other hard links (they all see the new content, unless options.byName
//   asks for the rename), a file whose owner or group
//   the new one could not keep (another user's file), a file in a folder the caller cannot write.
//   In place, the room for the new content is taken first, so a full disk or the file size limit
//   still leaves the old content whole (on a file system that cannot reserve room, only the
//   size limit is seen first); a failure of the device itself halfway cannot.
// - Anything else (a FIFO, a terminal, a device, /dev/stdout leading to a pipe) is written as any
//   program writes it: opened for writing (truncating where that means anything), given the
//   bytes, never removed or turned into a file. A FIFO's open waits for a reader, as a shell's
//   redirection does; a signal that interrupts that wait fails the write with EINTR. So does one
//   that interrupts a write waiting for the reader to read, where options.interrupted says so.
// - A file that could not be written in place is not replaced either (a read-only file in a
//   folder that can be written fails with EACCES), unless options.byName asks for it.
// - The temporary's name is the target's (shortened so that it stays within NAME_MAX) with an
//   unpredictable ending; it is made with O_CREAT | O_EXCL | O_NOFOLLOW, never through a link.
// - False with errno set when the bytes could not be written whole.
//
// WholeFileTemporary is for a signal handler that ends the process during a save: it answers the
// path of the temporary a WriteWholeFile has made and not yet renamed or removed, else null, and
// is async-signal-safe (an atomic load of a pointer to a static buffer). The name is published
// just before the temporary is made, so no instant leaves one on the disk that it does not name
// (until the file is made, the name may be one not taken yet: its unlink() fails with ENOENT).
// The handler may unlink() it before _exit(). Only one temporary is published at a time: a second
// write running at the same moment in another thread is not published. There is one writer per
// process: this file is built into the shared Quartz library only (libplatform_quartz.so), which
// the host and every plug-in module link, so a module's saves publish their temporaries where
// the host's handler looks.
//
// Threads: any thread; calls for different paths may run at once.

#include <sys/types.h>

#include <cstddef>

namespace Platform
{
namespace System
{

struct SWholeFileOptions
{
    // Mode bits the file gets in addition to the old one's (or a new file's).
    mode_t addedMode = 0;
    // The file is replaced under its name wherever its folder can be written, as a document
    // is saved: other hard links keep the old content, and a file its user may not write
    // (mode 0400) is replaced all the same, its mode kept. A writer that keeps an old copy as
    // a hard link, or one whose user may always save over a file of his, asks for this.
    bool byName = false;
    // Called once the bytes are in the temporary, before it is flushed and renamed over the file
    // (the file replaced by rename only): a seam for tests that end the process at that instant.
    void (*written)() = nullptr;
    // Called just before each attempt to make the temporary, once the name it is about to be
    // made with is published (the file replaced by rename only): a seam for tests that look at
    // that instant.
    void (*creating)() = nullptr;
    // Called as soon as the temporary exists, before anything else is done to it (the file
    // replaced by rename only): a seam for tests that look at that instant.
    void (*created)() = nullptr;
    // Asked when a write to anything but a regular file (a FIFO, a pipe, a device) was
    // interrupted by a signal or written short, as a signal leaves a write waiting for a reader
    // that does not read: true gives the write up (EINTR). Unset, the write is taken up again
    // where it stopped.
    bool (*interrupted)() = nullptr;
};

bool WriteWholeFile(const char* path, const void* bytes, std::size_t size,
                    const SWholeFileOptions& options = SWholeFileOptions());

const char* WholeFileTemporary();

} // namespace System
} // namespace Platform
