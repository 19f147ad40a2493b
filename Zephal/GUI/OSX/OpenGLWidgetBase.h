#pragma once
// COpenGLWidgetBase: the native widget under the toolkit's OpenGL view. It gives its view (an
// instance of the run-time subclass of NSView made for "COpenGLWidgetBase", which adds lockFocus
// and the binding variable "m_COpenGLWidgetBaseMember") an OpenGL context, and brackets the two
// hooks its subclass implements, SetupGL and DrawGL, with making the context current and
// clearing it again, so no context stays current between events.
//
// Life:
// - Creation (OnCreate) picks a pixel format, best first: accelerated, double buffer, no
//   recovery, depth 32, one sample buffer with 4 samples; then the same with 2 samples; then
//   accelerated, double buffer, depth 32 without multisampling. It makes the context (no share
//   context), leaves it without a drawable, reads the vendor, renderer and version strings, and
//   then lets CWidget's creation run (the events target may still refuse the view; the context
//   stays until the widget goes).
// - lockFocus (before each drawing): the platform's own lockFocus first; when the context is
//   not attached to this view, it is attached and SetupGL runs; then the context is updated.
// - A frame change: CWidget's handling, update, SetupGL. A move into a window: update (the view
//   is attached again only at the next lockFocus, when the context's view differs). Neither
//   touches the widget once a handler of CWidget's part has deleted it.
// - drawRect: DrawGL and flushBuffer; none of CWidget's 2D drawing runs.
// - The platform's lockFocus, SetupGL and DrawGL call out and may delete the widget or let go
//   of its context: the widget's liveness token is held across them, and the context is read
//   afresh after each (nothing of a dead widget, nor its released context, is touched).
//
// Edge cases: when no pixel format or no context can be made, nothing OpenGL runs at all:
// SetupGL and DrawGL are never called, the strings stay empty and the view stays blank (OpenGL
// calls without a current context are undefined). The hooks run only when the context did
// become current. A null glGetString answer leaves its string empty. The strings are empty
// before creation.
//
// Ownership: the widget owns its context (one reference); the context holds the view it draws
// into while attached.
//
// Threads: the UI thread; the context is current only inside the bracketed calls.

#include "Zephal/Core/CharString.h"
#include "Zephal/GUI/OSX/OSXWidget.h"

namespace Platform
{
namespace Kit
{
class CNSOpenGLContext;
}
} // namespace Platform

namespace Zephal
{
namespace GUI
{

class COpenGLWidgetBase : public CWidget
{
public:
    COpenGLWidgetBase();
    ~COpenGLWidgetBase() override;

    void CreateClass(::Platform::Kit::Class cls) override;
    void OnFrameChanged() override;
    bool CreateSystemObject(IWidget& parent) override;
    bool OnCreate(const IWindowCreateEvent& event) override;
    void Paint(Private::COSXNativeDrawEvent& event) override;
    void OnMovedToWindow(Private::COSXNativeEvent& event) override;

    // Viewport, projection and state set-up; runs with the context current.
    virtual void SetupGL() = 0;
    // Draws one frame; runs with the context current.
    virtual void DrawGL() = 0;

    // makeCurrentContext on the widget's context (nothing without one).
    void MakeContextCurrent();
    // Leaves no context current.
    void ClearCurrentContext();

    const char* GetVendor() const { return m_Vendor.GetString(); }
    const char* GetRenderer() const { return m_Renderer.GetString(); }
    const char* GetVersion() const { return m_Version.GetString(); }

    ::Platform::Kit::CNSOpenGLContext* GetContext() const { return m_Context; }

    // The view method lockFocus (see above).
    static void lockFocus(::Platform::Kit::id self, ::Platform::Kit::SEL selector);

protected:
    void UnbindView(::Platform::Kit::id view) override;

private:
    // Makes the context current; true when it is the current context afterwards.
    bool MakeCurrent();

    ::Platform::Kit::CNSOpenGLContext* m_Context;
    Core::CCharString m_Vendor;
    Core::CCharString m_Version;
    Core::CCharString m_Renderer;
};

} // namespace GUI
} // namespace Zephal
