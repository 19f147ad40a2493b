#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/GLLibrary.h"
#include "Platform/GL/GLU.h"
#include "Platform/GL/NSOpenGLContext.h"
#include "Platform/GL/NSOpenGLPixelFormat.h"
#include "Platform/Kit/AppKitTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;

// The GL libraries this process has mapped, by file name, from /proc/self/maps.
std::vector<std::string> MappedGLLibraries()
{
    std::vector<std::string> found;
    std::ifstream maps("/proc/self/maps");
    std::string line;
    const char* const kNames[] = {"libOSMesa", "libGLU",        "libGL.",   "libGLX",
                                  "libOpenGL", "libGLdispatch", "libglapi", "libLLVM"};
    while (std::getline(maps, line))
    {
        const size_t slash = line.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string file = line.substr(slash + 1);
        for (const char* name : kNames)
            if (file.compare(0, std::strlen(name), name) == 0)
            {
                bool seen = false;
                for (const std::string& f : found)
                    seen = seen || f == file;
                if (!seen)
                    found.push_back(file);
            }
    }
    return found;
}

bool Maps(const std::vector<std::string>& files, const std::string& prefix)
{
    for (const std::string& f : files)
        if (f.compare(0, prefix.size(), prefix) == 0)
            return true;
    return false;
}

std::string Joined(const std::vector<std::string>& files)
{
    std::string text;
    for (const std::string& f : files)
        text += (text.empty() ? "" : ", ") + f;
    return text.empty() ? "(none)" : text;
}

class OpenGLLibraryTest : public CAppKitTest
{
protected:
    void TearDown() override
    {
        CGLLibrary::SetLibraryNames({});
        CNSOpenGLContext::ClearCurrentContext();
        CAppKitTest::TearDown();
    }

    static CNSOpenGLContext* MakeContext()
    {
        CNSOpenGLPixelFormat* format = CNSOpenGLPixelFormat::New(nullptr);
        CNSOpenGLContext* context = CNSOpenGLContext::New(format, nullptr);
        Release(format);
        return context;
    }
};

// The renderer is not part of the process until the first context: GL calls before it do what
// they do without a context, a renderer that cannot be opened makes no context (a fault says
// why, nothing is mapped and the next try opens it), and the first context maps OSMesa and none
// of the GL dispatch libraries. Each suite runs in a process of its own under ctest; run with the
// other suites, an earlier one may have opened the renderer (or the reference GLU) already.
TEST_F(OpenGLLibraryTest, TheRendererIsOpenedByTheFirstContextOnly)
{
    if (CGLLibrary::IsOpen() || Maps(MappedGLLibraries(), "libGLU"))
        GTEST_SKIP() << "an earlier test of this process opened the renderer or the reference GLU";
    EXPECT_EQ("(none)", Joined(MappedGLLibraries()));

    // GL calls without a renderer: nothing happens, nothing is opened.
    GLint viewport[4] = {7, 7, 7, 7};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(7, viewport[0]);
    EXPECT_EQ(nullptr, glGetString(GL_VENDOR));
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
    EXPECT_EQ(0, glRenderMode(GL_RENDER));
    glClear(GL_COLOR_BUFFER_BIT);
    glFinish();
    EXPECT_FALSE(CGLLibrary::IsOpen());
    EXPECT_EQ(nullptr, CGLLibrary::GetOSMesa());

    // A pixel format alone opens nothing.
    CNSOpenGLPixelFormat* format = CNSOpenGLPixelFormat::New(nullptr);
    ASSERT_NE(nullptr, format);
    Release(format);
    EXPECT_FALSE(CGLLibrary::IsOpen());

    // A renderer that cannot be opened, twice: no context, a fault each time naming it.
    CGLLibrary::SetLibraryNames({"libQuorvaneNoSuchRenderer.so.1"});
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        EXPECT_EQ(nullptr, MakeContext()) << attempt;
        EXPECT_EQ(static_cast<size_t>(attempt + 1),
                  CountFaults("Kit: initWithFormat:shareContext: cannot open the software "
                              "renderer (libQuorvaneNoSuchRenderer.so.1"))
            << FaultText();
        EXPECT_FALSE(CGLLibrary::IsOpen());
        EXPECT_NE(std::string::npos, CGLLibrary::GetError().find("libQuorvaneNoSuchRenderer"))
            << CGLLibrary::GetError();
    }
    EXPECT_EQ("(none)", Joined(MappedGLLibraries()));

    // The default names: the next context opens it.
    ClearFaults();
    CGLLibrary::SetLibraryNames({});
    CNSOpenGLContext* context = MakeContext();
    ASSERT_NE(nullptr, context) << FaultText();
    EXPECT_TRUE(CGLLibrary::IsOpen());
    EXPECT_EQ("", CGLLibrary::GetError());
    context->MakeCurrentContext();
    const GLubyte* vendor = glGetString(GL_VENDOR);
    ASSERT_NE(nullptr, vendor);
    EXPECT_NE('\0', vendor[0]);
    Release(context);
    const std::vector<std::string> mapped = MappedGLLibraries();
    EXPECT_TRUE(Maps(mapped, "libOSMesa")) << Joined(mapped);
    for (const char* dispatch : {"libGL.", "libGLX", "libOpenGL", "libGLdispatch", "libGLU"})
        EXPECT_FALSE(Maps(mapped, dispatch)) << dispatch << " in " << Joined(mapped);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// --- Our GLU against the system's ----------------------------------------------------------

