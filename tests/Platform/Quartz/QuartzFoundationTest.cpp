/*
 * Exercises the reference-counted objects of the Quartz layer on one thread: strings,
 * dictionaries, numbers, URLs and image sources. The tests share a fixture that notes how many
 * objects are live before the test body and compares afterwards, so an object left unreleased
 * fails its test even when every other check passes. Rejected input is expected to come back as
 * null or false. The image decoder is a process-wide setting, which the last test installs and the
 * fixture clears again.
 */
#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzImageSource.h"
#include "Platform/Quartz/QuartzString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace Platform
{
namespace Quartz
{
namespace
{

// Turns every test here into a leak check as well: whatever the body creates it must also release
// before it returns, or the count in TearDown differs from the one taken in SetUp.
class QuartzFoundation : public ::testing::Test
{
protected:
    void SetUp() override { m_Live = GetLiveObjectCount(); }
    void TearDown() override
    {
        // Runs even when an ASSERT ends a test early, so a decoder installed there can't reach the
        // next test, which may rely on having none.
        SetImageDecoder(nullptr);
        EXPECT_EQ(m_Live, GetLiveObjectCount());
    }
    size_t m_Live = 0;
};

TEST_F(QuartzFoundation, StringsTakeValidUTF8Only)
{
    // Length is counted in UTF-16 units, not bytes: the five bytes of the third row are U+00E9 and
    // U+20AC, giving 2, while the four bytes of the fourth are U+1F3B5, a surrogate pair, also
    // giving 2. Rejected rows carry 0 because the length is then asked of a null string.
    struct
    {
        const char* text;
        StringEncoding encoding;
        bool ok;
        long length;
    } cases[] = {
        {"", kStringEncodingUTF8, true, 0},
        {"Spectrum", kStringEncodingUTF8, true, 8},
        {"\xC3\xA9\xE2\x82\xAC", kStringEncodingUTF8, true, 2}, // é€
        {"\xF0\x9F\x8E\xB5", kStringEncodingUTF8, true, 2},     // one code point, two UTF-16 units
        {"a\xFF", kStringEncodingUTF8, false, 0},
        {"\xC0\xAF", kStringEncodingUTF8, false, 0},         // overlong
        {"\xED\xA0\x80", kStringEncodingUTF8, false, 0},     // surrogate
        {"\xF4\x90\x80\x80", kStringEncodingUTF8, false, 0}, // past U+10FFFF
        {"\xE2\x82", kStringEncodingUTF8, false, 0},         // cut short
        {"abc", kStringEncodingASCII, true, 3},
        {"\xC3\xA9", kStringEncodingASCII, false, 0},
        {"abc", StringEncoding(0x1234), false, 0},
    };
    for (const auto& c : cases)
    {
        // A rejected row leaves s null, and the same calls still run on it: length and retain
        // count must both answer 0 and Release must accept it. A fresh string starts with a count
        // of 1.
        StringRef s = StringCreateWithCString(c.text, c.encoding);
        EXPECT_EQ(c.ok, s != nullptr) << c.text;
        EXPECT_EQ(c.length, StringGetLength(s)) << c.text;
        EXPECT_EQ(c.ok ? 1 : 0, GetRetainCount(s));
        Release(s);
    }
    EXPECT_EQ(nullptr, StringCreateWithCString(nullptr, kStringEncodingUTF8));

    StringRef euro = StringCreateWithCString("\xC3\xA9\xE2\x82\xAC", kStringEncodingUTF8);
    EXPECT_EQ(0x20AC, StringGetCharacterAtIndex(euro, 1));
    // The string has units 0 and 1, so index 2 is one past the end and reads as 0.
    EXPECT_EQ(0, StringGetCharacterAtIndex(euro, 2));
    // The ASCII forms must refuse this text, since neither character has an ASCII code; the UTF-8
    // pointer below gives the original bytes back.
    EXPECT_EQ(nullptr, StringGetCStringPtr(euro, kStringEncodingASCII));
    EXPECT_STREQ("\xC3\xA9\xE2\x82\xAC", StringGetCStringPtr(euro, kStringEncodingUTF8));
    char buffer[8];
    EXPECT_FALSE(StringGetCString(euro, buffer, sizeof buffer, kStringEncodingASCII));
    EXPECT_FALSE(StringGetCString(euro, buffer, 5, kStringEncodingUTF8)); // 5 bytes need 6
    EXPECT_TRUE(StringGetCString(euro, buffer, 6, kStringEncodingUTF8));
    Release(euro);

    StringRef ascii = StringCreateWithCString("DejaVu Sans", kStringEncodingUTF8);
    EXPECT_STREQ("DejaVu Sans", StringGetCStringPtr(ascii, kStringEncodingASCII));
    StringRef same = StringCreateWithCString("DejaVu Sans", kStringEncodingASCII);
    // Equality goes by text, so the encoding a string was created from makes no difference.
    EXPECT_TRUE(StringEqual(ascii, same));
    EXPECT_EQ(StringGetTypeID(), GetTypeID(same));
    Release(same);
    Release(ascii);
}

TEST_F(QuartzFoundation, DictionariesRetainOnlyWhenAsked)
{
    StringRef key = StringCreateWithCString("key", kStringEncodingUTF8);
    int32_t seven = 7;
    NumberRef value = NumberCreate(kNumberSInt32Type, &seven);
    const CObject* keys[] = {key};
    const CObject* values[] = {value};
    // The last argument decides ownership. With true, key and value go from one reference to two;
    // the borrowing dictionary made next leaves them at two, so its entries must be kept alive by
    // someone else while it is in use.
    DictionaryRef retaining = DictionaryCreate(keys, values, 1, true);
    EXPECT_EQ(2, GetRetainCount(key));
    EXPECT_EQ(2, GetRetainCount(value));
    DictionaryRef borrowing = DictionaryCreate(keys, values, 1, false);
    EXPECT_EQ(2, GetRetainCount(key));
    EXPECT_EQ(1, DictionaryGetCount(borrowing));
    EXPECT_EQ(value, DictionaryGetValue(borrowing, key));
    StringRef equalKey = StringCreateWithCString("key", kStringEncodingUTF8);
    EXPECT_EQ(value, DictionaryGetValue(retaining, equalKey)); // found by equal text
    // A number used as a key matches no string key, so the lookup answers null.
    EXPECT_EQ(nullptr, DictionaryGetValue(retaining, value));
    Release(equalKey);
    Release(borrowing);
    Release(retaining);
    // Only the retaining dictionary gave back references, taking both counts from two to one.
    EXPECT_EQ(1, GetRetainCount(key));
    EXPECT_EQ(1, GetRetainCount(value));

    const CObject* nullKeys[] = {nullptr};
    EXPECT_EQ(nullptr, DictionaryCreate(nullKeys, values, 1, true));
    EXPECT_EQ(nullptr, DictionaryCreate(keys, values, -1, true));
    // Null arrays are acceptable when the count is zero, and the result is a real, empty
    // dictionary that needs releasing.
    DictionaryRef empty = DictionaryCreate(nullptr, nullptr, 0, false);
    EXPECT_EQ(0, DictionaryGetCount(empty));
    Release(empty);

    // The process-wide booleans survive any number of releases.
    const CObject* options[] = {kImageSourceShouldCache};
    const CObject* trues[] = {kBooleanTrue};
    DictionaryRef flags = DictionaryCreate(options, trues, 1, false);
    EXPECT_TRUE(BooleanGetValue(
        static_cast<BooleanRef>(DictionaryGetValue(flags, kImageSourceShouldCache))));
    Release(flags);
    Release(kBooleanTrue);
    Release(kBooleanTrue);
    EXPECT_TRUE(BooleanGetValue(kBooleanTrue));
    EXPECT_FALSE(BooleanGetValue(kBooleanFalse));
    // These two retains pair with the two extra releases above, so the shared object is left
    // balanced for later tests.
    Retain(kBooleanTrue);
    Retain(kBooleanTrue);
    Release(value);
    Release(key);
}

TEST_F(QuartzFoundation, NumbersConvertAndSayWhenTheyLoseTheValue)
{
    double half = 2.5;
    NumberRef d = NumberCreate(kNumberDoubleType, &half);
    int32_t i = 0;
    // A lossy conversion returns false but still writes its result: 2.5 is cut to 2.
    EXPECT_FALSE(NumberGetValue(d, kNumberSInt32Type, &i));
    EXPECT_EQ(2, i);
    double back = 0;
    EXPECT_TRUE(NumberGetValue(d, kNumberDoubleType, &back));
    EXPECT_EQ(2.5, back);
    Release(d);
    double huge = 1e300;
    NumberRef h = NumberCreate(kNumberDoubleType, &huge);
    // Values beyond the target's range are clamped: 1e300 becomes INT32_MAX here and INT64_MAX
    // below, again with false returned.
    EXPECT_FALSE(NumberGetValue(h, kNumberSInt32Type, &i));
    EXPECT_EQ(INT32_MAX, i);
    int64_t i64 = 0;
    EXPECT_FALSE(NumberGetValue(h, kNumberSInt64Type, &i64));
    EXPECT_EQ(INT64_MAX, i64);
    Release(h);
    int64_t big = int64_t(1) << 40;
    NumberRef b = NumberCreate(kNumberSInt64Type, &big);
    // 2 to the power 40 doesn't fit a 32-bit int, so this fails, while the 64-bit read returns it
    // exactly.
    EXPECT_FALSE(NumberGetValue(b, kNumberIntType, &i));
    EXPECT_TRUE(NumberGetValue(b, kNumberLongType, &i64));
    EXPECT_EQ(big, i64);
    Release(b);
    EXPECT_EQ(nullptr, NumberCreate(kNumberIntType, nullptr));
    EXPECT_FALSE(NumberGetValue(nullptr, kNumberIntType, &i));
}

TEST_F(QuartzFoundation, URLsKeepThePosixPath)
{
    StringRef path = StringCreateWithCString("/tmp/picture.jpg", kStringEncodingUTF8);
    URLRef url = URLCreateWithFileSystemPath(path, kURLPOSIXPathStyle, false);
    ASSERT_NE(nullptr, url);
    // The copy is a reference of its own and is released separately from the URL.
    StringRef copy = URLCopyFileSystemPath(url, kURLPOSIXPathStyle);
    EXPECT_TRUE(StringEqual(path, copy));
    EXPECT_EQ(nullptr, URLCreateWithFileSystemPath(path, URLPathStyle(1), false));
    EXPECT_EQ(nullptr, URLCreateWithFileSystemPath(nullptr, kURLPOSIXPathStyle, false));
    Release(copy);
    Release(url);
    Release(path);
}

// Decoder installed by the test below. It hands the caller a new one-pixel image for index 0 and
// null for other indexes, and checks on the way that the caller's options arrive.
ImageRef DecodeOnePixel(const char* path, size_t index, DictionaryRef options)
{
    if (index != 0 || std::strstr(path, "missing"))
        return nullptr;
    EXPECT_TRUE(BooleanGetValue(
        static_cast<BooleanRef>(DictionaryGetValue(options, kImageSourceShouldPreferRGB32))));
    // Static storage keeps the bytes valid after this function returns, as the provider gets no
    // callback to free them.
    static const unsigned char rgb[3] = {1, 2, 3};
    DataProviderRef provider = DataProviderCreateWithData(nullptr, rgb, 3, nullptr);
    ColorSpaceRef space = ColorSpaceCreateDeviceRGB();
    // One pixel of three 8-bit components is 24 bits, hence 3 bytes per row and 3 bytes in the
    // provider.
    ImageRef image = ImageCreate(1, 1, 8, 24, 3, space, kImageAlphaNone, provider, nullptr, true,
                                 kRenderingIntentDefault);
    // Drops only the local references; the returned image must keep what it needs by itself.
    Release(space);
    Release(provider);
    return image;
}

TEST_F(QuartzFoundation, ImageSourcesAnswerNullUnlessADecoderIsInstalled)
{
    StringRef path = StringCreateWithCString("/tmp/picture.jpg", kStringEncodingUTF8);
    URLRef url = URLCreateWithFileSystemPath(path, kURLPOSIXPathStyle, false);
    // Even a valid URL gives no source while no decoder is set.
    EXPECT_EQ(nullptr, ImageSourceCreateWithURL(url, nullptr));

    SetImageDecoder(DecodeOnePixel);
    const CObject* keys[] = {kImageSourceShouldPreferRGB32, kImageSourceShouldCache};
    const CObject* values[] = {kBooleanTrue, kBooleanTrue};
    DictionaryRef options = DictionaryCreate(keys, values, 2, false);
    ImageSourceRef source = ImageSourceCreateWithURL(url, nullptr);
    ASSERT_NE(nullptr, source);
    ImageRef image = ImageSourceCreateImageAtIndex(source, 0, options);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(24u, ImageGetBitsPerPixel(image));
    // Index 1 makes the decoder return null, and that null is passed on to the caller.
    EXPECT_EQ(nullptr, ImageSourceCreateImageAtIndex(source, 1, options));
    EXPECT_EQ(nullptr, ImageSourceCreateWithURL(nullptr, nullptr));
    Release(image);
    Release(source);
    Release(options);
    SetImageDecoder(nullptr);
    // Clearing the decoder takes effect at once for new sources, as the same URL worked a moment
    // ago.
    EXPECT_EQ(nullptr, ImageSourceCreateWithURL(url, nullptr));
    Release(url);
    Release(path);
}

} // namespace
} // namespace Quartz
} // namespace Platform
