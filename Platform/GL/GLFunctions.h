#pragma once
// The GL functions the tree calls, under names no other OpenGL can hold. Include this header,
// never <GL/gl.h> itself, to call GL: it brings GL's types and constants, and maps each GL
// function of the list below (glBegin, glVertex3f, ...) to the Kit's forwarder of the same name
// in namespace Platform::GL (GLLibrary.cpp), which calls the renderer the Kit opened
// (GLLibrary.h). The code keeps writing glBegin(GL_LINES).
//
// Why not the GL names themselves: a process that already holds the system's libGL (most hosts
// that draw with OpenGL link it) binds every undefined glBegin of a module it loads, and every
// call of a library to an exported glBegin, to libGL's, whose dispatch has no context there:
// the plug-in's view would stay black, without a word. The forwarders' names are C++ names of
// our namespace, so no GL library can take them, and neither the modules nor the Kit have a GL
// name in their dynamic symbol tables (a test reads them).
//
// A GL function the tree starts to use gets its line in PLATFORM_GL_FUNCTIONS and its mapping
// below. Until then a call to it names the system's GL function: a program's link fails, and a
// module or the Kit is left with an undefined GL name, which that test refuses.
//
// Contract:
// - Each forwarder has the type of its GL function (declared from the prototype of <GL/gl.h>).
//   A call made while the renderer is not open does nothing and answers 0, as a GL call with no
//   current context does.
//
// Threads: the forwarders are safe from any thread; each costs one atomic load.

#include <GL/gl.h>

// The GL functions the tree calls, as (return type, name, parameters, arguments).
#define PLATFORM_GL_FUNCTIONS(X)                                                                   \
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
namespace GL
{

// Each forwarder declared with the type of GL's own prototype.
#define PLATFORM_GL_DECLARE(R, name, params, args) decltype(::name) name;
PLATFORM_GL_FUNCTIONS(PLATFORM_GL_DECLARE)
#undef PLATFORM_GL_DECLARE

} // namespace GL
} // namespace Platform

// Every call of the list reaches the forwarder (a preprocessor directive cannot be made by a
// macro: one line each).
#define glBegin ::Platform::GL::glBegin
#define glBlendFunc ::Platform::GL::glBlendFunc
#define glClear ::Platform::GL::glClear
#define glClearColor ::Platform::GL::glClearColor
#define glClearDepth ::Platform::GL::glClearDepth
#define glColor3f ::Platform::GL::glColor3f
#define glColor3fv ::Platform::GL::glColor3fv
#define glColor4f ::Platform::GL::glColor4f
#define glColor4fv ::Platform::GL::glColor4fv
#define glDepthFunc ::Platform::GL::glDepthFunc
#define glDisable ::Platform::GL::glDisable
#define glEnable ::Platform::GL::glEnable
#define glEnd ::Platform::GL::glEnd
#define glFeedbackBuffer ::Platform::GL::glFeedbackBuffer
#define glFinish ::Platform::GL::glFinish
#define glFlush ::Platform::GL::glFlush
#define glGetDoublev ::Platform::GL::glGetDoublev
#define glGetError ::Platform::GL::glGetError
#define glGetFloatv ::Platform::GL::glGetFloatv
#define glGetIntegerv ::Platform::GL::glGetIntegerv
#define glGetString ::Platform::GL::glGetString
#define glHint ::Platform::GL::glHint
#define glLineWidth ::Platform::GL::glLineWidth
#define glLoadIdentity ::Platform::GL::glLoadIdentity
#define glLoadMatrixd ::Platform::GL::glLoadMatrixd
#define glLoadMatrixf ::Platform::GL::glLoadMatrixf
#define glMatrixMode ::Platform::GL::glMatrixMode
#define glMultMatrixd ::Platform::GL::glMultMatrixd
#define glMultMatrixf ::Platform::GL::glMultMatrixf
#define glNormal3f ::Platform::GL::glNormal3f
#define glOrtho ::Platform::GL::glOrtho
#define glPointSize ::Platform::GL::glPointSize
#define glPolygonMode ::Platform::GL::glPolygonMode
#define glPopMatrix ::Platform::GL::glPopMatrix
#define glPushMatrix ::Platform::GL::glPushMatrix
#define glReadPixels ::Platform::GL::glReadPixels
#define glRenderMode ::Platform::GL::glRenderMode
#define glRotatef ::Platform::GL::glRotatef
#define glScalef ::Platform::GL::glScalef
#define glScissor ::Platform::GL::glScissor
#define glShadeModel ::Platform::GL::glShadeModel
#define glTranslatef ::Platform::GL::glTranslatef
#define glVertex2f ::Platform::GL::glVertex2f
#define glVertex3f ::Platform::GL::glVertex3f
#define glVertex3fv ::Platform::GL::glVertex3fv
#define glViewport ::Platform::GL::glViewport
