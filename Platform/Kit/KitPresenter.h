#pragma once
// The hooks through which a presenter (a process that shows Kit windows on a real display, such
// as the X11 presenter) follows the Kit. Headless is the default: with no presenter set the Kit
// calls nothing.
//
// Contract: the Kit calls
// - OnWindowChanged after a window is ordered in or out, moved, resized, retitled or changes
//   level or parent;
// - OnWindowDestroyed when a window goes away (its last release), before it is freed;
// - OnWindowDisplayed after a display pass drew into a window's backing store, with the drawn
//   rectangles in the window's base coordinates;
// - OnCursorChanged when a cursor is set.
// The presenter is not owned; SetPresenter(nullptr) removes it.
//
// Threads: the UI thread's; hooks run on it.
#include "Platform/Kit/Geometry.h"

#include <vector>

namespace Platform
{
namespace Kit
{

class CNSWindow;
class CNSCursor;

class IKitPresenter
{
public:
    virtual void OnWindowChanged(CNSWindow* window) = 0;
    virtual void OnWindowDestroyed(CNSWindow* window) = 0;
    virtual void OnWindowDisplayed(CNSWindow* window, const std::vector<NSRect>& rects) = 0;
    virtual void OnCursorChanged(CNSCursor* cursor) = 0;

protected:
    virtual ~IKitPresenter() = default;
};

void SetPresenter(IKitPresenter* presenter);
IKitPresenter* GetPresenter();

} // namespace Kit
} // namespace Platform
