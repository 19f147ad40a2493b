/*
 * Checks the drawing interface from three sides. A recording surface shows which virtual calls the
 * convenience forms turn into; real bitmaps show where images, layers and text land; reference
 * counts show who owns a context after a surface adopts, releases or is re-targeted at one. The
 * text tests need the two font files that the DrawSurfaces fixture installs, and they look for ink
 * through the alpha channel of a cleared bitmap. The last test compares a long-lived surface with
 * a new one at each step, to catch cached text that has gone stale.
 */
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/DIBSurface.h"
#include "Zephal/Graphics/DrawSurface.h"

#include "RecordingSurface.h"
#include "TestFont.h"
#include "LiveObjectsTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Graphics
{
namespace
{

namespace Quartz = Platform::Quartz;
using Core::C2DPoint;
using Core::C2DRectangle;
using Core::C2DSize;
using Testing::CRecordingSurface;
using Testing::CTestFont;

typedef std::vector<std::string> Calls;

// Installs the fonts before the base fixture's SetUp and removes them after its TearDown, so that
// changing the font list stays outside whatever the base class does between the two. A test that
// overrides either method has to keep this nesting.
class DrawSurfaces : public Testing::CLiveObjectsTest
{
protected:
    void SetUp() override
    {
        // The expected text sizes in this suite come from these files; other fonts at these paths
        // would change the numbers.
        const char* const files[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                                     "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
        Quartz::SetFontFilesForTesting(files, 2);
        CLiveObjectsTest::SetUp();
    }
    void TearDown() override
    {
        CLiveObjectsTest::TearDown();
        Quartz::SetFontFilesForTesting(nullptr, 0);
    }
};

// Takes a row to be exactly width words long, so it serves 32-bit bitmaps only. The coordinates
// are not checked.
uint32_t SurfaceWord(const IBitmap& bitmap, int x, int y)
{
    return static_cast<const uint32_t*>(bitmap.GetPixels())[y * bitmap.GetSize().width + x];
}

// ---------------------------------------------------------------------------------------------
// Forwarding rules

TEST_F(DrawSurfaces, RectanglePolylineAndPointsGoThroughTheVirtualLineAndPoint)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture; each builds its own
        // points.
        void (*draw)(IDrawSurface&);
        Calls expected;
    } const cases[] = {
        {"1x1 rectangle",
         [](IDrawSurface& s) { s.DrawRectangle(C2DRectangle(5, 5, 1, 1)); },
         {"rectangle 5,5,1,1", "line 5,5 5,5", "line 5,5 5,5", "line 5,5 5,5", "line 5,5 5,5"}},
        {"empty rectangle",
         [](IDrawSurface& s) { s.DrawRectangle(C2DRectangle(5, 5, 0, 3)); },
         {"rectangle 5,5,0,3"}},
        {"rectangle",
         [](IDrawSurface& s) { s.DrawRectangle(C2DRectangle(1, 2, 3, 4)); },
         {"rectangle 1,2,3,4", "line 1,2 3,2", "line 3,2 3,5", "line 3,5 1,5", "line 1,5 1,2"}},
        {"huge rectangle",
         [](IDrawSurface& s) { s.DrawRectangle(C2DRectangle(INT32_MAX, 0, 2, 1)); },
         {"rectangle 2147483647,0,2,1", "line 2147483647,0 2147483647,0",
          "line 2147483647,0 2147483647,0", "line 2147483647,0 2147483647,0",
          "line 2147483647,0 2147483647,0"}},
        {"polyline of one",
         [](IDrawSurface& s)
         {
             C2DPoint p[] = {{1, 1}};
             s.DrawPolyline(p, 1);
         },
         {}},
        {"polyline",
         [](IDrawSurface& s)
         {
             C2DPoint p[] = {{1, 1}, {2, 3}, {4, 4}};
             s.DrawPolyline(p, 3);
         },
         {"line 1,1 2,3", "line 2,3 4,4"}},
        {"no points",
         [](IDrawSurface& s)
         {
             C2DPoint p[] = {{1, 1}};
             s.DrawPoints(p, 0);
             s.DrawPoints(p, -2);
         },
         {}},
        {"points",
         [](IDrawSurface& s)
         {
             C2DPoint p[] = {{1, 1}, {2, 3}};
             s.DrawPoints(p, 2);
         },
         {"point 1,1", "point 2,3"}},
        {"real polyline",
         [](IDrawSurface& s)
         {
             C2DFloatPoint p[] = {{1.5f, 1}, {2, 3}};
             s.DrawPolyline(p, 2);
             s.DrawPolyline(p, 1);
         },
         {"fline 1.5,1 2,3"}},
        {"real points",
         [](IDrawSurface& s)
         {
             C2DFloatPoint p[] = {{0.5f, 1}};
             s.DrawPoints(p, 1);
             s.DrawPoints(p, 0);
         },
         {"fpoint 0.5,1"}},
    };
    for (const Case& c : cases)
    {
        // A new recorder for each case, since the calls pile up in m_Calls.
        CRecordingSurface surface;
        c.draw(surface);
        EXPECT_EQ(c.expected, surface.m_Calls) << c.name;
    }
}

// The smallest layer a surface can draw: it hands out a native layer and a size chosen by the
// test. It neither retains nor releases the layer, which has to outlive it, and the layer may be
// null.
class CLayer : public INativeLayer
{
public:
    CLayer(Quartz::LayerRef layer, C2DSize size) : m_Layer(layer), m_Size(size) {}
    Quartz::LayerRef GetNativeLayer() override { return m_Layer; }
    Quartz::LayerRef GetNativeLayer() const override { return m_Layer; }
    C2DSize GetSize() const override { return m_Size; }
    Quartz::LayerRef m_Layer;
    C2DSize m_Size;
};

// The forms with an opacity save the state, set the opacity, draw and restore, so the opacity
// cannot leak into later drawing. The calls have to go through the virtual SaveState and
// RestoreState, or a surface that keeps state of its own would miss them.
TEST_F(DrawSurfaces, OpacityFormsWrapThePlainFormInTheVirtualStateCalls)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    std::unique_ptr<IImage> image(bitmap.CreateImage());
    // Even without a native layer the save and the restore come as a pair.
    CLayer layer(nullptr, C2DSize(1, 1));
    CRecordingSurface surface;
    surface.DrawImage(*image, C2DPoint(0, 0), C2DPoint(1, 1), C2DSize(2, 2), 128);
    surface.DrawBitmap(bitmap, C2DPoint(0, 0), C2DPoint(1, 1), C2DSize(2, 2), 128);
    surface.DrawLayer(layer, C2DPoint(0, 0), 128);
    EXPECT_EQ((Calls{"save", "restore", "save", "restore", "save", "restore"}), surface.m_Calls);
}

// The colour is saved and restored with the rest of the state, innermost first: green gives way to
// blue and blue to red. The third restore has no save to match and leaves red in place.
TEST_F(DrawSurfaces, ColourStack)
{
    CRecordingSurface surface;
    surface.SetColor(CColor(255, 0, 0));
    surface.SaveState();
    surface.SetColor(CColor(0, 0, 255));
    surface.SaveState();
    surface.SetColor(CColor(0, 255, 0));
    surface.RestoreState();
    EXPECT_EQ(CColor(0, 0, 255), surface.GetCurrentColor());
    surface.RestoreState();
    EXPECT_EQ(CColor(255, 0, 0), surface.GetCurrentColor());
    surface.RestoreState();
    EXPECT_EQ(CColor(255, 0, 0), surface.GetCurrentColor());
}

