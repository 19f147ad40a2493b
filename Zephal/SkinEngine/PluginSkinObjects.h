#pragma once
// The plug-in as a skin or model file sees it: fixed defines and fixed object identifiers.
//
// SetPluginSkinDefines fills a defines table (decimal texts, in this order):
// "PLUGIN_AUDIO_INPUTS_COUNT" and "PLUGIN_AUDIO_OUTPUTS_COUNT" (when the process info exists),
// "PLUGIN_NAME" (product info), "PLUGIN_INPUT_PARAMS_COUNT" (host input parameters, "Bypass"
// included) and "PLUGIN_OUTPUT_PARAMS_COUNT" (host output parameters).
//
// ExposePluginObjects enters the plug-in's objects into a model under
//     dsp.input%d, dsp.output%d, dsp.output_curve%d, dsp.output_string%d,
//     dsp.output_surface%d                    each with a ".paused" switch
//     midi.last_message                       refresh-time face only, always entered
//     midi.last_message.channel, .cc
//     midi.input%d. / midi.output%d.  +  channel, cc, min, max, enabled
// each wrapped in an object that reads the plug-in on the model's timer thread (a timer proxy
// polling every 50 ms, or a value binding behind a writable timer proxy). Without a filter
// every identifier gets mask 7; with one, only what the filter answers (an identifier whose own
// and ".paused" exposures are both 0 costs nothing). Surfaces answer GetSurfaceExposure.
//
// Ownership: the model owns every object made here (proxies, bindings, paused switches,
// listener subscriptions). A proxy that is not registered itself while its ".paused" switch is
// (own exposure 0) is handed to Own, so it outlives its switch and its subscriptions. The
// listener commands are not owned; they must outlive the model's objects. The sources (the
// records behind the connections) must outlive the model.
//
// Edge cases: any null entry of the connections exposes nothing of its kind; MIDI settings are
// paired with the host parameter of the same index (for the name N), and only as far as both
// lists reach.
//
// Threads: both run on the thread that builds the model (the thread of its timer provider).
// Listener commands then run on that thread when a proxy passes a change on.

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Core/Command.h"
#include "Zephal/SkinEngine/SkinModel.h"

namespace Zephal
{
namespace SkinEngine
{

void SetPluginSkinDefines(const Audio::Plugin::IPluginGUIConnections& connections,
                          Containers::INamedAttributes& defines);

// Listener 1: every exposed input parameter and MIDI setting; listener 2: the same, except
// two-position input parameters; listener 3: MIDI input settings; listener 4: MIDI output
// settings. Any may be null.
void ExposePluginObjects(const Audio::Plugin::IPluginGUIConnections& connections, ISkinModel& model,
                         const ISkinModelExposure* filter, Core::ICommand* listener1,
                         Core::ICommand* listener2, Core::ICommand* listener3,
                         Core::ICommand* listener4);

} // namespace SkinEngine
} // namespace Zephal
