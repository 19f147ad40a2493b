#pragma once
// The description of one audio output connection of a filter: a name, a description and a
// changed event. The type only tells outputs apart from the other connections.

#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class IOutputInfo : public virtual DataModel::IConstObjectInfo
{
};

// A default output is named "Out", with an empty description.
class COutputInfo : public DataModel::CObjectInfo, public virtual IOutputInfo
{
public:
    COutputInfo();
    explicit COutputInfo(const char* name, const char* description = nullptr);
    COutputInfo(const COutputInfo& other);
    ~COutputInfo() override;

    // Takes both texts through CopyFrom (one changed notification).
    COutputInfo& operator=(const COutputInfo& other);
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
