#pragma once
// Threads: an interface; each implementation states its own.

namespace Zephal
{
namespace Core
{

// Refreshes the implementing object from its model (state objects' commands call it).
class IUpdate
{
public:
    virtual void Update() = 0;
    virtual ~IUpdate() {}
};

} // namespace Core
} // namespace Zephal
