#include "Platform/Kit/AppKitTestSupport.h"
#include "Platform/Kit/DispatchBracket.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSString.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;
using Testing::Recorder;
using Testing::SCall;

class DispatchTest : public CAppKitTest
{
};

TEST_F(DispatchTest, MouseGestureStaysWithTheViewOfTheDown)
{
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    window->MakeKeyAndOrderFront(nullptr);
    CNSView* view = MakeView("view", NSMakeRect(10, 10, 20, 80));
    window->GetContentView()->AddSubview(view);

    m_Driver.MouseDown(window, 15, 25, 0, kNSShiftKeyMask, 2);
    m_Driver.MouseDragged(window, 80, 5);
    m_Driver.MouseUp(window, 80, 5);
    const std::vector<SCall> downs = Recorder().Of("mouseDown:");
    ASSERT_EQ(1u, downs.size());
    EXPECT_EQ("view", downs[0].View);
    EXPECT_EQ(15, downs[0].Location.x);
    EXPECT_EQ(74, downs[0].Location.y);
    EXPECT_EQ(2, downs[0].ClickCount);
    EXPECT_EQ(1u, Recorder().Count("mouseDragged:", "view"));
    EXPECT_EQ(1u, Recorder().Count("mouseUp:", "view"));
    // The view accepted first responder status on its click.
    EXPECT_EQ(view, window->GetFirstResponder());

    // Right and other buttons, and the wheel at the view under the pointer.
    m_Driver.MouseDown(window, 15, 25, 1);
    m_Driver.MouseUp(window, 15, 25, 1);
    m_Driver.MouseDown(window, 15, 25, 2);
    m_Driver.ScrollWheel(window, 50, 50, 0, 1);
    m_Driver.ScrollWheel(window, 15, 25, 0, -1);
    EXPECT_EQ(1u, Recorder().Count("rightMouseDown:", "view"));
    EXPECT_EQ(1u, Recorder().Count("rightMouseUp:", "view"));
    EXPECT_EQ(1u, Recorder().Count("otherMouseDown:", "view"));
    ASSERT_EQ(2u, Recorder().Count("scrollWheel:"));
    EXPECT_EQ("content", Recorder().Of("scrollWheel:")[0].View);
    EXPECT_EQ(-1, Recorder().Of("scrollWheel:")[1].DeltaY);
    Release(view);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The dispatch bracket: every event, run-loop pass, modal script and display runs between an
// enter and a leave, and a modal loop run inside a bracketed call nests its own brackets.
int g_BracketDepth = 0;
int g_BracketEnters = 0;
void EnterBracket()
{
    ++g_BracketDepth;
    ++g_BracketEnters;
}
void LeaveBracket()
{
    --g_BracketDepth;
}

TEST_F(DispatchTest, EveryCallFromTheLoopsRunsInsideTheBracketNestedAsTheCallsNest)
{
    ASSERT_TRUE(AddDispatchBracket(&EnterBracket, &LeaveBracket));
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    window->MakeKeyAndOrderFront(nullptr);
    m_Driver.Click(window, 15, 25);
    EXPECT_GE(g_BracketEnters, 2) << "the down and the up";
    EXPECT_EQ(0, g_BracketDepth);

    // A modal loop's script runs inside the loop's bracket; one run from inside it (a handler
    // that opens a dialog) one level deeper.
    int outer = -1;
    int inner = -1;
    m_Driver.ScriptModal(
        [&]
        {
            outer = g_BracketDepth;
            m_Driver.ScriptModal(
                [&]
                {
                    inner = g_BracketDepth;
                    NSApp()->StopModal();
                });
            NSApp()->RunModalForWindow(window);
            NSApp()->StopModal();
        });
    NSApp()->RunModalForWindow(window);
    EXPECT_GE(outer, 1);
    EXPECT_GT(inner, outer);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(0, g_BracketDepth);

    // Without a bracket nothing is called.
    RemoveDispatchBracket(&EnterBracket, &LeaveBracket);
    const int enters = g_BracketEnters;
    m_Driver.Click(window, 15, 25);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(enters, g_BracketEnters);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Two modules in one process each add a bracket (each has destruction queues of its own): both
// are entered around every call, left in the reverse order, and a module that unloads takes only
// its own out.
std::string g_BracketTrace;
void EnterFirst()
{
    g_BracketTrace += "1";
}
void LeaveFirst()
{
    g_BracketTrace += "/1";
}
void EnterSecond()
{
    g_BracketTrace += "2";
}
void LeaveSecond()
{
    g_BracketTrace += "/2";
}

TEST_F(DispatchTest, EveryModulesBracketIsEnteredAndOnlyAnUnloadedOnesIsLeftOut)
{
    ASSERT_TRUE(AddDispatchBracket(&EnterFirst, &LeaveFirst));
    ASSERT_TRUE(AddDispatchBracket(&EnterSecond, &LeaveSecond));
    ASSERT_TRUE(AddDispatchBracket(&EnterFirst, &LeaveFirst)) << "added once only";
    EXPECT_FALSE(AddDispatchBracket(&EnterFirst, nullptr));
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    window->MakeKeyAndOrderFront(nullptr);
    m_Driver.PumpUntilIdle();

    g_BracketTrace.clear();
    m_Driver.Click(window, 15, 25);
    ASSERT_FALSE(g_BracketTrace.empty());
    // Each call: "12/2/1", calls one after the other.
    std::string calls;
    while (calls.size() < g_BracketTrace.size())
    {
        calls += "12/2/1";
    }
    EXPECT_EQ(calls, g_BracketTrace);

    RemoveDispatchBracket(&EnterSecond, &LeaveSecond);
    g_BracketTrace.clear();
    m_Driver.Click(window, 15, 25);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(std::string::npos, g_BracketTrace.find('2')) << g_BracketTrace;
    EXPECT_NE(std::string::npos, g_BracketTrace.find("1/1")) << g_BracketTrace;

    RemoveDispatchBracket(&EnterFirst, &LeaveFirst);
    g_BracketTrace.clear();
    m_Driver.Click(window, 15, 25);
    m_Driver.PumpUntilIdle();
    EXPECT_TRUE(g_BracketTrace.empty()) << g_BracketTrace;
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// The test's plug-in: a module with a bracket of its own that counts its calls, loaded without
// being pinned in memory (nullptr when it cannot be loaded).
void* LoadBracketModule(int* enters, int* leaves)
{
    void* module = dlopen(BRACKET_MODULE, RTLD_NOW | RTLD_LOCAL);
    typedef bool (*FInstall)(int*, int*);
    const FInstall install =
        module ? reinterpret_cast<FInstall>(dlsym(module, "BracketModule_Install")) : nullptr;
    if (install == nullptr || !install(enters, leaves))
    {
        ADD_FAILURE() << "cannot load " << BRACKET_MODULE << ": " << dlerror();
        return nullptr;
    }
    return module;
}

// A host that closes a plug-in from one of its handlers, and opens it again there: the module
// removes its bracket as it unloads, and the Kit calls neither that bracket's leave for the call
// under way nor anything of it afterwards; the module loaded again (its functions may well be
// at the same addresses) is left only by the calls that entered it.
TEST_F(DispatchTest, AModuleUnloadedFromABracketedCallIsNeverCalledAgain)
{
    int enters = 0;
    int leaves = 0;
    void* module = LoadBracketModule(&enters, &leaves);
    ASSERT_NE(nullptr, module);
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    window->MakeKeyAndOrderFront(nullptr);
    m_Driver.Click(window, 15, 25);
    m_Driver.PumpUntilIdle();
    ASSERT_GT(enters, 0);
    ASSERT_EQ(enters, leaves);

    int entersAtClose = -1;
    int leavesAtClose = -1;
    bool unloaded = false;
    int entersAgain = 0;
    int leavesAgain = 0;
    void* again = nullptr;
    m_Driver.ScriptModal(
        [&]
        {
            EXPECT_EQ(0, dlclose(module));
            entersAtClose = enters;
            leavesAtClose = leaves;
            unloaded = dlopen(BRACKET_MODULE, RTLD_NOW | RTLD_NOLOAD) == nullptr;
            again = LoadBracketModule(&entersAgain, &leavesAgain);
            NSApp()->StopModal();
        });
    NSApp()->RunModalForWindow(window);
    ASSERT_TRUE(unloaded) << "the module stayed mapped; the test shows nothing";
    EXPECT_GT(entersAtClose, leavesAtClose) << "closed inside its own bracket";
    EXPECT_EQ(entersAgain, leavesAgain);
    m_Driver.Click(window, 15, 25);
    m_Driver.PumpUntilIdle();
    EXPECT_EQ(entersAtClose, enters);
    EXPECT_EQ(leavesAtClose, leaves);
    EXPECT_GT(entersAgain, 0);
    EXPECT_EQ(entersAgain, leavesAgain);
    window->Close();
    if (again != nullptr)
        dlclose(again);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(DispatchTest, AClickOnAWindowThatIsNotKeyPassesOnlyWithAcceptsFirstMouse)
{
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    window->OrderFront(nullptr);
    CNSView* view = MakeView("view", NSMakeRect(0, 0, 50, 50));
    window->GetContentView()->AddSubview(view);
    m_Driver.Click(window, 10, 90);
    EXPECT_TRUE(window->IsKeyWindow());
    EXPECT_EQ(1u, Recorder().Count("acceptsFirstMouse:"));
    EXPECT_EQ(0u, Recorder().Count("mouseDown:"));
    EXPECT_EQ(0u, Recorder().Count("mouseUp:"));

    CNSWindow* other = MakeWindow(10, 10, kNSTitledWindowMask);
    other->MakeKeyAndOrderFront(nullptr);
    EXPECT_FALSE(window->IsKeyWindow());
    Props(view).AcceptsFirstMouse = YES;
    m_Driver.Click(window, 10, 90);
    EXPECT_TRUE(window->IsKeyWindow());
    EXPECT_EQ(1u, Recorder().Count("mouseDown:", "view"));
    EXPECT_EQ(1u, Recorder().Count("mouseUp:", "view"));
    Release(view);
    other->Close();
    window->Close();

    // A borderless window cannot become key: its clicks pass as they come.
    CNSWindow* borderless = MakeWindow(50, 50);
    m_Driver.Click(borderless, 10, 10);
    EXPECT_FALSE(borderless->IsKeyWindow());
    EXPECT_EQ(1u, Recorder().Count("mouseDown:", "content"));
    borderless->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(DispatchTest, CommandKeysTryKeyEquivalentsBeforeTheFirstResponder)
{
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    window->MakeKeyAndOrderFront(nullptr);
    CNSView* outer = MakeView("outer", NSMakeRect(0, 0, 50, 50));
    CNSView* inner = MakeView("inner", NSMakeRect(0, 0, 20, 20));
    CNSView* field = MakeView("field", NSMakeRect(60, 60, 20, 20));
    window->GetContentView()->AddSubview(outer);
    window->GetContentView()->AddSubview(field);
    outer->AddSubview(inner);
    ASSERT_TRUE(window->MakeFirstResponder(field));

    m_Driver.KeyDown(window, "a", kNSCommandKeyMask);
    std::vector<std::string> order;
    for (const SCall& call : Recorder().Calls)
    {
        if (call.Selector == "performKeyEquivalent:" || call.Selector == "keyDown:")
            order.push_back(call.View + " " + call.Selector);
    }
    const std::vector<std::string> expected = {
        "content performKeyEquivalent:", "outer performKeyEquivalent:",
        "inner performKeyEquivalent:", "field performKeyEquivalent:", "field keyDown:"};
    EXPECT_EQ(expected, order);

    // A view that takes the key equivalent ends the key's way.
    Recorder().Calls.clear();
    Props(inner).KeyEquivalent = YES;
    m_Driver.KeyDown(window, "a", kNSCommandKeyMask);
    EXPECT_EQ(0u, Recorder().Count("keyDown:"));
    EXPECT_EQ(0u, Recorder().Count("performKeyEquivalent:", "field"));

    // Without Command the first responder gets the key at once; up and modifiers too.
    Recorder().Calls.clear();
    m_Driver.KeyDown(window, "b");
    m_Driver.KeyUp(window, "b");
    m_Driver.FlagsChanged(window, kNSAlternateKeyMask);
    EXPECT_EQ(0u, Recorder().Count("performKeyEquivalent:"));
    ASSERT_EQ(1u, Recorder().Count("keyDown:", "field"));
    EXPECT_EQ("b", Recorder().Of("keyDown:")[0].Characters);
    EXPECT_EQ(1u, Recorder().Count("keyUp:", "field"));
    EXPECT_EQ(1u, Recorder().Count("flagsChanged:", "field"));
    for (CNSView* v : {outer, inner, field})
        Release(v);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(DispatchTest, UnhandledKeysWalkTheResponderChain)
{
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    CNSView* plain = CNSView::New(CNSView::GetNSViewClass(), NSMakeRect(0, 0, 10, 10));
    window->GetContentView()->AddSubview(plain);
    ASSERT_TRUE(window->MakeFirstResponder(plain));
    m_Driver.KeyDown(window, "x");
    // NSView passes keyDown: to its superview, the test content view.
    EXPECT_EQ(1u, Recorder().Count("keyDown:", "content"));
    Release(plain);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(DispatchTest, ReturnClicksTheDefaultButton)
{
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    id button = MakeOwner("button");
    ASSERT_TRUE(window->MakeFirstResponder(window->GetContentView()));
    window->SetDefaultButtonCell(button);
    m_Driver.KeyDown(window, "\r", 0, 36);
    EXPECT_EQ(1u, Recorder().Count("performClick:", "button"));
    EXPECT_EQ(0u, Recorder().Count("keyDown:"));
    window->SetDefaultButtonCell(nullptr);
    m_Driver.KeyDown(window, "\r", 0, 36);
    EXPECT_EQ(1u, Recorder().Count("keyDown:", "content"));
    Release(button);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(DispatchTest, EveryTrackingAreaUnderThePointerIsEnteredMovedAndExited)
{
    CNSWindow* window = MakeWindow(100, 100);
    CNSView* lower = MakeView("lower", NSMakeRect(0, 0, 60, 60));
    CNSView* upper = MakeView("upper", NSMakeRect(20, 20, 60, 60));
    window->GetContentView()->AddSubview(lower);
    window->GetContentView()->AddSubview(upper);
    id ownerLower = MakeOwner("ownerLower");
    id ownerUpper = MakeOwner("ownerUpper");
    CNSTrackingArea* a = CNSTrackingArea::New(lower->GetBounds(), 0x643, ownerLower, nullptr);
    CNSTrackingArea* b = CNSTrackingArea::New(upper->GetBounds(), 0x643, ownerUpper, nullptr);
    lower->AddTrackingArea(a);
    upper->AddTrackingArea(b);

    // (30, 70) top-left is base (30, 29): inside both, the upper view covering the lower one.
    // The move that enters an area is a move in it too.
    m_Driver.MouseMoved(window, 30, 70);
    EXPECT_EQ(1u, Recorder().Count("mouseEntered:", "ownerLower"));
    EXPECT_EQ(1u, Recorder().Count("mouseEntered:", "ownerUpper"));
    EXPECT_EQ(1u, Recorder().Count("mouseMoved:", "ownerLower"));
    EXPECT_EQ(1u, Recorder().Count("mouseMoved:", "ownerUpper"));
    m_Driver.MouseMoved(window, 31, 70);
    EXPECT_EQ(2u, Recorder().Count("mouseMoved:", "ownerLower"));
    EXPECT_EQ(2u, Recorder().Count("mouseMoved:", "ownerUpper"));
    // Out of the lower view only.
    m_Driver.MouseMoved(window, 70, 30);
    EXPECT_EQ(1u, Recorder().Count("mouseExited:", "ownerLower"));
    EXPECT_EQ(0u, Recorder().Count("mouseExited:", "ownerUpper"));
    EXPECT_EQ(2u, Recorder().Count("mouseMoved:", "ownerLower"));
    EXPECT_EQ(3u, Recorder().Count("mouseMoved:", "ownerUpper"));
    // Out of the window: the areas the pointer was in are exited, and nothing moves; coming
    // back enters them again.
    m_Driver.MouseExited(window, 99, 30);
    EXPECT_EQ(1u, Recorder().Count("mouseExited:", "ownerUpper"));
    EXPECT_EQ(1u, Recorder().Count("mouseExited:", "ownerLower"));
    EXPECT_EQ(3u, Recorder().Count("mouseMoved:", "ownerUpper"));
    m_Driver.MouseMoved(window, 70, 30);
    EXPECT_EQ(2u, Recorder().Count("mouseEntered:", "ownerUpper"));
    EXPECT_EQ(4u, Recorder().Count("mouseMoved:", "ownerUpper"));

    // Option 0x200 follows the visible rectangle; without it the area keeps its rectangle.
    CNSView* growing = MakeView("growing", NSMakeRect(0, 90, 40, 10));
    window->GetContentView()->AddSubview(growing);
    id ownerVisible = MakeOwner("ownerVisible");
    id ownerFixed = MakeOwner("ownerFixed");
    CNSTrackingArea* c = CNSTrackingArea::New(growing->GetBounds(), 0x643, ownerVisible, nullptr);
    CNSTrackingArea* d = CNSTrackingArea::New(growing->GetBounds(), 0x3, ownerFixed, nullptr);
    growing->AddTrackingArea(c);
    growing->AddTrackingArea(d);
    growing->SetFrameSize(NSMakeSize(200, 10));
    m_Driver.MouseMoved(window, 90, 5);
    EXPECT_EQ(1u, Recorder().Count("mouseEntered:", "ownerVisible"));
    EXPECT_EQ(0u, Recorder().Count("mouseEntered:", "ownerFixed"));
    EXPECT_EQ(1u, Recorder().Count("mouseMoved:", "ownerVisible"));
    m_Driver.MouseMoved(window, 10, 5);
    EXPECT_EQ(2u, Recorder().Count("mouseMoved:", "ownerVisible"));
    EXPECT_EQ(1u, Recorder().Count("mouseEntered:", "ownerFixed"));
    EXPECT_EQ(1u, Recorder().Count("mouseMoved:", "ownerFixed"));
    // Hidden views track nothing.
    growing->SetHidden(true);
    m_Driver.MouseMoved(window, 11, 5);
    EXPECT_EQ(1u, Recorder().Count("mouseExited:", "ownerVisible"));
    EXPECT_EQ(1u, Recorder().Count("mouseExited:", "ownerFixed"));

    for (CNSTrackingArea* area : {a, b, c, d})
        Release(area);
    for (CNSView* v : {lower, upper, growing})
        Release(v);
    window->Close();
    for (id o : {ownerLower, ownerUpper, ownerVisible, ownerFixed})
        Release(o);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(DispatchTest, FirstResponderChangesNeedTheOldOneToResign)
{
    CNSWindow* window = MakeWindow(100, 100, kNSTitledWindowMask);
    CNSView* a = MakeView("a", NSMakeRect(0, 0, 10, 10));
    CNSView* b = MakeView("b", NSMakeRect(20, 0, 10, 10));
    window->GetContentView()->AddSubview(a);
    window->GetContentView()->AddSubview(b);
    ASSERT_TRUE(window->MakeFirstResponder(a));
    Props(a).ResignFirstResponder = NO;
    EXPECT_FALSE(window->MakeFirstResponder(b));
    EXPECT_EQ(a, window->GetFirstResponder());
    EXPECT_EQ(0u, Recorder().Count("becomeFirstResponder", "b"));
    Props(a).ResignFirstResponder = YES;
    EXPECT_TRUE(window->MakeFirstResponder(b));
    EXPECT_EQ(b, window->GetFirstResponder());
    EXPECT_TRUE(window->MakeFirstResponder(nullptr));
    EXPECT_EQ(window, window->GetFirstResponder());
    // A first responder that leaves the window hands the role back.
    ASSERT_TRUE(window->MakeFirstResponder(a));
    a->RemoveFromSuperview();
    EXPECT_EQ(window, window->GetFirstResponder());
    Release(a);
    Release(b);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(DispatchTest, ToolTipsAnswerTheirOwnersText)
{
    CNSWindow* window = MakeWindow(100, 100);
    CNSView* view = MakeView("view", NSMakeRect(0, 0, 50, 50));
    window->GetContentView()->AddSubview(view);
    id owner = MakeOwner("owner");
    static const char kData[] = "tip";
    view->AddToolTipRect(NSMakeRect(0, 0, 20, 20), owner, const_cast<char*>(kData));
    CNSString* text = CNSString::NewWithUTF8String("fixed");
    window->GetContentView()->AddToolTipRect(NSMakeRect(60, 60, 20, 20), text, nullptr);
    EXPECT_EQ("tip 1", m_Driver.ToolTipAt(window, 5, 95));
    EXPECT_EQ("fixed", m_Driver.ToolTipAt(window, 65, 35));
    EXPECT_EQ("", m_Driver.ToolTipAt(window, 45, 5));
    Release(text);
    Release(view);
    window->Close();
    Release(owner);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

} // namespace
} // namespace Kit
} // namespace Platform
