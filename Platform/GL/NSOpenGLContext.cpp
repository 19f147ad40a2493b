/*
 * Ties renderer contexts to views: a context draws into a CPU-side RGBA buffer, and FlushBuffer
 * copies the finished pixels into the window's bitmap. New makes the renderer context from a pixel
 * format, SetView and Update size the buffer, and Bind hands the renderer whichever buffer applies
 * at that moment. The thread-local t_Current records which context the program made current, while
 * the renderer keeps its own notion of it. Code that changes one has to keep the other in step,
 * and a buffer that moves or changes size must be bound again before more drawing.
 */
#include "Platform/GL/NSOpenGLContext.h"

#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/GLLibrary.h"
#include "Platform/GL/NSOpenGLPixelFormat.h"
#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

// The context current on this thread (not retained: a dying context clears it).
thread_local CNSOpenGLContext* t_Current = nullptr;

void Note(const char* selector)
{
    NoteOperation(CNSOpenGLContext::GetNSOpenGLContextClass(), RegisterSelector(selector), true);
}

OSMesaContext AsMesa(void* context)
{
    return static_cast<OSMesaContext>(context);
}

// The renderer's own entry points: only called with a context of the renderer in hand, so the
// renderer is open.
const CGLLibrary::SOSMesa& Mesa()
{
    return *CGLLibrary::GetOSMesa();
}

// Turns a view dimension into whole pixels from 0 to 16384: 99.5 gives 100, 0.4 gives 0.
int Pixels(double size)
{
    // Written as a negated comparison so that NaN gives 0 as well as zero and negative sizes.
    if (!(size > 0))
        return 0;
    return static_cast<int>(std::min(std::lround(size), 16384L));
}

} // namespace

// The function-local static registers the class once, on the first call. New casts what Alloc
// returns to this type, which relies on Create being the registered factory.
Class CNSOpenGLContext::GetNSOpenGLContextClass()
{
    static const Class cls = DefineBuiltInClass("NSOpenGLContext", CNSObject::GetNSObjectClass(),
                                                &CNSOpenGLContext::Create);
    return cls;
}

CNSObject* CNSOpenGLContext::Create(Class cls)
{
    return new CNSOpenGLContext(cls);
}

// Leaves the object without a renderer context. New fills in m_Context afterwards, and until then
// Bind answers false.
CNSOpenGLContext::CNSOpenGLContext(Class cls)
    : CNSObject(cls), m_Context(nullptr), m_View(nullptr), m_Width(0),
      m_Height(0), m_Scratch{0, 0, 0, 0}, m_External(nullptr), m_ExternalWidth(0),
      m_ExternalHeight(0)
{
}

CNSOpenGLContext::~CNSOpenGLContext()
{
    // Detach before destroying, so that neither t_Current nor the renderer still refers to this
    // context when it goes.
    if (t_Current == this)
        ClearCurrentContext();
    if (m_Context)
        Mesa().DestroyContext(AsMesa(m_Context));
    Kit::Release(m_View);
}

// Works from cheap checks to costly steps, and each failure returns nil. The caller owns the
// context returned.
CNSOpenGLContext* CNSOpenGLContext::New(CNSOpenGLPixelFormat* format, CNSOpenGLContext* share)
{
    Note("initWithFormat:shareContext:");
    if (!format)
        return nullptr;
    // The renderer is opened by the first context; without it no context can be made.
    if (!CGLLibrary::Open())
    {
        RecordFault("Kit: initWithFormat:shareContext: " + CGLLibrary::GetError());
        return nullptr;
    }
    CNSOpenGLContext* context =
        static_cast<CNSOpenGLContext*>(CNSObject::Alloc(GetNSOpenGLContextClass()));
    if (!context)
        return nullptr;
    // The renderer's depth buffers are 16, 24 or 32 bits; stencil 8; accumulation 16 per channel.
    int depth = format->GetDepthSize();
    // Rounds up to the next size the renderer has: 1 becomes 16, 17 becomes 24, 25 becomes 32.
    // Zero stays zero, meaning no depth buffer.
    if (depth > 0)
        depth = depth <= 16 ? 16 : depth <= 24 ? 24 : 32;
    const int stencil = format->GetStencilSize() > 0 ? 8 : 0;
    const int accum = format->GetAccumSize() > 0 ? 16 : 0;
    context->m_Context = Mesa().CreateContextExt(OSMESA_RGBA, depth, stencil, accum,
                                                 share ? AsMesa(share->m_Context) : nullptr);
    if (!context->m_Context)
    {
        RecordFault("Kit: initWithFormat:shareContext: the renderer made no context");
        // The destructor skips DestroyContext for a null m_Context, so this release is valid for
        // the half-made object.
        Kit::Release(context);
        return nullptr;
    }
    return context;
}

