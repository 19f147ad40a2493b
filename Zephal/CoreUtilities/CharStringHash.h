#pragma once
// Hash and equality of the framework's string-keyed hash tables (object registry, dynamic
// objects, formula parameters): h = 5 * h + c over the bytes of the key.
//
// Threads: pure functions; any thread.

#include "Zephal/Core/CharString.h"

#include <cstddef>
#include <cstring>

namespace Zephal
{
namespace CoreUtilities
{

class CCharStringHash
{
public:
    // A null text hashes as the empty text (0).
    size_t operator()(const char* text) const
    {
        size_t h = 0;
        if (text != nullptr)
            for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0;
                 ++p)
                h = 5 * h + *p;
        return h;
    }

    size_t operator()(const Core::CCharString& text) const { return (*this)(text.GetString()); }
};

class CCharStringEquals
{
public:
    // Byte-for-byte equality; a null text compares as the empty text.
    bool operator()(const char* a, const char* b) const
    {
        return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
    }

    bool operator()(const Core::CCharString& a, const Core::CCharString& b) const
    {
        return a.Equals(b);
    }
    bool operator()(const Core::CCharString& a, const char* b) const { return a.EqualsText(b); }
    bool operator()(const char* a, const Core::CCharString& b) const { return b.EqualsText(a); }
};

} // namespace CoreUtilities
} // namespace Zephal
