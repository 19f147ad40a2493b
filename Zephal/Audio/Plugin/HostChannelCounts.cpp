/*
 * Reads a filter's channel counts and fills in whichever side is empty.
 */
#include "Zephal/Audio/Plugin/HostChannelCounts.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

void GetHostChannelCounts(const DSP::IProcessInfo& processInfo, int& inputs, int& outputs)
{
    inputs = processInfo.GetInputs().GetCount();
    outputs = processInfo.GetOutputs().GetCount();
    if (inputs <= 0)
        inputs = outputs;
    // Sees inputs already filled in: 0 in, 2 out has become 2 and 2.
    if (outputs <= 0)
        outputs = inputs;
    if (inputs <= 0 && outputs <= 0)
    {
        inputs = 2;
        outputs = 2;
    }
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
