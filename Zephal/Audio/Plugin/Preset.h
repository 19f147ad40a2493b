#pragma once
// One entry of a preset bank: a name to list and a way to apply it to its instance. The factory
// bank of an instance is a vector of these (XML presets or the filter's legacy presets).
//
// Threads: the host's main (UI) thread; nothing is locked.

#include "Zephal/Containers/Vector.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IPreset
{
public:
    // Owned by the preset; never null (the empty text when the preset has no name).
    virtual const char* GetName() = 0;
    // Applies the preset to its instance: true when it was applied; false, with nothing
    // changed, when it cannot be (the caller says so).
    virtual bool Load() = 0;
    virtual ~IPreset() {}
};

typedef Containers::IVector<IPreset> IPresets;

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