// Picks the target in order of priority: a caller's buffer, then m_Buffer, then the one-pixel
// scratch. It leaves t_Current alone, which lets FlushBuffer borrow the renderer for a moment
// without changing what CurrentContext answers.
bool CNSOpenGLContext::Bind()
{
    if (!m_Context)
        return false;
    // An empty m_Buffer may have no storage to point at, so both dimensions must be positive
    // before it is used.
    const bool own = m_Width > 0 && m_Height > 0 && m_View;
    void* buffer = own ? static_cast<void*>(m_Buffer.data()) : static_cast<void*>(m_Scratch);
    int width = own ? m_Width : 1;
    int height = own ? m_Height : 1;
    if (m_External)
    {
        buffer = m_External;
        width = m_ExternalWidth;
        height = m_ExternalHeight;
    }
    if (!Mesa().MakeCurrent(AsMesa(m_Context), buffer, GL_UNSIGNED_BYTE, width, height))
    {
        RecordFault("Kit: makeCurrentContext: the renderer refused the buffer");
        return false;
    }
    return true;
}

void CNSOpenGLContext::MakeCurrentContext()
{
    Note("makeCurrentContext");
    // Dropped before Bind, which would otherwise choose the caller's buffer again.
    m_External = nullptr;
    if (Bind())
        t_Current = this;
}

// The buffer stays the caller's and needs width * height * 4 bytes. Its pointer is kept and may be
// bound again by Update, ClearDrawable or FlushBuffer, so the memory must outlive this use of it.
bool CNSOpenGLContext::MakeCurrentOnBuffer(void* rgba, int width, int height)
{
    if (!m_Context || !rgba || width <= 0 || height <= 0)
        return false;
    m_External = rgba;
    m_ExternalWidth = width;
    m_ExternalHeight = height;
    if (!Bind())
    {
        m_External = nullptr;
        return false;
    }
    t_Current = this;
    return true;
}

void CNSOpenGLContext::ClearCurrentContext()
{
    NoteOperation(GetNSOpenGLContextClass(), RegisterSelector("clearCurrentContext"), true);
    if (t_Current)
    {
        // Forgets the caller's buffer, so that a later Bind cannot reach memory the caller may
        // have freed by then.
        t_Current->m_External = nullptr;
        Mesa().MakeCurrent(nullptr, nullptr, 0, 0, 0);
    }
    t_Current = nullptr;
}

CNSOpenGLContext* CNSOpenGLContext::CurrentContext()
{
    NoteOperation(GetNSOpenGLContextClass(), RegisterSelector("currentContext"), true);
    return t_Current;
}

void CNSOpenGLContext::ClearDrawable()
{
    Note("clearDrawable");
    // The view is held in a local and released last, after the members and the renderer have let
    // go of the old drawable.
    CNSView* view = m_View;
    m_View = nullptr;
    m_Width = m_Height = 0;
    m_Buffer.clear();
    m_Buffer.shrink_to_fit();
    // A current context stays current, now without a drawable.
    if (t_Current == this)
        Bind();
    Kit::Release(view);
}

void CNSOpenGLContext::SetView(CNSView* view)
{
    Note("setView:");
    if (view != m_View)
    {
        // Retain comes before release, and the whole swap is skipped for the same view, so its
        // count never dips. Update runs either way and picks up changed bounds.
        Kit::Retain(view);
        Kit::Release(m_View);
        m_View = view;
    }
    Update();
}

CNSView* CNSOpenGLContext::GetView() const
{
    Note("view");
    return m_View;
}

