/*
 * Turns mouse gestures and setter calls into a translation, a rotation and three ratios, and draws
 * the scene under them with fixed-function OpenGL. SetupGL leaves a perspective projection in the
 * context; DrawGL builds the model-view matrix for each paint, and a drag reads the projection and
 * viewport back to map mouse points into the scene. The rotation is kept as three angles in
 * radians, so a trackball turn makes a matrix of them, multiplies it in OpenGL and takes the
 * angles out again.
 */
#include "Zephal/GUI/OpenGL/OpenGLWidget.h"

#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/GLU.h"
#include "Platform/GL/NSOpenGLContext.h"

#include <algorithm>
#include <cmath>

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

using Core::C2DPoint;
using Core::C2DSize;

namespace
{
constexpr double kPi = 3.14159265358979323846;
// Below this length a turn axis or a sphere vector counts as zero.
constexpr double kTinyLength = 4.37114e-5;
// The wheel moves the scene between these depths.
constexpr float kFarthestZ = -10.0f;
constexpr float kNearestZ = 0.0f;

// The product is formed in double and rounded to float once, so 180 degrees is stored as the float
// nearest to π.
float ToRadians(float degrees)
{
    return static_cast<float>(double(degrees) * kPi / 180.0);
}

float ToDegrees(float radians)
{
    return static_cast<float>(double(radians) * 180.0 / kPi);
}

struct SVector
{
    double x;
    double y;
    double z;
};

double Length(const SVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The point of the unit trackball sphere under a mouse point (see the header).
SVector MapToSphere(const C2DPoint& p, double cx, double cy, const C2DSize& size)
{
    SVector v;
    // With a width of 201 and cx at 100, p.x = 200 gives 2 · 100 / 200 = 1, the rim of the sphere.
    // Width and height must be at least 2, which OnMouseDrag checks, or the divisor would be 0.
    v.x = 2.0 * (p.x - cx) / (size.width - 1);
    v.y = -2.0 * (p.y - cy) / (size.height - 1);
    // Inside the unit circle z completes a unit vector: (0.6, 0) gets z = 0.8. Outside it z is 0
    // and the division below pulls the point back to the rim: (2, 0) becomes (1, 0, 0).
    const double zz = 1.0 - v.x * v.x - v.y * v.y;
    v.z = zz > 0 ? std::sqrt(zz) : 0.0;
    const double length = Length(v);
    // The negated comparison also catches a NaN length. The zero vector returned here gives Turn a
    // zero-length axis, so nothing turns.
    if (!(length > kTinyLength))
        return SVector{0, 0, 0};
    return SVector{v.x / length, v.y / length, v.z / length};
}

// With the identity as model-view, points are projected and unprojected in eye space, the space in
// which m_Translation is measured.
const GLdouble kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The point under the mouse in the plane z = planeZ (identity model-view); false when it cannot
// be unprojected.
bool UnprojectToPlane(const C2DPoint& p, const GLint viewport[4], const GLdouble projection[16],
                      double planeZ, SVector& result)
{
    SVector n{0, 0, 0};
    SVector f{0, 0, 0};
    // Window depths 0 and 1 lie on the near and far planes, so the two points span the line of
    // sight through the pixel. p.y goes in unflipped, which mirrors the result vertically; Pan
    // makes up for it in its y difference.
    if (!::Platform::Kit::GLUUnProject(p.x, p.y, 0.0, kIdentity, projection, viewport, &n.x, &n.y,
                                       &n.z) ||
        !::Platform::Kit::GLUUnProject(p.x, p.y, 1.0, kIdentity, projection, viewport, &f.x, &f.y,
                                       &f.z))
        return false;
    // A line of sight parallel to the plane never meets it. The fixed point makes the difference 0
    // when both ends of a step fall here.
    if (n.z == f.z)
    {
        result = SVector{0, 0, planeZ};
        return true;
    }
    // With n.z = -0.1, f.z = -100 and planeZ = -5, t = 4.9 / 99.9, about 0.049. t is not held to
    // 0..1: planeZ = 0 lies before the near plane, at the eye, where the lines of sight meet, so a
    // pan there moves next to nothing.
    const double t = (n.z - planeZ) / (n.z - f.z);
    result = SVector{n.x + (f.x - n.x) * t, n.y + (f.y - n.y) * t, planeZ};
    return true;
}

// Tells whether MakeContextCurrent took effect. The first test matters: without it a widget with
// no context would match when no context is current either.
bool IsCurrent(const COpenGLWidgetBase& widget)
{
    return widget.GetContext() &&
           ::Platform::Kit::CNSOpenGLContext::CurrentContext() == widget.GetContext();
}
} // namespace

// --- COpenGLWidget::CMouseTarget ----------------------------------------------------------

COpenGLWidget::CMouseTarget::CMouseTarget(IMouseTarget* next, COpenGLWidget* widget)
    : GUI::CMouseTarget(next), m_Dragging(false), m_Widget(widget)
{
}

void COpenGLWidget::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    m_Widget->m_EditCapture.BeginCapture();
    // The first drag step is measured from the press, so the point must be set here.
    m_LastPoint = event.GetPosition();
    m_Dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftButtonUp(const IMouseEvent&)
{
    m_Dragging = false;
    m_Widget->m_EditCapture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnRightButtonDown(const IMouseEvent&)
{
    m_Widget->m_EditCapture.BeginCapture();
    m_Widget->ResetView();
    m_Widget->m_EditCapture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    m_Widget->m_EditCapture.BeginCapture();
    const float factor = event.IsModifierPressed(Modifier::kShift) ? 0.03f : 0.3f;
    // From z = -5 a delta of 1 gives -5.3, or -5.03 with Shift; a negative delta brings the scene
    // nearer.
    float z = m_Widget->m_Translation[2] - static_cast<float>(event.GetDelta()) * factor;
    // Only the wheel keeps these limits; SetTranslationZ takes any value. A depth of -40 set from
    // code jumps to -10 at the next wheel step.
    if (z < kFarthestZ)
        z = kFarthestZ;
    if (z >= kNearestZ)
        z = kNearestZ;
    m_Widget->SetTranslationZ(z);
    m_Widget->m_EditCapture.EndCapture();
}

void COpenGLWidget::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    if (!m_Dragging)
    {
        GUI::CMouseTarget::OnMouseDrag(event);
        return;
    }
    const C2DPoint p = event.GetPosition();
    const C2DSize size = m_Widget->GetSize();
    // MapToSphere divides by the width and the height less 1, so a side of 1 pixel would divide by
    // zero.
    if (size.width >= 2 && size.height >= 2)
    {
        // Zeroed first: without a context nothing is read and the viewport stays empty.
        GLint viewport[4] = {0, 0, 0, 0};
        GLdouble projection[16] = {0};
        m_Widget->MakeContextCurrent();
        if (IsCurrent(*m_Widget))
        {
            // Both are copied out while the context is current, so Pan and Turn can use them after
            // it is cleared below.
            glGetIntegerv(GL_VIEWPORT, viewport);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
        }
        m_Widget->ClearCurrentContext();
        if (viewport[2] >= 2 && viewport[3] >= 2)
        {
            const bool pan = event.IsModifierPressed(Modifier::kControl) ||
                             (event.IsButtonPressed(MouseButton::kLeft) &&
                              event.IsButtonPressed(MouseButton::kRight));
            if (pan)
                Pan(p, viewport, projection);
            else
                Turn(p, viewport, projection);
        }
    }
    // Moves on even when the step was skipped, so the next step covers only its own distance and
    // the scene does not jump.
    m_LastPoint = p;
}

void COpenGLWidget::CMouseTarget::Pan(const C2DPoint& p, const int viewport[4],
                                      const double projection[16])
{
    const double planeZ = m_Widget->m_Translation[2];
    SVector w0{0, 0, 0};
    SVector w1{0, 0, 0};
    if (!UnprojectToPlane(m_LastPoint, viewport, projection, planeZ, w0) ||
        !UnprojectToPlane(p, viewport, projection, planeZ, w1))
        return;
    // Mouse y grows downwards: the y difference is taken the other way.
    m_Widget->SetTranslationX(static_cast<float>(m_Widget->m_Translation[0] + (w1.x - w0.x)));
    // A mouse moving down makes w1.y greater than w0.y, so the translation falls and the scene
    // follows. X is stored and notified before Y, so one step can send two events.
    m_Widget->SetTranslationY(static_cast<float>(m_Widget->m_Translation[1] + (w0.y - w1.y)));
}

void COpenGLWidget::CMouseTarget::Turn(const C2DPoint& p, const int viewport[4],
                                       const double projection[16])
{
    const C2DSize size = m_Widget->GetSize();
    GLdouble wx = 0, wy = 0, wz = 0;
    if (!::Platform::Kit::GLUProject(m_Widget->m_Translation[0], m_Widget->m_Translation[1],
                                     m_Widget->m_Translation[2], kIdentity, projection, viewport,
                                     &wx, &wy, &wz))
        return;
    const double cx = wx;
    // GLUProject counts y from the bottom and the mouse from the top: with a height of 400, wy =
    // 300 becomes cy = 100.
    const double cy = size.height - wy;
    const SVector s0 = MapToSphere(m_LastPoint, cx, cy, size);
    const SVector s1 = MapToSphere(p, cx, cy, size);
    // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
    const double d = std::max(-1.0, std::min(1.0, s0.x * s1.x + s0.y * s1.y + s0.z * s1.z));
    const double angle = std::acos(d) * 180.0 / kPi;
    // The cross product points along the turn axis, and its sign carries the direction, since acos
    // gives only 0 to 180 degrees. From (0, 0, 1) to (0.6, 0, 0.8) the angle is about 36.9 degrees
    // and the axis (0, 0.6, 0), normalised to +Y: a drag to the right turns the front to the
    // right.
    SVector axis{s0.y * s1.z - s0.z * s1.y, s0.z * s1.x - s0.x * s1.z, s0.x * s1.y - s0.y * s1.x};
    const double length = Length(axis);
    // Equal points and exactly opposite ones both end here, as neither pair defines an axis.
    if (!(length > kTinyLength))
        return;
    axis = SVector{axis.x / length, axis.y / length, axis.z / length};

    GLfloat turned[16] = {0};
    m_Widget->MakeContextCurrent();
    const bool current = IsCurrent(*m_Widget);
    if (current)
    {
        GLfloat orientation[16];
        EulerToMatrix(m_Widget->m_Rotation[0], m_Widget->m_Rotation[1], m_Widget->m_Rotation[2],
                      orientation);
        glMatrixMode(GL_MODELVIEW);
        // The model-view stack serves only as a calculator here; the push and pop leave its matrix
        // as it was.
        glPushMatrix();
        glLoadIdentity();
        // The new turn is multiplied in before the old orientation, giving turn · orientation, so
        // it acts about the axes of the view. In the other order it would act about the axes of
        // the already turned scene.
        glRotatef(static_cast<GLfloat>(angle), static_cast<GLfloat>(axis.x),
                  static_cast<GLfloat>(axis.y), static_cast<GLfloat>(axis.z));
        glMultMatrixf(orientation);
        // Has to be read before the pop, which discards the product.
        glGetFloatv(GL_MODELVIEW_MATRIX, turned);
        glPopMatrix();
    }
    m_Widget->ClearCurrentContext();
    // Tested after the context is cleared, so both outcomes release it; the rotation stays
    // untouched without a result.
    if (!current)
        return;
    // All three angles are replaced together, past ChangeCoordinate, so no event goes out while
    // the rotation is half updated. The redraw and the events therefore have to be asked for
    // below.
    MatrixToEuler(turned, m_Widget->m_Rotation[0], m_Widget->m_Rotation[1],
                  m_Widget->m_Rotation[2]);
    m_Widget->Invalidate();
    m_Widget->NotifyRotation();
}

// --- COpenGLWidget ------------------------------------------------------------------------

COpenGLWidget::COpenGLWidget()
    : m_Translation{0, 0, 0}, m_DefaultTranslation{0, 0, 0}, m_Ratios{1, 1, 1}, m_Rotation{0, 0, 0},
      m_DefaultRotation{0, 0, 0}, m_OwnMouseTarget(&m_MouseTarget, this)
{
}

COpenGLWidget::~COpenGLWidget() {}

void COpenGLWidget::ChangeCoordinate(float& stored, float value, Core::CEventProvider& event)
{
    if (!(value != stored))
        return;
    // Stored before Notify, so a listener reading the value gets the new one, and setting that
    // same value again stops at the comparison above.
    stored = value;
    Invalidate();
    event.Notify();
}

void COpenGLWidget::SetTranslationX(float value)
{
    ChangeCoordinate(m_Translation[0], value, m_TranslationXChangedEvent);
}

void COpenGLWidget::SetTranslationY(float value)
{
    ChangeCoordinate(m_Translation[1], value, m_TranslationYChangedEvent);
}

void COpenGLWidget::SetTranslationZ(float value)
{
    ChangeCoordinate(m_Translation[2], value, m_TranslationZChangedEvent);
}

void COpenGLWidget::SetRotationX(float degrees)
{
    // The comparison is made in radians, after rounding to float. Angles are not wrapped: 360
    // differs from 0 and is stored as given.
    ChangeCoordinate(m_Rotation[0], ToRadians(degrees), m_RotationXChangedEvent);
}

void COpenGLWidget::SetRotationY(float degrees)
{
    ChangeCoordinate(m_Rotation[1], ToRadians(degrees), m_RotationYChangedEvent);
}

void COpenGLWidget::SetRotationZ(float degrees)
{
    ChangeCoordinate(m_Rotation[2], ToRadians(degrees), m_RotationZChangedEvent);
}

float COpenGLWidget::GetRotationX() const
{
    // After a trackball turn the angles come from MatrixToEuler, so they may differ from those set
    // while describing the same orientation: y then lies within -90 to 90 degrees, x and z within
    // -180 to 180.
    return ToDegrees(m_Rotation[0]);
}

float COpenGLWidget::GetRotationY() const
{
    return ToDegrees(m_Rotation[1]);
}

float COpenGLWidget::GetRotationZ() const
{
    return ToDegrees(m_Rotation[2]);
}

void COpenGLWidget::SetXRatio(float value)
{
    if (!(value != m_Ratios[0]))
        return;
    m_Ratios[0] = value;
    Invalidate();
}

void COpenGLWidget::SetYRatio(float value)
{
    if (!(value != m_Ratios[1]))
        return;
    m_Ratios[1] = value;
    Invalidate();
}

void COpenGLWidget::SetZRatio(float value)
{
    if (!(value != m_Ratios[2]))
        return;
    m_Ratios[2] = value;
    Invalidate();
}

void COpenGLWidget::SetDefaultRotationX(float degrees)
{
    // Kept in radians like m_Rotation, so ResetView can copy it without converting.
    m_DefaultRotation[0] = ToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationY(float degrees)
{
    m_DefaultRotation[1] = ToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationZ(float degrees)
{
    m_DefaultRotation[2] = ToRadians(degrees);
}

void COpenGLWidget::NotifyRotation()
{
    m_RotationXChangedEvent.Notify();
    m_RotationYChangedEvent.Notify();
    m_RotationZChangedEvent.Notify();
}

void COpenGLWidget::ResetView()
{
    // The whole default view is in place before the first event goes out, so a listener never
    // reads a mix of old and new coordinates. The ratios are left alone.
    for (int i = 0; i < 3; ++i)
    {
        m_Rotation[i] = m_DefaultRotation[i];
        m_Translation[i] = m_DefaultTranslation[i];
    }
    Invalidate();
    m_TranslationXChangedEvent.Notify();
    m_TranslationYChangedEvent.Notify();
    m_TranslationZChangedEvent.Notify();
    NotifyRotation();
}

void COpenGLWidget::SetupGL()
{
    const C2DSize size = GetSize();
    const int width = std::max(0, size.width);
    const int height = std::max(0, size.height);
    // OpenGL rejects a negative viewport size, hence the limits above.
    glViewport(0, 0, width, height);

    glMatrixMode(GL_PROJECTION);
    // GLUPerspective multiplies into the current matrix, so without the identity a repeated setup
    // would stack one perspective on another.
    glLoadIdentity();
    // A widget without width or height has no aspect of its own.
    const float aspect =
        width > 0 && height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    ::Platform::Kit::GLUPerspective(45.0, aspect, static_cast<double>(0.1f), 100.0);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    // Depth is cleared to 1, the farthest value. GL_LEQUAL lets geometry at an equal depth replace
    // what was drawn earlier.
    glDepthFunc(GL_LEQUAL);
    glClearColor(0, 0, 0, 0);

    // Smoothing delivers edge coverage through alpha, so it needs blending to show. Blending mixes
    // with the pixels already there, which makes translucent objects depend on drawing order.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glShadeModel(GL_SMOOTH);

    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_POINT_SMOOTH);
    glEnable(GL_POLYGON_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_MULTISAMPLE);
}

void COpenGLWidget::DrawGL()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Each call multiplies on the right, so the last one reaches the vertices first. With an x
    // ratio of 2, no rotation and an x translation of 3, a vertex at x = 1 goes to 2 and then to
    // 5.
    glTranslatef(m_Translation[0], m_Translation[1], m_Translation[2]);
    GLfloat orientation[16];
    EulerToMatrix(m_Rotation[0], m_Rotation[1], m_Rotation[2], orientation);
    glMultMatrixf(orientation);
    glScalef(m_Ratios[0], m_Ratios[1], m_Ratios[2]);
    DrawScene();
    // Also drops what DrawScene multiplied in without a push of its own, as the demonstration's
    // translations are.
    glPopMatrix();
}

void COpenGLWidget::DrawScene()
{
    // A pyramid on the left, one primary colour at each vertex.
    glTranslatef(-1.5f, 0.0f, 0.0f);
    // Each row holds a position x, y, z and then a colour r, g, b. There are four side faces and
    // no base.
    static const GLfloat kPyramid[4][3][6] = {
        {{0, 1, 0, 1, 0, 0}, {-1, -1, 1, 0, 1, 0}, {1, -1, 1, 0, 0, 1}},
        {{0, 1, 0, 1, 0, 0}, {1, -1, 1, 0, 0, 1}, {1, -1, -1, 0, 1, 0}},
        {{0, 1, 0, 1, 0, 0}, {1, -1, -1, 0, 1, 0}, {-1, -1, -1, 0, 0, 1}},
        {{0, 1, 0, 1, 0, 0}, {-1, -1, -1, 0, 0, 1}, {-1, -1, 1, 0, 1, 0}},
    };
    glBegin(GL_TRIANGLES);
    for (const auto& face : kPyramid)
    {
        for (const auto& vertex : face)
        {
            glColor3f(vertex[3], vertex[4], vertex[5]);
            glVertex3f(vertex[0], vertex[1], vertex[2]);
        }
    }
    // The matrix cannot be changed between glBegin and glEnd, so the pyramid ends before the next
    // move. That move adds to the first: -1.5 + 3.0 puts the cube's centre at x = 1.5.
    glEnd();

    // A cube of edge 2 on the right, one colour per face.
    glTranslatef(3.0f, 0.0f, 0.0f);
    // Row i colours row i of kFaces, so the two tables must keep the same order.
    static const GLfloat kColors[6][3] = {{0, 1, 0}, {1, 0.5f, 0}, {1, 0, 0},
                                          {1, 1, 0}, {0, 0, 1},    {1, 0, 1}};
    static const GLfloat kFaces[6][4][3] = {
        {{1, 1, -1}, {-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}},     // top
        {{1, -1, 1}, {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}}, // bottom
        {{1, 1, 1}, {-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}},     // front
        {{1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}}, // back
        {{-1, 1, 1}, {-1, 1, -1}, {-1, -1, -1}, {-1, -1, 1}}, // left
        {{1, 1, -1}, {1, 1, 1}, {1, -1, 1}, {1, -1, -1}},     // right
    };
    glBegin(GL_QUADS);
    for (int face = 0; face < 6; ++face)
    {
        glColor3fv(kColors[face]);
        for (const auto& vertex : kFaces[face])
            glVertex3fv(vertex);
    }
    glEnd();
}

void COpenGLWidget::EulerToMatrix(float a, float b, float c, float matrix[16])
{
    // A positive angle turns clockwise seen from the positive end of its axis. For a = b = 0 and c
    // = π/2 the first column is (0, -1, 0): the x axis goes to -y.
    const float sa = std::sin(a), ca = std::cos(a);
    const float sb = std::sin(b), cb = std::cos(b);
    const float sc = std::sin(c), cc = std::cos(c);
    // Rx(-a) · Ry(-b) · Rz(-c), column by column.
    matrix[0] = cb * cc;
    matrix[1] = -ca * sc + sa * sb * cc;
    matrix[2] = sa * sc + ca * sb * cc;
    matrix[3] = 0;
    matrix[4] = cb * sc;
    matrix[5] = ca * cc + sa * sb * sc;
    matrix[6] = -sa * cc + ca * sb * sc;
    matrix[7] = 0;
    matrix[8] = -sb;
    matrix[9] = sa * cb;
    matrix[10] = ca * cb;
    matrix[11] = 0;
    matrix[12] = 0;
    matrix[13] = 0;
    matrix[14] = 0;
    matrix[15] = 1;
}

void COpenGLWidget::MatrixToEuler(const float matrix[16], float& a, float& b, float& c)
{
    // Rounding can put |M[8]| a hair above 1, where asin has no answer.
    const double m8 = std::max(-1.0, std::min(1.0, double(matrix[8])));
    // The exact comparison is enough, because the limits above turn anything beyond ±1 into
    // exactly ±1.
    if (m8 != 1.0 && m8 != -1.0)
    {
        const double y = -std::asin(m8);
        const double s = std::cos(y) >= 0 ? 1.0 : -1.0;
        // Elements 9 and 10 are sin a and cos a, each times cos b, and atan2 needs only their
        // ratio and signs. Elements 4 and 0 give c in the same way.
        a = static_cast<float>(std::atan2(s * matrix[9], s * matrix[10]));
        b = static_cast<float>(y);
        c = static_cast<float>(std::atan2(s * matrix[4], s * matrix[0]));
        return;
    }
    // Gimbal lock: only a - c (b = π/2) or a + c (b = -π/2) shows in the matrix; c takes 0.
    c = 0.0f;
    b = static_cast<float>(-m8 * kPi / 2.0);
    // For a = 0.5, b = -π/2, c = 0.2, m8 is 1 and elements 1 and 2 are -sin 0.7 and -cos 0.7. The
    // result is a = 0.7 with c = 0: other angles, the same matrix.
    a = static_cast<float>(-std::atan2(m8 * matrix[1], -m8 * matrix[2]));
}

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
