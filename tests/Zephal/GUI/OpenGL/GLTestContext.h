#pragma once
// A context of the Platform/GL stand-in that draws into a small buffer of its own, current while
// the object lives (the Kit must be running). Feedback runs a drawing in feedback mode under the
// test's own projection, an orthographic one that holds [-2, 3] on every axis with a viewport
// of 500 x 500, and answers the primitives the renderer made, their vertices mapped back to
// scene coordinates (with their RGBA colours when asked for). Nothing outside that box reaches
// the feedback (it is clipped away).
//
// Threads: the test's own thread only.

#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/NSOpenGLContext.h"
#include "Platform/GL/NSOpenGLPixelFormat.h"

#include <array>
#include <functional>
#include <vector>

namespace GUITest
{

struct SFeedback
{
    int points = 0;
    int lines = 0; // line and line-reset tokens
    int polygons = 0;
    std::vector<int> polygonSizes;
    // Every vertex of every primitive, in order, and its colour (when asked for).
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<float, 4>> colors;
    // The buffer was too small: the counts are not complete.
    bool overflow = false;
};

class CGLTestContext
{
public:
    CGLTestContext() : m_Pixels(16 * 16 * 4, 0)
    {
        namespace Kit = ::Platform::Kit;
        Kit::CNSOpenGLPixelFormat* format = Kit::CNSOpenGLPixelFormat::New(nullptr);
        m_Context = Kit::CNSOpenGLContext::New(format, nullptr);
        if (format)
            Kit::Release(format);
        if (m_Context)
            m_Context->MakeCurrentOnBuffer(m_Pixels.data(), 16, 16);
    }
    ~CGLTestContext()
    {
        ::Platform::Kit::CNSOpenGLContext::ClearCurrentContext();
        if (m_Context)
            ::Platform::Kit::Release(m_Context);
    }
    CGLTestContext(const CGLTestContext&) = delete;
    CGLTestContext& operator=(const CGLTestContext&) = delete;

    bool IsCurrent() const
    {
        return m_Context && ::Platform::Kit::CNSOpenGLContext::CurrentContext() == m_Context;
    }

    SFeedback Feedback(const std::function<void()>& draw, int capacity = 1 << 16,
                       bool withColors = false)
    {
        std::vector<GLfloat> buffer(capacity, 0.0f);
        glViewport(0, 0, 500, 500);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-2, 3, -2, 3, -3, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glFeedbackBuffer(capacity, withColors ? GL_3D_COLOR : GL_3D, buffer.data());
        glRenderMode(GL_FEEDBACK);
        draw();
        const GLint used = glRenderMode(GL_RENDER);
        SFeedback result;
        result.overflow = used < 0;
        const int end = used < 0 ? capacity : used;
        int i = 0;
        const int size = withColors ? 7 : 3;
        auto vertex = [&]()
        {
            // Window coordinates back to the box: x and y from 0..500, depth from 0..1
            // (near plane at z = 3, far plane at z = -2).
            if (i + size > end)
            {
                i = end;
                return;
            }
            result.vertices.push_back({buffer[i] / 100.0f - 2.0f, buffer[i + 1] / 100.0f - 2.0f,
                                       3.0f - buffer[i + 2] * 5.0f});
            if (withColors)
                result.colors.push_back(
                    {buffer[i + 3], buffer[i + 4], buffer[i + 5], buffer[i + 6]});
            i += size;
        };
        while (i < end)
        {
            const int token = static_cast<int>(buffer[i++]);
            switch (token)
            {
            case GL_POINT_TOKEN:
            case GL_BITMAP_TOKEN:
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN:
                result.points += token == GL_POINT_TOKEN;
                vertex();
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                ++result.lines;
                vertex();
                vertex();
                break;
            case GL_POLYGON_TOKEN:
            {
                const int n = i < end ? static_cast<int>(buffer[i++]) : 0;
                ++result.polygons;
                result.polygonSizes.push_back(n);
                for (int k = 0; k < n; ++k)
                    vertex();
                break;
            }
            case GL_PASS_THROUGH_TOKEN:
                ++i;
                break;
            default:
                i = end;
                break;
            }
        }
        return result;
    }

private:
    std::vector<unsigned char> m_Pixels;
    ::Platform::Kit::CNSOpenGLContext* m_Context = nullptr;
};

} // namespace GUITest
