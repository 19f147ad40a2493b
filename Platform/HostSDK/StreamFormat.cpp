/*
 * Turns a format code into a channel count by a fixed table with gaps: 3 gives 4 channels, 5 gives
 * 5, but 4 gives 0.
 */
#include "Platform/HostSDK/StreamFormat.h"

namespace Platform
{
namespace HostSDK
{

int32_t ChannelsOfFormat(int32_t format)
{
    switch (format)
    {
    case 0:
        return 1;
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return 4;
    case 5:
        return 5;
    case 6:
        return 6;
    case 8:
        return 7;
    case 10:
        return 8;
    default:
        return 0;
    }
}

} // namespace HostSDK
} // namespace Platform
