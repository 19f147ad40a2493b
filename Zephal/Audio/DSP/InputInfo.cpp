/*
 * Passes an input connection's name and description on to TConnectionInfo, with "In" as the
 * default name.
 */
#include "Zephal/Audio/DSP/InputInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

CInputInfo::CInputInfo() : TConnectionInfo("In", "") {}

CInputInfo::CInputInfo(const char* name, const char* description)
    : TConnectionInfo(name, description)
{
}

CInputInfo::~CInputInfo() {}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