// Bounds of 100.6 x 50.4 give a 101 x 50 buffer of 20200 bytes, cleared to zero. Without a view
// the size falls to 0 x 0.
void CNSOpenGLContext::Update()
{
    Note("update");
    int width = 0, height = 0;
    if (m_View)
    {
        const NSRect bounds = m_View->GetBounds();
        width = Pixels(bounds.size.width);
        height = Pixels(bounds.size.height);
    }
    if (width != m_Width || height != m_Height)
    {
        m_Width = width;
        m_Height = height;
        m_Buffer.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    }
    // assign may have moved the storage, and the renderer holds a raw pointer and size, so a
    // current context is bound again.
    if (t_Current == this)
        Bind();
}

void CNSOpenGLContext::FlushBuffer()
{
    Note("flushBuffer");
    if (!m_Context)
        return;
    // The drawing to finish is this context's: bind it for the moment if another is current.
    CNSOpenGLContext* previous = t_Current;
    if (previous == this || Bind())
        glFinish();
    // Gives the renderer back to the context that was current, or to none. t_Current was not
    // touched, so only the renderer's side needs restoring.
    if (previous != this)
    {
        if (!previous || !previous->Bind())
            Mesa().MakeCurrent(nullptr, nullptr, 0, 0, 0);
    }
    CopyIntoWindow();
}

// Walks the visible part in window base coordinates and maps each pixel both to the buffer and to
// the store. It reads m_Buffer, not a caller's buffer.
void CNSOpenGLContext::CopyIntoWindow()
{
    if (!m_View || m_Width <= 0 || m_Height <= 0)
        return;
    CNSWindow* window = m_View->GetWindow();
    Q::ContextRef backing = window ? window->GetBackingContext() : nullptr;
    if (!backing)
        return;
    const int storeWidth = static_cast<int>(Q::BitmapContextGetWidth(backing));
    const int storeHeight = static_cast<int>(Q::BitmapContextGetHeight(backing));
    const size_t rowBytes = Q::BitmapContextGetBytesPerRow(backing);
    uint8_t* store = static_cast<uint8_t*>(Q::BitmapContextGetData(backing));
    if (!store)
        return;
    // The view's bounds and visible part in the window's base coordinates (y up).
    const NSRect whole = m_View->ConvertRectToBase(m_View->GetBounds());
    // Clipping to the store's extent keeps the loops short for a view that is partly outside the
    // window.
    const NSRect visible = NSIntersectionRect(m_View->ConvertRectToBase(m_View->GetVisibleRect()),
                                              NSMakeRect(0, 0, storeWidth, storeHeight));
    if (NSIsEmptyRect(visible))
        return;
    const long originX = std::lround(whole.origin.x);
    const long originY = std::lround(whole.origin.y);
    const long x0 = std::lround(visible.origin.x);
    const long y0 = std::lround(visible.origin.y);
    const long x1 = std::lround(visible.origin.x + visible.size.width);
    const long y1 = std::lround(visible.origin.y + visible.size.height);
    for (long y = std::max(y0, 0L); y < std::min(y1, static_cast<long>(storeHeight)); ++y)
    {
        // Rounding the view's origin and the visible edges separately can differ by a pixel, so
        // row and column are checked against the buffer again.
        const long row = y - originY;
        if (row < 0 || row >= m_Height)
            continue;
        // The store's first row is the top one while y counts up from the bottom. In a store 100
        // high with the view's origin at y 20, y 25 reads buffer row 5 and writes store row 74.
        uint8_t* out = store + static_cast<size_t>(storeHeight - 1 - y) * rowBytes;
        const uint8_t* in = m_Buffer.data() + static_cast<size_t>(row) * m_Width * 4;
        for (long x = std::max(x0, 0L); x < std::min(x1, static_cast<long>(storeWidth)); ++x)
        {
            const long column = x - originX;
            if (column < 0 || column >= m_Width)
                continue;
            const uint8_t* p = in + column * 4;
            uint8_t* q = out + x * 4;
            q[0] = p[2];
            q[1] = p[1];
            q[2] = p[0];
            q[3] = 255;
        }
    }
    // Told after the pixels are in place, with the clipped rectangle in base coordinates.
    if (IKitPresenter* presenter = GetPresenter())
        presenter->OnWindowDisplayed(window, {visible});
}

} // namespace Kit
} // namespace Platform
