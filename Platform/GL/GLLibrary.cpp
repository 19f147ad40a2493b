#include "Platform/GL/GLLibrary.h"

#include <GL/gl.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

// The GL functions the tree calls, as (return type, name, parameters, arguments). Each one is
// defined below under its own name and forwarded to the renderer's.
#define ZEPHAL_GL_ENTRY_POINTS(X)                                                                  \
    X(void, glBegin, (GLenum mode), (mode))                                                        \
    X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor))                     \
    X(void, glClear, (GLbitfield mask), (mask))                                                    \
    X(void, glClearColor, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha),           \
      (red, green, blue, alpha))                                                                   \
    X(void, glClearDepth, (GLclampd depth), (depth))                                               \
    X(void, glColor3f, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue))             \
    X(void, glColor3fv, (const GLfloat* v), (v))                                                   \
    X(void, glColor4f, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha),                  \
      (red, green, blue, alpha))                                                                   \
    X(void, glColor4fv, (const GLfloat* v), (v))                                                   \
    X(void, glDepthFunc, (GLenum func), (func))                                                    \
    X(void, glDisable, (GLenum cap), (cap))                                                        \
    X(void, glEnable, (GLenum cap), (cap))                                                         \
    X(void, glEnd, (void), ())                                                                     \
    X(void, glFeedbackBuffer, (GLsizei size, GLenum type, GLfloat * buffer), (size, type, buffer)) \
    X(void, glFinish, (void), ())                                                                  \
    X(void, glFlush, (void), ())                                                                   \
    X(void, glGetDoublev, (GLenum pname, GLdouble * params), (pname, params))                      \
    X(GLenum, glGetError, (void), ())                                                              \
    X(void, glGetFloatv, (GLenum pname, GLfloat * params), (pname, params))                        \
    X(void, glGetIntegerv, (GLenum pname, GLint * params), (pname, params))                        \
    X(const GLubyte*, glGetString, (GLenum name), (name))                                          \
    X(void, glHint, (GLenum target, GLenum mode), (target, mode))                                  \
    X(void, glLineWidth, (GLfloat width), (width))                                                 \
    X(void, glLoadIdentity, (void), ())                                                            \
    X(void, glLoadMatrixd, (const GLdouble* m), (m))                                               \
    X(void, glLoadMatrixf, (const GLfloat* m), (m))                                                \
    X(void, glMatrixMode, (GLenum mode), (mode))                                                   \
    X(void, glMultMatrixd, (const GLdouble* m), (m))                                               \
    X(void, glMultMatrixf, (const GLfloat* m), (m))                                                \
    X(void, glNormal3f, (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz))                        \
    X(void, glOrtho,                                                                               \
      (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble near_val,            \
       GLdouble far_val),                                                                          \
      (left, right, bottom, top, near_val, far_val))                                               \
    X(void, glPointSize, (GLfloat size), (size))                                                   \
    X(void, glPolygonMode, (GLenum face, GLenum mode), (face, mode))                               \
    X(void, glPopMatrix, (void), ())                                                               \
    X(void, glPushMatrix, (void), ())                                                              \
    X(void, glReadPixels,                                                                          \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,                \
       GLvoid * pixels),                                                                           \
      (x, y, width, height, format, type, pixels))                                                 \
    X(GLint, glRenderMode, (GLenum mode), (mode))                                                  \
    X(void, glRotatef, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z))         \
    X(void, glScalef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                                \
    X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))   \
    X(void, glShadeModel, (GLenum mode), (mode))                                                   \
    X(void, glTranslatef, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                            \
    X(void, glVertex2f, (GLfloat x, GLfloat y), (x, y))                                            \
    X(void, glVertex3f, (GLfloat x, GLfloat y, GLfloat z), (x, y, z))                              \
    X(void, glVertex3fv, (const GLfloat* v), (v))                                                  \
    X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

namespace Platform
{
namespace Kit
{
namespace
{

struct SGLEntryPoints
{
#define ZEPHAL_GL_MEMBER(R, name, params, args) decltype(&::name) name;
    ZEPHAL_GL_ENTRY_POINTS(ZEPHAL_GL_MEMBER)
#undef ZEPHAL_GL_MEMBER
};

struct SGLRenderer
{
    CGLLibrary::SOSMesa OSMesa;
    SGLEntryPoints GL;
};

// Opening, the names and the error are kept under this lock; the renderer's table is filled
// once under it and then published.
std::mutex g_GLLock;
std::vector<std::string> g_GLNames;
std::string g_GLError;
bool g_GLFailureWritten = false;
SGLRenderer g_GLRenderer;
std::atomic<const SGLRenderer*> g_GLOpen{nullptr};

const std::vector<std::string>& DefaultGLNames()
{
    static const std::vector<std::string> names = {"libOSMesa.so.8", "libOSMesa.so.6",
                                                   "libOSMesa.so"};
    return names;
}

template <typename T>
bool ResolveGL(void* handle, decltype(&::OSMesaGetProcAddress) getProc, const char* name, T& entry,
               std::string& missing)
{
    void* address = dlsym(handle, name);
    if (!address && getProc)
        address = reinterpret_cast<void*>(getProc(name));
    entry = reinterpret_cast<T>(address);
    if (!address && missing.empty())
        missing = name;
    return address != nullptr;
}

// Opens and resolves the renderer (the lock held); false with g_GLError set.
bool OpenGLRenderer()
{
    const std::vector<std::string>& names = g_GLNames.empty() ? DefaultGLNames() : g_GLNames;
    void* handle = nullptr;
    std::string name;
    std::string errors;
    for (const std::string& candidate : names)
    {
        handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle)
        {
            name = candidate;
            break;
        }
        const char* error = dlerror();
        if (errors.empty())
            errors = error ? error : candidate + ": cannot be opened";
    }
    if (!handle)
    {
        g_GLError = "cannot open the software renderer (" + errors + ")";
        return false;
    }
    SGLRenderer& r = g_GLRenderer;
    std::string missing;
    ResolveGL(handle, nullptr, "OSMesaGetProcAddress", r.OSMesa.GetProcAddress, missing);
    const auto getProc = r.OSMesa.GetProcAddress;
    ResolveGL(handle, getProc, "OSMesaCreateContextExt", r.OSMesa.CreateContextExt, missing);
    ResolveGL(handle, getProc, "OSMesaDestroyContext", r.OSMesa.DestroyContext, missing);
    ResolveGL(handle, getProc, "OSMesaMakeCurrent", r.OSMesa.MakeCurrent, missing);
#define ZEPHAL_GL_RESOLVE(R, glName, params, args)                                                 \
    ResolveGL(handle, getProc, #glName, r.GL.glName, missing);
    ZEPHAL_GL_ENTRY_POINTS(ZEPHAL_GL_RESOLVE)
#undef ZEPHAL_GL_RESOLVE
    if (!missing.empty())
    {
        g_GLError = "the software renderer " + name + " has no " + missing;
        dlclose(handle);
        return false;
    }
    return true;
}

// What a GL call answers without a renderer: nothing, 0 or null.
template <typename R> R NoGL()
{
    return R();
}
template <> void NoGL<void>() {}

} // namespace

bool CGLLibrary::Open()
{
    if (IsOpen())
        return true;
    std::lock_guard<std::mutex> lock(g_GLLock);
    if (IsOpen())
        return true;
    if (OpenGLRenderer())
    {
        g_GLError.clear();
        g_GLOpen.store(&g_GLRenderer, std::memory_order_release);
        return true;
    }
    if (!g_GLFailureWritten)
    {
        g_GLFailureWritten = true;
        std::fprintf(stderr, "OpenGL views stay empty: %s\n", g_GLError.c_str());
    }
    return false;
}

bool CGLLibrary::IsOpen()
{
    return g_GLOpen.load(std::memory_order_acquire) != nullptr;
}

std::string CGLLibrary::GetError()
{
    std::lock_guard<std::mutex> lock(g_GLLock);
    return g_GLError;
}

void CGLLibrary::SetLibraryNames(const std::vector<std::string>& names)
{
    std::lock_guard<std::mutex> lock(g_GLLock);
    g_GLNames = names;
}

std::vector<std::string> CGLLibrary::GetLibraryNames()
{
    std::lock_guard<std::mutex> lock(g_GLLock);
    return g_GLNames.empty() ? DefaultGLNames() : g_GLNames;
}

const CGLLibrary::SOSMesa* CGLLibrary::GetOSMesa()
{
    const SGLRenderer* renderer = g_GLOpen.load(std::memory_order_acquire);
    return renderer ? &renderer->OSMesa : nullptr;
}

} // namespace Kit
} // namespace Platform

#define ZEPHAL_GL_FORWARDER(R, name, params, args)                                                 \
    extern "C" R GLAPIENTRY name params                                                            \
    {                                                                                              \
        const Platform::Kit::SGLRenderer* renderer =                                               \
            Platform::Kit::g_GLOpen.load(std::memory_order_acquire);                               \
        if (!renderer)                                                                             \
            return Platform::Kit::NoGL<R>();                                                       \
        return renderer->GL.name args;                                                             \
    }
ZEPHAL_GL_ENTRY_POINTS(ZEPHAL_GL_FORWARDER)
#undef ZEPHAL_GL_FORWARDER
#undef ZEPHAL_GL_ENTRY_POINTS