// ---------------------------------------------------------------------------------------------
// Images, bitmaps and layers

// A 1 x 2 bitmap, red on top of blue.
std::unique_ptr<CDIBBitmap> RedOverBlue()
{
    std::unique_ptr<CDIBBitmap> bitmap(new CDIBBitmap(C2DSize(1, 2), 32));
    // The first word is the top row. The two colours differ so that a picture drawn upside down is
    // noticed.
    uint32_t* words = static_cast<uint32_t*>(bitmap->GetPixels());
    words[0] = 0xFFFF0000u;
    words[1] = 0xFF0000FFu;
    return bitmap;
}

TEST_F(DrawSurfaces, ImagesLandUprightAtTheirDestination)
{
    // A bitmap's own space has y going up while the surface counts rows from the top, so an image
    // drawn without a correction would come out with blue above red.
    std::unique_ptr<CDIBBitmap> source = RedOverBlue();
    std::unique_ptr<IImage> image(source->CreateImage());
    CDIBBitmap target(C2DSize(10, 10), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());

    surface->DrawImage(*image, C2DPoint(0, 0), C2DPoint(3, 4), C2DSize(1, 2));
    EXPECT_EQ(0xFFFF0000u, SurfaceWord(target, 3, 4));
    EXPECT_EQ(0xFF0000FFu, SurfaceWord(target, 3, 5));
    // The rows just above and just below the image stay empty, which fixes its height as well as
    // its place.
    EXPECT_EQ(0u, SurfaceWord(target, 3, 3));
    EXPECT_EQ(0u, SurfaceWord(target, 3, 6));

    surface->SaveState();
    surface->Translate(C2DPoint(2, 3));
    surface->DrawImage(*image, C2DPoint(0, 0), C2DPoint(3, 4), C2DSize(1, 2));
    surface->RestoreState();
    // The translation (2, 3) is added to the destination (3, 4), so the image starts at (5, 7).
    EXPECT_EQ(0xFFFF0000u, SurfaceWord(target, 5, 7));
    EXPECT_EQ(0xFF0000FFu, SurfaceWord(target, 5, 8));

    // Two rows stretched over four. Only the outermost rows are compared, because the ones between
    // may mix both colours.
    surface->DrawImage(*image, C2DRectangle(0, 0, 1, 2), C2DRectangle(0, 0, 1, 4));
    EXPECT_EQ(0xFFFF0000u, SurfaceWord(target, 0, 0));
    EXPECT_EQ(0xFF0000FFu, SurfaceWord(target, 0, 3));

    // A part of the image: the bottom pixel only, stretched over two rows.
    surface->DrawImage(*image, C2DPoint(0, 1), C2DPoint(8, 0), C2DSize(1, 2));
    EXPECT_EQ(0xFF0000FFu, SurfaceWord(target, 8, 0));
    // A source entirely outside the image draws nothing.
    surface->DrawImage(*image, C2DPoint(5, 5), C2DPoint(9, 0), C2DSize(1, 2));
    EXPECT_EQ(0u, SurfaceWord(target, 9, 0));
}

