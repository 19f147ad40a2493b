/*
 * Checks how pixel formats are granted or refused under a process-wide policy, and how contexts
 * made from them draw into a window's view or into a caller's buffer. Most of the drawing tests
 * follow one path: make a context, attach it to a view, make it current, draw, flush, then read
 * the window's pixels back. The picture is blue with a red bottom row, so a buffer copied upside
 * down or to the wrong place shows at once. The policy and the current context outlive a test, so
 * the fixture resets both, and faults are checked to tell a plain refusal from a misuse.
 */
#include "Platform/GL/GLFunctions.h"
#include "Platform/GL/NSOpenGLContext.h"
#include "Platform/GL/NSOpenGLPixelFormat.h"
#include "Platform/Kit/AppKitTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Platform
{
namespace Kit
{
namespace
{

using Testing::CAppKitTest;

// The lists the OpenGL widget asks for, best first.
const NSOpenGLPixelFormatAttribute kFourSamples[] = {73, 5, 72, 12, 32, 55, 1, 56, 4, 0};
// Differs from the list above only in the value after 56, which GetSamples reports as 2 instead of
// 4.
const NSOpenGLPixelFormatAttribute kTwoSamples[] = {73, 5, 72, 12, 32, 55, 1, 56, 2, 0};
// Leaves the sampling entries out, so GetSamples gives 0 and the list passes even a policy whose
// MaxSamples is 0.
const NSOpenGLPixelFormatAttribute kNoSamples[] = {73, 5, 12, 32, 0};

class OpenGLTest : public CAppKitTest
{
protected:
    // Runs even when an ASSERT leaves a test early, so neither a restrictive policy nor a current
    // context reaches the next test. Both are reset before the base class tears down.
    void TearDown() override
    {
        SetPixelFormatPolicy(SPixelFormatPolicy());
        CNSOpenGLContext::ClearCurrentContext();
        CAppKitTest::TearDown();
    }

    // The caller owns the returned context and must Release it. The format is released at once, so
    // the context cannot count on the caller's reference to it. A refused format is passed on as
    // null and gives a null context.
    static CNSOpenGLContext* MakeContext()
    {
        CNSOpenGLPixelFormat* format = CNSOpenGLPixelFormat::New(kFourSamples);
        CNSOpenGLContext* context = CNSOpenGLContext::New(format, nullptr);
        Release(format);
        return context;
    }
};

TEST_F(OpenGLTest, PixelFormatsFollowThePolicy)
{
    struct SCase
    {
        const char* Name;
        SPixelFormatPolicy Policy;
        const NSOpenGLPixelFormatAttribute* List;
        bool Made;
        int Samples;
    };
    // A request above the limit is refused, not lowered: with MaxSamples 2 the four-sample list
    // gives null, and the caller has to ask again with the two-sample list to get 2.
    SPixelFormatPolicy two;
    two.MaxSamples = 2;
    SPixelFormatPolicy none;
    none.MaxSamples = 0;
    SPixelFormatPolicy refuse;
    refuse.RefuseAll = true;
    const SCase cases[] = {
        {"default, 4 samples", SPixelFormatPolicy(), kFourSamples, true, 4},
        {"max 2, 4 samples", two, kFourSamples, false, 0},
        {"max 2, 2 samples", two, kTwoSamples, true, 2},
        {"max 0, 2 samples", none, kTwoSamples, false, 0},
        {"max 0, no multisampling", none, kNoSamples, true, 0},
        {"refuse all, no multisampling", refuse, kNoSamples, false, 0},
    };
    for (const SCase& c : cases)
    {
        SetPixelFormatPolicy(c.Policy);
        CNSOpenGLPixelFormat* format = CNSOpenGLPixelFormat::New(c.List);
        EXPECT_EQ(c.Made, format != nullptr) << c.Name;
        if (format)
        {
            EXPECT_EQ(c.Samples, format->GetSamples()) << c.Name;
            EXPECT_EQ(32, format->GetDepthSize()) << c.Name;
            EXPECT_TRUE(format->IsDoubleBuffered()) << c.Name;
        }
        // Also reached with null, in the three cases where the format is refused.
        Release(format);
    }
    // A refusal by policy is an ordinary answer, so it must not record a fault.
    EXPECT_TRUE(GetFaults().empty()) << FaultText();

    // Lists the renderer cannot serve, and lists that are wrong.
    SetPixelFormatPolicy(SPixelFormatPolicy());
    const NSOpenGLPixelFormatAttribute stereo[] = {6, 0};
    const NSOpenGLPixelFormatAttribute deep[] = {12, 64, 0};
    const NSOpenGLPixelFormatAttribute coreProfile[] = {99, 0x3200, 0};
    const NSOpenGLPixelFormatAttribute twoBuffers[] = {55, 2, 56, 2, 0};
    // These lists give null without a fault, as a policy refusal does. The unknown attribute and
    // the unterminated list below give null too, but each records one fault.
    for (const NSOpenGLPixelFormatAttribute* list : {stereo, deep, coreProfile, twoBuffers})
        EXPECT_EQ(nullptr, CNSOpenGLPixelFormat::New(list));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
    const NSOpenGLPixelFormatAttribute unknown[] = {5, 4242, 0};
    EXPECT_EQ(nullptr, CNSOpenGLPixelFormat::New(unknown));
    EXPECT_EQ(1u, CountFaults("unknown pixel format attribute 4242")) << FaultText();
    // 300 entries and no closing 0. The scan has to give up by itself within these entries, since
    // a longer one would read past the end of the vector.
    std::vector<NSOpenGLPixelFormatAttribute> endless(300, kNSOpenGLPFADoubleBuffer);
    EXPECT_EQ(nullptr, CNSOpenGLPixelFormat::New(endless.data()));
    EXPECT_EQ(1u, CountFaults("attribute list without its end")) << FaultText();
}

TEST_F(OpenGLTest, DriverSetsThePolicyAndShutdownPutsItBack)
{
    CNSOpenGLPixelFormat* format = CNSOpenGLPixelFormat::New(kFourSamples);
    ASSERT_NE(nullptr, format);
    EXPECT_EQ(4, format->GetSamples());
    Release(format);
    m_Driver.SetMaxPixelFormatSamples(2);
    EXPECT_EQ(nullptr, CNSOpenGLPixelFormat::New(kFourSamples));
    format = CNSOpenGLPixelFormat::New(kTwoSamples);
    EXPECT_NE(nullptr, format);
    Release(format);

    // No format at all: nil all the way down, and nothing to complain about.
    m_Driver.RefuseAllPixelFormats(true);
    format = CNSOpenGLPixelFormat::New(kNoSamples);
    ASSERT_EQ(nullptr, format);
    // The null format goes straight into New, as it would in a caller that does not check it; the
    // answer is null and no fault.
    EXPECT_EQ(nullptr, CNSOpenGLContext::New(format, nullptr));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();

    // Restarts the kit with the limit of 2 and the refusal still set. Nothing here resets the
    // policy by hand, so the values read below show that the restart did.
    Shutdown();
    ASSERT_TRUE(Initialize());
    EXPECT_EQ(4, GetPixelFormatPolicy().MaxSamples);
    EXPECT_FALSE(GetPixelFormatPolicy().RefuseAll);
}

TEST_F(OpenGLTest, ContextWithoutDrawableAnswersGLQueries)
{
    CNSOpenGLContext* context = MakeContext();
    ASSERT_NE(nullptr, context);
    context->ClearDrawable();
    context->MakeCurrentContext();
    EXPECT_EQ(context, CNSOpenGLContext::CurrentContext());
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION})
    {
        const GLubyte* text = glGetString(name);
        ASSERT_NE(nullptr, text) << name;
        EXPECT_NE('\0', text[0]) << name;
    }
    CNSOpenGLContext::ClearCurrentContext();
    EXPECT_EQ(nullptr, CNSOpenGLContext::CurrentContext());
    // The same query answered while the context was current, so null here comes from having no
    // current context.
    EXPECT_EQ(nullptr, glGetString(GL_VENDOR));

    // A context that dies while current leaves none current.
    context->MakeCurrentContext();
    Release(context);
    EXPECT_EQ(nullptr, CNSOpenGLContext::CurrentContext());
    EXPECT_EQ(nullptr, glGetString(GL_VENDOR));
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// Clears the current buffer blue and its bottom row red.
void DrawBlueWithRedBottomRow(int width, int height)
{
    // glClear ignores the viewport but obeys the scissor box. The scissor test is therefore off
    // for the blue clear and on for the red one, and is left off at the end so that a later clear
    // covers the whole buffer.
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 1, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, so a box one high at y 0 is the bottom row.
    glScissor(0, 0, width, 1);
    glClearColor(1, 0, 0, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

TEST_F(OpenGLTest, FlushCopiesTheBufferIntoTheViewBottomRowLast)
{
    CNSWindow* window = MakeWindow(20, 10);
    CNSView* view = MakeView("gl", NSMakeRect(2, 3, 4, 3));
    window->GetContentView()->AddSubview(view);
    // Lets the window finish its own pending drawing first, so the flush lands on a painted
    // background.
    ASSERT_TRUE(m_Driver.PumpUntilIdle());

    CNSOpenGLContext* context = MakeContext();
    ASSERT_NE(nullptr, context);
    context->SetView(view);
    EXPECT_EQ(view, context->GetView());
    EXPECT_EQ(4, context->GetBufferWidth());
    EXPECT_EQ(3, context->GetBufferHeight());
    context->MakeCurrentContext();
    DrawBlueWithRedBottomRow(4, 3);
    context->FlushBuffer();
    CNSOpenGLContext::ClearCurrentContext();

    // The view's frame (2, 3, 4, 3) in a content 10 high: content rows 4 to 6, columns 2 to 5.
    for (int x = 2; x < 6; ++x)
    {
        // The frame counts y from the bottom and GetPixel from the top: the view's top row is 10 -
        // (3 + 3) = 4 and its bottom row 10 - 3 - 1 = 6, where the red must land. The alpha reads
        // 0xFF although the buffer was cleared with 0.5.
        EXPECT_EQ(0xFF0000FFu, window->GetPixel(x, 4)) << x;
        EXPECT_EQ(0xFF0000FFu, window->GetPixel(x, 5)) << x;
        EXPECT_EQ(0xFFFF0000u, window->GetPixel(x, 6)) << x;
    }
    // One pixel beyond each edge, left, right, above and below, still has the background colour,
    // so the flush did not spill over.
    EXPECT_EQ(0xFFEDEDEDu, window->GetPixel(1, 5));
    EXPECT_EQ(0xFFEDEDEDu, window->GetPixel(6, 5));
    EXPECT_EQ(0xFFEDEDEDu, window->GetPixel(3, 3));
    EXPECT_EQ(0xFFEDEDEDu, window->GetPixel(3, 7));

    Release(context);
    Release(view);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

// A view that draws with OpenGL as the OpenGL widget does: its lockFocus attaches the context
// (when it is not attached yet) and updates it; drawRect: makes it current, clears blue with the
// bottom row red, flushes and clears the current context.
struct SGLView
{
    // Must be set before the view is first drawn, because both methods below use it unchecked. The
    // test owns the reference.
    CNSOpenGLContext* Context = nullptr;
    int Attachments = 0;
    int LockFocusCalls = 0;
};
// Global because the method functions receive only the object and the selector, with no place for
// test state.
SGLView g_GLView;

void GLLockFocus(id self, SEL selector)
{
    ++g_GLView.LockFocusCalls;
    SendSuperVoid(CNSView::GetNSViewClass(), self, selector);
    CNSView* view = static_cast<CNSView*>(AsKitObject(self));
    // Comparing views attaches the context on the first draw only; Update runs on every draw, so
    // the buffer can follow a changed size.
    if (g_GLView.Context->GetView() != view)
    {
        g_GLView.Context->SetView(view);
        ++g_GLView.Attachments;
    }
    g_GLView.Context->Update();
}

// Ignores the rectangle and repaints the whole buffer. It relies on lockFocus having run first,
// since the buffer's size comes from the attached view.
void GLDrawRect(id, SEL, NSRect)
{
    CNSOpenGLContext* context = g_GLView.Context;
    context->MakeCurrentContext();
    DrawBlueWithRedBottomRow(context->GetBufferWidth(), context->GetBufferHeight());
    context->FlushBuffer();
    CNSOpenGLContext::ClearCurrentContext();
}

Class GLViewClass()
{
    // A registered class stays findable by name, so a repeated call reuses it instead of
    // allocating a second pair with the same name.
    Class cls = LookUpClass("G3GLView");
    if (cls)
        return cls;
    cls = AllocateClassPair(CNSView::GetNSViewClass(), "G3GLView");
    AddMethod(cls, RegisterSelector("lockFocus"), &GLLockFocus);
    AddMethod(cls, RegisterSelector("drawRect:"), &GLDrawRect);
    RegisterClassPair(cls);
    return cls;
}

TEST_F(OpenGLTest, ViewDrawnWithOpenGLShowsItsBufferUpright)
{
    g_GLView = SGLView();
    g_GLView.Context = MakeContext();
    ASSERT_NE(nullptr, g_GLView.Context);
    // Made with the context detached, as the widget does to read the renderer's strings.
    g_GLView.Context->ClearDrawable();
    CNSWindow* window = CNSWindow::New(CNSWindow::GetNSWindowClass(), NSMakeRect(0, 0, 4, 3), 0);
    CNSView* view = CNSView::New(GLViewClass(), NSMakeRect(0, 0, 4, 3));
    window->SetContentView(view);
    // The window's reference now keeps the view alive; the pointer is used again below to ask for
    // a redraw.
    Release(view);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ(1, g_GLView.LockFocusCalls);
    EXPECT_EQ(1, g_GLView.Attachments);
    for (int x = 0; x < 4; ++x)
    {
        EXPECT_EQ(0xFF0000FFu, m_Driver.PixelAt(window, x, 0)) << x;
        EXPECT_EQ(0xFF0000FFu, m_Driver.PixelAt(window, x, 1)) << x;
        EXPECT_EQ(0xFFFF0000u, m_Driver.PixelAt(window, x, 2)) << x;
    }
    EXPECT_EQ(nullptr, CNSOpenGLContext::CurrentContext());

    // Drawn again: attached already, only updated.
    view->SetNeedsDisplay(true);
    ASSERT_TRUE(m_Driver.PumpUntilIdle());
    EXPECT_EQ(2, g_GLView.LockFocusCalls);
    EXPECT_EQ(1, g_GLView.Attachments);
    EXPECT_EQ(0xFFFF0000u, m_Driver.PixelAt(window, 3, 2));

    g_GLView.Context->ClearDrawable();
    Release(g_GLView.Context);
    // From here the view must not be drawn again, as its lockFocus would use a null Context. No
    // pump runs between this and the close.
    g_GLView = SGLView();
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(OpenGLTest, FlushCopiesOnlyTheVisiblePartAndFollowsUpdate)
{
    CNSWindow* window = MakeWindow(20, 10);
    CNSView* clip = MakeView("clip", NSMakeRect(0, 0, 5, 10));
    CNSView* view = MakeView("gl", NSMakeRect(3, 0, 4, 3));
    window->GetContentView()->AddSubview(clip);
    clip->AddSubview(view);
    CNSOpenGLContext* context = MakeContext();
    ASSERT_NE(nullptr, context);
    context->SetView(view);
    context->MakeCurrentContext();
    DrawBlueWithRedBottomRow(4, 3);
    // Not current: flushBuffer finishes this context's drawing all the same.
    CNSOpenGLContext::ClearCurrentContext();
    context->FlushBuffer();
    EXPECT_EQ(nullptr, CNSOpenGLContext::CurrentContext());
    // Only columns 3 and 4 lie inside the clipping parent.
    EXPECT_EQ(0xFFFF0000u, window->GetPixel(3, 9));
    EXPECT_EQ(0xFFFF0000u, window->GetPixel(4, 9));
    EXPECT_EQ(0xFFEDEDEDu, window->GetPixel(5, 9));

    // Resized: the buffer follows at update only.
    view->SetFrameSize(NSMakeSize(2, 2));
    EXPECT_EQ(4, context->GetBufferWidth());
    context->Update();
    EXPECT_EQ(2, context->GetBufferWidth());
    EXPECT_EQ(2, context->GetBufferHeight());
    context->ClearDrawable();
    EXPECT_EQ(nullptr, context->GetView());
    EXPECT_EQ(0, context->GetBufferWidth());
    // With no view attached a flush has nowhere to copy to; it must do nothing and record no
    // fault.
    context->FlushBuffer();

    Release(context);
    Release(view);
    Release(clip);
    window->Close();
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

TEST_F(OpenGLTest, ContextDrawsIntoACallersBuffer)
{
    CNSOpenGLContext* context = MakeContext();
    ASSERT_NE(nullptr, context);
    uint8_t pixels[2 * 2 * 4];
    std::memset(pixels, 0, sizeof pixels);
    ASSERT_TRUE(context->MakeCurrentOnBuffer(pixels, 2, 2));
    DrawBlueWithRedBottomRow(2, 2);
    // There is no view to flush to. The renderer writes into the array itself, and glFinish makes
    // sure the drawing is complete before the bytes are compared.
    glFinish();
    // Bytes are in red, green, blue, alpha order, and the clear alpha is kept here: 0.5 * 255 =
    // 127.5, stored as 128.
    const uint8_t red[4] = {255, 0, 0, 128};
    const uint8_t blue[4] = {0, 0, 255, 128};
    EXPECT_EQ(0, std::memcmp(pixels, red, 4));
    // Rows are stored bottom first: the red row starts at byte 0 and the blue one at 2 pixels * 4
    // bytes = 8.
    EXPECT_EQ(0, std::memcmp(pixels + 8, blue, 4));
    EXPECT_FALSE(context->MakeCurrentOnBuffer(nullptr, 2, 2));
    // The array is on the stack, so the context is detached from the thread and released before it
    // goes away.
    CNSOpenGLContext::ClearCurrentContext();
    Release(context);
    EXPECT_TRUE(GetFaults().empty()) << FaultText();
}

} // namespace
} // namespace Kit
} // namespace Platform
