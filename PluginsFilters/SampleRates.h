#pragma once
// The sample rates the analyzers are run at, for every host of them (plughost's --rate and
// inputs, the LV2 instance's instantiation). Below the lowest the analyzer's tables grow to
// their cap (about 124 MB an instance of the stereo analyzer at 1 Hz, 6 MB at 1000 Hz), so an
// instance at such a rate would cost that whatever it is fed; above the highest no host or
// converter the plug-ins were tried with runs.
//
// Threads: constants only.

namespace PluginsFilters
{

constexpr int kLowestSampleRate = 1000;
constexpr int kHighestSampleRate = 768000;

} // namespace PluginsFilters
