#pragma once
// Shared pieces of the parameter widget tests: input records with modifiers, wheel deltas and
// key codes; a hosted tree (a recording host widget and input manager, a root light widget
// covering 200 x 100) that delivers input the way the light-widget host does; film-strip and
// plain pictures of known colours; painting a tree into a bitmap and reading its pixels; and
// a recording fine-edit panel installed as the parameter panel factory.
//
// Threads: test thread only.

#include "Zephal/GUI/LightWidgetTestObjects.h"

#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/RGBPixelAccess.h"
#include "Zephal/Graphics/SharedImage.h"

#include <memory>
#include <string>
#include <vector>

namespace GUIWidgetsTest
{

using Zephal::Core::C2DPoint;
using Zephal::Core::C2DRectangle;
using Zephal::Core::C2DSize;
using Zephal::Graphics::CColor;

class CMouse : public GUITest::CPlainEvent, public virtual Zephal::GUI::IMouseEvent
{
public:
    explicit CMouse(C2DPoint point = C2DPoint(), bool shift = false, bool alt = false)
        : m_Point(point), m_Shift(shift), m_Alt(alt)
    {
    }
    C2DPoint GetPosition() const override { return m_Point; }
    bool IsModifierPressed(int modifier) const override
    {
        return (modifier == Zephal::GUI::Modifier::kShift && m_Shift) ||
               (modifier == Zephal::GUI::Modifier::kAlt && m_Alt);
    }
    bool IsButtonPressed(int) const override { return false; }
    bool IsAnyButtonPressed() const override { return false; }

private:
    C2DPoint m_Point;
    bool m_Shift;
    bool m_Alt;
};

class CWheel : public GUITest::CPlainEvent, public virtual Zephal::GUI::IMouseWheelEvent
{
public:
    explicit CWheel(int delta, bool shift = false) : m_Delta(delta), m_Shift(shift) {}
    int GetDelta() const override { return m_Delta; }
    bool IsModifierPressed(int modifier) const override
    {
        return modifier == Zephal::GUI::Modifier::kShift && m_Shift;
    }

private:
    int m_Delta;
    bool m_Shift;
};

class CKey : public GUITest::CPlainEvent, public virtual Zephal::GUI::IKeyEvent
{
public:
    // A key by code (no character).
    explicit CKey(int code, bool shift = false, int repeat = 1)
        : m_Code(code), m_Character(-1), m_Shift(shift), m_Repeat(repeat)
    {
    }
    // A character key.
    static CKey Char(char c, bool shift = false)
    {
        CKey key(Zephal::GUI::KeyCode::kCharacter, shift);
        key.m_Character = static_cast<signed char>(c);
        return key;
    }
    int GetKeyCode() const override { return m_Code; }
    signed char GetCharacter() const override { return m_Character; }
    bool IsModifierPressed(int modifier) const override
    {
        return modifier == Zephal::GUI::Modifier::kShift && m_Shift;
    }
    int GetRepeatCount() const override { return m_Repeat; }

private:
    int m_Code;
    signed char m_Character;
    bool m_Shift;
    int m_Repeat;
};

// A hosted tree: widgets added with Add are children of a root at the host's origin, so their
// position is their place in the host (and, with the fake's identity conversion, on screen).
class CHostedTree
{
public:
    CHostedTree()
    {
        // System colours (text, text background) come from the Kit: black on white.
        root.reset(new GUITest::CTestLightWidget(0, 0, 200, 100, CColor(0, 0, 0)));
        root->graphics.hit = false;
        root->SetHost(&host, &input);
    }
    ~CHostedTree() { root.reset(); }

    template <class W> W* Add(W* widget, int x, int y)
    {
        widget->SetPosition(C2DPoint(x, y));
        root->InsertChild(widget, 1);
        return widget;
    }

    // Deliveries as the host makes them.
    static void Press(Zephal::GUI::ILightWidget& w, const CMouse& e)
    {
        w.GetMouseTarget().OnLeftButtonDown(e);
    }
    static void Release(Zephal::GUI::ILightWidget& w, const CMouse& e)
    {
        w.GetMouseTarget().OnLeftButtonUp(e);
    }
    static void Drag(Zephal::GUI::ILightWidget& w, const CMouse& e)
    {
        w.GetMouseTarget().OnMouseDrag(e);
    }
    static void Enter(Zephal::GUI::ILightWidget& w) { w.GetMouseTarget().OnMouseEnter(CMouse()); }
    static void Leave(Zephal::GUI::ILightWidget& w)
    {
        w.GetMouseTarget().OnMouseLeave(GUITest::CPlainEvent());
    }
    static void Click(Zephal::GUI::ILightWidget& w, const CMouse& e)
    {
        Press(w, e);
        Release(w, e);
    }
    // A double click: down and up for the first click, up and the double click for the second.
    static void DoubleClick(Zephal::GUI::ILightWidget& w, const CMouse& e)
    {
        Press(w, e);
        Release(w, e);
        Release(w, e);
        w.GetMouseTarget().OnLeftDoubleClick(e);
    }
    static void Wheel(Zephal::GUI::ILightWidget& w, const CWheel& e)
    {
        w.GetMouseTarget().OnMouseWheel(e);
    }
    // Keys reach the widget only when it wants them.
    static bool KeyDown(Zephal::GUI::ILightWidget& w, const CKey& k)
    {
        if (!w.GetKeyboardTarget().WantsKey(k))
            return false;
        w.GetKeyboardTarget().OnKeyDown(k);
        return true;
    }
    static bool KeyUp(Zephal::GUI::ILightWidget& w, const CKey& k)
    {
        if (!w.GetKeyboardTarget().WantsKey(k))
            return false;
        w.GetKeyboardTarget().OnKeyUp(k);
        return true;
    }
    static void Key(Zephal::GUI::ILightWidget& w, const CKey& k)
    {
        KeyDown(w, k);
        KeyUp(w, k);
    }

