#pragma once
// Four-character codes: four ASCII characters packed into 32 bits, the first character in the
// most significant byte ("abcd" -> 0x61626364), the same on every byte order.
//
// Threads: pure functions; any thread.

#include <cstdint>

namespace Platform
{
namespace HostSDK
{

constexpr uint32_t MakeFourCharCode(char a, char b, char c, char d)
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24) |
           (static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16) |
           (static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8) |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}

// From a four-character literal: MakeFourCharCode("kwtr").
constexpr uint32_t MakeFourCharCode(const char (&text)[5])
{
    return MakeFourCharCode(text[0], text[1], text[2], text[3]);
}

static_assert(MakeFourCharCode("abcd") == 0x61626364u, "first character most significant");

} // namespace HostSDK
} // namespace Platform
