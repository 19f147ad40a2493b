/*
 * Shows a string by building a viewer over it, then a text drawer over that viewer.
 */
#include "Zephal/DataModel/GUIWidgets/GUIStringViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

CGUIStringViewer::CGUIStringViewer(Controls::IConstStringObject& string, bool transparent)
    : m_StringViewer(string), m_TextDrawer(m_StringViewer)
{
    m_TextDrawer.SetTransparent(transparent);
    ConnectGraphics();
}

CGUIStringViewer::~CGUIStringViewer()
{
    // The drawer is a member, still alive in this body.
    DisconnectGraphics();
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
