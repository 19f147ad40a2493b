/*
 * Follows the ownership of a native image through the share record and the images built on it.
 * Each native image carries a callback that counts the release of its pixels, so a test can tell
 * exactly when the last reference goes. The fixture adds a second check, that no native object
 * outlives the test. Colours and text formats are tested apart from this, as plain values.
 */
#include "Zephal/Graphics/Color.h"
#include "Zephal/Graphics/SharedImage.h"
#include "Zephal/Graphics/SharedNativeRef.h"
#include "Zephal/Graphics/TextFormat.h"

#include "Support/FunctionCommand.h"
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

// A 2 × 3 native image whose pixel memory counts its release.
Quartz::ImageRef MakeNativeImage(int* releases)
{
    // Static because the provider is handed the address of the pixels, which must stay valid after
    // this function returns.
    static uint32_t pixels[6];
    Quartz::DataProviderRef provider = Quartz::DataProviderCreateWithData(
        releases, pixels, sizeof pixels,
        [](void* info, const void*, size_t) { ++*static_cast<int*>(info); });
    Quartz::ColorSpaceRef space = Quartz::ColorSpaceCreateDeviceRGB();
    Quartz::ImageRef image = Quartz::ImageCreate(
        2, 3, 8, 32, 8, space,
        Quartz::kImageAlphaPremultipliedFirst | Quartz::kBitmapByteOrder32Little, provider, nullptr,
        true, Quartz::kRenderingIntentDefault);
    // The image keeps what it needs, so dropping these two references leaves the caller with the
    // one reference that counts: releasing the image then runs the callback.
    Quartz::Release(space);
    Quartz::Release(provider);
    return image;
}

// Whatever a test creates must be gone when its body ends, since the live count is compared right
// after it.
class GraphicsInterfaces : public Testing::CLiveObjectsTest
{
};

// A record starts with one share, held by its creator, and deletes itself when the count reaches
// zero.
TEST_F(GraphicsInterfaces, ShareRecordCountsNotifiesAndReleasesItsNativeAtZero)
{
    int releases = 0;
    CSharedNativeRef* record = new CSharedNativeRef(MakeNativeImage(&releases));
    int changes = 0;
    // Declared outside the record's lifetime: the last Release notifies too, so the listener must
    // still exist then.
    Testing::CFunctionCommand listener([&] { ++changes; });
    record->GetChangedEvent().AddListener(&listener);
    EXPECT_EQ(1, record->GetShareCount());
    record->AddShare();
    EXPECT_EQ(2, record->GetShareCount());
    record->Release();
    EXPECT_EQ(1, record->GetShareCount());
    EXPECT_EQ(2, changes);
    EXPECT_EQ(0, releases);
    record->Release(); // deletes the record
    EXPECT_EQ(3, changes);
    EXPECT_EQ(1, releases);

    // Around null: counts and deletes itself like any other, releasing nothing.
    CSharedNativeRef* empty = new CSharedNativeRef(nullptr);
    empty->AddShare();
    empty->Release();
    EXPECT_EQ(1, empty->GetShareCount());
    empty->Release();

    // Detaching hands the native back unreleased.
    Quartz::ImageRef native = MakeNativeImage(&releases);
    // The count of releases stands at 1 from the first record. It moves to 2 only with the
    // explicit release at the end, which shows that the detached record let go of nothing.
    CSharedNativeRef* detached = new CSharedNativeRef(native);
    EXPECT_EQ(native, detached->DetachNativeRef());
    EXPECT_EQ(nullptr, detached->GetNativeRef());
    detached->Release();
    EXPECT_EQ(1, Quartz::GetRetainCount(native));
    Quartz::Release(native);
    EXPECT_EQ(2, releases);
}

TEST_F(GraphicsInterfaces, SharedImagesShareOneNativeImageUntilTheLastGoes)
{
    int releases = 0;
    Quartz::ImageRef native = MakeNativeImage(&releases);
    std::unique_ptr<CSharedImage> image(new CSharedImage(native));
    EXPECT_EQ(native, image->GetNativeImage());
    EXPECT_EQ(1, Quartz::GetRetainCount(native)); // adopted, not retained
    EXPECT_EQ(Core::C2DSize(2, 3), image->GetSize());
    EXPECT_EQ(32, image->GetBitsPerPixel());
    EXPECT_EQ(1, image->GetShareCount());

    std::unique_ptr<IImage> first(image->Clone());
    // Cloning through a const reference must join the same record as cloning through a plain one:
    // one original and two clones give 3.
    const CSharedImage& constImage = *image;
    std::unique_ptr<IImage> second(constImage.Clone());
    EXPECT_EQ(3, image->GetShareCount());
    EXPECT_EQ(native, first->GetNativeImage());
    // Clone returns an IImage, so the share count is reached by a cast. The pointer refers to the
    // second clone and is dead once that is reset.
    ISharedImage* shared = dynamic_cast<ISharedImage*>(second.get());
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(3, shared->GetShareCount());

    // The original goes first, to show that the native image belongs to the shares and not to the
    // image that adopted it.
    image.reset();
    first.reset();
    EXPECT_EQ(1, shared->GetShareCount());
    EXPECT_EQ(0, releases);
    EXPECT_EQ(Core::C2DSize(2, 3), second->GetSize());
    second.reset();
    EXPECT_EQ(1, releases);
}

TEST_F(GraphicsInterfaces, AnImageWithoutNativeImageIsEmpty)
{
    CSharedImage image(nullptr);
    EXPECT_EQ(nullptr, image.GetNativeImage());
    EXPECT_EQ(Core::C2DSize(0, 0), image.GetSize());
    EXPECT_EQ(0, image.GetBitsPerPixel());
    // Even without a native image, the clone shares the record, hence the count of 2 below.
    std::unique_ptr<IImage> clone(image.Clone());
    EXPECT_EQ(Core::C2DSize(0, 0), clone->GetSize());
    EXPECT_EQ(2, image.GetShareCount());
}

TEST(GraphicsRecords, ColorsAndTextFormatsAreValues)
{
    CColor black;
    EXPECT_EQ(CColor(0, 0, 0), black);
    CColor orange(255, 128, 0);
    EXPECT_NE(black, orange);
    EXPECT_EQ(128, orange.G);

    CTextFormat format;
    EXPECT_TRUE(format.IsSingleLine());
    // Word break given without the single-line flag makes a format multi-line, whereas the default
    // format is single-line.
    CTextFormat multiline(CTextFormat::kWordBreak, CTextFormat::kAlignTop,
                          CTextFormat::kAlignRight);
    EXPECT_FALSE(multiline.IsSingleLine());
    CTextFormat copy = multiline;
    EXPECT_EQ(multiline, copy);
    EXPECT_EQ(2, copy.m_HorizontalAlignment);
}

} // namespace
} // namespace Graphics
} // namespace Zephal
