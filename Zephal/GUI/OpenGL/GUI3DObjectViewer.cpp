/*
 * Shows a tree of 3D objects: the root's changed events invalidate the widget, and DrawScene draws
 * a visible root.
 */
#include "Zephal/GUI/OpenGL/GUI3DObjectViewer.h"

#include "Zephal/GUI/OpenGL/3DCompositeObject.h"

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

CGUI3DObjectViewer::CGUI3DObjectViewer(I3DObject* root)
    : m_Root(root ? root : new C3DCompositeObject),
      m_ChangeListener(this, &CGUI3DObjectViewer::Invalidate)
{
    m_Root->GetChangedEvents().AddListener(&m_ChangeListener);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer()
{
    // The events are reached through the root, so the listener has to leave before reset deletes
    // it.
    m_Root->GetChangedEvents().RemoveListener(&m_ChangeListener);
    m_Root.reset();
}

void CGUI3DObjectViewer::DrawScene()
{
    if (m_Root->IsVisible())
        m_Root->Draw();
}

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
