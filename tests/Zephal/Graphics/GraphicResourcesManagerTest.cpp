/*
 * Checks a cache that reads pictures from files and hands out shares of them as images, masked
 * images, bitmaps and alpha bitmaps. Each returned object belongs to the caller, while the cache
 * keeps a share of its own, so share counts are one higher than the number of objects the test
 * holds. A partial purge drops entries that nobody else shares, and a full purge also drops shared
 * entries and remembered failures. The fixture writes its pictures into a temporary folder and
 * destroys the cache before the base class teardown.
 */
#include "Zephal/Graphics/GraphicResourcesManager.h"
#include "Zephal/Graphics/ImageUtilities.h"

#include "PngFixture.h"
#include "Support/TempFolder.h"
#include "LiveObjectsTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace Zephal
{
namespace Graphics
{
namespace
{

namespace Quartz = Platform::Quartz;
using Core::C2DPoint;
using Core::C2DSize;
using Core::CCharString;
using Testing::RgbaPicture;
using Testing::WritePng;

class GraphicResources : public Testing::CLiveObjectsTest
{
protected:
    void SetUp() override
    {
        // The folder is checked first because every path below depends on it. A failed ASSERT in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(m_Folder.IsValid());
        CLiveObjectsTest::SetUp();
        ASSERT_TRUE(
            WritePng(Path("opaque.png"), RgbaPicture(2, 2, std::vector<uint32_t>(4, 0xFF808080))));
        // One opaque and one fully clear pixel: this is the picture that has to be reported as
        // transparent, and the only one here with an alpha bitmap.
        ASSERT_TRUE(WritePng(Path("holes.png"), RgbaPicture(2, 1, {0xFFFFFFFF, 0x00000000})));
        ASSERT_TRUE(
            WritePng(Path("mask.png"), RgbaPicture(2, 2, std::vector<uint32_t>(4, 0xFF333333))));
    }
    void TearDown() override
    {
        // The cache goes first, so that its own shares are released before the base class teardown
        // runs.
        m_Cache.reset();
        CLiveObjectsTest::TearDown();
    }
    std::string Path(const char* name) const { return m_Folder.Join(name); }
    CCharString Name(const char* name) const { return CCharString(Path(name).c_str()); }

    Testing::CTempFolder m_Folder{"graphic-resources"};
    // The test framework builds a new fixture for each test, so every test starts with an empty
    // cache.
    std::unique_ptr<CGraphicResourcesManager> m_Cache{new CGraphicResourcesManager()};
};

TEST_F(GraphicResources, AFileIsDecodedOnceAndHandedOutAsShares)
{
    bool transparent = true;
    std::unique_ptr<ISharedImage> first(m_Cache->LoadImage(Name("opaque.png"), &transparent));
    ASSERT_NE(nullptr, first);
    EXPECT_FALSE(transparent);
    // Set to the wrong value again, to show that a load answered from the cache writes the flag
    // too.
    transparent = true;
    std::unique_ptr<ISharedImage> second(m_Cache->LoadImage(Name("opaque.png"), &transparent));
    ASSERT_NE(nullptr, second);
    EXPECT_FALSE(transparent);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetNativeImage(), second->GetNativeImage());
    // The two objects held here and the cache's own share make three.
    EXPECT_EQ(3, first->GetShareCount());

    std::unique_ptr<ISharedImage> holes(m_Cache->LoadImage(Name("holes.png"), &transparent));
    ASSERT_NE(nullptr, holes);
    EXPECT_TRUE(transparent);
    // The new share is loaded before reset deletes the old one, so this load is answered while the
    // first share still exists.
    holes.reset(m_Cache->LoadImage(Name("holes.png"), &transparent));
    EXPECT_TRUE(transparent);

    transparent = true;
    EXPECT_EQ(nullptr, m_Cache->LoadImage(CCharString(""), &transparent));
    EXPECT_FALSE(transparent);

    // A deleted share never disturbs the cache; a purge never invalidates a share.
    first.reset();
    m_Cache->Purge(true);
    // Of the three shares, one was deleted and one went with the purge. The last one keeps the
    // picture alive by itself.
    EXPECT_EQ(1, second->GetShareCount());
    EXPECT_EQ(C2DSize(2, 2), second->GetSize());
}

TEST_F(GraphicResources, AFailureIsRememberedUntilAFullPurge)
{
    bool transparent = true;
    EXPECT_EQ(nullptr, m_Cache->LoadImage(Name("late.png"), &transparent));
    EXPECT_FALSE(transparent);
    ASSERT_TRUE(WritePng(Path("late.png"), RgbaPicture(1, 1, {0xFF000000})));
    // The file exists by now, but the remembered failure answers and the disk is not tried again.
    EXPECT_EQ(nullptr, m_Cache->LoadImage(Name("late.png")));
    m_Cache->Purge(false); // failures stay
    EXPECT_EQ(nullptr, m_Cache->LoadImage(Name("late.png")));
    m_Cache->Purge(true);
    std::unique_ptr<ISharedImage> image(m_Cache->LoadImage(Name("late.png")));
    EXPECT_NE(nullptr, image);

    // Bitmap failures are not remembered.
    EXPECT_EQ(nullptr, m_Cache->GetBitmap(Name("later.png")));
    ASSERT_TRUE(WritePng(Path("later.png"), RgbaPicture(1, 1, {0xFF000000})));
    m_Cache->Purge(true); // the image failure goes; the bitmap had none
    std::unique_ptr<ISharedBitmap> bitmap(m_Cache->GetBitmap(Name("later.png")));
    EXPECT_NE(nullptr, bitmap);
}

TEST_F(GraphicResources, MaskedImages)
{
    bool transparent = false;
    std::unique_ptr<ISharedImage> plain(
        m_Cache->LoadMaskedImage(Name("opaque.png"), "", &transparent));
    ASSERT_NE(nullptr, plain);
    EXPECT_FALSE(transparent);
    std::unique_ptr<ISharedImage> alsoPlain(
        m_Cache->LoadMaskedImage(Name("opaque.png"), nullptr, &transparent));
    // An empty mask name and a null one both mean no mask, and both give the cached plain image.
    EXPECT_EQ(plain->GetNativeImage(), alsoPlain->GetNativeImage());

    // A missing mask gives the plain image and is tried again next time.
    size_t entries = m_Cache->GetImageEntryCount();
    std::string maskPath = Path("mask-late.png");
    std::unique_ptr<ISharedImage> unmasked(
        m_Cache->LoadMaskedImage(Name("opaque.png"), maskPath.c_str(), &transparent));
    ASSERT_NE(nullptr, unmasked);
    EXPECT_FALSE(transparent);
    EXPECT_EQ(plain->GetNativeImage(), unmasked->GetNativeImage());
    // No entry is kept for the pair of picture and mask, since that would hide a mask file that
    // appears later.
    EXPECT_EQ(entries + 1, m_Cache->GetImageEntryCount()); // the mask's own failure only

    bool missing = false;
    std::unique_ptr<ISharedImage> direct(m_Cache->LoadImageWithMask(
        Name("opaque.png"), CCharString(maskPath.c_str()), &missing, &transparent));
    // This call reports the missing mask through its own flag, which LoadMaskedImage does not
    // offer, and still returns the plain image.
    EXPECT_TRUE(missing);
    EXPECT_EQ(plain->GetNativeImage(), direct->GetNativeImage());

    std::string mask = Path("mask.png");
    std::unique_ptr<ISharedImage> masked(
        m_Cache->LoadMaskedImage(Name("opaque.png"), mask.c_str(), &transparent));
    ASSERT_NE(nullptr, masked);
    // The picture and the mask are both opaque files. The transparency comes from using the mask's
    // brightness as alpha.
    EXPECT_TRUE(transparent);
    EXPECT_NE(plain->GetNativeImage(), masked->GetNativeImage());
    CDIBBitmap readBack(C2DSize(2, 2), 32);
    DrawImageToBitmap(*masked, readBack, C2DPoint(0, 0));
    // Grey 0x80 under mask brightness 0x33: alpha 51, colour 128 · 51 / 255 = 25.
    EXPECT_EQ(0x33191919u, static_cast<const uint32_t*>(readBack.GetPixels())[0]);

    transparent = false;
    std::unique_ptr<ISharedImage> again(
        m_Cache->LoadMaskedImage(Name("opaque.png"), mask.c_str(), &transparent));
    // The masked result is cached as well, and its transparency is remembered with it.
    EXPECT_EQ(masked->GetNativeImage(), again->GetNativeImage());
    EXPECT_TRUE(transparent);
    // A good mask does not help without a picture: an empty name and a missing file both give
    // null.
    EXPECT_EQ(nullptr, m_Cache->LoadMaskedImage(CCharString(""), mask.c_str(), &transparent));
    EXPECT_EQ(nullptr, m_Cache->LoadMaskedImage(Name("none.png"), mask.c_str(), &transparent));
}

TEST_F(GraphicResources, Bitmaps)
{
    std::unique_ptr<ISharedBitmap> grey(m_Cache->GetBitmap(Name("opaque.png")));
    ASSERT_NE(nullptr, grey);
    // All pixels have equal red, green and blue, and the bitmap comes back with 8 bits per pixel.
    EXPECT_EQ(8, grey->GetBitsPerPixel());
    EXPECT_EQ(C2DSize(2, 2), grey->GetSize());
    EXPECT_EQ(CColor(128, 128, 128), GetBitmapPixel(*grey, C2DPoint(1, 1)));
    std::unique_ptr<ISharedBitmap> again(m_Cache->GetBitmap(Name("opaque.png")));
    // Shares of a bitmap point to the same pixel memory, so a write through one would show in the
    // others.
    EXPECT_EQ(grey->GetPixels(), again->GetPixels());
    EXPECT_EQ(3, grey->GetShareCount());

    // Null has several meanings here: the picture has no transparency, the file cannot be loaded,
    // or the name is empty.
    EXPECT_EQ(nullptr, m_Cache->GetAlphaBitmap(Name("opaque.png")));
    EXPECT_EQ(nullptr, m_Cache->GetAlphaBitmap(Name("none.png")));
    EXPECT_EQ(nullptr, m_Cache->GetAlphaBitmap(CCharString("")));
    std::unique_ptr<ISharedBitmap> alpha(m_Cache->GetAlphaBitmap(Name("holes.png")));
    ASSERT_NE(nullptr, alpha);
    EXPECT_EQ(8, alpha->GetBitsPerPixel());
    EXPECT_EQ(C2DSize(2, 1), alpha->GetSize());
    // Alpha is given as a grey level: the opaque pixel reads as white and the clear one as black.
    EXPECT_EQ(CColor(255, 255, 255), GetBitmapPixel(*alpha, C2DPoint(0, 0)));
    EXPECT_EQ(CColor(0, 0, 0), GetBitmapPixel(*alpha, C2DPoint(1, 0)));
    std::unique_ptr<ISharedBitmap> alphaAgain(m_Cache->GetAlphaBitmap(Name("holes.png")));
    EXPECT_EQ(alpha->GetPixels(), alphaAgain->GetPixels());
}

TEST_F(GraphicResources, APartialPurgeKeepsWhatOthersStillShare)
{
    std::unique_ptr<ISharedImage> held(m_Cache->LoadImage(Name("opaque.png")));
    // Deleted at once, so only the cache still holds this picture when the purge comes.
    delete m_Cache->LoadImage(Name("holes.png"));
    std::unique_ptr<ISharedBitmap> bitmap(m_Cache->GetBitmap(Name("mask.png")));
    delete m_Cache->GetBitmap(Name("opaque.png"));
    size_t images = m_Cache->GetImageEntryCount(), bitmaps = m_Cache->GetBitmapEntryCount();
    // Only two images were asked for directly. The third is mask.png, loaded on the way to its
    // bitmap, while the bitmap of opaque.png used the image already there.
    EXPECT_EQ(3u, images);
    EXPECT_EQ(2u, bitmaps);

    m_Cache->Purge(false);
    // Holding the bitmap of mask.png does not keep its image entry, as images and bitmaps are
    // counted apart.
    EXPECT_EQ(1u, m_Cache->GetImageEntryCount());  // opaque.png (held); mask.png and holes.png went
    EXPECT_EQ(1u, m_Cache->GetBitmapEntryCount()); // mask.png (held)
    EXPECT_EQ(2, held->GetShareCount());

    held.reset();
    bitmap.reset();
    // With the last outside shares gone, the same partial purge now empties both caches.
    m_Cache->Purge(false);
    EXPECT_EQ(0u, m_Cache->GetImageEntryCount());
    EXPECT_EQ(0u, m_Cache->GetBitmapEntryCount());
}

} // namespace
} // namespace Graphics
} // namespace Zephal
