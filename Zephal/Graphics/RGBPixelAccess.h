#pragma once
// Per-pixel access to bitmap memory in the four layouts of the program's bitmaps, and the pixel
// iterators the software surfaces (DIBSurface.h) share with it.
//
// Layouts (x, y from the top-left pixel; memory rows top first):
// - CDIB32BGRIterator: 32-bit words, pixel y · width + x; B in bits 0-7, G 8-15, R 16-23, alpha
//   24-31. Reading ignores alpha; writing stores alpha 255 (opaque).
// - CDIB24BGRIterator: bytes B, G, R at y · stride + 3x, stride ((24 · width + 31) / 32) · 4.
// - CDIB16BGRIterator: 16-bit words, pixel y · stride + x with stride width + (width & 1);
//   R in bits 10-14, G 5-9, B 0-4, bit 15 clear. Writing keeps the top five bits of each byte;
//   reading widens a field v to (v << 3) | (v >> 2), so 0 and 31 read as 0 and 255.
// - CDIB8MonoIterator: one grey byte at y · stride + x, stride ((8 · width + 31) / 32) · 4;
//   writing stores (R + 2·G + B) >> 2, reading gives R = G = B = the byte.
//
// Blending (the software surfaces' real operations): a coverage k in 0…255 moves a channel c
// toward the source s as c + (((s − c) · k) >> 8) with an arithmetic shift, so full coverage
// leaves a small remainder (0 toward 255 gives 254). 32-bit blends R, G, B and sets alpha 255;
// 16-bit blends the three fields in place; 8-bit blends the grey byte toward the source grey.
// Coverage 0 leaves the pixel untouched; coverage is clamped to 0…255.
//
// TDIBPixelAccess: GetPixel and SetPixel over the whole bitmap. A point outside the bitmap
// reads black and writes nothing (the accessors never touch memory outside the pixels).
//
// Ownership: iterators and accessors point into memory they do not own; it must outlive them.
//
// Threads: one thread at a time, as the bitmap they read.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Graphics/Color.h"

#include <cstddef>
#include <cstdint>

