#pragma once
// A recording surface that also writes down image and bitmap draws: "image sx,sy dx,dy w,h"
// (with " @opacity" for the opacity form) and "bitmap ..." likewise, then draws them.
//
// Threads: the test's own thread only.

#include "RecordingSurface.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/Image.h"

namespace Zephal
{
namespace Testing
{

class CImageRecordingSurface : public CRecordingSurface
{
public:
    using CDrawSurface::DrawBitmap;
    using CDrawSurface::DrawImage;
    using CRecordingSurface::CRecordingSurface;

    void DrawImage(Graphics::IImage& image, const Core::C2DPoint& s, const Core::C2DPoint& d,
                   const Core::C2DSize& size) override
    {
        Add("image", s, d, size, -1);
        CDrawSurface::DrawImage(image, s, d, size);
    }
    void DrawImage(Graphics::IImage& image, const Core::C2DPoint& s, const Core::C2DPoint& d,
                   const Core::C2DSize& size, unsigned char opacity) override
    {
        Add("image", s, d, size, opacity);
        size_t recorded = m_Calls.size();
        CDrawSurface::DrawImage(image, s, d, size, opacity);
        m_Calls.resize(recorded); // the plain form it calls is not a draw of its own
    }
    void DrawBitmap(Graphics::IBitmap& bitmap, const Core::C2DPoint& s, const Core::C2DPoint& d,
                    const Core::C2DSize& size) override
    {
        Add("bitmap", s, d, size, -1);
        CDrawSurface::DrawBitmap(bitmap, s, d, size);
    }
    void DrawBitmap(Graphics::IBitmap& bitmap, const Core::C2DPoint& s, const Core::C2DPoint& d,
                    const Core::C2DSize& size, unsigned char opacity) override
    {
        Add("bitmap", s, d, size, opacity);
        size_t recorded = m_Calls.size();
        CDrawSurface::DrawBitmap(bitmap, s, d, size, opacity);
        m_Calls.resize(recorded);
    }

private:
    void Add(const char* what, const Core::C2DPoint& s, const Core::C2DPoint& d,
             const Core::C2DSize& size, int opacity)
    {
        std::string text = std::string(what) + " " + std::to_string(s.x) + "," +
                           std::to_string(s.y) + " " + std::to_string(d.x) + "," +
                           std::to_string(d.y) + " " + std::to_string(size.width) + "," +
                           std::to_string(size.height);
        if (opacity >= 0)
            text += " @" + std::to_string(opacity);
        m_Calls.push_back(text);
    }
};

} // namespace Testing
} // namespace Zephal
