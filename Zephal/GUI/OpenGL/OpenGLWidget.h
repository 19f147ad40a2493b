#pragma once
// COpenGLWidget: an OpenGL view whose scene the user turns, pans and zooms with the mouse.
//
// View transform: a vertex v of the scene is shown at T · R · S · v: scaled by the ratios, turned
// by the rotation (EulerToMatrix), moved by the translation. Angles are given and answered in
// degrees and stored in radians (degrees × π / 180 in double precision, stored as float). The
// defaults change nothing until ResetView.
//
// Setters compare with floating-point inequality (a NaN always differs): translations and
// rotations store, Invalidate and notify their own event when the value changes; ratios store
// and Invalidate without any event; defaults only store. ResetView puts the default rotation and
// translation back, Invalidates and then notifies all six events (translation x, y, z, rotation
// x, y, z) without comparing.
//
// Hooks (the base brackets both with the context current):
// - SetupGL: the viewport (never negative), a perspective of 45 degrees with the aspect width /
//   height (1 when either is 0 or less: a widget without height divides by nothing), near 0.1
//   and far 100, depth test (GL_LEQUAL), alpha blending, smooth shading and smoothing hints.
// - DrawGL: clears colour and depth, pushes the model-view matrix, applies the view transform,
//   DrawScene, pops.
// - DrawScene: the scene; this class draws a demonstration (a pyramid and a cube).
//
// Mouse (CMouseTarget, GetMouseTarget answers it; what it does not handle goes to CWidget's own
// target). Every gesture is bracketed by the edit capture (GetEditCapture): from a left button
// down to its up, and around each wheel step and each right click.
// - Left down starts a drag at the event's point; left up ends it.
// - Right down: ResetView.
// - Wheel (delta d): z = translation z - d × 0.3 (0.03 with Shift), held to -10 at the far end
//   and 0 at the near end; stored, invalidated and notified only when it changed.
// - Drag with Control, or with both buttons down: pans, so that the point under the mouse
//   follows it in the plane z = translation z (a left press with Control stays a left press
//   here, KeepsControlClick, where other widgets take it as a right one; released without
//   going beyond the click distance, it is a right click here too: the view is reset). Any other
//   drag turns the scene like a trackball around the projected translation point, on top of the
//   current orientation, and notifies the three rotation events.
// - A drag changes only its last point when the widget or the viewport read from the context is
//   under 2 pixels either way, when there is no context, or when the point cannot be projected
//   or unprojected (the arrays it reads are zeroed first, so nothing uninitialised is used). A
//   zero-length turn axis (shorter than 4.37114e-5) turns nothing.
//
// MatrixToEuler gives back angles whose EulerToMatrix is the matrix: M[8] is held to [-1, 1]
// first; at ±1 (gimbal lock) c = 0, b = -M[8] · π/2 and a = -atan2(M[8] · M[1], -M[8] · M[2]).
//
// Ownership: the widget owns its mouse target, the six event providers and the capture; their
// listeners are not owned.
//
// Threads: the UI thread only; the context is current only inside the base's bracketed calls
// and the drag handler's short sections.

#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/Capture.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/GUI/OSX/OpenGLWidgetBase.h"

namespace Zephal
{
namespace GUI
{
namespace OpenGL
{

class COpenGLWidget : public COpenGLWidgetBase
{
public:
    class CMouseTarget : public GUI::CMouseTarget
    {
    public:
        // next: where the events this target does not handle go; widget: the widget turned.
        // Neither is owned.
        CMouseTarget(IMouseTarget* next, COpenGLWidget* widget);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        bool IsDragging() const { return m_Dragging; }
        const Core::C2DPoint& GetLastPoint() const { return m_LastPoint; }

    private:
        // The pan and the turn of one drag step from the last point to p.
        void Pan(const Core::C2DPoint& p, const int viewport[4], const double projection[16]);
        void Turn(const Core::C2DPoint& p, const int viewport[4], const double projection[16]);

        bool m_Dragging;
        Core::C2DPoint m_LastPoint;
        COpenGLWidget* m_Widget;
    };

    COpenGLWidget();
    COpenGLWidget(const COpenGLWidget&) = delete;
    COpenGLWidget& operator=(const COpenGLWidget&) = delete;
    ~COpenGLWidget() override;

    void SetTranslationX(float value);
    void SetTranslationY(float value);
    void SetTranslationZ(float value);
    float GetTranslationX() const { return m_Translation[0]; }
    float GetTranslationY() const { return m_Translation[1]; }
    float GetTranslationZ() const { return m_Translation[2]; }

    void SetRotationX(float degrees);
    void SetRotationY(float degrees);
    void SetRotationZ(float degrees);
    float GetRotationX() const;
    float GetRotationY() const;
    float GetRotationZ() const;

    void SetXRatio(float value);
    void SetYRatio(float value);
    void SetZRatio(float value);
    float GetXRatio() const { return m_Ratios[0]; }
    float GetYRatio() const { return m_Ratios[1]; }
    float GetZRatio() const { return m_Ratios[2]; }

    void SetDefaultTranslationX(float value) { m_DefaultTranslation[0] = value; }
    void SetDefaultTranslationY(float value) { m_DefaultTranslation[1] = value; }
    void SetDefaultTranslationZ(float value) { m_DefaultTranslation[2] = value; }
    void SetDefaultRotationX(float degrees);
    void SetDefaultRotationY(float degrees);
    void SetDefaultRotationZ(float degrees);

    Core::IEventProvider& GetTranslationXChangedEvent() { return m_TranslationXChangedEvent; }
    Core::IEventProvider& GetTranslationYChangedEvent() { return m_TranslationYChangedEvent; }
    Core::IEventProvider& GetTranslationZChangedEvent() { return m_TranslationZChangedEvent; }
    Core::IEventProvider& GetRotationXChangedEvent() { return m_RotationXChangedEvent; }
    Core::IEventProvider& GetRotationYChangedEvent() { return m_RotationYChangedEvent; }
    Core::IEventProvider& GetRotationZChangedEvent() { return m_RotationZChangedEvent; }
    Core::ICapture& GetEditCapture() { return m_EditCapture; }

    void ResetView();

    IMouseTarget& GetMouseTarget() override { return m_OwnMouseTarget; }
    bool KeepsControlClick() const override { return true; }

    void SetupGL() override;
    void DrawGL() override;
    virtual void DrawScene();

    // Rx(-a) · Ry(-b) · Rz(-c) for column vectors, column by column (single-precision sines).
    static void EulerToMatrix(float a, float b, float c, float matrix[16]);
    // The angles of a rotation matrix (column by column), see above.
    static void MatrixToEuler(const float matrix[16], float& a, float& b, float& c);

protected:
    float m_Translation[3];
    float m_DefaultTranslation[3];
    float m_Ratios[3];
    float m_Rotation[3];        // radians
    float m_DefaultRotation[3]; // radians

private:
    // Stores a translation or rotation coordinate that differs, invalidates and notifies.
    void ChangeCoordinate(float& stored, float value, Core::CEventProvider& event);
    void NotifyRotation();

    CMouseTarget m_OwnMouseTarget;
    Core::CEventProvider m_TranslationXChangedEvent;
    Core::CEventProvider m_TranslationYChangedEvent;
    Core::CEventProvider m_TranslationZChangedEvent;
    Core::CEventProvider m_RotationXChangedEvent;
    Core::CEventProvider m_RotationYChangedEvent;
    Core::CEventProvider m_RotationZChangedEvent;
    Core::CCapture m_EditCapture;
};

} // namespace OpenGL
} // namespace GUI
} // namespace Zephal
