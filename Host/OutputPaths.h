// Where a run writes, looked at as the command line is read, before anything is opened for
// writing: the outputs (--output, --save-chunk, --snapshot, --screenshot) against what the run
// reads (--input, --load-chunk, the modules), against one another, and against standard output
// and error.
//
// - An output that is a file the run reads, by any name (a symbolic link, a hard link,
//   /dev/stdin redirected from it), or two outputs that are one file, are refused: one would
//   destroy the other. --load-chunk and --save-chunk may be one file (the state goes round).
//   A module is the file the loader maps for it: the path given, a name without a "/" that
//   names a file (which is opened), or, for a name the loader searches for, the file it found,
//   compared once the modules are open and before anything is written.
// - Standard output into a file the run reads (a regular file or a disk, not a pipe or a
//   terminal) is refused as an output is: the printed lines would be written into it. Standard
//   error into one ends the run with status 2 and nothing said: the message would land there.
//   An output not made yet is one file with another only where both name the same entry of
//   the same folder; the null device is never one file with anything.
// - What cannot be an output by its kind is refused before anything waits for it: a folder or
//   a socket (but standard output's own, written as a pipe is); for --output, whose header is
//   rewritten as the run goes, anything but a file, a name not taken yet or the null device (a
//   FIFO, a pipe, a terminal, a device).
// - An output that is standard output's own file (/dev/stdout, /dev/fd/1, /proc/self/fd/1 or
//   its name) is written through standard output's descriptor, as any program's output: a log
//   opened for appending gets the bytes appended. The lines the run prints go to standard
//   error for the whole run. --output goes there only where its header can be rewritten in
//   place: a file not opened for appending.
// - An output that is standard error's own file is refused: the run's messages would land
//   inside it.
//
// Threads: the main thread.
#pragma once

#include "Host/Options.h"

#include <cstddef>
#include <string>
#include <vector>

namespace PlugHost
{

// Looks at the outputs of o and marks those that are standard output's file. 0, or 2 with the
// reason said on standard error (naming both files where two are one).
int CheckOutputPaths(SOptions& o);

// Once the modules are open: the outputs, standard output and standard error against the files
// the loader mapped for them (mapped[i] for o.modules[i], as the loader names it; empty: not
// known), wherever its search found them. 0, or 2 with the reason said on standard error as
// CheckOutputPaths says it (standard error into a module: nothing said).
int CheckOutputsAgainstModules(const SOptions& o, const std::vector<std::string>& mapped);

// The standard descriptor (0, 1 or 2) the path names through the process's own descriptor
// folder (/dev/stdin, /dev/fd/1, /proc/self/fd/2, or a link to one of them), -1 for any other
// path. What the descriptor holds is not looked at: a stream the caller closed, held on the
// null device, is named by /dev/stdout all the same, and /dev/null names none.
int StandardStreamNamed(const std::string& path);

// Whether every output can be written where it is named, judged by the rules its write will
// follow. Looked at as the run starts, before anything is rendered or read: an output that
// could not be written would find it out only once the run had played its input. A file that
// is there (behind its links) is opened for writing by every write, in place (--output, a
// file with other links, another user's, one in a folder that cannot be written) or to be
// renamed over with its owner kept: one its user cannot write (mode 0444, another user's) is
// refused, one he can write is accepted, also in a folder he cannot write. A FIFO or a device
// is judged by its permission, never opened (a FIFO's open would wait for its reader). A file
// not there yet is made in its folder (for a symbolic link, the folder of the file it names),
// which must be there, be a folder, and be writable. Else says which output and why on
// standard error. Nothing is made, opened, truncated or touched. "-" and standard output's own
// file are left to their writing.
bool OutputsWritable(const SOptions& o);

// Once a signal has ended the run, an output into a FIFO waits for no reader: false (errno
// ENXIO) when the path is a FIFO nobody reads. Else true, with *held a write end kept open to
// the FIFO (-1: none), which keeps it paired with its reader: the caller's own open then does
// not wait either, and closes *held once written.
bool WaitsForNoReader(const std::string& path, int* held);

// Writes the bytes whole through standard output's descriptor, waiting on one the caller left
// non-blocking as on a blocking one. A signal that ends the run ends a wait for its reader
// (false, errno EINTR), also once part of the bytes were written; false with errno set on a
// failure.
bool WriteToStandardOutput(const void* bytes, std::size_t size);

} // namespace PlugHost
