#pragma once
// The description of one audio output connection of a filter: a name, a description and a
// changed event. The type only tells outputs apart from the other connections.
//
// Threads: description records, written once at initialisation and read afterwards from any thread.

#include "Zephal/Audio/DSP/ConnectionInfo.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

class IOutputInfo : public virtual DataModel::IConstObjectInfo
{
};

// A default output is named "Out", with an empty description. Copies and assignment are those
// of TConnectionInfo.
class COutputInfo : public TConnectionInfo<IOutputInfo>
{
public:
    COutputInfo();
    explicit COutputInfo(const char* name, const char* description = nullptr);
    ~COutputInfo() override;
};

} // namespace DSP
} // namespace Audio
} // namespace Zephal
