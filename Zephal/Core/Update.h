#pragma once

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
