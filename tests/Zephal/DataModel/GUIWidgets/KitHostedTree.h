#pragma once
// CKitHostedTree: skin widgets in a real Kit window. A root light widget of one colour that hits
// nowhere fills the content of a Kit window through a CLightWidgetAdapter; widgets added with
// Add are its children, placed at content points. Input goes through the Kit driver at content
// points, so it takes the whole native path: event records, the adapter's hit search, capture,
// focus, synthesized clicks. Pixels are read from the window's backing store after a display
// pass, screen points from the content view's own conversion.
//
// The tree holds Kit objects: it must go before the Kit shuts down (a member reset in the
// TearDown of a CKitTest fixture, or a local of the test body). CKitHostedTest is such a
// fixture: a tree of the default size made in SetUp, gone in TearDown.
//
// Threads: test thread only.

#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/LightWidgetTestObjects.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSSavePanel.h"
#include "Zephal/GUI/LightWidgetAdapter.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace GUIWidgetsTest
{

class CKitHostedTree
{
public:
    typedef ::Platform::Kit::CKitDriver CDriver;
    static constexpr unsigned long kShift = ::Platform::Kit::kNSShiftKeyMask;
    static constexpr unsigned long kOption = ::Platform::Kit::kNSAlternateKeyMask;

    explicit CKitHostedTree(Zephal::Core::C2DSize size = Zephal::Core::C2DSize(200, 100),
                            Zephal::Graphics::CColor background = Zephal::Graphics::CColor(0, 0, 0))
        : host(size)
    {
        root = new GUITest::CTestLightWidget(0, 0, size.width, size.height, background);
        root->graphics.hit = false;
        adapter.reset(new Zephal::GUI::CLightWidgetAdapter(root, 1));
        parent.reset(new Zephal::GUI::CWidgetAdapter(host.contentView));
        created = adapter->Create(*parent);
        host.window->MakeKeyAndOrderFront(nullptr);
        // The pointer starts inside the window, over no widget: the Kit reports the first move
        // into a view as an entry only, which the host does not route.
        Move(size.width - 1, size.height - 1);
    }
    ~CKitHostedTree()
    {
        adapter.reset();
        parent.reset();
    }
    CKitHostedTree(const CKitHostedTree&) = delete;
    CKitHostedTree& operator=(const CKitHostedTree&) = delete;

    template <class W> W* Add(W* widget, int x, int y)
    {
        widget->SetPosition(Zephal::Core::C2DPoint(x, y));
        root->InsertChild(widget, 1);
        return widget;
    }

    // Input at content points.
    void Move(int x, int y) { driver.MouseMoved(host.window, x, y); }
    void Down(int x, int y, unsigned long modifiers = 0, int button = 0, long clicks = 1)
    {
        driver.MouseDown(host.window, x, y, button, modifiers, clicks);
    }
    void Drag(int x, int y, unsigned long modifiers = 0)
    {
        driver.MouseDragged(host.window, x, y, 0, modifiers);
    }
    void Up(int x, int y, unsigned long modifiers = 0, int button = 0, long clicks = 1)
    {
        driver.MouseUp(host.window, x, y, button, modifiers, clicks);
    }
    // Moved onto the point first, as a real pointer would be.
    void Click(int x, int y, unsigned long modifiers = 0, int button = 0)
    {
        Move(x, y);
        Down(x, y, modifiers, button);
        Up(x, y, modifiers, button);
    }
    void DoubleClick(int x, int y)
    {
        Click(x, y);
        Down(x, y, 0, 0, 2);
        Up(x, y, 0, 0, 2);
    }
    void Wheel(int x, int y, double delta, unsigned long modifiers = 0)
    {
        driver.ScrollWheel(host.window, x, y, 0, delta, modifiers);
    }
    // A key by its characters ("+", "E", or the UTF-8 of a function key such as Up) and the
    // key on the keyboard that types them (its key code).
    void KeyDown(const std::string& characters, unsigned long modifiers = 0,
                 unsigned short keyCode = 0)
    {
        driver.KeyDown(host.window, characters, modifiers, keyCode);
    }
    void KeyUp(const std::string& characters, unsigned long modifiers = 0,
               unsigned short keyCode = 0)
    {
        driver.KeyUp(host.window, characters, modifiers, keyCode);
    }
    // A modifier key pressed or released: the modifiers held from now on.
    void Modifiers(unsigned long modifiers) { driver.FlagsChanged(host.window, modifiers); }
    void Key(const std::string& characters, unsigned long modifiers = 0)
    {
        KeyDown(characters, modifiers);
        KeyUp(characters, modifiers);
    }
    static std::string UpArrow() { return "\xEF\x9C\x80"; } // U+F700

    // The window's pixel at a content point after a display pass.
    Zephal::Graphics::CColor PixelAt(int x, int y)
    {
        driver.PumpUntilIdle();
        const uint32_t p = driver.PixelAt(host.window, x, y);
        return Zephal::Graphics::CColor(static_cast<unsigned char>(p >> 16),
                                        static_cast<unsigned char>(p >> 8),
                                        static_cast<unsigned char>(p));
    }

    // A content point on the screen, by the content view's own conversion.
    Zephal::Core::C2DPoint ScreenPoint(int x, int y)
    {
        Zephal::Core::C2DPoint point(x, y);
        Zephal::GUI::NativeView::ClientToScreen(host.contentView, point);
        return point;
    }

    CDriver driver;
    GUITest::CKitHost host;
    std::unique_ptr<Zephal::GUI::CWidgetAdapter> parent;
    GUITest::CTestLightWidget* root = nullptr; // owned by the adapter
    std::unique_ptr<Zephal::GUI::CLightWidgetAdapter> adapter;
    bool created = false;
};

class CKitHostedTest : public ::Platform::Kit::Testing::CKitTest
{
protected:
    void SetUp() override
    {
        CKitTest::SetUp();
        tree.reset(new CKitHostedTree);
        ASSERT_TRUE(tree->created);
    }
    void TearDown() override
    {
        tree.reset();
        CKitTest::TearDown();
    }

    std::unique_ptr<CKitHostedTree> tree;
};

// Runs body inside the modal session of the alert the opener shows when the browser does not
// start, which body's script then stops.
inline void RunInsideOpenersAlert(::Platform::Kit::CKitDriver& driver,
                                  const std::function<void()>& body)
{
    driver.ScriptModal(
        [body]
        {
            body();
            ::Platform::Kit::NSApp()->StopModal();
        });
    Zephal::GUI::OSXGUIUtils::ShowAlert(nullptr, "xdg-open exited with status 4",
                                        "Visit Velmora Audio", 1);
}

// Runs body inside the modal session of an open panel, which body's script then aborts.
inline void RunInsideFilePanel(::Platform::Kit::CKitDriver& driver,
                               const std::function<void()>& body)
{
    namespace Kit = ::Platform::Kit;
    driver.ScriptModal(
        [body]
        {
            body();
            Kit::NSApp()->AbortModal();
        });
    Kit::CNSSavePanel* panel = Kit::CNSSavePanel::New(Kit::CNSSavePanel::GetNSOpenPanelClass());
    panel->RunModalForDirectoryFile(nullptr, nullptr);
    Kit::Release(panel);
}

} // namespace GUIWidgetsTest