TEST_F(DrawSurfaces, BitmapsDrawTheirPixelsWithoutCopyingOrTakingThem)
{
    std::unique_ptr<CDIBBitmap> source = RedOverBlue();
    CDIBBitmap target(C2DSize(6, 6), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
    surface->DrawBitmap(*source, C2DPoint(0, 0), C2DPoint(1, 1), C2DSize(1, 2));
    EXPECT_EQ(0xFFFF0000u, SurfaceWord(target, 1, 1));
    EXPECT_EQ(0xFF0000FFu, SurfaceWord(target, 1, 2));
    // Drawing has left neither a second share of the pixels nor an extra reference on the context;
    // a leak in either would show as 2.
    EXPECT_EQ(1, source->GetShareCount());
    EXPECT_EQ(1, Quartz::GetRetainCount(source->GetContext()));

    // The pixels are read as they are at the call.
    static_cast<uint32_t*>(source->GetPixels())[0] = 0xFF00FF00u;
    // One pixel enlarged to 2 x 2 from (4, 0); (5, 1) is its far corner. Green instead of red
    // shows that no copy from the first drawing was used.
    surface->DrawBitmap(*source, C2DRectangle(0, 0, 1, 1), C2DRectangle(4, 0, 2, 2));
    EXPECT_EQ(0xFF00FF00u, SurfaceWord(target, 5, 1));

    // Half opacity over black.
    surface->DrawBitmap(*source, C2DPoint(0, 1), C2DPoint(0, 5), C2DSize(1, 1), 128);
    uint32_t half = SurfaceWord(target, 0, 5);
    // The target was empty here, so both blue and alpha come out near 128. The tolerance of 2
    // leaves room for rounding in the blend.
    EXPECT_NEAR(128, int(half & 0xFF), 2);
    EXPECT_NEAR(128, int(half >> 24), 2);

    // A bitmap without an area has no pixels to offer; the call has to return and leave the target
    // as it was.
    CDIBBitmap empty(C2DSize(0, 0), 32);
    surface->DrawBitmap(empty, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(3, 3));
    EXPECT_EQ(0u, SurfaceWord(target, 0, 0));
}

TEST_F(DrawSurfaces, BitmapsKeepTheImageThatDrawsThemWhileTheirPixelsStayInPlace)
{
    std::unique_ptr<CDIBBitmap> source = RedOverBlue();
    CDIBBitmap target(C2DSize(6, 6), 32);
    std::unique_ptr<IDrawSurface> surface(target.CreateDrawSurface());
    surface->DrawBitmap(*source, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(1, 2));
    // The image is lent: GetDrawingImage adds no reference for the caller, so the test must not
    // release it.
    Quartz::ImageRef kept = source->GetDrawingImage();
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(kept, source->GetDrawingImage());
    EXPECT_EQ(1, Quartz::GetRetainCount(kept)); // the bitmap's own reference
    EXPECT_EQ(1, source->GetShareCount());

    // New pixels in the same memory: the same image shows them.
    static_cast<uint32_t*>(source->GetPixels())[1] = 0xFF00FF00u;
    surface->DrawBitmap(*source, C2DPoint(0, 1), C2DPoint(1, 0), C2DSize(1, 1));
    EXPECT_EQ(0xFF00FF00u, SurfaceWord(target, 1, 0));

    // New memory (another size): the image is made again over it.
    source->SetSize(C2DSize(3, 3));
    static_cast<uint32_t*>(source->GetPixels())[8] = 0xFF0000FFu;
    surface->DrawBitmap(*source, C2DPoint(0, 0), C2DPoint(3, 3), C2DSize(3, 3));
    ASSERT_NE(nullptr, source->GetDrawingImage());
    EXPECT_EQ(3u, Quartz::ImageGetWidth(source->GetDrawingImage()));
    EXPECT_EQ(0xFF0000FFu, SurfaceWord(target, 5, 5));
    EXPECT_EQ(0u, SurfaceWord(target, 4, 4));

    // A clone shares the memory and keeps an image of its own; the first bitmap going leaves
    // the clone drawable.
    std::unique_ptr<ISharedBitmap> clone(source->Clone());
    // The memory is shared, so it has to outlive the first bitmap for as long as the clone needs
    // it. The pixel (2, 2) drawn below is the blue one set before cloning.
    source.reset();
    surface->DrawBitmap(*clone, C2DPoint(2, 2), C2DPoint(0, 5), C2DSize(1, 1));
    EXPECT_EQ(0xFF0000FFu, SurfaceWord(target, 0, 5));

    // Without pixels there is no image and nothing is drawn.
    CDIBBitmap none(C2DSize(1, 1), 32);
    none.SetSize(C2DSize(0, 0));
    EXPECT_EQ(nullptr, none.GetDrawingImage());

    // An adapter's image goes when the adapter lets its context go.
    Quartz::ContextRef foreign = CreateTopDownBitmapContext(C2DSize(2, 2), 32);
    // Asked for while the context is alive. Releasing the context does not free this memory, so
    // the test deletes it itself, and only after the context has gone.
    void* memory = Quartz::BitmapContextGetData(foreign);
    {
        CBitmapAdapter adapter(foreign);
        EXPECT_NE(nullptr, adapter.GetDrawingImage());
        // Detach ends the adapter's hold without releasing the context; the Release after the
        // block is the one that balances its creation.
        adapter.Detach();
        EXPECT_EQ(nullptr, adapter.GetDrawingImage());
    }
    Quartz::Release(foreign);
    DeletePixelMemory(nullptr, memory, 0);
}

TEST_F(DrawSurfaces, RetargetedSurfacesServeTheirNewContextAsNewOnes)
{
    // Each kind of surface CreateDrawSurface makes, re-targeted at another context of the same
    // kind, draws there only and holds nothing a drawer set before.
    struct SCase
    {
        const char* name;
        int depth; // 0: a display context over a 32-bit backing store
    } const cases[] = {{"display", 0}, {"32-bit", 32}, {"8-bit", 8}, {"16-bit", 16}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDIBBitmap first(C2DSize(4, 4), c.depth ? c.depth : 32);
        CDIBBitmap second(C2DSize(6, 3), c.depth ? c.depth : 32);
        // Returns a context with one reference for the surface to adopt. A display context is new
        // and brings its own; a bitmap's context belongs to the bitmap, so it is retained first.
        auto lend = [&c](CDIBBitmap& bitmap)
        {
            Quartz::ContextRef context = bitmap.GetContext();
            if (c.depth == 0)
            {
                // Set up top-down, as the paint path does for a window's context.
                Quartz::ContextRef display = Quartz::DisplayContextCreate(context);
                Quartz::ContextTranslateCTM(display, 0, double(bitmap.GetSize().height));
                Quartz::ContextScaleCTM(display, 1, -1);
                return display;
            }
            Quartz::Retain(context);
            return context;
        };
        std::unique_ptr<IDrawSurface> surface(CreateDrawSurface(lend(first)));
        ASSERT_NE(nullptr, surface);
        CTestFont font;
        // Colour, font, text mode and one saved state are all changed from their defaults, so that
        // anything carried over to the new context is noticed.
        surface->SetColor(CColor(10, 20, 30));
        surface->SetFont(font);
        surface->SetTransparentText(false);
        surface->SaveState();
        // Differs from the saved colour, so the checks can tell whether the current or the saved
        // one survived.
        surface->SetColor(CColor(40, 50, 60));

        Quartz::ContextRef next = lend(second);
        // On success the surface adopts the new reference and lets the old context go, while the
        // surface object itself stays the same.
        ASSERT_TRUE(RetargetDrawSurface(*surface, next));
        auto* drawing = dynamic_cast<CDrawSurface*>(surface.get());
        ASSERT_NE(nullptr, drawing);
        EXPECT_EQ(next, drawing->GetContext());
        EXPECT_EQ(CColor(), drawing->GetCurrentColor());
        EXPECT_EQ(nullptr, drawing->GetFont());
        EXPECT_TRUE(drawing->IsTransparentText());
        surface->RestoreState(); // the saved colour went with the old drawing
        EXPECT_EQ(CColor(), drawing->GetCurrentColor());
        // Surfaces over bitmap memory offer it as a bitmap, which has to follow to the new
        // context. A display surface has none to offer, before or after.
        if (c.depth)
        {
            ASSERT_NE(nullptr, surface->GetBitmap());
            EXPECT_EQ(next, surface->GetBitmap()->GetContext());
            EXPECT_EQ(C2DPoint(0, 0), surface->GetOrigin());
        }
        else
        {
            EXPECT_EQ(nullptr, surface->GetBitmap());
        }

        // White lines along the whole new width and down its last column: they reach the new
        // memory only, and only inside it.
        surface->SetColor(CColor(255, 255, 255));
        // The new bitmap is 6 x 3, larger one way and smaller the other than the old 4 x 4. Limits
        // kept from the old one would stop the first line at column 3, and the second, in column
        // 5, would not appear.
        surface->DrawLine(C2DPoint(0, 0), C2DPoint(20, 0));
        surface->DrawLine(C2DPoint(5, 0), C2DPoint(5, 20));
        // Pixel access gives colours whatever the depth, so the same checks serve all four kinds.
        std::unique_ptr<IRGBPixelAccess> after(second.CreatePixelAccess());
        std::unique_ptr<IRGBPixelAccess> before(first.CreatePixelAccess());
        ASSERT_NE(nullptr, after);
        EXPECT_EQ(CColor(255, 255, 255), after->GetPixel(C2DPoint(2, 0)));
        EXPECT_EQ(CColor(255, 255, 255), after->GetPixel(C2DPoint(5, 1)));
        EXPECT_EQ(CColor(255, 255, 255), after->GetPixel(C2DPoint(5, 2)));
        EXPECT_EQ(CColor(0, 0, 0), after->GetPixel(C2DPoint(4, 2)));
        ASSERT_NE(nullptr, before);
        // None of the white may have reached the old bitmap, so all its 16 pixels are still black.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(CColor(0, 0, 0), before->GetPixel(C2DPoint(x, y))) << x << "," << y;

        // Another kind of context is refused and leaves the surface as it was.
        CDIBBitmap other(C2DSize(2, 2), c.depth == 8 ? 32 : 8);
        Quartz::ContextRef refused = other.GetContext();
        EXPECT_FALSE(RetargetDrawSurface(*surface, refused));
        EXPECT_FALSE(RetargetDrawSurface(*surface, nullptr));
        EXPECT_EQ(next, drawing->GetContext());
        if (c.depth == 0)
        {
            // The other way round: a software surface needs pixel memory and must refuse a display
            // context, even one over a bitmap of its own depth.
            Quartz::ContextRef backing = CreateTopDownBitmapContext(C2DSize(2, 2), 32);
            std::unique_ptr<IDrawSurface> software(CreateDrawSurface(backing));
            Quartz::ContextRef display = Quartz::DisplayContextCreate(backing);
            EXPECT_FALSE(RetargetDrawSurface(*software, display)) << "a software surface";
            // The refused context still belongs to the test. The backing context was adopted by
            // the software surface and goes with it, after which the pixel memory can be deleted.
            Quartz::Release(display);
            void* memory = Quartz::BitmapContextGetData(backing);
            software.reset();
            DeletePixelMemory(nullptr, memory, 0);
        }
        surface.reset();
    }
}

TEST_F(DrawSurfaces, AKeptSurfaceHoldsItsContextOnlyWhileItIsLent)
{
    CDIBBitmap a(C2DSize(2, 2), 32), b(C2DSize(3, 3), 32), grey(C2DSize(2, 2), 8);
    // Also used below for the other two bitmaps, whose contexts are as new as this one and have
    // the same count.
    const long before = Quartz::GetRetainCount(a.GetContext());
    CKeptDrawSurface kept;
    EXPECT_EQ(nullptr, kept.Lend(nullptr));
    IDrawSurface* first = kept.Lend(a.GetContext());
    ASSERT_NE(nullptr, first);
    // Lend takes a reference of its own, unlike CreateDrawSurface, which adopts the caller's. The
    // caller therefore keeps what it had and has nothing to retain.
    EXPECT_EQ(before + 1, Quartz::GetRetainCount(a.GetContext()));
    // Left set on purpose, to see whether it reaches the next drawing.
    first->SetFillColor(CColor(255, 0, 0));
    kept.GiveBack();
    kept.GiveBack(); // once is enough
    EXPECT_EQ(before, Quartz::GetRetainCount(a.GetContext()));

    // The same kind again: the same surface, as new, over the new context.
    IDrawSurface* second = kept.Lend(b.GetContext());
    // The same pointer shows that the surface was re-targeted and not made again.
    EXPECT_EQ(first, second);
    second->FillRectangle(C2DRectangle(0, 0, 3, 3));
    // Opaque black is what a new surface fills with; red would mean that the state of the first
    // drawing had survived.
    EXPECT_EQ(0xFF000000u, SurfaceWord(b, 2, 2))
        << "the fill colour set went with the first context";
    EXPECT_EQ(0u, SurfaceWord(a, 0, 0));
    // Lent again before being given back: the first context is given back.
    IDrawSurface* third = kept.Lend(grey.GetContext()); // another kind: a new surface
    ASSERT_NE(nullptr, third);
    EXPECT_NE(nullptr, dynamic_cast<TDIBSurface<CDIB8MonoIterator>*>(third));
    // The call above had to release this context although GiveBack was not called for it.
    EXPECT_EQ(before, Quartz::GetRetainCount(b.GetContext()));
    EXPECT_EQ(before + 1, Quartz::GetRetainCount(grey.GetContext()));
    // Its end gives back what it holds.
}

TEST_F(DrawSurfaces, AnAdapterRetargetedWhileItsImageLivesKeepsThatImageWhole)
{
    CDIBBitmap first(C2DSize(1, 1), 32), second(C2DSize(1, 1), 32);
    static_cast<uint32_t*>(first.GetPixels())[0] = 0xFFFF0000u;
    // The surface adopts a reference while the bitmap keeps its own, so each context is retained
    // once before it is handed over.
    Quartz::Retain(first.GetContext());
    std::unique_ptr<IDrawSurface> surface(CreateDrawSurface(first.GetContext()));
    // The image refers to the first bitmap's pixels through a record that the adapter holds as
    // well. Re-targeting must give the adapter a new record and leave this one to the image.
    std::unique_ptr<IImage> image(surface->GetBitmap()->CreateImage()); // shares the record
    Quartz::Retain(second.GetContext());
    ASSERT_TRUE(RetargetDrawSurface(*surface, second.GetContext()));
    EXPECT_EQ(second.GetContext(), surface->GetBitmap()->GetContext());
    // The surface now draws on the second bitmap, and the image has to bring the red pixel from
    // the first. If the record had been changed in place, the image would show the second bitmap
    // to itself.
    surface->DrawImage(*image, C2DPoint(0, 0), C2DPoint(0, 0), C2DSize(1, 1));
    EXPECT_EQ(0xFFFF0000u, SurfaceWord(second, 0, 0));
    image.reset();
    surface.reset();
}

TEST_F(DrawSurfaces, LayersAtAPointAndInARectangle)
{
    Quartz::ContextRef target = CreateTopDownBitmapContext(C2DSize(10, 10), 32);
    Quartz::LayerRef native =
        Quartz::LayerCreateWithContext(target, Quartz::SizeMake(3, 2), nullptr);
    // Belongs to the layer, so only the layer is released at the end. The fill covers its whole
    // area of 3 x 2 with opaque red.
    Quartz::ContextRef layerContext = Quartz::LayerGetContext(native);
    Quartz::ContextSetRGBFillColor(layerContext, 1, 0, 0, 1);
    Quartz::ContextFillRect(layerContext, Quartz::RectMake(0, 0, 3, 2));
    CLayer layer(native, C2DSize(3, 2));
    {
        // Takes over the target context, so there is no release for it here. The block makes the
        // surface and the bitmap go before the layer is released.
        CSharedBitmap bitmap(target);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        surface->DrawLayer(layer, C2DPoint(2, 3));
        surface->DrawLayer(layer, C2DRectangle(6, 6, 3, 4));
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
            {
                // At the point the layer keeps its size and covers columns 2 to 4 and rows 3 and
                // 4. In the rectangle it is stretched to twice its height and covers columns 6 to
                // 8 and rows 6 to 9.
                bool inside =
                    (x >= 2 && x <= 4 && y >= 3 && y <= 4) || (x >= 6 && x <= 8 && y >= 6);
                EXPECT_EQ(inside ? 0xFFFF0000u : 0u, SurfaceWord(bitmap, x, y)) << x << "," << y;
            }
        // A layer without a native one has a size but nothing to show; drawing it leaves the
        // pixels alone.
        CLayer none(nullptr, C2DSize(3, 2));
        surface->DrawLayer(none, C2DPoint(0, 0));
        EXPECT_EQ(0u, SurfaceWord(bitmap, 0, 0));
    }
    Quartz::Release(native);
}

// ---------------------------------------------------------------------------------------------
// Contexts, bitmaps of surfaces, origin and clip

TEST_F(DrawSurfaces, CreateDrawSurfaceByKindOfContext)
{
    EXPECT_EQ(nullptr, CreateDrawSurface(nullptr));

    Quartz::ContextRef backing = CreateTopDownBitmapContext(C2DSize(4, 4), 32);
    Quartz::ContextRef display = Quartz::DisplayContextCreate(backing);
    std::unique_ptr<IDrawSurface> window(CreateDrawSurface(display)); // adopts the display context
    ASSERT_NE(nullptr, window);
    // Over a display context there is no pixel memory to reach, so the surface is of the plain
    // kind and its bitmap is null, also through the const form.
    EXPECT_EQ(nullptr, dynamic_cast<CBitmapSurface*>(window.get()));
    EXPECT_EQ(nullptr, window->GetBitmap());
    EXPECT_EQ(nullptr, static_cast<const IDrawSurface&>(*window).GetBitmap());
    window.reset();

    std::unique_ptr<IDrawSurface> software(CreateDrawSurface(backing)); // adopts, no extra retain
    ASSERT_NE(nullptr, dynamic_cast<TDIBSurface<CDIB32BGRIterator>*>(software.get()));
    // A count of 1 means that the software surface took over the only reference, and that the
    // display context, now gone, left none behind.
    EXPECT_EQ(1, Quartz::GetRetainCount(backing));
    // Fetched before the surface goes, because the context is released with it and can no longer
    // be asked.
    void* memory = Quartz::BitmapContextGetData(backing);
    software.reset(); // releases the context
    DeletePixelMemory(nullptr, memory, 0);
}

TEST_F(DrawSurfaces, OneAdapterPerSurfaceRetargetedAndDropped)
{
    Quartz::ContextRef context = CreateTopDownBitmapContext(C2DSize(3, 3), 8);
    void* memory = Quartz::BitmapContextGetData(context);
    Quartz::Retain(context); // the surface adopts one reference, the test keeps one
    {
        // Made directly and not through the factory, to show that the plain surface too gives a
        // bitmap when its context has one.
        CDrawSurface surface(context);
        IBitmap* first = surface.GetBitmap();
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, surface.GetBitmap());
        EXPECT_EQ(C2DSize(3, 3), first->GetSize());
        // The adapter loses its context together with the surface, so the bitmap is null from here
        // on.
        EXPECT_EQ(context, surface.ReleaseContext());
        EXPECT_EQ(nullptr, surface.GetBitmap());
        // Drawing after the release does nothing.
        surface.SetFillColor(CColor(255, 255, 255));
        surface.FillRectangle(C2DRectangle(0, 0, 3, 3));
    }
    // One reference from the creation and one from the retain: ReleaseContext gave the surface's
    // back unreleased, so the test has to release both.
    EXPECT_EQ(2, Quartz::GetRetainCount(context)); // as the caller had it
    EXPECT_EQ(0, static_cast<unsigned char*>(memory)[0]);
    Quartz::Release(context);
    Quartz::Release(context);
    DeletePixelMemory(nullptr, memory, 0);
}

