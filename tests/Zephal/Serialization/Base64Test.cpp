/*
 * Runs bytes through EncodeBase64 and DecodeBase64 and pins their results on odd input. Both
 * return new[] arrays that the tests free with delete[]. The encoder's text ends in a NUL, while
 * the decoder reports its length through a reference, which keeps its old value when the text is
 * refused.
 */
#include "Zephal/Serialization/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using Zephal::Serialization::DecodeBase64;
using Zephal::Serialization::EncodeBase64;

namespace
{
// Copies the text into a std::string and frees the array, so callers have nothing to release.
std::string Encode(const std::string& bytes)
{
    char* text = EncodeBase64(reinterpret_cast<const unsigned char*>(bytes.data()),
                              static_cast<unsigned>(bytes.size()));
    std::string result(text);
    delete[] text;
    return result;
}

struct CVector
{
    const char* bytes;
    const char* text;
};

// RFC 4648 section 10.
const CVector kVectors[] = {{"", ""},
                            {"f", "Zg=="},
                            {"fo", "Zm8="},
                            {"foo", "Zm9v"},
                            {"foob", "Zm9vYg=="},
                            {"fooba", "Zm9vYmE="},
                            {"foobar", "Zm9vYmFy"}};
} // namespace

TEST(Base64Test, EncodesStandardVectors)
{
    for (const CVector& v : kVectors)
        EXPECT_EQ(Encode(v.bytes), v.text) << v.bytes;
}

TEST(Base64Test, DecodesStandardVectors)
{
    for (const CVector& v : kVectors)
    {
        // A length cannot be -7, so even the empty vector shows that size was written.
        int size = -7;
        unsigned char* data = DecodeBase64(v.text, size);
        ASSERT_NE(data, nullptr) << v.text;
        ASSERT_EQ(size, static_cast<int>(std::strlen(v.bytes))) << v.text;
        EXPECT_EQ(std::memcmp(data, v.bytes, size), 0) << v.text;
        delete[] data;
    }
}

TEST(Base64Test, SixtyBytesGiveEightyCharactersOnOneLine)
{
    // 60 / 3 * 4 = 80 characters, with no padding because 60 divides by 3.
    const std::string bytes(60, '\xfb');
    const std::string text = Encode(bytes);
    EXPECT_EQ(text.size(), 80u);
    EXPECT_EQ(text.find_first_of("\r\n="), std::string::npos);
}

TEST(Base64Test, EveryByteValueRoundTrips)
{
    // 769 bytes leave one over after groups of three, so the longest case ends in padding: (769 +
    // 2) / 3 * 4 = 1028 characters.
    std::vector<unsigned char> bytes(256 * 3 + 1);
    // 7 is odd, so i * 7 takes all 256 byte values in a run of 256; i / 256 shifts the next run.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 7 + i / 256);
    for (size_t length : {size_t(0), size_t(1), size_t(2), size_t(3), bytes.size()})
    {
        char* text = EncodeBase64(bytes.data(), static_cast<unsigned>(length));
        EXPECT_EQ(std::strlen(text), (length + 2) / 3 * 4);
        int size = -1;
        unsigned char* data = DecodeBase64(text, size);
        ASSERT_NE(data, nullptr);
        ASSERT_EQ(size, static_cast<int>(length));
        EXPECT_EQ(std::memcmp(data, bytes.data(), length), 0);
        delete[] data;
        delete[] text;
    }
}

TEST(Base64Test, RefusesNullAndWrongLengthLeavingSize)
{
    // The non-null texts have 1, 5 and 9 characters, none a multiple of 4.
    for (const char* text : {static_cast<const char*>(nullptr), "A", "Zm9vY", "Zm9vYmFyZ"})
    {
        int size = 42;
        EXPECT_EQ(DecodeBase64(text, size), nullptr);
        EXPECT_EQ(size, 42);
    }
}

TEST(Base64Test, EmptyTextGivesEmptyArray)
{
    int size = 42;
    unsigned char* data = DecodeBase64("", size);
    EXPECT_NE(data, nullptr);
    EXPECT_EQ(size, 0);
    delete[] data;
}

TEST(Base64Test, ForeignCharactersDecodeWithoutFailing)
{
    // Not validated: the size follows the padding, the bytes are whatever the table gives.
    int size = 0;
    // Eight characters make two groups of three bytes, less two for the padding: 4.
    unsigned char* data = DecodeBase64("\xff\x80*!\xc3\xa9==", size);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(size, 4);
    delete[] data;
}

TEST(Base64Test, NullDataEncodesAsEmpty)
{
    // The null pointer decides here; the size of 5 is ignored.
    char* text = EncodeBase64(nullptr, 5);
    EXPECT_STREQ(text, "");
    delete[] text;
}
