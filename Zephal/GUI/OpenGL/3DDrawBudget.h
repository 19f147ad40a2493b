#pragma once
// I3DDrawBudget: what the 3D objects of one build may draw together, in 3D samples (a surface
// point, a curve sample per curve, or a grid line at its weight; Core/Limits.h). An object that
// was charged at its build holds its grant (C3DObjectBase::SetDrawBudget) and asks here for more
// when its size grows later, gives back what it no longer draws when it shrinks, and gives
// back the whole of it when it goes.
//
// Contract: Take answers what it took, from 0 to wanted (never more than is left, nothing for
// a wanted amount of 0 or below); GiveBack takes amounts that Take or the build handed out.
// ReportHeld says that an object's later growth was held to less than it wanted; the owner
// shows it once (per build) however often it is called.
//
// Ownership: shared (std::shared_ptr) by the objects that draw from it, so that it outlives
// each of them.
//
// Threads: the UI thread only.

#include <cstdint>

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

class I3DDrawBudget
{
public:
    virtual ~I3DDrawBudget() = default;
    virtual int64_t Take(int64_t wanted) = 0;
    virtual void GiveBack(int64_t amount) = 0;
    virtual void ReportHeld(int64_t wanted, int64_t held) = 0;
};

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
