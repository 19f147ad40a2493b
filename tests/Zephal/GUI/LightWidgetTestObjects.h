#pragma once
// Light widget test objects: a graphics object that fills its area with one colour and counts its
// draws, a light widget over it, a recording input manager that keeps focus, capture and the
// widget under the mouse the way a host does (including Forget), and plain event records.
//
// Threads: test thread only.

#include "GUITestObjects.h"

#include "Zephal/GUI/LightWidget.h"
#include "Zephal/Graphics/2DGraphicsBase.h"

#include <string>
#include <vector>

namespace GUITest
{

class CFillGraphics : public Zephal::Graphics::C2DGraphicsBase
{
public:
    CFillGraphics(int width, int height,
                  Zephal::Graphics::CColor color = Zephal::Graphics::CColor())
        : color(color)
    {
        SetSize(Zephal::Core::C2DSize(width, height));
    }

    void Draw(Zephal::Graphics::IDrawSurface& surface,
              const Zephal::Graphics::ISimple2DRegion* dirty) override
    {
        ++draws;
        dirtyBounds = dirty != nullptr ? dirty->GetBoundingRect()
                                       : Zephal::Core::C2DRectangle(-1, -1, -1, -1);
        surface.SaveState();
        surface.SetFillColor(color);
        surface.FillRectangle(Zephal::Core::C2DRectangle(Zephal::Core::C2DPoint(), GetSize()));
        surface.RestoreState();
    }
    bool HitTest(const Zephal::Core::C2DPoint& point) const override
    {
        return hit &&
               Zephal::Core::C2DRectangle(Zephal::Core::C2DPoint(), GetSize()).Contains(point);
    }
    bool IsTransparent() const override { return transparent; }
    void Redraw() { RequestRedraw(); }

    Zephal::Graphics::CColor color;
    bool transparent = false;
    bool hit = true;
    int draws = 0;
    // The bounds of the region of the last draw ((-1, -1, -1, -1) for none).
    Zephal::Core::C2DRectangle dirtyBounds;
};

class CTestLightWidget : public Zephal::GUI::CLightWidget
{
public:
    CTestLightWidget(int x, int y, int width, int height,
                     Zephal::Graphics::CColor color = Zephal::Graphics::CColor())
        : graphics(width, height, color)
    {
        SetPosition(Zephal::Core::C2DPoint(x, y));
        ConnectGraphics();
    }
    ~CTestLightWidget() override
    {
        DisconnectGraphics();
        if (destroyed != nullptr)
            *destroyed = true;
    }
    Zephal::Graphics::I2DGraphics& GetGraphics() override { return graphics; }
    using Zephal::GUI::CLightWidget::GetGraphics;

    CFillGraphics graphics;
    bool* destroyed = nullptr;
};

class CPlainEvent : public virtual Zephal::GUI::IEvent
{
public:
    Zephal::GUI::INativeEvent& GetNativeEvent() const override
    {
        return *reinterpret_cast<Zephal::GUI::INativeEvent*>(const_cast<char*>(m_Storage));
    }

private:
    alignas(16) char m_Storage[16] = {};
};

class CPointEvent : public CPlainEvent, public virtual Zephal::GUI::IMouseEvent
{
public:
    explicit CPointEvent(Zephal::Core::C2DPoint point = Zephal::Core::C2DPoint()) : m_Point(point)
    {
    }
    Zephal::Core::C2DPoint GetPosition() const override { return m_Point; }
    bool IsModifierPressed(int) const override { return false; }
    bool IsButtonPressed(int) const override { return false; }
    bool IsAnyButtonPressed() const override { return false; }

private:
    Zephal::Core::C2DPoint m_Point;
};

// Keeps focus, capture and the hovered widget like a host: focus changes call focus lost on
// the old widget and focus gained on the new one; Forget clears what lies in the subtree.
class CRecordingInputManager : public Zephal::GUI::IInputManager
{
public:
    typedef Zephal::GUI::ILightWidget ILightWidget;

    ILightWidget* SetFocus(ILightWidget* widget) override
    {
        ILightWidget* old = focus;
        if (old == widget)
            return old;
        focus = widget;
        CPlainEvent event;
        if (old != nullptr)
            old->GetKeyboardTarget().OnFocusLost(event);
        if (widget != nullptr)
            widget->GetKeyboardTarget().OnFocusGained(event);
        return old;
    }
    ILightWidget* GetFocus() const override { return focus; }
    ILightWidget* SetCapture(ILightWidget* widget) override
    {
        ILightWidget* old = capture;
        capture = widget;
        return old;
    }
    ILightWidget* GetCapture() const override { return capture; }
    bool IsCapture(const ILightWidget* widget) const override { return capture == widget; }

    void Forget(ILightWidget* widget, bool dying) override
    {
        forgotten.push_back(std::make_pair(widget, dying));
        CPlainEvent event;
        if (InSubtree(focus, widget))
        {
            ILightWidget* old = focus;
            focus = nullptr;
            if (!dying)
                old->GetKeyboardTarget().OnFocusLost(event);
        }
        if (InSubtree(capture, widget))
            capture = nullptr;
        if (InSubtree(hovered, widget))
        {
            ILightWidget* old = hovered;
            hovered = nullptr;
            if (!dying)
                old->GetMouseTarget().OnMouseLeave(event);
        }
    }

    static bool InSubtree(ILightWidget* candidate, ILightWidget* root)
    {
        for (ILightWidget* up = candidate; up != nullptr; up = up->GetParent())
        {
            if (up == root)
                return true;
        }
        return false;
    }

    ILightWidget* focus = nullptr;
    ILightWidget* capture = nullptr;
    ILightWidget* hovered = nullptr;
    std::vector<std::pair<ILightWidget*, bool>> forgotten;
};

} // namespace GUITest