struct SSystemGLU
{
    void (*Perspective)(double, double, double, double) = nullptr;
    int (*Project)(double, double, double, const double*, const double*, const int*, double*,
                   double*, double*) = nullptr;
    int (*UnProject)(double, double, double, const double*, const double*, const int*, double*,
                     double*, double*) = nullptr;
};

// The system's libGLU, opened here only as the reference (the tree does not use it). Its own GL
// call (gluPerspective's glMultMatrixd) is bound by name in the process's global scope, where no
// library of the tree puts a GL name: the renderer is opened and its names made global first, so
// the call reaches it rather than the GL dispatch library libGLU needs.
const SSystemGLU* SystemGLU()
{
    static const SSystemGLU glu = []
    {
        SSystemGLU g;
        if (CGLLibrary::Open())
            for (const std::string& name : CGLLibrary::GetLibraryNames())
                if (dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL))
                    break;
        void* handle = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            return g;
        g.Perspective = reinterpret_cast<decltype(g.Perspective)>(dlsym(handle, "gluPerspective"));
        g.Project = reinterpret_cast<decltype(g.Project)>(dlsym(handle, "gluProject"));
        g.UnProject = reinterpret_cast<decltype(g.UnProject)>(dlsym(handle, "gluUnProject"));
        return g;
    }();
    return glu.Perspective && glu.Project && glu.UnProject ? &glu : nullptr;
}

