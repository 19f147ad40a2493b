#pragma once
// CTextFormat: how a text is placed in a rectangle, copied by value. Bit 0 of the flags asks for
// a single line; without it the text is broken into lines at its newlines (DrawSurface.h); bit
// 1 asks for word breaks, which also break a multi-line text at spaces to keep it within the
// width; the other bits mean nothing. Alignments: vertical 0 top, 1 centre, 2 bottom;
// horizontal 0 left, 1 centre, 2 right; other values place as centre.
//
// A default format is a single centred line, as a skin text without format attributes is.
//
// Threads: a value; no shared state.

#include <cstdint>

namespace Zephal
{
namespace Graphics
{

class CTextFormat
{
public:
    enum : uint32_t
    {
        kSingleLine = 1u << 0,
        kWordBreak = 1u << 1,
    };
    enum
    {
        kAlignTop = 0,
        kAlignLeft = 0,
        kAlignCenter = 1,
        kAlignBottom = 2,
        kAlignRight = 2,
    };

    CTextFormat()
        : m_Flags(kSingleLine), m_VerticalAlignment(kAlignCenter),
          m_HorizontalAlignment(kAlignCenter)
    {
    }
    CTextFormat(uint32_t flags, int verticalAlignment, int horizontalAlignment)
        : m_Flags(flags), m_VerticalAlignment(verticalAlignment),
          m_HorizontalAlignment(horizontalAlignment)
    {
    }

    bool IsSingleLine() const { return (m_Flags & kSingleLine) != 0; }

    bool operator==(const CTextFormat& other) const
    {
        return m_Flags == other.m_Flags && m_VerticalAlignment == other.m_VerticalAlignment &&
               m_HorizontalAlignment == other.m_HorizontalAlignment;
    }
    bool operator!=(const CTextFormat& other) const { return !(*this == other); }

    uint32_t m_Flags;
    int m_VerticalAlignment;
    int m_HorizontalAlignment;
};

} // namespace Graphics
} // namespace Zephal