TEST_F(DrawSurfaces, OriginAndClipOfANativeSurface)
{
    Quartz::ContextRef backing = CreateTopDownBitmapContext(C2DSize(40, 30), 32);
    // Owns the backing context and its pixels. It is declared before the surface so that it
    // outlives the display context that draws on it.
    CSharedBitmap owner(backing);
    CDrawSurface surface(Quartz::DisplayContextCreate(backing));
    EXPECT_EQ(C2DPoint(0, 0), surface.GetOrigin());
    EXPECT_EQ(C2DRectangle(0, 0, 40, 30), surface.GetClipRect());
    surface.Translate(C2DPoint(2, 3));
    // The origin is the window's top left corner in local coordinates, so moving by (2, 3) gives
    // (-2, -3). A software surface reports the shift itself, with the opposite sign.
    EXPECT_EQ(C2DPoint(-2, -3), surface.GetOrigin());
    EXPECT_EQ(C2DRectangle(-2, -3, 40, 30), surface.GetClipRect());
    surface.SaveState();
    surface.ClipToRect(C2DRectangle(1, 1, 5, 4));
    EXPECT_EQ(C2DRectangle(1, 1, 5, 4), surface.GetClipRect());
    // Clips only ever shrink. Columns 1 to 5 meet 4 to 13 in 4 and 5, and rows 1 to 4 meet 0 to 9
    // in 1 to 4, which is (4, 1, 2, 4).
    surface.ClipToRect(C2DRectangle(4, 0, 10, 10));
    EXPECT_EQ(C2DRectangle(4, 1, 2, 4), surface.GetClipRect());
    surface.RestoreState();
    EXPECT_EQ(C2DRectangle(-2, -3, 40, 30), surface.GetClipRect());
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(DrawSurfaces, MeasuresText)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    CDrawSurface& drawSurface = dynamic_cast<CDrawSurface&>(*surface);
    // Without a font there is nothing to measure with, and both ways of asking answer with an
    // empty size instead of failing.
    EXPECT_EQ(C2DSize(0, 0), drawSurface.MeasureText("Spectrum")); // no font yet
    EXPECT_EQ(C2DSize(0, 0), surface->GetTextExtent("Spectrum"));

    CTestFont font("DejaVu Sans", 16);
    surface->SetFont(font);
    const CTextFormat single;
    // No flags, so neither single line nor word break; the text has no newline and still forms one
    // line.
    const CTextFormat multi(0, 1, 1);
    struct Case
    {
        // A single line turned by a quarter swaps width and height: (59, 14) becomes (14, 59), and
        // half a turn leaves it as it was. The multi-line format ignores the turn. The bytes C3 28
        // are not valid UTF-8, because 28 cannot follow C3, and they measure as nothing, just like
        // null and the empty string.
        const char* text;
        float escapement;
        const CTextFormat* format;
        C2DSize expected;
    } const cases[] = {
        {"Spectrum", 0, &single, {59, 14}},   {"Spectrum", 90, &single, {14, 59}},
        {"Spectrum", -90, &single, {14, 59}}, {"Spectrum", 180, &single, {59, 14}},
        {"Spectrum", 0, &multi, {59, 14}},    {"Spectrum", 90, &multi, {59, 14}},
        {"\xC3\x28", 0, &single, {0, 0}},     {"\xC3\x28", 90, &single, {0, 0}},
        {nullptr, 0, &single, {0, 0}},        {"", 0, &single, {0, 0}},
    };
    for (const Case& c : cases)
    {
        font.SetEscapement(c.escapement);
        // Set again after the change, because the surface works with its own clone and does not
        // see changes to this object.
        surface->SetFont(font);
        // The width of 5 is far too narrow for the text and must not matter, as neither format
        // breaks at words.
        EXPECT_EQ(c.expected, surface->GetTextExtent(c.text, *c.format, 5))
            << (c.text ? c.text : "null") << " @" << c.escapement;
    }
    font.SetEscapement(0);
    // Without a surface the function has to measure by itself and must agree with the surface;
    // without a font as well, it answers with an empty size.
    EXPECT_EQ(C2DSize(59, 14), MeasureTextExtent("Spectrum", single, 0, &font, nullptr));
    EXPECT_EQ(C2DSize(0, 0), MeasureTextExtent("Spectrum", single, 0, nullptr, nullptr));
    EXPECT_EQ(C2DSize(59, 14), MeasureTextExtent("Spectrum", multi, 0, &font, nullptr));
    // With a surface: the font given stays set (fonts are not part of the saved state).
    CTestFont big("DejaVu Sans", 32);
    C2DSize bigExtent = MeasureTextExtent("Spectrum", single, 0, &big, surface.get());
    EXPECT_GT(bigExtent.width, 100);
    EXPECT_EQ(bigExtent, surface->GetTextExtent("Spectrum"));
}

