#pragma once
// The URIs the LV2 shell names things by. The plug-ins' own come from the plug-in module
// (LV2Module.h): these never change once released, as hosts keep them in their sessions.
//
// Threads: constants.

namespace ZephalExt
{
namespace LV2Plugin
{

// The state property that holds the plug-in's state chunk, whole (an atom:Chunk).
constexpr const char* kStateChunkURI = "https://www.velmora-audio.com/ns/lv2#stateChunk";
// The state property that holds the skin file the chunk's editor part names when it lies
// outside the plug-in's data folder (an atom:Path, saved through the host's state:mapPath).
constexpr const char* kSkinFileURI = "https://www.velmora-audio.com/ns/lv2#skinFile";

} // namespace LV2Plugin
} // namespace ZephalExt
