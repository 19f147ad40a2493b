#include "Zephal/Serialization/Base64.h"

#include <climits>
#include <cstddef>
#include <cstring>

namespace Zephal
{
namespace Serialization
{
namespace
{
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Value of every byte: the alphabet's 64 characters map to 0..63, every other byte (padding,
// non-ASCII bytes included) to 0, so that no input byte looks outside the table.
struct CDecodeTable
{
    unsigned char values[256];
    CDecodeTable()
    {
        std::memset(values, 0, sizeof(values));
        for (int i = 0; i < 64; ++i)
            values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<unsigned char>(i);
    }
};

unsigned char DecodeChar(char c)
{
    static const CDecodeTable table;
    return table.values[static_cast<unsigned char>(c)];
}
} // namespace

char* EncodeBase64(const unsigned char* data, unsigned int size)
{
    if (!data)
        size = 0;
    const size_t groups = (static_cast<size_t>(size) + 2) / 3;
    char* text = new char[groups * 4 + 1];
    char* out = text;
    size_t i = 0;
    for (; i + 3 <= size; i += 3)
    {
        const unsigned int bits = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
        *out++ = kAlphabet[(bits >> 18) & 63];
        *out++ = kAlphabet[(bits >> 12) & 63];
        *out++ = kAlphabet[(bits >> 6) & 63];
        *out++ = kAlphabet[bits & 63];
    }
    const size_t rest = size - i;
    if (rest > 0)
    {
        unsigned int bits = data[i] << 16;
        if (rest == 2)
            bits |= data[i + 1] << 8;
        *out++ = kAlphabet[(bits >> 18) & 63];
        *out++ = kAlphabet[(bits >> 12) & 63];
        *out++ = rest == 2 ? kAlphabet[(bits >> 6) & 63] : '=';
        *out++ = '=';
    }
    *out = '\0';
    return text;
}

unsigned char* DecodeBase64(const char* text, int& size)
{
    if (!text)
        return nullptr;
    const size_t length = std::strlen(text);
    if (length % 4 != 0)
        return nullptr;
    const size_t groups = length / 4;
    if (groups > static_cast<size_t>(INT_MAX / 3))
        return nullptr;

    // Padding shortens the group it stands in. Only the last group should carry it, but the
    // decoder does not validate, so the size is counted per group to match what is written.
    size_t decoded = 0;
    for (size_t g = 0; g < groups; ++g)
    {
        const char* group = text + g * 4;
        decoded += 1;
        if (!(group[2] == '=' && group[3] == '='))
            decoded += 1;
        if (group[3] != '=')
            decoded += 1;
    }

    unsigned char* data = new unsigned char[decoded > 0 ? decoded : 1];
    unsigned char* out = data;
    for (size_t g = 0; g < groups; ++g)
    {
        const char* group = text + g * 4;
        const unsigned int bits = (DecodeChar(group[0]) << 18) | (DecodeChar(group[1]) << 12) |
                                  (DecodeChar(group[2]) << 6) | DecodeChar(group[3]);
        *out++ = static_cast<unsigned char>(bits >> 16);
        if (!(group[2] == '=' && group[3] == '='))
            *out++ = static_cast<unsigned char>(bits >> 8);
        if (group[3] != '=')
            *out++ = static_cast<unsigned char>(bits);
    }
    size = static_cast<int>(decoded);
    return data;
}
} // namespace Serialization
} // namespace Zephal
