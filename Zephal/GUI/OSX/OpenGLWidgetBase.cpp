/*
 * Ties an OpenGL context to a native view and decides when the drawing hooks run. Creation makes
 * the context with no view attached; the first lockFocus joins the two and runs SetupGL, after
 * which Paint draws and flushes. The platform calls lockFocus as a static function, so it finds
 * its widget through the binding stored in the view. Each hook runs between MakeCurrent and a
 * static clear, and that clear needs no live widget.
 */
#include "Zephal/GUI/OSX/OpenGLWidgetBase.h"

#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/NSOpenGLContext.h"
#include "Platform/GL/NSOpenGLPixelFormat.h"
#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;
using Kit::id;
using Kit::SEL;

namespace
{
const char* const kOpenGLMember = "m_COpenGLWidgetBaseMember";

// Best first: four samples, two samples, no multisampling.
const Kit::NSOpenGLPixelFormatAttribute kFourSamples[] = {73, 5, 72, 12, 32, 55, 1, 56, 4, 0};
// The closing zero ends the attribute list. Only the sample count differs from the list above: 2
// in place of 4.
const Kit::NSOpenGLPixelFormatAttribute kTwoSamples[] = {73, 5, 72, 12, 32, 55, 1, 56, 2, 0};
const Kit::NSOpenGLPixelFormatAttribute kNoSamples[] = {73, 5, 12, 32, 0};

// The binding holds an untyped pointer stored from a COpenGLWidgetBase*, so it must be cast back
// to exactly that type; a cast to a base class could give a wrong address.
COpenGLWidgetBase* OpenGLWidgetOfView(id view)
{
    return static_cast<COpenGLWidgetBase*>(Private::GetBinding(view, kOpenGLMember));
}

void ReadString(GLenum name, Core::CCharString& into)
{
    const GLubyte* text = glGetString(name);
    into = text ? reinterpret_cast<const char*>(text) : "";
}
} // namespace

COpenGLWidgetBase::COpenGLWidgetBase() : m_Context(nullptr) {}

COpenGLWidgetBase::~COpenGLWidgetBase()
{
    // A view that outlives the widget then takes lockFocus's no-widget path instead of reaching a
    // dead object.
    if (m_View)
        Private::SetBinding(static_cast<id>(m_View), kOpenGLMember, nullptr);
    if (m_Context)
    {
        m_Context->ClearDrawable();
        Kit::Release(m_Context);
        m_Context = nullptr;
    }
}

void COpenGLWidgetBase::CreateClass(Kit::Class cls)
{
    Private::AddBindingVariable(cls, kOpenGLMember, "^v");
    CWidget::CreateClass(cls);
    Private::AddVoidMethod(cls, Kit::RegisterSelector("lockFocus"), &COpenGLWidgetBase::lockFocus);
}

void COpenGLWidgetBase::UnbindView(id view)
{
    Private::SetBinding(view, kOpenGLMember, nullptr);
    CWidget::UnbindView(view);
}

bool COpenGLWidgetBase::CreateSystemObject(IWidget& parent)
{
    const bool created =
        CreateNSView(parent.GetSystemHandle(), Kit::CNSView::GetNSViewClass(), "COpenGLWidgetBase");
    // Until this binding is set, a lockFocus on the new view finds no widget and goes to the
    // superclass.
    if (created)
        Private::SetBinding(static_cast<id>(m_View), kOpenGLMember, this);
    return created;
}

