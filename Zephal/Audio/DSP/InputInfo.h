#pragma once
// The description of one audio input connection of a filter: a name, a description and a
// changed event. The type only tells inputs apart from the other connections.
//
// Threads: description records, written once at initialisation and read afterwards from any thread.

#include "Zephal/Audio/DSP/ConnectionInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class IInputInfo : public virtual DataModel::IConstObjectInfo
{
};

// A default input is named "In", with an empty description. Copies and assignment are those
// of TConnectionInfo.
class CInputInfo : public TConnectionInfo<IInputInfo>
{
public:
    CInputInfo();
    explicit CInputInfo(const char* name, const char* description = nullptr);
    ~CInputInfo() override;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
