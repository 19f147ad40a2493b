#pragma once
// The editor's copies of the instance's settings collections: AssignMIDICCSettings and
// AssignAutomationSettings make the destination an item-by-item copy of the source (resized
// once, exactly; each item assigned from a temporary built from the source item), so a settings
// dialog can edit private copies. An empty source empties the destination and frees its array.
// The setting assignments fire no event.
//
// Threads: the UI thread; the collections are not locked (the source must not change meanwhile).

#include "Zephal/Audio/Plugin/MIDIController.h"

#include <vector>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

void AssignMIDICCSettings(CMIDICCSettings& destination,
                          const Containers::IConstVector<IMIDICCSetting>& source);
void AssignAutomationSettings(CAutomationSettings& destination,
                              const Containers::IConstVector<IAutomationSetting>& source);

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
