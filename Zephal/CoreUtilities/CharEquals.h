#pragma once
// Key equality of the hash maps keyed by C strings.
//
// Threads: pure functions; any thread.

#include <cstring>

namespace Zephal
{
namespace CoreUtilities
{

class CCharEquals
{
public:
    virtual ~CCharEquals() {}

    // True when the two texts are equal byte for byte. A null text compares as the empty text.
    virtual bool operator()(const char* a, const char* b) const
    {
        return std::strcmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0;
    }
};

} // namespace CoreUtilities
} // namespace Zephal