// The formatted extent of a multi-line format is the widest line by the number of lines, each
// one font line high; the expected lines are measured one by one as single lines.
TEST_F(DrawSurfaces, MeasuresMultiLineTextAsItBreaksIt)
{
    CDIBBitmap bitmap(C2DSize(2, 2), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    CTestFont font("DejaVu Sans", 16);
    surface->SetFont(font);
    const int lineHeight = surface->GetTextExtent("Spectrum").height;
    ASSERT_GT(lineHeight, 0);
    // The exact width of three letters, used as a limit to show that a line that just fits is not
    // broken.
    const int threeA = surface->GetTextExtent("a a a").width;
    const uint32_t single = CTextFormat::kSingleLine;
    const uint32_t lines = 0;
    const uint32_t words = CTextFormat::kWordBreak;
    struct Case
    {
        const char* text;
        uint32_t flags;
        int width;
        // The lines the text should break into. An empty string is a blank line, which adds height
        // but no width; an empty list means that nothing is measured at all.
        std::vector<const char*> expected; // the lines; none: (0, 0)
    } const cases[] = {
        {"Spectrum analyzer", single | words, 80, {"Spectrum analyzer"}}, // one line, width ignored
        {"Spectrum analyzer", lines, 80, {"Spectrum analyzer"}},          // no word break: no wrap
        {"Spectrum analyzer", words, 80, {"Spectrum", "analyzer"}},
        {"Spectrum analyzer", words, 0, {"Spectrum analyzer"}},     // no width: no limit
        {"Spectrum analyzer", words, 20, {"Spectrum", "analyzer"}}, // words wider than the width
        {"a b c d e f g h", words, 1000, {"a b c d e f g h"}},
        {"a a a a a a", words, threeA, {"a a a", "a a a"}},   // greedy, exactly full lines
        {"a a a  a a a ", words, threeA, {"a a a", "a a a"}}, // the spaces at a break go
        {"Spectrum\nanalyzer", lines, 0, {"Spectrum", "analyzer"}},
        {"Spectrum\r\nanalyzer", words, 500, {"Spectrum", "analyzer"}},
        {"Spectrum\n", lines, 0, {"Spectrum"}}, // a final newline opens no line
        {"Spectrum\n\nsine", lines, 0, {"Spectrum", "", "sine"}},
        {"Spectrum\n\nsine", words, 80, {"Spectrum", "", "sine"}},
        {"", words, 80, {}},
        {nullptr, words, 80, {}},
        {"\xC3\x28 sine", words, 80, {}}, // invalid UTF-8
    };
    for (const Case& c : cases)
    {
        C2DSize expected;
        // Each line is measured alone, so trailing spaces dropped at a break are not part of the
        // expected width.
        for (const char* line : c.expected)
            expected.width = std::max(expected.width, surface->GetTextExtent(line).width);
        // A single-line format is one line high in any case. Otherwise the height counts the
        // lines: "Spectrum", a blank one and "sine" make three.
        expected.height = c.flags & single ? lineHeight : int(c.expected.size()) * lineHeight;
        const std::string name = c.text ? c.text : "null";
        EXPECT_EQ(expected, surface->GetTextExtent(c.text, CTextFormat(c.flags, 1, 1), c.width))
            << name << " within " << c.width;
    }
    // Confirms that the limit of 80 in the table really forces a break: the whole text is wider
    // and its second word alone is not.
    EXPECT_GT(surface->GetTextExtent("Spectrum analyzer").width, 80);
    EXPECT_LE(surface->GetTextExtent("analyzer").width, 80);
    EXPECT_EQ(C2DSize(0, 0),
              MeasureTextExtent("Spectrum\nsine", CTextFormat(0, 1, 1), 0, nullptr, nullptr))
        << "no font";
}

TEST_F(DrawSurfaces, RotatedExtentFromTheMeasuredBox)
{
    CRecordingSurface surface;
    // The recorder returns this box in place of a real measurement, so the test covers the
    // rotation alone and needs no particular font.
    surface.m_MeasuredText = C2DSize(40, 12);
    CTestFont font;
    struct Case
    {
        float escapement;
        C2DSize expected;
    } const cases[] = {
        {0, {40, 12}}, {90, {12, 40}}, {270, {12, 40}}, {45, {37, 37}}, {30, {41, 30}}};
    for (const Case& c : cases)
    {
        font.SetEscapement(c.escapement);
        surface.SetFont(font);
        EXPECT_EQ(c.expected, surface.GetTextExtent("x")) << c.escapement;
    }
}

TEST_F(DrawSurfaces, SetFontAsksForTheNativeFontAndClonesOnlyAFontItDoesNotHold)
{
    // The test font adds to these counters through the pointers below, so clones made inside the
    // surface become visible here.
    int clones = 0, requests = 0;
    CTestFont font;
    font.m_Clones = &clones;
    font.m_NativeRequests = &requests;
    CRecordingSurface surface;
    surface.SetFont(font);
    EXPECT_EQ(1, clones);
    EXPECT_GE(requests, 1);
    // The argument is the very object the surface holds, so the surface must recognise it and not
    // replace it while it is being read.
    surface.SetFont(*surface.GetFont()); // its own font: kept
    surface.SetFont(font);               // an equal one: kept
    EXPECT_EQ(1, clones);
    EXPECT_STREQ("DejaVu Sans", surface.GetFont()->GetFaceName());

    // Any description value that differs makes a clone; an earlier font comes back without one.
    struct Case
    {
        const char* name;
        // Changes a single value of a default font. A value left out of the surface's comparison
        // would let it keep the wrong font, and that row would fail.
        void (*change)(CTestFont&);
    } const cases[] = {
        {"face", [](CTestFont& f) { f.SetFaceName("DejaVu Sans Bold"); }},
        {"width", [](CTestFont& f) { f.SetWidth(7); }},
        {"height", [](CTestFont& f) { f.SetHeight(20); }},
        {"quality", [](CTestFont& f) { f.SetQuality(3); }},
        {"weight", [](CTestFont& f) { f.SetWeight(700); }},
        {"italic", [](CTestFont& f) { f.SetItalic(true); }},
        {"underline", [](CTestFont& f) { f.SetUnderline(true); }},
        {"reserved flag", [](CTestFont& f) { f.SetReservedFlag(true); }},
        {"escapement", [](CTestFont& f) { f.SetEscapement(90); }},
    };
    for (const Case& c : cases)
    {
        // Starts out equal to the first font and adds to the same clone counter.
        CTestFont other;
        other.m_Clones = &clones;
        c.change(other);
        const int before = clones;
        surface.SetFont(other);
        EXPECT_EQ(before + 1, clones) << c.name;
        // The clone must carry the new value, too; a clone with the old description would satisfy
        // the count alone.
        EXPECT_EQ(other.GetQuality(), surface.GetFont()->GetQuality()) << c.name;
        EXPECT_EQ(other.IsUnderline(), surface.GetFont()->IsUnderline()) << c.name;
        EXPECT_EQ(other.GetEscapement(), surface.GetFont()->GetEscapement()) << c.name;
        // The surface keeps earlier fonts and finds the matching one by its description, so
        // switching back and forth costs no further clones.
        surface.SetFont(font); // kept from before: no clone
        EXPECT_EQ(before + 1, clones) << c.name;
        EXPECT_EQ(font.IsUnderline(), surface.GetFont()->IsUnderline()) << c.name;
        EXPECT_EQ(font.GetQuality(), surface.GetFont()->GetQuality()) << c.name;
    }

    // A forgotten font leaves the surface without one, and is taken back by an equal font.
    surface.ForgetFont();
    EXPECT_EQ(nullptr, surface.GetFont());
    const int before = clones;
    surface.SetFont(font);
    EXPECT_EQ(before, clones);
    ASSERT_NE(nullptr, surface.GetFont());
}

// Ink (alpha) bounds in a 32-bit bitmap.
struct CInk
{
    // First and last column and row with any ink, both inclusive; -1 in all four when the bitmap
    // is empty.
    int left = -1, right = -1, top = -1, bottom = -1;
    bool partial = false; // some pixel neither empty nor opaque
};

CInk FindInk(const IBitmap& bitmap)
{
    CInk ink;
    C2DSize size = bitmap.GetSize();
    // Rows are visited from top to bottom, so the first one with ink is the top and the latest one
    // the bottom. Columns start again in each row and need a real minimum and maximum.
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
        {
            // Alpha tells ink from background whatever the text colour, provided the bitmap was
            // cleared to 0 before.
            uint32_t alpha = SurfaceWord(bitmap, x, y) >> 24;
            if (!alpha)
                continue;
            if (alpha != 255)
                ink.partial = true;
            if (ink.left < 0 || x < ink.left)
                ink.left = x;
            if (x > ink.right)
                ink.right = x;
            if (ink.top < 0)
                ink.top = y;
            ink.bottom = y;
        }
    return ink;
}

TEST_F(DrawSurfaces, CentredTextStaysInTheMiddleOfItsRectangle)
{
    // The text measures 59 x 14, so centring leaves (80 - 59) / 2 = 10.5 columns on each side: ink
    // may begin at 10 and must end by 70.
    CDIBBitmap bitmap(C2DSize(80, 20), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    CTestFont font("DejaVu Sans", 16);
    surface->SetFont(font);
    surface->SetColor(CColor(255, 255, 255));
    surface->DrawText("Spectrum", C2DRectangle(0, 0, 80, 20), CTextFormat());
    CInk ink = FindInk(bitmap);
    EXPECT_GE(ink.left, 10);
    EXPECT_LE(ink.right, 70);
    EXPECT_GE(ink.top, 5);
    EXPECT_LE(ink.bottom, 16);
    EXPECT_TRUE(ink.partial) << "antialiased by default";

    // The earlier ink has to go first, or the checks for an empty bitmap below would find it.
    bitmap.Clear();
    surface->DrawText("\xC3\x28", C2DRectangle(0, 0, 80, 20), CTextFormat(0, 1, 1));
    EXPECT_EQ(-1, FindInk(bitmap).left) << "invalid UTF-8 in a multi-line format";
    surface->DrawText("\xC3\x28", C2DRectangle(0, 0, 80, 20), CTextFormat());
    surface->DrawText("\xC3\x28", C2DPoint(0, 0));
    EXPECT_EQ(-1, FindInk(bitmap).left) << "invalid UTF-8 draws nothing";
}

TEST_F(DrawSurfaces, MultiLineTextIsDrawnOnItsMeasuredLines)
{
    CDIBBitmap bitmap(C2DSize(100, 60), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    CTestFont font("DejaVu Sans", 16);
    surface->SetFont(font);
    surface->SetColor(CColor(255, 255, 255));
    const CTextFormat topLeft(CTextFormat::kWordBreak, CTextFormat::kAlignTop,
                              CTextFormat::kAlignLeft);
    const C2DSize block = surface->GetTextExtent("Spectrum analyzer", topLeft, 80);
    const int lineHeight = surface->GetTextExtent("Spectrum").height;
    // The checks below rely on exactly two lines, so the test stops here if the text breaks
    // differently.
    ASSERT_EQ(2 * lineHeight, block.height);

    surface->DrawText("Spectrum analyzer", C2DRectangle(0, 0, 80, 60), topLeft);
    CInk ink = FindInk(bitmap);
    EXPECT_GE(ink.left, 0);
    EXPECT_LT(ink.left, 5);
    // The ink has to stay within the measured block, which ties drawing to measuring: both must
    // break the text at the same place.
    EXPECT_LT(ink.right, block.width);
    EXPECT_LT(ink.top, lineHeight);
    EXPECT_GE(ink.bottom, lineHeight) << "a second line";
    EXPECT_LT(ink.bottom, block.height);

    // The block is placed as a whole: at the bottom it ends on the rectangle's last row.
    bitmap.Clear();
    surface->DrawText(
        "Spectrum analyzer", C2DRectangle(0, 0, 80, 60),
        CTextFormat(CTextFormat::kWordBreak, CTextFormat::kAlignBottom, CTextFormat::kAlignRight));
    ink = FindInk(bitmap);
    // The block has two lines and ends at row 60, so it starts at 60 minus its height. Ink above
    // 60 minus one line shows that the first line moved down along with the second.
    EXPECT_GE(ink.top, 60 - block.height);
    EXPECT_LT(ink.top, 60 - lineHeight);
    EXPECT_LT(ink.right, 80);
    EXPECT_GE(ink.right, 75);

    // Without word break only the newline breaks; a single-line format keeps one line.
    bitmap.Clear();
    surface->DrawText("Spectrum analyzer", C2DRectangle(0, 0, 80, 60), CTextFormat(0, 0, 0));
    // The text stays on one line and is not cut at the rectangle: it continues past column 79
    // until the bitmap ends at column 99.
    ink = FindInk(bitmap);
    EXPECT_LT(ink.bottom, lineHeight);
    EXPECT_EQ(99, ink.right) << "runs past the width to the bitmap's edge";
    bitmap.Clear();
    surface->DrawText("Spectrum\nsine", C2DRectangle(0, 0, 80, 60), CTextFormat(0, 0, 0));
    EXPECT_GE(FindInk(bitmap).bottom, lineHeight);
}

TEST_F(DrawSurfaces, AlignmentsPlaceTheText)
{
    struct Case
    {
        int vertical, horizontal;
        // Limits from the measured 59 x 14 in a rectangle of 100 x 30. At the bottom right the
        // text starts at column 100 - 59 = 41 and row 30 - 14 = 16; centred it starts at 20.5 and
        // 8 and ends at 79.5 and 22.
        int minLeft, maxRight, minTop, maxBottom;
    } const cases[] = {
        {0, 0, 0, 60, 0, 14},   // top left
        {2, 2, 40, 99, 16, 29}, // bottom right
        {1, 1, 20, 80, 8, 22},  // centre
    };
    for (const Case& c : cases)
    {
        CDIBBitmap bitmap(C2DSize(100, 30), 32);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        CTestFont font("DejaVu Sans", 16);
        surface->SetFont(font);
        surface->SetColor(CColor(255, 255, 255));
        surface->DrawText("Spectrum", C2DRectangle(0, 0, 100, 30),
                          CTextFormat(1, c.vertical, c.horizontal));
        CInk ink = FindInk(bitmap);
        SCOPED_TRACE(testing::Message() << c.vertical << "/" << c.horizontal);
        EXPECT_GE(ink.left, c.minLeft);
        EXPECT_LE(ink.right, c.maxRight);
        EXPECT_GE(ink.top, c.minTop);
        EXPECT_LE(ink.bottom, c.maxBottom);
    }
}

TEST_F(DrawSurfaces, TurnedTextStaysInsideItsRectangle)
{
    // The quarter and half turns exchange or mirror the box; 45 and -30 need the general rotation,
    // once in each direction.
    for (float escapement : {90.0f, 180.0f, 270.0f, 45.0f, -30.0f})
    {
        CDIBBitmap bitmap(C2DSize(120, 120), 32);
        std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
        CTestFont font("DejaVu Sans", 16);
        font.SetEscapement(escapement);
        surface->SetFont(font);
        surface->SetColor(CColor(255, 255, 255));
        C2DSize extent = surface->GetTextExtent("Spectrum");
        // Sized by the turned extent plus two pixels, and set 20 pixels in from the corner so that
        // text going astray to the left or upwards still leaves ink to find.
        C2DRectangle rect(20, 20, extent.width + 2, extent.height + 2);
        surface->DrawText("Spectrum", rect, CTextFormat(1, 0, 0));
        CInk ink = FindInk(bitmap);
        SCOPED_TRACE(escapement);
        // Some ink is needed first: with none, the -1 of the right and bottom edges would pass the
        // upper limits.
        ASSERT_GE(ink.left, 0);
        // One pixel of tolerance on each side, for antialiased edges of turned glyphs.
        EXPECT_GE(ink.left, rect.x - 1);
        EXPECT_GE(ink.top, rect.y - 1);
        EXPECT_LE(ink.right, rect.x + rect.width);
        EXPECT_LE(ink.bottom, rect.y + rect.height);
        // At a quarter turn the line runs along y, which tells a real rotation from text that was
        // only moved.
        if (escapement == 90.0f)
        {
            EXPECT_GT(ink.bottom - ink.top, ink.right - ink.left)
                << "upright text is taller than wide";
        }
    }
}

TEST_F(DrawSurfaces, TextAtAPointWithBackgroundAndQuality)
{
    CDIBBitmap bitmap(C2DSize(80, 30), 32);
    std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    CTestFont font("DejaVu Sans", 16);
    font.SetQuality(3);
    surface->SetFont(font);
    surface->SetColor(CColor(255, 255, 255));
    surface->SetFillColor(CColor(0, 255, 0));
    // Opaque text paints its measured box in the fill colour before the glyphs.
    surface->SetTransparentText(false);
    surface->DrawText("Spectrum", C2DPoint(5, 6));
    // The box (5, 6, 59, 14) is filled first.
    EXPECT_EQ(0xFF00FF00u, SurfaceWord(bitmap, 5, 6));
    // The last pixel of the box: 5 + 59 - 1 = 63 and 6 + 14 - 1 = 19. The three pixels checked
    // next lie one step to the right, below and to the left, and stay empty.
    EXPECT_EQ(0xFF00FF00u, SurfaceWord(bitmap, 63, 19));
    EXPECT_EQ(0u, SurfaceWord(bitmap, 64, 19));
    EXPECT_EQ(0u, SurfaceWord(bitmap, 5, 20));
    EXPECT_EQ(0u, SurfaceWord(bitmap, 4, 6));

    // Quality 3: no antialiasing, and the setting stays on the context afterwards.
    bitmap.Clear();
    // Without the background the only ink is the glyphs, so a partly covered pixel would show up
    // as partial.
    surface->SetTransparentText(true);
    surface->DrawText("Spectrum", C2DPoint(5, 6));
    CInk ink = FindInk(bitmap);
    EXPECT_GE(ink.left, 5);
    EXPECT_FALSE(ink.partial);
    bitmap.Clear();
    Quartz::Retain(bitmap.GetContext()); // for the surface to adopt
    // A second surface over the same context, which has set no font of its own. A slanted line
    // would have partly covered pixels with antialiasing on, so its absence shows the setting left
    // by the text.
    CDrawSurface native(bitmap.GetContext());
    native.SetColor(CColor(255, 255, 255));
    native.DrawLine(C2DPoint(0, 0), C2DPoint(70, 25));
    EXPECT_FALSE(FindInk(bitmap).partial);
    // Makes sure that the line was drawn at all, since an empty bitmap has no partial pixels
    // either.
    EXPECT_GE(FindInk(bitmap).right, 60);
}

// A surface kept from one drawing to the next draws and measures what a new surface does,
// whatever changed in between: the lines it keeps never show a stale text, font or colour.
TEST_F(DrawSurfaces, KeptLinesFollowTextFontColourAndUnderline)
{
    CTestFont regular("DejaVu Sans", 16);
    CTestFont bold("DejaVu Sans", 16);
    bold.SetWeight(700);
    CTestFont underlined("DejaVu Sans", 16);
    underlined.SetUnderline(true);
    CTestFont large("DejaVu Sans", 22);
    // The steps build on each other through the kept surface, so their order is part of the test:
    // each changes text, font or colour against what was drawn before, or repeats it.
    struct Step
    {
        const char* text;
        const CTestFont* font;
        CColor color;
    } const steps[] = {
        {"1000 Hz", &regular, CColor(255, 255, 255)},
        {"1000 Hz", &regular, CColor(255, 255, 255)},  // unchanged: the kept line
        {"999.9 Hz", &regular, CColor(255, 255, 255)}, // new text, same style
        {"1000 Hz", &regular, CColor(255, 255, 255)},  // back to a kept text
        {"1000 Hz", &regular, CColor(255, 0, 0)},      // colour
        {"1000 Hz", &bold, CColor(255, 0, 0)},         // font
        {"1000 Hz", &underlined, CColor(255, 0, 0)},   // underline
        {"1000 Hz", &regular, CColor(255, 0, 0)},      // underline off again
        {"-12.5 dB", &large, CColor(0, 255, 0)},
        {"\xC3\x28", &large, CColor(0, 255, 0)}, // invalid: nothing
        {"", &large, CColor(0, 255, 0)},
        {"W", &large, CColor(0, 255, 0)},
        {"-12.5 dB", &large, CColor(0, 255, 0)},
    };
    // Enough texts of one style to make the kept lines of that style take turns.
    std::vector<std::string> many;
    // "0 Hz", "111 Hz" and so on up to "1221 Hz", twelve different texts.
    for (int i = 0; i < 12; ++i)
        many.push_back(std::to_string(i * 111) + " Hz");

    const C2DSize size(120, 30);
    const C2DRectangle box(0, 0, size.width, size.height);
    CDIBBitmap kept(size, 32);
    std::unique_ptr<IDrawSurface> keptSurface(kept.CreateDrawSurface());
    // Draws the same text on the kept surface and on a brand new one and compares all 120 · 30 · 4
    // = 14400 bytes. The new surface has nothing kept, so it gives the right answer without any
    // expected pixels being written down.
    auto check =
        [&](const char* text, const CTestFont& font, const CColor& color, const std::string& name)
    {
        CDIBBitmap fresh(size, 32);
        std::unique_ptr<IDrawSurface> freshSurface(fresh.CreateDrawSurface());
        for (IDrawSurface* surface : {keptSurface.get(), freshSurface.get()})
        {
            surface->SetFont(font);
            surface->SetColor(color);
            surface->DrawText(text, box, CTextFormat());
        }
        EXPECT_EQ(0, std::memcmp(kept.GetPixels(), fresh.GetPixels(),
                                 size_t(size.width) * size.height * 4))
            << name;
        // Measured after drawing, when the kept surface may already answer from its stored line.
        EXPECT_EQ(freshSurface->GetTextExtent(text), keptSurface->GetTextExtent(text)) << name;
        // Only the pixels are cleared. The surface and what it keeps stay, which is the point of
        // the next step.
        kept.Clear();
    };
    for (size_t i = 0; i < sizeof steps / sizeof steps[0]; ++i)
        check(steps[i].text, *steps[i].font, steps[i].color, "step " + std::to_string(i));
    // The second round asks again for the texts of the first, when some may have been replaced by
    // later ones, so lines made anew are tested as well as lines found again.
    for (int round = 0; round < 2; ++round)
        for (const std::string& text : many)
            check(text.c_str(), regular, CColor(255, 255, 255), text);
}

} // namespace
} // namespace Graphics
} // namespace Zephal
