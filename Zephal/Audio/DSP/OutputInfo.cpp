/*
 * Passes an output connection's name and description on to TConnectionInfo, with "Out" as the
 * default name.
 */
#include "Zephal/Audio/DSP/OutputInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

COutputInfo::COutputInfo() : TConnectionInfo("Out", "") {}

COutputInfo::COutputInfo(const char* name, const char* description)
    : TConnectionInfo(name, description)
{
}

COutputInfo::~COutputInfo() {}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