bool SameBits(double a, double b)
{
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

// A small deterministic generator, uniform in [-range, range).
class CNumbers
{
public:
    explicit CNumbers(uint64_t seed) : m_State(seed) {}
    double Next(double range)
    {
        m_State = m_State * 6364136223846793005ULL + 1442695040888963407ULL;
        return (static_cast<double>(m_State >> 11) * (2.0 / 9007199254740992.0) - 1.0) * range;
    }

private:
    uint64_t m_State;
};

class GLUTest : public CAppKitTest
{
protected:
    void TearDown() override
    {
        CNSOpenGLContext::ClearCurrentContext();
        CAppKitTest::TearDown();
    }
};

// The projection the 3D view sets, for the aspects its sizes give and for the values GLU
// refuses: the same matrix, bit for bit, as the system's gluPerspective leaves in GL.
TEST_F(GLUTest, PerspectiveMatchesTheSystemGLU)
{
    const SSystemGLU* glu = SystemGLU();
    if (!glu)
        GTEST_SKIP() << "libGLU.so.1 (the reference) is not installed";
    CNSOpenGLPixelFormat* format = CNSOpenGLPixelFormat::New(nullptr);
    CNSOpenGLContext* context = CNSOpenGLContext::New(format, nullptr);
    Release(format);
    ASSERT_NE(nullptr, context) << FaultText();
    std::vector<unsigned char> pixels(4 * 4 * 4, 0);
    ASSERT_TRUE(context->MakeCurrentOnBuffer(pixels.data(), 4, 4));
    struct SCase
    {
        double Fovy, Aspect, Near, Far;
    };
    std::vector<SCase> cases = {
        {45.0, 1.0, static_cast<double>(0.1f), 100.0},
        {45.0, 0.0, 0.1, 100.0},   // no aspect: nothing
        {45.0, 1.5, 5.0, 5.0},     // no depth: nothing
        {0.0, 1.5, 0.1, 100.0},    // no field: nothing
        {360.0, 1.5, 0.1, 100.0},  // a field whose sine is almost 0
        {-30.0, -2.0, 100.0, 0.1}, // everything backwards
        {170.0, 1e-300, 1e-9, 1e9},
    };
    for (int width : {1, 2, 3, 17, 300, 400, 454, 640, 799, 1000})
        for (int height : {1, 7, 200, 230, 301, 480})
            cases.push_back({45.0, static_cast<float>(width) / static_cast<float>(height),
                             static_cast<double>(0.1f), 100.0});
    for (const SCase& c : cases)
    {
        const std::string name = std::to_string(c.Fovy) + " " + std::to_string(c.Aspect) + " " +
                                 std::to_string(c.Near) + " " + std::to_string(c.Far);
        // A matrix already in place, multiplied as GLU multiplies it.
        const GLdouble start[16] = {1, 0.5, 0, 0, 0, 2, 0, 0, 0.25, 0, 1, 0, 3, -1, 0, 1};
        GLdouble theirs[16], ours[16];
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(start);
        glu->Perspective(c.Fovy, c.Aspect, c.Near, c.Far);
        glGetDoublev(GL_PROJECTION_MATRIX, theirs);
        glLoadMatrixd(start);
        GLUPerspective(c.Fovy, c.Aspect, c.Near, c.Far);
        glGetDoublev(GL_PROJECTION_MATRIX, ours);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(SameBits(theirs[i], ours[i]))
                << name << " [" << i << "]: " << theirs[i] << " against " << ours[i];
    }
    // The reference really reached GL: the first case changed the matrix.
    GLdouble check[16];
    glLoadIdentity();
    glu->Perspective(45.0, 1.0, 0.1, 100.0);
    glGetDoublev(GL_PROJECTION_MATRIX, check);
    EXPECT_EQ(-1.0, check[11]);
    Release(context);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Project and unproject, for the 3D view's own matrices (perspectives of its sizes, identity
// model-view, the translations it turns around) and for arbitrary, singular and degenerate ones:
// the same answer and the same numbers, bit for bit, as the system's GLU.
TEST_F(GLUTest, ProjectAndUnprojectMatchTheSystemGLU)
{
    const SSystemGLU* glu = SystemGLU();
    if (!glu)
        GTEST_SKIP() << "libGLU.so.1 (the reference) is not installed";
    struct SCase
    {
        std::string Name;
        double Model[16];
        double Projection[16];
        int Viewport[4];
    };
    std::vector<SCase> cases;
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    auto add = [&cases](const std::string& name, const double* model, const double* projection,
                        std::initializer_list<int> viewport)
    {
        SCase c;
        c.Name = name;
        std::memcpy(c.Model, model, sizeof c.Model);
        std::memcpy(c.Projection, projection, sizeof c.Projection);
        std::copy(viewport.begin(), viewport.end(), c.Viewport);
        cases.push_back(c);
    };
    // The view's perspective (45 degrees, near 0.1f, far 100) at several sizes.
    for (int width : {2, 300, 454, 799})
        for (int height : {2, 230, 480})
        {
            const double aspect = static_cast<float>(width) / static_cast<float>(height);
            const double radians = 45.0 / 2 * 3.14159265358979323846 / 180;
            const double cot = std::cos(radians) / std::sin(radians);
            const double n = static_cast<double>(0.1f), f = 100.0;
            const double p[16] = {
                cot / aspect,         0, 0, 0, 0, cot, 0, 0, 0, 0, -(f + n) / (f - n), -1, 0, 0,
                -2 * n * f / (f - n), 0};
            add("view " + std::to_string(width) + "x" + std::to_string(height), identity, p,
                {0, 0, width, height});
        }
    CNumbers numbers(20261215);
    for (int k = 0; k < 40; ++k)
    {
        double model[16], projection[16];
        for (int i = 0; i < 16; ++i)
        {
            model[i] = numbers.Next(k < 20 ? 2.0 : 1e3);
            projection[i] = numbers.Next(k < 20 ? 2.0 : 1e-3);
        }
        add("random " + std::to_string(k), model, projection,
            {static_cast<int>(numbers.Next(50)), static_cast<int>(numbers.Next(50)),
             1 + static_cast<int>(std::fabs(numbers.Next(1000))),
             1 + static_cast<int>(std::fabs(numbers.Next(1000)))});
    }
    const double singular[16] = {1, 2, 3, 4, 2, 4, 6, 8, 0, 0, 1, 0, 0, 0, 0, 1};
    add("singular", identity, singular, {0, 0, 100, 100});
    const double flat[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}; // w always 0
    add("w = 0", identity, flat, {0, 0, 100, 100});
    add("empty viewport", identity, identity, {0, 0, 0, 0});

    const double points[][3] = {{0, 0, 0}, {0.5, -0.25, -2}, {3, 4, -10}, {-1e3, 2e3, 5},
                                {1, 1, 1}, {150, 120, 0.5},  {0, 0, 1},   {17.5, 230, 0.999}};
    for (const SCase& c : cases)
        for (const auto& point : points)
        {
            for (int unproject = 0; unproject < 2; ++unproject)
            {
                auto reference = unproject ? glu->UnProject : glu->Project;
                auto own = unproject ? &GLUUnProject : &GLUProject;
                double theirs[3] = {-7, -7, -7}, ours[3] = {-7, -7, -7};
                const bool theirAnswer =
                    reference(point[0], point[1], point[2], c.Model, c.Projection, c.Viewport,
                              &theirs[0], &theirs[1], &theirs[2]) != 0;
                const bool ourAnswer = own(point[0], point[1], point[2], c.Model, c.Projection,
                                           c.Viewport, &ours[0], &ours[1], &ours[2]);
                EXPECT_EQ(theirAnswer, ourAnswer) << c.Name << (unproject ? " unproject" : "");
                for (int i = 0; i < 3; ++i)
                    EXPECT_TRUE(SameBits(theirs[i], ours[i]))
                        << c.Name << (unproject ? " unproject" : " project") << " of (" << point[0]
                        << ", " << point[1] << ", " << point[2] << ") [" << i << "]: " << theirs[i]
                        << " against " << ours[i];
            }
        }
}

} // namespace
} // namespace Kit
} // namespace Platform
