#pragma once
// CColor: an opaque colour as three bytes R, G, B, the colour of every drawer, skin attribute
// and widget of the graphics library. A plain value; skins write it as "#RRGGBB".
//
// Threads: a value; no shared state.

#include <cstdint>

namespace Zephal
{
namespace Graphics
{

class CColor
{
public:
    CColor() : R(0), G(0), B(0) {}
    CColor(unsigned char r, unsigned char g, unsigned char b) : R(r), G(g), B(b) {}

    bool operator==(const CColor& other) const
    {
        return R == other.R && G == other.G && B == other.B;
    }
    bool operator!=(const CColor& other) const { return !(*this == other); }

    // The colour as an opaque 32-bit pixel word of the bitmaps (0xFFRRGGBB).
    uint32_t ToOpaquePixel() const
    {
        return 0xFF000000u | uint32_t(R) << 16 | uint32_t(G) << 8 | uint32_t(B);
    }

    unsigned char R;
    unsigned char G;
    unsigned char B;
};

} // namespace Graphics
} // namespace Zephal
