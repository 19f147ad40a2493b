#pragma once
// A recording stand-in for the native operations of the GUI roots that the native layer does not
// define yet: every one is logged by name, views and windows are plain records keyed by made-up
// handles. Cursors and system colours are the native layer's own (over the Kit).

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/CharString.h"
#include "Zephal/GUI/Object.h"
#include "Zephal/Graphics/Color.h"

#include <map>
#include <string>
#include <vector>

namespace FakeNative
{

struct CView
{
    Zephal::Core::C2DPoint position;
    Zephal::Core::C2DSize size;
    bool visible = true;
    bool opaque = true;
    bool focused = false;
    bool enabled = true;
};

struct CWindow
{
    Zephal::Core::C2DPoint position;
    Zephal::Core::C2DSize size;
    // Client area inside the frame (the frame minus the decorations).
    Zephal::Core::C2DSize decorations;
    bool key = false;
    bool visible = false;
    float alpha = 1.0f;
    std::string title;
};

struct CState
{
    std::vector<std::string> calls;
    std::map<void*, CView> views;
    std::map<void*, CWindow> windows;
};

CState& State();
// Forgets everything.
void Reset();
int Count(const std::string& call);

// New handles for a fake view or window, with their records.
void* NewView(const Zephal::Core::C2DPoint& position, const Zephal::Core::C2DSize& size);
void* NewWindow(const Zephal::Core::C2DPoint& position, const Zephal::Core::C2DSize& size,
                const Zephal::Core::C2DSize& decorations);

} // namespace FakeNative
