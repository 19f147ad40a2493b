#pragma once
// A status of the host interface in words, for plughost's messages: what the plug-in answered,
// as the user can act on it. The number follows in parentheses in the messages, as it always
// did, for scripts that look for it.

#include "Platform/HostSDK/HostInterface.h"

#include <cstdint>

namespace PlugHost
{

inline const char* StatusText(int32_t status)
{
    switch (status)
    {
    case PlugSDK_ErrBadArgument:
        return "the plug-in refused an argument";
    case PlugSDK_ErrUnknownChunk:
        return "the plug-in has no chunk of that id";
    case PlugSDK_ErrChunkRefused:
        return "the record is malformed: its size goes past its end, or its id is not the "
               "chunk's";
    case PlugSDK_ErrChunkWrite:
        return "the plug-in did not fill the record within its room";
    case PlugSDK_ErrNoMIDI:
        return "the plug-in takes no MIDI";
    case PlugSDK_ErrUnknownControl:
        return "the plug-in has no such control";
    case PlugSDK_ErrNoView:
        return "the plug-in has no editor";
    case PlugSDK_ErrNotAvailable:
        return "the plug-in does not offer it";
    case PlugSDK_ErrChunkNotApplied:
        return "its data is no state the plug-in can use";
    default:
        return "the plug-in failed";
    }
}

} // namespace PlugHost