namespace Zephal
{
namespace Graphics
{

class IRGBPixelAccess
{
public:
    virtual CColor GetPixel(const Core::C2DPoint& point) const = 0;
    virtual void SetPixel(const Core::C2DPoint& point, const CColor& color) = 0;
    virtual ~IRGBPixelAccess() {}
};

namespace Detail
{
inline int BlendChannel(int c, int s, int k) { return c + (((s - c) * k) >> 8); }
inline int ClampCoverage(int k) { return k < 0 ? 0 : (k > 255 ? 255 : k); }
} // namespace Detail

class CDIB32BGRIterator
{
public:
    typedef uint32_t Solid;
    CDIB32BGRIterator(void* pixels, int width, int height)
        : m_Pixels(static_cast<uint32_t*>(pixels)), m_Width(width), m_Height(height)
    {
    }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    static Solid MakeSolid(const CColor& c) { return 0xFF000000u | (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B; }
    void WriteSolid(int x, int y, Solid value) { *At(x, y) = value; }
    CColor Get(int x, int y) const
    {
        uint32_t p = *At(x, y);
        return CColor((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    void Set(int x, int y, const CColor& c) { WriteSolid(x, y, MakeSolid(c)); }
    void Blend(int x, int y, const CColor& s, int k)
    {
        uint32_t* p = At(x, y);
        uint32_t v = *p;
        uint32_t r = uint32_t(Detail::BlendChannel(int((v >> 16) & 0xFF), s.R, k));
        uint32_t g = uint32_t(Detail::BlendChannel(int((v >> 8) & 0xFF), s.G, k));
        uint32_t b = uint32_t(Detail::BlendChannel(int(v & 0xFF), s.B, k));
        *p = 0xFF000000u | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
    }

private:
    uint32_t* At(int x, int y) const { return m_Pixels + size_t(y) * size_t(m_Width) + size_t(x); }
    uint32_t* m_Pixels;
    int m_Width;
    int m_Height;
};

class CDIB24BGRIterator
{
public:
    typedef CColor Solid;
    CDIB24BGRIterator(void* pixels, int width, int height)
        : m_Pixels(static_cast<unsigned char*>(pixels)), m_Width(width), m_Height(height),
          m_Stride(((24 * size_t(width) + 31) / 32) * 4)
    {
    }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    static Solid MakeSolid(const CColor& c) { return c; }
    void WriteSolid(int x, int y, const Solid& c) { Set(x, y, c); }
    CColor Get(int x, int y) const
    {
        const unsigned char* p = At(x, y);
        return CColor(p[2], p[1], p[0]);
    }
    void Set(int x, int y, const CColor& c)
    {
        unsigned char* p = At(x, y);
        p[0] = c.B;
        p[1] = c.G;
        p[2] = c.R;
    }
    void Blend(int x, int y, const CColor& s, int k)
    {
        unsigned char* p = At(x, y);
        p[0] = static_cast<unsigned char>(Detail::BlendChannel(p[0], s.B, k));
        p[1] = static_cast<unsigned char>(Detail::BlendChannel(p[1], s.G, k));
        p[2] = static_cast<unsigned char>(Detail::BlendChannel(p[2], s.R, k));
    }

private:
    unsigned char* At(int x, int y) const { return m_Pixels + size_t(y) * m_Stride + 3 * size_t(x); }
    unsigned char* m_Pixels;
    int m_Width;
    int m_Height;
    size_t m_Stride;
};

class CDIB16BGRIterator
{
public:
    typedef uint16_t Solid;
    CDIB16BGRIterator(void* pixels, int width, int height)
        : m_Pixels(static_cast<uint16_t*>(pixels)), m_Width(width), m_Height(height),
          m_Stride(size_t(width) + size_t(width & 1))
    {
    }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    static Solid MakeSolid(const CColor& c)
    {
        return uint16_t(((c.R / 8) << 10) | ((c.G / 8) << 5) | (c.B / 8));
    }
    void WriteSolid(int x, int y, Solid value) { *At(x, y) = value; }
    CColor Get(int x, int y) const
    {
        uint16_t v = *At(x, y);
        return CColor(Widen((v >> 10) & 0x1F), Widen((v >> 5) & 0x1F), Widen(v & 0x1F));
    }
    void Set(int x, int y, const CColor& c) { WriteSolid(x, y, MakeSolid(c)); }
    void Blend(int x, int y, const CColor& s, int k)
    {
        uint16_t* p = At(x, y);
        int v = *p;
        int source = MakeSolid(s);
        int result = 0;
        static const int kMasks[] = {0x7C00, 0x03E0, 0x001F};
        for (int mask : kMasks)
        {
            int c = v & mask;
            int t = source & mask;
            result |= (c + (((t - c) * k) >> 8)) & mask;
        }
        *p = uint16_t(result);
    }

private:
    static unsigned char Widen(int v) { return static_cast<unsigned char>((v << 3) | (v >> 2)); }
    uint16_t* At(int x, int y) const { return m_Pixels + size_t(y) * m_Stride + size_t(x); }
    uint16_t* m_Pixels;
    int m_Width;
    int m_Height;
    size_t m_Stride;
};

class CDIB8MonoIterator
{
public:
    typedef unsigned char Solid;
    CDIB8MonoIterator(void* pixels, int width, int height)
        : m_Pixels(static_cast<unsigned char*>(pixels)), m_Width(width), m_Height(height),
          m_Stride(((8 * size_t(width) + 31) / 32) * 4)
    {
    }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    static Solid MakeSolid(const CColor& c) { return static_cast<unsigned char>((c.R + 2 * c.G + c.B) >> 2); }
    void WriteSolid(int x, int y, Solid value) { *At(x, y) = value; }
    CColor Get(int x, int y) const
    {
        unsigned char v = *At(x, y);
        return CColor(v, v, v);
    }
    void Set(int x, int y, const CColor& c) { WriteSolid(x, y, MakeSolid(c)); }
    void Blend(int x, int y, const CColor& s, int k)
    {
        unsigned char* p = At(x, y);
        *p = static_cast<unsigned char>(Detail::BlendChannel(*p, MakeSolid(s), k));
    }

private:
    unsigned char* At(int x, int y) const { return m_Pixels + size_t(y) * m_Stride + size_t(x); }
    unsigned char* m_Pixels;
    int m_Width;
    int m_Height;
    size_t m_Stride;
};

template <class Iterator> class TDIBPixelAccess : public IRGBPixelAccess
{
public:
    TDIBPixelAccess(void* pixels, int width, int height) : m_Iterator(pixels, width, height) {}

    CColor GetPixel(const Core::C2DPoint& point) const override
    {
        return Inside(point) ? m_Iterator.Get(point.x, point.y) : CColor();
    }
    void SetPixel(const Core::C2DPoint& point, const CColor& color) override
    {
        if (Inside(point))
            m_Iterator.Set(point.x, point.y, color);
    }

private:
    bool Inside(const Core::C2DPoint& p) const
    {
        return p.x >= 0 && p.y >= 0 && p.x < m_Iterator.GetWidth() && p.y < m_Iterator.GetHeight();
    }
    Iterator m_Iterator;
};

} // namespace Graphics
} // namespace Zephal
