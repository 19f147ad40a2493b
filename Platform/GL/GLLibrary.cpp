#include "Platform/GL/GLLibrary.h"

#include "Platform/GL/GLFunctions.h"

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace Platform
{
namespace Kit
{
namespace
{

// The renderer's entry points, one member for each function of the list (named with a suffix:
// the GL names themselves are mapped to the forwarders).
struct SGLEntryPoints
{
#define PLATFORM_GL_MEMBER(R, name, params, args) decltype(&name) name##Entry;
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_MEMBER)
#undef PLATFORM_GL_MEMBER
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

// An entry point of the renderer: dlsym on its handle searches the renderer and the libraries
// it needs, never the process's global scope, so a libGL the process holds already (linked or
// preloaded) is not found in its place.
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
#define PLATFORM_GL_RESOLVE(R, name, params, args)                                                 \
    ResolveGL(handle, getProc, #name, r.GL.name##Entry, missing);
    PLATFORM_GL_FUNCTIONS(PLATFORM_GL_RESOLVE)
#undef PLATFORM_GL_RESOLVE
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

// Each function of the list has its mapping in GLFunctions.h: its name turns into the
// forwarder's.
#define PLATFORM_GL_TEXT(text) #text
#define PLATFORM_GL_EXPANDED(name) PLATFORM_GL_TEXT(name)
#define PLATFORM_GL_MAPPED(R, name, params, args)                                                  \
    static_assert(sizeof(PLATFORM_GL_EXPANDED(name)) > sizeof(#name),                              \
                  #name " is not mapped to its forwarder in GLFunctions.h");
PLATFORM_GL_FUNCTIONS(PLATFORM_GL_MAPPED)
#undef PLATFORM_GL_MAPPED
#undef PLATFORM_GL_EXPANDED
#undef PLATFORM_GL_TEXT

// The forwarders, Platform::GL::glBegin and the others (the name, mapped, is the qualified one).
#define PLATFORM_GL_FORWARDER(R, name, params, args)                                               \
    R(name) params                                                                                 \
    {                                                                                              \
        const Platform::Kit::SGLRenderer* renderer =                                               \
            Platform::Kit::g_GLOpen.load(std::memory_order_acquire);                               \
        if (!renderer)                                                                             \
            return Platform::Kit::NoGL<R>();                                                       \
        return renderer->GL.name##Entry args;                                                      \
    }
PLATFORM_GL_FUNCTIONS(PLATFORM_GL_FORWARDER)
#undef PLATFORM_GL_FORWARDER
