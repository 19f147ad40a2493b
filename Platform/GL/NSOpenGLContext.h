#pragma once
// OpenGL contexts ("NSOpenGLContext") over Mesa's off-screen renderer: each context renders
// into a buffer of its own, and flushBuffer copies that buffer into the window's backing store
// where its view is.
//
// Contract:
// - New (alloc + initWithFormat:shareContext:) answers nil for a nil format. The first context
//   opens the renderer (GLLibrary.h): where it cannot be opened, New answers nil with the fault
//   "Kit: initWithFormat:shareContext: cannot open the software renderer (<why>)", as on a
//   machine without OpenGL. It answers nil with the fault "Kit: initWithFormat:shareContext: the
//   renderer made no context" when the renderer fails. A share context shares its display lists
//   and textures.
// - SetView (setView:) attaches the context to a view (retained) and sizes its buffer to the
//   view (update); ClearDrawable (clearDrawable) detaches it. GetView (view) answers the view.
// - Update (update) sizes the buffer to the view's bounds (whole pixels, rounded); its pixels
//   are kept only while the size stays. Without update the buffer keeps its size.
// - MakeCurrentContext (makeCurrentContext) makes the context current on the calling thread,
//   drawing into its buffer, or into a 1x1 scratch buffer when it has no view or an empty one,
//   so GL queries (glGetString) work without a drawable. ClearCurrentContext
//   (clearCurrentContext) leaves no context current; CurrentContext answers the current one.
// - FlushBuffer (flushBuffer) finishes the context's drawing (glFinish) and copies its buffer
//   into the view's visible part of the window's backing store: the buffer's row 0 is the
//   view's bottom row, the buffer's bytes R, G, B, A become the backing store's B, G, R, 255
//   (the window shows GL drawing opaque). Without a view in a window it copies nothing.
// - MakeCurrentOnBuffer makes the context current on a caller's RGBA buffer of width x height
//   pixels (row 0 at the bottom), for callers that read GL results directly (feedback mode).
// - A context that dies while current leaves no context current.
//
// Threads: the UI thread's; a context is current on one thread, and so is its drawing.

#include "Platform/Kit/NSObject.h"

#include <cstdint>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSOpenGLPixelFormat;
class CNSView;

class CNSOpenGLContext : public CNSObject
{
public:
    static Class GetNSOpenGLContextClass();
    // alloc + initWithFormat:shareContext: a new context (retain count 1) or nil.
    static CNSOpenGLContext* New(CNSOpenGLPixelFormat* format, CNSOpenGLContext* share);

    void MakeCurrentContext();
    static void ClearCurrentContext();
    static CNSOpenGLContext* CurrentContext();
    bool MakeCurrentOnBuffer(void* rgba, int width, int height);

    void ClearDrawable();
    void SetView(CNSView* view);
    CNSView* GetView() const;
    void Update();
    void FlushBuffer();

    // The size of the buffer the context draws into (0 x 0 without one).
    int GetBufferWidth() const { return m_Width; }
    int GetBufferHeight() const { return m_Height; }

    static CNSObject* Create(Class cls);

protected:
    ~CNSOpenGLContext() override;

private:
    explicit CNSOpenGLContext(Class cls);
    // Binds the renderer to the right buffer when this context is current.
    bool Bind();
    void CopyIntoWindow();

    // The renderer's context (an OSMesaContext).
    void* m_Context;
    CNSView* m_View;
    int m_Width;
    int m_Height;
    std::vector<uint8_t> m_Buffer;
    uint8_t m_Scratch[4];
    // A caller's buffer (MakeCurrentOnBuffer) until the next makeCurrentContext or clear.
    void* m_External;
    int m_ExternalWidth;
    int m_ExternalHeight;
};

} // namespace Kit
} // namespace Platform
