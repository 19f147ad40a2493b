#pragma once
// The description of one audio input connection of a filter: a name, a description and a
// changed event. The type only tells inputs apart from the other connections.

#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class IInputInfo : public virtual DataModel::IConstObjectInfo
{
};

// A default input is named "In", with an empty description.
class CInputInfo : public DataModel::CObjectInfo, public virtual IInputInfo
{
public:
    CInputInfo();
    explicit CInputInfo(const char* name, const char* description = nullptr);
    CInputInfo(const CInputInfo& other);
    ~CInputInfo() override;

    // Takes both texts through CopyFrom (one changed notification).
    CInputInfo& operator=(const CInputInfo& other);
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