    // The whole tree painted into a new bitmap of the root's size.
    std::unique_ptr<Zephal::Graphics::CDIBBitmap> Snapshot()
    {
        std::unique_ptr<Zephal::Graphics::CDIBBitmap> bitmap(
            new Zephal::Graphics::CDIBBitmap(C2DSize(200, 100), 32));
        std::unique_ptr<Zephal::Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
        static_cast<Zephal::Graphics::I2DDrawer&>(root->GetRecursiveGraphics())
            .Draw(*surface, nullptr);
        return bitmap;
    }
    CColor PixelAt(int x, int y)
    {
        std::unique_ptr<Zephal::Graphics::CDIBBitmap> bitmap = Snapshot();
        std::unique_ptr<Zephal::Graphics::IRGBPixelAccess> access(bitmap->CreatePixelAccess());
        return access->GetPixel(C2DPoint(x, y));
    }

    GUITest::CTestWidget host;
    GUITest::CRecordingInputManager input;
    std::unique_ptr<GUITest::CTestLightWidget> root;
};

// A picture of the size filled with one colour, or cut into equal frames (stacked top to
// bottom) coloured by frameColor(frame). An empty size gives no picture (null).
inline Zephal::Graphics::ISharedImage* MakeImage(C2DSize size, CColor color)
{
    if (size.width <= 0 || size.height <= 0)
        return nullptr; // no picture: an empty slot
    Zephal::Graphics::CDIBBitmap bitmap(size, 32);
    {
        std::unique_ptr<Zephal::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        surface->SetFillColor(color);
        surface->FillRectangle(C2DRectangle(C2DPoint(), size));
    }
    return dynamic_cast<Zephal::Graphics::ISharedImage*>(bitmap.CreateImage());
}

template <class F>
Zephal::Graphics::ISharedImage* MakeStrip(C2DSize frame, int frames, F frameColor)
{
    Zephal::Graphics::CDIBBitmap bitmap(C2DSize(frame.width, frame.height * frames), 32);
    {
        std::unique_ptr<Zephal::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        for (int f = 0; f < frames; ++f)
        {
            surface->SetFillColor(frameColor(f));
            surface->FillRectangle(C2DRectangle(0, f * frame.height, frame.width, frame.height));
        }
    }
    return dynamic_cast<Zephal::Graphics::ISharedImage*>(bitmap.CreateImage());
}

inline bool Near(const CColor& a, const CColor& b)
{
    auto near = [](int x, int y) { return x - y <= 1 && y - x <= 1; };
    return near(a.R, b.R) && near(a.G, b.G) && near(a.B, b.B);
}

inline std::string ToString(const CColor& c)
{
    return std::to_string(c.R) + "," + std::to_string(c.G) + "," + std::to_string(c.B);
}

// Fine-edit panels that write down what happens to them ("open x,y" and "delete #n").
class CRecordingDialogs
{
public:
    class CDialog : public Zephal::DataModel::GUIWidgets::IFineEditDialog
    {
    public:
        CDialog(CRecordingDialogs& owner, int id) : m_Owner(owner), m_Id(id) {}
        ~CDialog() override { m_Owner.log.push_back("delete #" + std::to_string(m_Id)); }
        void Open(Zephal::GUI::NativeWindowHandle, const C2DPoint& point) override
        {
            m_Owner.log.push_back("open #" + std::to_string(m_Id) + " " + std::to_string(point.x) +
                                  "," + std::to_string(point.y));
        }

    private:
        CRecordingDialogs& m_Owner;
        int m_Id;
    };

    CRecordingDialogs()
    {
        Zephal::DataModel::GUIWidgets::SetParamFineEditDialogFactory(
            [this](Zephal::DataModel::Controls::IParamControl&)
            { return new CDialog(*this, ++made); });
    }
    ~CRecordingDialogs() { Zephal::DataModel::GUIWidgets::SetParamFineEditDialogFactory(nullptr); }

    std::vector<std::string> log;
    int made = 0;
};

} // namespace GUIWidgetsTest
