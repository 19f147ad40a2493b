// The state chunk's files: --load-chunk restores an instance from one, --save-chunk writes one.
#pragma once

#include "Host/Run.h"

#include <string>

namespace PlugHost
{

// Saves the instance's chunk (the id given, else its first) to the file with
// Platform::System::WriteWholeFile (a file replaced only once the new one is whole, a FIFO or a
// device given the bytes); says what it did or why it could not.
bool SaveChunk(const SInstance& s, const std::string& idText, const std::string& path);
// Restores the instance from the chunk record in the file; says what it did or why it could not.
bool LoadChunk(const SInstance& s, const std::string& path);

} // namespace PlugHost
