#pragma once
// Base64 of data blocks stored as text (standard alphabet, "=" padding, no line breaks).
//
// Threads: pure functions; any thread.

namespace Zephal
{
namespace Serialization
{
// Encodes size bytes into a new NUL-terminated array of ((size + 2) / 3) * 4 characters that
// the caller frees with array delete. Size 0 (or null data) gives the empty text. Never fails.
char* EncodeBase64(const unsigned char* data, unsigned int size);

// Decodes a Base64 text into a new byte array that the caller frees with array delete, and
// sets size to its length. A null text, or one whose length is not a multiple of 4, gives
// null and leaves size unchanged; the empty text gives an empty array and size 0. Characters
// outside the alphabet are not rejected: they decode as the value 0.
unsigned char* DecodeBase64(const char* text, int& size);
} // namespace Serialization
} // namespace Zephal
