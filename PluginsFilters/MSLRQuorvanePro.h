#pragma once
// The filter of the stereo plug-in: the stereo analyzer behind the mid-side/left-right
// wrapper, with "Stereo Mode" as the last of its 21 input parameters.
//
// Threads: one thread at a time: the host's audio thread while blocks are processed, the main
// thread while the filter is initialised or its settings change between blocks. Nothing is locked.

#include "PluginsFilters/MSLRFromStereoFilter.h"
#include "PluginsFilters/StereoQuorvanePro.h"

namespace PluginsFilters
{

class CMSLRQuorvanePro : public Zephal::Audio::DSP::TMSLRFromStereoFilter<CStereoQuorvanePro>
{
public:
    CMSLRQuorvanePro();
    ~CMSLRQuorvanePro() override;
};

} // namespace PluginsFilters