bool COpenGLWidgetBase::OnCreate(const IWindowCreateEvent& event)
{
    // A context left from an earlier creation is kept, not replaced.
    if (!m_Context)
    {
        Kit::CNSOpenGLPixelFormat* format = Kit::CNSOpenGLPixelFormat::New(kFourSamples);
        if (!format)
            format = Kit::CNSOpenGLPixelFormat::New(kTwoSamples);
        if (!format)
            format = Kit::CNSOpenGLPixelFormat::New(kNoSamples);
        m_Context = Kit::CNSOpenGLContext::New(format, nullptr);
        // The local reference is dropped once the context is made; format is null here if all
        // three attempts failed.
        if (format)
            Kit::Release(format);
        if (m_Context)
        {
            m_Context->ClearDrawable();
            if (MakeCurrent())
            {
                ReadString(GL_VENDOR, m_Vendor);
                ReadString(GL_RENDERER, m_Renderer);
                ReadString(GL_VERSION, m_Version);
            }
            ClearCurrentContext();
        }
    }
    return CWidget::OnCreate(event);
}

bool COpenGLWidgetBase::MakeCurrent()
{
    if (!m_Context)
        return false;
    m_Context->MakeCurrentContext();
    // Success is read back by comparing the current context with this one.
    return Kit::CNSOpenGLContext::CurrentContext() == m_Context;
}

void COpenGLWidgetBase::MakeContextCurrent()
{
    if (m_Context)
        m_Context->MakeCurrentContext();
}

void COpenGLWidgetBase::ClearCurrentContext()
{
    Kit::CNSOpenGLContext::ClearCurrentContext();
}

void COpenGLWidgetBase::OnFrameChanged()
{
    const System::LivenessTokenPtr alive = GetLiveness();
    CWidget::OnFrameChanged();
    if (!alive->IsAlive() || !m_Context)
        return;
    // The context must learn of the view's new size before SetupGL sets the viewport.
    m_Context->Update();
    if (MakeCurrent())
        SetupGL(); // calls out: may delete this widget
    Kit::CNSOpenGLContext::ClearCurrentContext();
}

void COpenGLWidgetBase::Paint(Private::COSXNativeDrawEvent&)
{
    if (!m_Context)
        return;
    // DrawGL calls out (a skin's 3D drawing): it may delete this widget, or let go of its
    // context; neither is touched then.
    const System::LivenessTokenPtr alive = GetLiveness();
    if (MakeCurrent())
    {
        DrawGL();
        // The frame is drawn in the back buffer and shows only once flushed.
        if (alive->IsAlive() && m_Context)
            m_Context->FlushBuffer();
    }
    Kit::CNSOpenGLContext::ClearCurrentContext();
}

void COpenGLWidgetBase::OnMovedToWindow(Private::COSXNativeEvent& event)
{
    // The events target hears of the move first and may delete this widget.
    const System::LivenessTokenPtr alive = GetLiveness();
    CWidget::OnMovedToWindow(event);
    if (alive->IsAlive() && m_Context)
        m_Context->Update();
}

void COpenGLWidgetBase::lockFocus(id self, SEL selector)
{
    COpenGLWidgetBase* widget = OpenGLWidgetOfView(self);
    Private::COSXNativeEvent event(self, selector);
    if (!widget)
    {
        Kit::SendSuperVoid(Kit::GetSuperclass(Kit::GetObjectClass(self)), self, selector);
        return;
    }
    // The default and SetupGL call out: either may delete the widget or let go of its context,
    // which is therefore read afresh after each.
    const System::LivenessTokenPtr alive = widget->GetLiveness();
    widget->CallNativeDefault(event);
    if (!alive->IsAlive())
        return;
    Kit::CNSOpenGLContext* context = widget->m_Context;
    if (!context)
        return;
    Kit::CNSView* view = OSXGUIUtils::AsNSView(static_cast<id>(widget->m_View));
    // On the first lockFocus the context has no view, so it is attached and SetupGL runs; on the
    // next one the views match and only the update below runs.
    if (view && context->GetView() != view)
    {
        context->SetView(view);
        if (widget->MakeCurrent())
            widget->SetupGL();
        // Clearing comes before the liveness test, so no context stays current even when SetupGL
        // deleted the widget.
        Kit::CNSOpenGLContext::ClearCurrentContext();
        if (!alive->IsAlive())
            return;
        context = widget->m_Context;
        if (!context)
            return;
    }
    context->Update();
}

} // namespace GUI
} // namespace Zephal
