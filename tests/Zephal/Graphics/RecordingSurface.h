#pragma once
// A draw surface that writes down the calls it gets as text ("line 5,5 5,5", "save", ...),
// for the tests of drawers and of the surface's own forwarding rules. Lines and points are only
// recorded; state calls, colours and fills are recorded and then done as CDrawSurface does
// them, over the context given (which may be null).
//
// Threads: the test's own thread only.

#include "Zephal/Graphics/DrawSurface.h"

#include <sstream>
#include <string>
#include <vector>

namespace Zephal
{
namespace Testing
{

class CRecordingSurface : public Graphics::CDrawSurface
{
public:
    explicit CRecordingSurface(Platform::Quartz::ContextRef context = nullptr)
        : CDrawSurface(context)
    {
    }

    std::vector<std::string> m_Calls;
    Core::C2DSize m_MeasuredText; // answered by MeasureText

    void DrawLine(const Core::C2DPoint& a, const Core::C2DPoint& b) override
    {
        Record() << "line " << a.x << "," << a.y << " " << b.x << "," << b.y;
    }
    void DrawPoint(const Core::C2DPoint& p) override { Record() << "point " << p.x << "," << p.y; }
    void DrawLine(const Graphics::C2DFloatPoint& a, const Graphics::C2DFloatPoint& b) override
    {
        Record() << "fline " << a.x << "," << a.y << " " << b.x << "," << b.y;
    }
    void DrawPoint(const Graphics::C2DFloatPoint& p) override
    {
        Record() << "fpoint " << p.x << "," << p.y;
    }
    void SaveState() override
    {
        Record() << "save";
        CDrawSurface::SaveState();
    }
    void RestoreState() override
    {
        Record() << "restore";
        CDrawSurface::RestoreState();
    }
    void SetColor(const Graphics::CColor& c) override
    {
        Record() << "color " << int(c.R) << "," << int(c.G) << "," << int(c.B);
        CDrawSurface::SetColor(c);
    }
    void SetFillColor(const Graphics::CColor& c) override
    {
        Record() << "fillcolor " << int(c.R) << "," << int(c.G) << "," << int(c.B);
        CDrawSurface::SetFillColor(c);
    }
    void FillRectangle(const Core::C2DRectangle& r) override
    {
        Record() << "fill " << r.x << "," << r.y << "," << r.width << "," << r.height;
        CDrawSurface::FillRectangle(r);
    }
    void SetPenStyle(int style) override { Record() << "pen " << style; }
    void SetTransparentText(bool transparent) override
    {
        Record() << "transparent " << transparent;
        CDrawSurface::SetTransparentText(transparent);
    }
    void DrawRectangle(const Core::C2DRectangle& r) override
    {
        Record() << "rectangle " << r.x << "," << r.y << "," << r.width << "," << r.height;
        CDrawSurface::DrawRectangle(r);
    }
    Core::C2DSize MeasureText(const char* text) override
    {
        if (m_MeasuredText != Core::C2DSize())
            return m_MeasuredText;
        return CDrawSurface::MeasureText(text);
    }

    using CDrawSurface::DrawLine;
    using CDrawSurface::DrawPoint;

private:
    struct CEntry
    {
        explicit CEntry(std::vector<std::string>& calls) : m_Calls(calls) {}
        ~CEntry() { m_Calls.push_back(m_Text.str()); }
        template <class T> CEntry& operator<<(const T& value)
        {
            m_Text << value;
            return *this;
        }
        std::vector<std::string>& m_Calls;
        std::ostringstream m_Text;
    };
    CEntry Record() { return CEntry(m_Calls); }
};

} // namespace Testing
} // namespace Zephal
