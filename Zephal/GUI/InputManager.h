#pragma once
// IInputManager: keyboard focus and mouse capture inside one light-widget tree. The light-widget
// host implements it. SetFocus and SetCapture take a widget of the tree or null and answer the
// previous one; IsCapture tells whether the widget is the captured one. Widgets are not owned.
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
    virtual ~IInputManager() {}
};

} // namespace GUI
} // namespace Zephal
