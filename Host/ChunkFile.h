// The state chunk's files: --load-chunk restores an instance from one, --save-chunk writes one.
#pragma once

#include "Host/Run.h"

#include <string>

namespace PlugHost
{

// Saves the instance's chunk (the id given, else its first) to the file with
// Platform::System::WriteWholeFile (a file replaced only once the new one is whole, a FIFO or a
// device given the bytes), or through standard output's descriptor where the file is standard
// output's (toStdout); says what it did or why it could not. A record whose length word does
// not lie within the size the plug-in gave is refused, not saved.
bool SaveChunk(const SInstance& s, const std::string& idText, const std::string& path,
               bool toStdout);
// Restores the instance from the chunk record in the file; says what it did or why it could not.
// A stream (a FIFO, a pipe) is waited for until the run is ended by a signal, and not read once
// it was.
bool LoadChunk(const SInstance& s, const std::string& path);

} // namespace PlugHost
