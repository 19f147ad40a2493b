/*
 * Checks how picture files are read: PNG files become premultiplied 32-bit words plus a flag for
 * transparency, while other names go to a replaceable system decoder. The fixture writes small PNG
 * files into a temporary folder and loads them back, so the expected words stand beside the pixels
 * they come from. Broken, oversized and non-regular files must give null and clear the flag. The
 * decoder is a global setting, which is why the fixture resets it after each test.
 */
#include "Zephal/Core/Limits.h"
#include "Zephal/Graphics/BitmapContext.h"
#include "Zephal/Graphics/ImageFile.h"

#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzImageSource.h"
#include "Platform/Quartz/QuartzPNG.h"

#include "PngFixture.h"
#include "Support/FifoUnblocker.h"
#include "Support/TempFolder.h"
#include "LiveObjectsTest.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace Zephal
{
namespace Graphics
{
namespace
{

namespace Quartz = Platform::Quartz;
using Testing::ContextWords;
using Testing::CPngPicture;
using Testing::FreeContext;
using Testing::RgbaPicture;
using Testing::WritePng;

class ImageFile : public Testing::CLiveObjectsTest
{
protected:
    void SetUp() override
    {
        // Without a folder no test could write its files, so set-up stops here.
        ASSERT_TRUE(m_Folder.IsValid());
        CLiveObjectsTest::SetUp();
    }
    void TearDown() override
    {
        // TearDown also runs after a failed ASSERT, so a decoder installed by one test cannot
        // reach the next.
        Quartz::SetImageDecoder(nullptr);
        CLiveObjectsTest::TearDown();
    }

    // Decodes the fixture; the words, the flag and whether a context came out.
    bool Load(const CPngPicture& picture, std::vector<uint32_t>& words, bool& transparent,
              const char* name = "f.png")
    {
        std::string path = m_Folder.Join(name);
        EXPECT_TRUE(WritePng(path, picture));
        // The flag goes in as the opposite of the caller's value. A case that starts from false
        // hands in true, so an opaque picture passes only if the loader really writes the flag.
        transparent = !transparent;
        Quartz::ContextRef context = LoadPngImage(path.c_str(), &transparent);
        // A refused file leaves words as it was. Otherwise the context belongs to this function
        // and is freed once its words are copied out.
        if (context == nullptr)
            return false;
        EXPECT_EQ(32, GetBitmapBitsPerPixel(context));
        EXPECT_EQ(Core::C2DSize(picture.m_Width, picture.m_Height), GetBitmapSize(context));
        words = ContextWords(context);
        FreeContext(context);
        return true;
    }

    Testing::CTempFolder m_Folder{"image-file"};
};

TEST_F(ImageFile, EveryColourTypeComesOutAsPremultipliedARGB)
{
    struct CCase
    {
        const char* m_Name;
        CPngPicture m_Picture;
        std::vector<uint32_t> m_Words;
        bool m_Transparent;
    };
    std::vector<CCase> cases;
    // The input words hold plain colours and the expected ones premultiplied: white at alpha 0x80
    // becomes 0xFF * 0x80 / 0xFF = 0x80 in each colour byte.
    cases.push_back(
        {"half-transparent white", RgbaPicture(1, 1, {0x80FFFFFF}), {0x80808080}, true});
    cases.push_back({"opaque RGBA",
                     RgbaPicture(2, 1, {0xFF102030, 0xFFFFFFFF}),
                     {0xFF102030, 0xFFFFFFFF},
                     false});
    // A single pixel just short of opaque is enough to set the flag; its red 255 becomes 254.
    cases.push_back({"one alpha 254",
                     RgbaPicture(2, 1, {0xFF102030, 0xFEFF0000}),
                     {0xFF102030, 0xFEFE0000},
                     true});
    // Alpha 0 wipes out the colour, so white goes in and zero comes out.
    cases.push_back({"transparent black", RgbaPicture(1, 1, {0x00FFFFFF}), {0x00000000}, true});
    {
        // Six bytes are two pixels of three samples. The fields not set here rely on defaults that
        // mean one row of 8-bit samples.
        CPngPicture rgb;
        rgb.m_Width = 2;
        rgb.m_ColorType = PNG_COLOR_TYPE_RGB;
        rgb.m_Rows = {1, 2, 3, 250, 251, 252};
        cases.push_back({"RGB", rgb, {0xFF010203, 0xFFFAFBFC}, false});
    }
    {
        CPngPicture grey;
        grey.m_Width = 4;
        grey.m_ColorType = PNG_COLOR_TYPE_GRAY;
        grey.m_BitDepth = 1;
        // 0x50 is 0101 0000: the four high bits are the pixels and the low ones pad the byte. A
        // set bit widens to 0xFF.
        grey.m_Rows = {0x50}; // 0 1 0 1
        cases.push_back(
            {"1-bit grey", grey, {0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF}, false});
    }
    {
        CPngPicture greyAlpha;
        greyAlpha.m_ColorType = PNG_COLOR_TYPE_GRAY_ALPHA;
        // Grey 200 at alpha 51 gives 200 * 51 / 255 = 40, which is 0x28, in each colour byte,
        // under alpha 0x33.
        greyAlpha.m_Rows = {200, 51};
        cases.push_back({"grey with alpha", greyAlpha, {0x33282828}, true});
    }
    {
        CPngPicture palette;
        palette.m_Width = 3;
        palette.m_ColorType = PNG_COLOR_TYPE_PALETTE;
        palette.m_Palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
        palette.m_Trns = {255, 0}; // entry 2 has no alpha: opaque
        // Index 1 picks the entry with alpha 0, so its green disappears and the word is 0.
        palette.m_Rows = {0, 1, 2};
        cases.push_back({"palette with tRNS", palette, {0xFFFF0000, 0x00000000, 0xFF0000FF}, true});
    }
    {
        CPngPicture palette;
        palette.m_Width = 2;
        palette.m_ColorType = PNG_COLOR_TYPE_PALETTE;
        palette.m_Palette = {{10, 20, 30}, {40, 50, 60}};
        // The indices run backwards, so the second entry, 40, 50, 60 or 0x28323C, comes out first.
        palette.m_Rows = {1, 0};
        cases.push_back({"palette without tRNS", palette, {0xFF28323C, 0xFF0A141E}, false});
    }
    {
        CPngPicture deep;
        deep.m_ColorType = PNG_COLOR_TYPE_RGBA;
        deep.m_BitDepth = 16;
        // PNG stores 16-bit samples high byte first: 0x1234, 0x5678, 0x9ABC and alpha 0xFFFF. The
        // expected word keeps the high byte of each.
        deep.m_Rows = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xFF, 0xFF};
        cases.push_back({"16-bit", deep, {0xFF12569A}, false});
    }
    for (const CCase& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        std::vector<uint32_t> words;
        bool transparent = false;
        ASSERT_TRUE(Load(c.m_Picture, words, transparent));
        EXPECT_EQ(c.m_Words, words);
        EXPECT_EQ(c.m_Transparent, transparent);
    }
}

TEST_F(ImageFile, InterlacedFilesReadAsPlainOnesAndOpaquePicturesRoundTripExactly)
{
    std::vector<uint32_t> pixels;
    // The product wraps within 32 bits and is then masked to the three colour bytes, as * binds
    // tighter than &. Neighbouring pixels differ widely, so a pixel put in the wrong place shows.
    for (int i = 0; i < 13 * 11; ++i)
        pixels.push_back(0xFF000000u | (i * 2654435761u & 0xFFFFFF));
    // Neither 13 nor 11 is a multiple of the 8 x 8 blocks that PNG interlacing works in, so
    // incomplete blocks are covered too.
    CPngPicture plain = RgbaPicture(13, 11, pixels);
    CPngPicture interlaced = plain;
    interlaced.m_Interlaced = true;
    std::vector<uint32_t> a, b;
    bool ta = true, tb = true;
    ASSERT_TRUE(Load(plain, a, ta, "plain.png"));
    ASSERT_TRUE(Load(interlaced, b, tb, "interlaced.png"));
    EXPECT_EQ(pixels, a);
    EXPECT_EQ(pixels, b);
    EXPECT_FALSE(ta);
    EXPECT_FALSE(tb);
    // If both files held the same bytes, nothing would have been interlaced and the equal pixels
    // above would prove nothing.
    EXPECT_NE(Testing::ReadBytes(m_Folder.Join("plain.png")),
              Testing::ReadBytes(m_Folder.Join("interlaced.png")));
}

TEST_F(ImageFile, OpaqueContentWrittenByTheDrawingLayerReadsBackExactly)
{
    Quartz::ContextRef source = CreateTopDownBitmapContext(Core::C2DSize(7, 5), 32);
    ASSERT_NE(nullptr, source);
    uint32_t* words = static_cast<uint32_t*>(GetBitmapData(source));
    // With alpha 0xFF in each word premultiplying changes nothing, so the round trip can be held
    // to an exact match.
    for (int i = 0; i < 35; ++i)
        words[i] = 0xFF000000u | (i * 7919u * 131u & 0xFFFFFF);
    // The words are copied now because the pointer leads into the context, which is freed before
    // the comparison.
    std::vector<uint32_t> expected(words, words + 35);
    std::string path = m_Folder.Join("written.png");
    ASSERT_TRUE(Quartz::WritePNG(source, path.c_str()));
    FreeContext(source);

    bool transparent = true;
    Quartz::ContextRef back = LoadPngImage(path.c_str(), &transparent);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(expected, ContextWords(back));
    EXPECT_FALSE(transparent);
    FreeContext(back);
}

TEST_F(ImageFile, BadFilesGiveNullAndFlagFalse)
{
    std::string good = m_Folder.Join("good.png");
    ASSERT_TRUE(WritePng(good, RgbaPicture(4, 4, std::vector<uint32_t>(16, 0x80FF0000))));
    std::string bytes = Testing::ReadBytes(good);
    // The edits below reach into the header and the first data chunk, so a file too short for them
    // stops the test here.
    ASSERT_GT(bytes.size(), 60u);

    std::string badIhdrCrc = bytes;
    // The signature takes 8 bytes, the chunk's length and type 4 each and the data 13, which puts
    // the CRC at offset 29.
    badIhdrCrc[29] ^= 0x55; // the CRC of IHDR follows its 13 data bytes
    std::string badIdatCrc = bytes;
    size_t idat = bytes.find("IDAT");
    ASSERT_NE(std::string::npos, idat);
    // The four bytes before a chunk's type hold its data length, high byte first. The data starts
    // 4 bytes after the type does, so idat + 4 + length is the first byte of the CRC. Going
    // through uint8_t keeps bytes above 127 from being sign-extended.
    uint32_t length = (uint8_t(bytes[idat - 4]) << 24) | (uint8_t(bytes[idat - 3]) << 16) |
                      (uint8_t(bytes[idat - 2]) << 8) | uint8_t(bytes[idat - 1]);
    badIdatCrc[idat + 4 + length] ^= 0x55;

    Testing::WriteBytes(m_Folder.Join("empty.png"), "");
    Testing::WriteBytes(m_Folder.Join("text.png"), "this is not a picture\n");
    Testing::WriteBytes(m_Folder.Join("truncated.png"), bytes.substr(0, bytes.size() / 2));
    // 33 bytes are the 8 of the signature and the 25 of the complete IHDR chunk: a valid header
    // with no pixels behind it.
    Testing::WriteBytes(m_Folder.Join("header-only.png"), bytes.substr(0, 33));
    Testing::WriteBytes(m_Folder.Join("ihdr-crc.png"), badIhdrCrc);
    Testing::WriteBytes(m_Folder.Join("idat-crc.png"), badIdatCrc);
    // Both pictures are one pixel over the edge limit of 16384 and tiny in area, so it is the edge
    // and not the pixel budget that refuses them.
    ASSERT_TRUE(WritePng(m_Folder.Join("wide.png"),
                         RgbaPicture(16385, 1, std::vector<uint32_t>(16385, 0xFF000000))));
    ASSERT_TRUE(WritePng(m_Folder.Join("tall.png"),
                         RgbaPicture(1, 16385, std::vector<uint32_t>(16385, 0xFF000000))));

    // Not regular files: refused at once, never read (a FIFO would block the reader).
    ASSERT_EQ(0, ::mkfifo(m_Folder.Join("pipe.png").c_str(), 0600));
    ASSERT_EQ(0, ::mkdir(m_Folder.Join("folder.png").c_str(), 0700));
    // Should a loader open the pipe after all, this lets the read end, so the test fails at Stop
    // below instead of hanging.
    Testing::CFifoUnblocker unblocker(m_Folder.Join("pipe.png"));

    for (const char* name :
         {"missing.png", "empty.png", "text.png", "truncated.png", "header-only.png",
          "ihdr-crc.png", "idat-crc.png", "wide.png", "tall.png", "pipe.png", "folder.png"})
    {
        SCOPED_TRACE(name);
        std::string path = m_Folder.Join(name);
        // The flag is set to true before each load that receives it, so reading false proves that
        // the refusal wrote it.
        bool transparent = true;
        EXPECT_EQ(nullptr, LoadPngImage(path.c_str(), &transparent));
        EXPECT_FALSE(transparent);
        transparent = true;
        EXPECT_EQ(nullptr, LoadImageFile(path.c_str(), &transparent));
        EXPECT_FALSE(transparent);
        // The flag may be left out, so a refusal must not write through a null pointer.
        EXPECT_EQ(nullptr, LoadImageFile(path.c_str(), nullptr));
    }

    EXPECT_FALSE(unblocker.Stop()) << "a read blocked on the FIFO";
    bool transparent = true;
    EXPECT_EQ(nullptr, LoadImageFile("", &transparent));
    EXPECT_EQ(nullptr, LoadImageFile(nullptr, &transparent));
    EXPECT_TRUE(transparent); // an empty path leaves the flag alone
}

TEST_F(ImageFile, TheEdgeLimitItselfIsAccepted)
{
    std::vector<uint32_t> words;
    bool transparent = true;
    ASSERT_TRUE(
        Load(RgbaPicture(16384, 1, std::vector<uint32_t>(16384, 0xFF010203)), words, transparent));
    // The count and the last word together show that the row was decoded to its very end.
    EXPECT_EQ(16384u, words.size());
    EXPECT_EQ(0xFF010203u, words.back());
}

// A picture within the edge limit but over the pixel budget is refused from its header: nothing
// is decoded. The files are 1-bit grey, so that they stay small.
TEST_F(ImageFile, APictureOverThePixelBudgetIsRefused)
{
    // Both edges stay within 16384 while the area passes 8192 x 8192. The first case is one column
    // too wide, and the second one row too tall, since 16384 x 4096 is exactly the budget.
    const struct
    {
        int width, height;
    } cases[] = {{8193, 8192}, {16384, 4097}, {16384, 16384}};
    // The sizes above are chosen for this budget. If the limit changes, the build stops here and
    // the cases need new sizes.
    static_assert(int64_t(8192) * 8192 == Core::Limits::kMaxImagePixels, "the budget's edge");
    for (const auto& c : cases)
    {
        CPngPicture picture;
        picture.m_Width = c.width;
        picture.m_Height = c.height;
        picture.m_ColorType = PNG_COLOR_TYPE_GRAY;
        picture.m_BitDepth = 1;
        // A 1-bit row is rounded up to whole bytes: 8193 pixels take (8193 + 7) / 8 = 1025.
        picture.m_Rows.assign(size_t((c.width + 7) / 8) * size_t(c.height), 0x55);
        const std::string path = m_Folder.Join("budget.png");
        ASSERT_TRUE(WritePng(path, picture));
        bool transparent = true;
        EXPECT_EQ(nullptr, LoadPngImage(path.c_str(), &transparent))
            << c.width << " x " << c.height;
        EXPECT_FALSE(transparent);
        EXPECT_EQ(nullptr, LoadImageFile(path.c_str(), &transparent))
            << c.width << " x " << c.height;
    }
}

// The system readers stand-in: "*24*" files give a 2 x 2 24-bit picture, "*32*" files a 1 x 1
// opaque 32-bit one; everything else nothing. Counts the files it was asked for.
int g_Decoded = 0;
// Besides answering, it checks the request: index 0, with options that ask for 32-bit RGB and for
// caching. The caller has to release the image it gets.
Quartz::ImageRef DecodeForTest(const char* path, size_t index, Quartz::DictionaryRef options)
{
    ++g_Decoded;
    EXPECT_EQ(0u, index);
    EXPECT_TRUE(Quartz::BooleanGetValue(static_cast<Quartz::BooleanRef>(
        Quartz::DictionaryGetValue(options, Quartz::kImageSourceShouldPreferRGB32))));
    EXPECT_TRUE(Quartz::BooleanGetValue(static_cast<Quartz::BooleanRef>(
        Quartz::DictionaryGetValue(options, Quartz::kImageSourceShouldCache))));
    Quartz::ColorSpaceRef space = Quartz::ColorSpaceCreateDeviceRGB();
    Quartz::ImageRef image = nullptr;
    if (std::strstr(path, "24"))
    {
        // Top row red, green; bottom row blue, white.
        static const unsigned char rgb[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        // No release callback is given, so nothing frees the bytes; they are static in order to
        // outlast the image that reads them.
        Quartz::DataProviderRef provider =
            Quartz::DataProviderCreateWithData(nullptr, rgb, sizeof rgb, nullptr);
        image = Quartz::ImageCreate(2, 2, 8, 24, 6, space, Quartz::kImageAlphaNone, provider,
                                    nullptr, true, Quartz::kRenderingIntentDefault);
        // The image keeps its own hold on the provider, so the local reference can go at once.
        Quartz::Release(provider);
    }
    else if (std::strstr(path, "32"))
    {
        static const uint32_t argb[1] = {0xFF112233};
        Quartz::DataProviderRef provider =
            Quartz::DataProviderCreateWithData(nullptr, argb, sizeof argb, nullptr);
        // Alpha first together with little-endian 32-bit order lets each pixel be written as a
        // single 0xAARRGGBB word.
        image = Quartz::ImageCreate(1, 1, 8, 32, 4, space,
                                    Quartz::kImageAlphaPremultipliedFirst |
                                        Quartz::kBitmapByteOrder32Little,
                                    provider, nullptr, true, Quartz::kRenderingIntentDefault);
        Quartz::Release(provider);
    }
    Quartz::Release(space);
    return image;
}

TEST_F(ImageFile, TheExtensionChoosesTheReader)
{
    std::string capitals = m_Folder.Join("A.PNG");
    ASSERT_TRUE(WritePng(capitals, RgbaPicture(1, 1, {0x80FFFFFF})));
    // The decoder is installed but must not be asked: an extension in capitals still selects the
    // PNG reader, which the zero count below confirms.
    Quartz::SetImageDecoder(DecodeForTest);
    g_Decoded = 0;

    bool transparent = false;
    Quartz::ImageRef png = LoadImageFile(capitals.c_str(), &transparent);
    ASSERT_NE(nullptr, png);
    EXPECT_TRUE(transparent);
    EXPECT_EQ(0, g_Decoded);
    EXPECT_EQ(32u, Quartz::ImageGetBitsPerPixel(png));
    Quartz::Release(png);

    // Without a decoder the system reader finds nothing.
    Quartz::SetImageDecoder(nullptr);
    transparent = true;
    EXPECT_EQ(nullptr, LoadImageFile(m_Folder.Join("photo24.jpg").c_str(), &transparent));
    EXPECT_FALSE(transparent);
    Quartz::SetImageDecoder(DecodeForTest);

    // No such file is ever written. The test decoder goes by the name alone, so no JPEG data is
    // needed.
    transparent = true;
    Quartz::ImageRef jpeg = LoadImageFile(m_Folder.Join("photo24.jpg").c_str(), &transparent);
    ASSERT_NE(nullptr, jpeg);
    EXPECT_EQ(1, g_Decoded);
    EXPECT_FALSE(transparent);
    // The 24-bit picture is converted on the way: its pixels come out as 32-bit words with alpha
    // 0xFF, yet the flag stays false because the source had no alpha.
    EXPECT_EQ(32u, Quartz::ImageGetBitsPerPixel(jpeg));
    EXPECT_EQ(Core::C2DSize(2, 2), GetImageSize(jpeg));
    const uint32_t* pixels = reinterpret_cast<const uint32_t*>(jpeg->GetPixels());
    // Rows may be padded, so the second one is found through the row length, divided by 4 to count
    // in words.
    size_t stride = Quartz::ImageGetBytesPerRow(jpeg) / 4;
    EXPECT_EQ(0xFFFF0000u, pixels[0]);
    EXPECT_EQ(0xFF00FF00u, pixels[1]);
    EXPECT_EQ(0xFF0000FFu, pixels[stride]);
    EXPECT_EQ(0xFFFFFFFFu, pixels[stride + 1]);
    Quartz::Release(jpeg);

    transparent = false;
    Quartz::ImageRef tiff = LoadImageFile(m_Folder.Join("scan32").c_str(), &transparent); // no dot
    ASSERT_NE(nullptr, tiff);
    EXPECT_TRUE(transparent); // 32 bits per pixel counts as transparent, opaque or not
    Quartz::Release(tiff);

    // The name matches neither pattern, so the decoder returns null, and the flag must drop from
    // true to false as for a broken PNG.
    transparent = true;
    EXPECT_EQ(nullptr, LoadImageWithSystem(m_Folder.Join("other.gif").c_str(), &transparent));
    EXPECT_FALSE(transparent);
    EXPECT_EQ(nullptr, LoadImageWithSystem("", &transparent));
}

} // namespace
} // namespace Graphics
} // namespace Zephal
