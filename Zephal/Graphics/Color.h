#pragma once
// CColor: an opaque colour as three bytes R, G, B, the colour of every drawer, skin attribute
// and widget of the graphics subsystem. A plain value; skins write it as "#RRGGBB".
//
// Threads: a value; no shared state.

namespace Zephal
{
namespace Graphics
{

class CColor
{
public:
    CColor() : R(0), G(0), B(0) {}
    CColor(unsigned char r, unsigned char g, unsigned char b) : R(r), G(g), B(b) {}

    bool operator==(const CColor& other) const { return R == other.R && G == other.G && B == other.B; }
    bool operator!=(const CColor& other) const { return !(*this == other); }

    unsigned char R;
    unsigned char G;
    unsigned char B;
};

} // namespace Graphics
} // namespace Zephal
