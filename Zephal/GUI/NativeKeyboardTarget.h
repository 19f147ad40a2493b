#pragma once
// CNativeKeyboardTarget: the default keyboard target of a native widget. Key and focus events go
// back to the native object's default processing (IWindowProc::CallNativeDefault); WantsKey
// answers false, so a native widget without another keyboard target leaves its keys to the
// platform.
//
// The window procedure is the widget's own; it is not owned.
//
// Threads: the UI thread of the widget.

#include "Zephal/GUI/KeyboardTarget.h"
#include "Zephal/GUI/WindowProc.h"

namespace Zephal
{
namespace GUI
{

class CNativeKeyboardTarget : public CRoutingKeyboardTarget
{
public:
    explicit CNativeKeyboardTarget(IWindowProc& proc) : m_Proc(&proc) {}

    bool WantsKey(const IKeyEvent& event) override;

protected:
    void RouteKey(KeyCall call, const IKeyEvent& event) override;
    void RouteFocus(FocusCall call, const IEvent& event) override;

private:
    IWindowProc* m_Proc; // not owned
};

} // namespace GUI
} // namespace Zephal
