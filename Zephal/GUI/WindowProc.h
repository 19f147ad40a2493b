#pragma once
// IWindowProc: the platform's default processing of a native event. Native input targets and
// the native events handler hand the events nobody else handled to it; the native layer
// implements it. A native event made by portable code has no content, and handing it over
// does nothing.
//
// INativeEvent is the opaque platform event behind every event record; portable code never
// looks into it, it only passes it on.
//
// Threads: the UI thread of the native object.

namespace Zephal
{
namespace GUI
{

class INativeEvent;

class IWindowProc
{
public:
    virtual void CallNativeDefault(INativeEvent& event) = 0;
    virtual ~IWindowProc() {}
};

} // namespace GUI
} // namespace Zephal
