#pragma once
// CGUI3DObjectViewer: the OpenGL widget whose scene is a tree of 3D objects. It owns the root,
// invalidates itself whenever the root's changed events fire (every object passes the changes
// of its visible children upwards) and draws the tree under the view transform of
// COpenGLWidget: DrawScene draws the root when the root is visible and nothing otherwise, so a
// hidden root leaves an empty cleared view.
//
// Edge cases: a null root is replaced by an empty C3DCompositeObject, so the viewer always has
// a root to add objects to.
//
// Ownership: the viewer owns the root and through it the whole tree. Destruction takes the
// listener off the root's events, deletes the tree, then the widget goes.
//
// Threads: the UI thread only; changes of the data the objects show arrive on it and only
// invalidate; drawing reads the data during the paint.

#include "Zephal/Core/Command.h"
#include "Zephal/GUI/OpenGL/3DObject.h"
#include "Zephal/GUI/OpenGL/OpenGLWidget.h"

#include <memory>

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

class CGUI3DObjectViewer : public COpenGLWidget
{
public:
    // Takes ownership of root (null: an empty composite).
    explicit CGUI3DObjectViewer(I3DObject* root);
    ~CGUI3DObjectViewer() override;

    I3DObject& GetRoot() const { return *m_Root; }

    void DrawScene() override;

private:
    std::unique_ptr<I3DObject> m_Root;
    // Bound to Invalidate; subscribed to the root's changed events.
    Core::TCommand<CGUI3DObjectViewer> m_ChangeListener;
};

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
