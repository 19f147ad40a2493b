#pragma once
// The software renderer (Mesa's off-screen OSMesa) is opened when it is first needed, not linked:
// it brings LLVM and some twenty libraries more, and a process that loads a plug-in module and
// never shows an OpenGL view (a host scanning its plug-ins, a headless run) should pay nothing
// for them. The first OpenGL context opens it (dlopen, RTLD_LOCAL: its symbols stay out of the
// process's global scope), and its entry points are resolved into a table.
//
// The GL calls of the tree go through that table: every GL function the tree calls has a thin
// forwarder here (GLLibrary.cpp), under a name of its own in namespace Platform::GL, to which
// GLFunctions.h maps the GL name (the tree includes it in place of <GL/gl.h>; a GL function the
// tree starts to use gets its line there). No GL library in the process can take those calls,
// the system's libGL a host links included. A call made while the renderer is not open does
// nothing and answers 0, as a GL call with no current context does (no context can be current
// before the renderer is open). GLU is not used: the three GLU operations the 3D view needs are
// ours (GLU.h), since the system's libGLU would bind its own GL calls to the GL dispatch library
// instead of the renderer.
//
// Never libGL: through the GL dispatch library every GL call would reach no context.
//
// Contract:
// - Open opens the renderer if it is not open yet and answers whether it is. It tries the
//   library names in order (GetLibraryNames) and needs every entry point of the table; on
//   failure nothing stays open, GetError says why (the loader's message, or the entry point that
//   is missing) and the next Open tries again. The first failure of a process is also written
//   once to stderr.
// - IsOpen answers whether the renderer is open, without opening it.
// - SetLibraryNames replaces the names tried (tests name a library that does not exist); it acts
//   on the next Open only while the renderer is not open. An empty list restores the default.
// - GetOSMesa answers the renderer's own entry points once it is open, else null.
// - The renderer is never closed: its memory (and the leak checker's view of it) lives as long as
//   the process.
//
// Threads: everything here is safe from any thread; the forwarders cost one atomic load each.

#include <GL/osmesa.h>

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CGLLibrary
{
public:
    struct SOSMesa
    {
        decltype(&::OSMesaCreateContextExt) CreateContextExt;
        decltype(&::OSMesaDestroyContext) DestroyContext;
        decltype(&::OSMesaMakeCurrent) MakeCurrent;
        decltype(&::OSMesaGetProcAddress) GetProcAddress;
    };

    static bool Open();
    static bool IsOpen();
    static std::string GetError();

    static void SetLibraryNames(const std::vector<std::string>& names);
    static std::vector<std::string> GetLibraryNames();

    static const SOSMesa* GetOSMesa();
};

} // namespace Kit
} // namespace Platform
