#include "Zephal/Audio/DSP/OutputInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

COutputInfo::COutputInfo() : DataModel::CObjectInfo("Out", "") {}

COutputInfo::COutputInfo(const char* name, const char* description)
    : DataModel::CObjectInfo(name, description)
{
}

COutputInfo::COutputInfo(const COutputInfo& other)
    : DataModel::IConstObjectInfo(), DataModel::IObjectInfo(),
      IOutputInfo(), DataModel::CObjectInfo(other)
{
}

COutputInfo::~COutputInfo() {}

COutputInfo& COutputInfo::operator=(const COutputInfo& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
