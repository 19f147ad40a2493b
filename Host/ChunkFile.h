// The state chunk's files: --load-chunk restores an instance from one, --save-chunk writes one.
#pragma once

#include "Host/Run.h"

#include <cstddef>
#include <string>

namespace PlugHost
{

// Writes the bytes as the file at path, replacing it only once they are whole: they are
// written beside it (same folder, a name of their own), flushed to the disk, then renamed over
// it. A write that fails (the disk full, the file size limit) leaves the file that was there as
// it was and removes what it wrote. A symbolic link is followed: the file it names is replaced.
// error says why it failed.
bool WriteWhole(std::string path, const void* bytes, size_t size, std::string* error);

// The temporary WriteWhole is writing now (null: none): a signal that ends the process at once
// removes it. Any thread; async-signal-safe.
const char* TemporaryBeingWritten();

// Saves the instance's chunk (the id given, else its first) to the file, replacing it only once
// written whole; says what it did or why it could not.
bool SaveChunk(const SInstance& s, const std::string& idText, const std::string& path);
// Restores the instance from the chunk record in the file; says what it did or why it could not.
bool LoadChunk(const SInstance& s, const std::string& path);

} // namespace PlugHost
