#pragma once
// IInputManager: keyboard focus and mouse capture inside one light-widget tree. The light-widget
// host implements it. SetFocus and SetCapture take a widget of the tree or null and answer the
// previous one; IsCapture tells whether the widget is the captured one. Widgets are not owned.
//
// Forget(widget, dying): the widget leaves the tree (removed from its parent, or destroyed).
// Focus, capture and any record of the widget under the mouse that lie in its subtree are
// cleared, so that nothing keeps pointing at it. A live widget (dying false) first gets its
// focus-lost and mouse-leave calls; a dying one gets no call at all. Light widgets call it
// while the widget is still linked into the tree, so the subtree can be told by its parents.
//
// Threads: the UI thread of the host.

namespace Zephal
{
namespace GUI
{

class ILightWidget;

class IInputManager
{
public:
    virtual ILightWidget* SetFocus(ILightWidget* widget) = 0;
    virtual ILightWidget* GetFocus() const = 0;
    virtual ILightWidget* SetCapture(ILightWidget* widget) = 0;
    virtual ILightWidget* GetCapture() const = 0;
    virtual bool IsCapture(const ILightWidget* widget) const = 0;
    virtual void Forget(ILightWidget* widget, bool dying) = 0;
    virtual ~IInputManager() {}
};

} // namespace GUI
} // namespace Zephal
