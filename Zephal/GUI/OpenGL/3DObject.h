#pragma once
// I3DObject: one node of the scene a 3D object viewer draws. A node has a visibility, an
// opacity (the alpha of its colours), a position relative to its parent, owned children and one
// changed event through which it asks the viewer to redraw.
//
// Contract:
// - Draw draws the node and then its visible children, each relative to its parent's position;
//   it is called with an OpenGL context current and the model-view matrix holding the view.
//   Whoever draws a node decides about that node's own visibility (the viewer tests the root,
//   a parent tests its children).
// - AddChild hands the child over: the parent deletes it. The changed events tell the listeners
//   that something drawn may look different; they never say what.
//
// Ownership: a node owns its children; the changed events never own their listeners.
//
// Threads: the UI thread only (drawing runs inside the viewer's paint).

#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Vector3.h"

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

class I3DObject
{
public:
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetPosition(const VMath::Vector3<float>& position) = 0;
    virtual void Draw() = 0;
    // Ownership of child passes to this object.
    virtual void AddChild(I3DObject* child) = 0;
    virtual Core::IEventProvider& GetChangedEvents() = 0;
    virtual ~I3DObject() {}
};

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
