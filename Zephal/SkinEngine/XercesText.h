#pragma once
// The skin engine's access to the XML library's process-wide state and text type, kept out of
// every other header. The library is initialised once per process, on first use, from
// whichever thread gets there first, and terminated only when this code goes away (program
// end, or the unloading of the plug-in module that holds it), never while the process runs
// it (a parse on one thread must not pull the library from under a parse on another).
//
// Threads: both functions may be called from any thread at once.

#include "Zephal/Core/CharString.h"

namespace Zephal
{
namespace SkinEngine
{
namespace XercesText
{
// Initialises the XML library the first time; true when it is usable (a failed
// initialisation is not retried).
bool EnsureInitialised();

// The UTF-16 text of the library as UTF-8 (a null or untranscodable text gives the empty text;
// the library is initialised first when it is not yet).
Core::CCharString ToUtf8(const char16_t* text);
} // namespace XercesText
} // namespace SkinEngine
} // namespace Zephal
