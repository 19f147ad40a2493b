/*
 * Checks the PNG writer by reading its files back with libpng and comparing plain RGBA bytes. One
 * test writes a colour bitmap context, a display context made from it and a grey context to the
 * same path in a temporary folder, with calls that must fail in between. The check after those
 * calls relies on the file the earlier writes left there.
 */
#include "Platform/Quartz/QuartzPNG.h"

#include "Support/TempFolder.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace Platform
{
namespace Quartz
{
namespace
{

constexpr uint32_t kPngARGB = kImageAlphaPremultipliedFirst | kBitmapByteOrder32Little;

std::vector<unsigned char> ReadRGBA(const std::string& path, png_uint_32* width,
                                    png_uint_32* height)
{
    // libpng's simplified API wants the structure zeroed and its version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    std::vector<unsigned char> pixels;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return pixels;
    // Set before the size is taken, since PNG_IMAGE_SIZE depends on it: 2 × 2 pixels of 4 bytes
    // give 16.
    image.format = PNG_FORMAT_RGBA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        pixels.clear();
    *width = image.width;
    *height = image.height;
    return pixels;
}

TEST(QuartzPNG, WritesStraightRGBAAndReplacesTheFileWhole)
{
    Zephal::Testing::CTempFolder folder("quartz-png");
    ASSERT_TRUE(folder.IsValid());
    const std::string path = folder.GetPath() + "/snapshot.png";

    std::vector<uint32_t> pixels = {0xFFFF8000u, 0x80808080u, 0x00000000u, 0xFF0000FFu};
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    ContextRef context = BitmapContextCreate(pixels.data(), 2, 2, 8, 8, space, kPngARGB);
    Release(space);
    ASSERT_TRUE(WritePNG(context, path.c_str()));
    png_uint_32 w = 0, h = 0;
    std::vector<unsigned char> rgba = ReadRGBA(path, &w, &h);
    ASSERT_EQ(16u, rgba.size());
    EXPECT_EQ(2u, w);
    // The second pixel, 0x80808080, is premultiplied: colour 128 at alpha 128 divides out to 255.
    const unsigned char expected[16] = {255, 128, 0, 255, 255, 255, 255, 128,
                                        0,   0,   0, 0,   0,   0,   255, 255};
    EXPECT_EQ(0, std::memcmp(expected, rgba.data(), 16));

    // A display context writes what it draws into.
    ContextRef display = DisplayContextCreate(context);
    ASSERT_TRUE(WritePNG(display, path.c_str()));
    Release(display);

    // A failed write leaves the old file.
    EXPECT_FALSE(WritePNG(context, (folder.GetPath() + "/no/such/folder/x.png").c_str()));
    EXPECT_FALSE(WritePNG(nullptr, path.c_str()));
    EXPECT_FALSE(WritePNG(context, nullptr));
    EXPECT_EQ(16u, ReadRGBA(path, &w, &h).size());
    Release(context);

    std::vector<unsigned char> grey = {0, 100, 200, 255, 0, 0, 0, 0};
    ColorSpaceRef mono = ColorSpaceCreateDeviceGray();
    // Rows are 4 bytes apart but hold 2 pixels, so 200 and 255 are padding and 100 is the second
    // pixel.
    ContextRef greyContext = BitmapContextCreate(grey.data(), 2, 2, 8, 4, mono, kImageAlphaNone);
    Release(mono);
    ASSERT_TRUE(WritePNG(greyContext, path.c_str()));
    rgba = ReadRGBA(path, &w, &h);
    ASSERT_EQ(16u, rgba.size());
    EXPECT_EQ(100, rgba[4]);
    EXPECT_EQ(255, rgba[7]);
    Release(greyContext);
}

} // namespace
} // namespace Quartz
} // namespace Platform
