#pragma once
// IChildCreate: creation of an object's native object under a parent. Each form answers
// whether the native object exists afterwards.
// - Under a light widget: created in the light widget's hosting native widget, moved by the
//   light widget's position in that native widget.
// - Under a widget: created in the widget's native view.
// - Under a window: created in the window and made its content widget (the window does not
//   own it).
// The native layer implements all three.
//
// Threads: the UI thread of the parent.

namespace Zephal
{
namespace GUI
{

class ILightWidget;
class IWidget;
class IWindow;

class IChildCreate
{
public:
    virtual bool Create(ILightWidget& parent) = 0;
    virtual bool Create(IWidget& parent) = 0;
    virtual bool Create(IWindow& parent) = 0;
    virtual ~IChildCreate() {}
};

} // namespace GUI
} // namespace Zephal
