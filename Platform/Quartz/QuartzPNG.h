#pragma once
// Writing a bitmap context's pixels to a PNG file, for snapshots and test fixtures.
//
// Contract:
// - WritePNG writes a 32-bit context as 8-bit RGBA (alpha divided out, rounded; opaque pixels
//   keep their exact values), a grey context as 8-bit grey and a 16-bit context as 8-bit RGB
//   (each 5-bit field widened as (v << 3) | (v >> 2)). A display context writes the memory it
//   draws into.
// - The picture is encoded in memory and written with Platform::System::WriteWholeFile: a
//   regular file is replaced only once the new one is whole (a failed write leaves any old file
//   as it was), a FIFO or a device gets the bytes and stays what it is. Answers false for a null
//   context or path, a context without pixels, or any failure to write.
//
// Threads: reads the context's memory; the caller keeps others from writing it meanwhile.

#include "Platform/Quartz/QuartzContext.h"

namespace Platform
{
namespace Quartz
{

bool WritePNG(ContextRef context, const char* path);

} // namespace Quartz
} // namespace Platform
