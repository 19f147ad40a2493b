#include "Zephal/Audio/DSP/InputInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

CInputInfo::CInputInfo() : DataModel::CObjectInfo("In", "") {}

CInputInfo::CInputInfo(const char* name, const char* description)
    : DataModel::CObjectInfo(name, description)
{
}

CInputInfo::CInputInfo(const CInputInfo& other)
    : DataModel::IConstObjectInfo(), DataModel::IObjectInfo(),
      IInputInfo(), DataModel::CObjectInfo(other)
{
}

CInputInfo::~CInputInfo() {}

CInputInfo& CInputInfo::operator=(const CInputInfo& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
