/*
 * Turns drawing calls into plain data that tests can compare. The surface appends a line of text
 * to m_Calls for each call it handles itself, and passes clips, translations, saves and restores
 * on to its base so that both stay in step. Translations add up in m_Origin, which the text
 * recorder uses to place each text on the whole surface. The function objects wrap a lambda as
 * curve or surface input, and the canvas draws for real so that single pixels can be read back.
 */
#pragma once
// Shared pieces of the graph drawer tests: a recording surface that also writes down
// polylines, points, bitmaps, clips, translations and texts (with the origin they were drawn
// at), function objects made from lambdas, and a 24-bit bitmap surface with a pixel reader.
//
// Threads: the test's own thread only.

#include "Zephal/Graphics/RecordingSurface.h"

#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Math/Function.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Zephal
{
namespace Testing
{

class CGraphRecordingSurface : public CRecordingSurface
{
public:
    using CRecordingSurface::DrawLine;
    using CRecordingSurface::DrawPoint;

    struct CPoint
    {
        double x;
        double y;
    };
    // The points of the last polyline or points call.
    std::vector<CPoint> m_Points;
    // Sum of the translations in force. SaveState and RestoreState bring it back along with the
    // base's state.
    Core::C2DPoint m_Origin;

    void DrawPolyline(const Core::C2DPoint* points, int count) override
    {
        Keep(points, count);
        m_Calls.push_back("polyline " + std::to_string(count));
    }
    // The "f" in front keeps float calls apart from integer ones: Calls("polyline") does not find
    // "fpolyline 3", because the prefix must match from the first character.
    void DrawPolyline(const Graphics::C2DFloatPoint* points, int count) override
    {
        Keep(points, count);
        m_Calls.push_back("fpolyline " + std::to_string(count));
    }
    void DrawPoints(const Core::C2DPoint* points, int count) override
    {
        Keep(points, count);
        m_Calls.push_back("points " + std::to_string(count));
    }
    void DrawPoints(const Graphics::C2DFloatPoint* points, int count) override
    {
        Keep(points, count);
        m_Calls.push_back("fpoints " + std::to_string(count));
    }
    // Only the source and destination rectangles are recorded; the bitmap itself is not looked at.
    void DrawBitmap(Graphics::IBitmap&, const Core::C2DRectangle& s,
                    const Core::C2DRectangle& d) override
    {
        m_Calls.push_back("bitmap " + Rect(s) + " -> " + Rect(d));
    }
    void ClipToRect(const Core::C2DRectangle& r) override
    {
        // Recorded before the base is called, so this entry precedes whatever the base does with
        // the clip.
        m_Calls.push_back("clip " + Rect(r));
        CRecordingSurface::ClipToRect(r);
    }
    void Translate(const Core::C2DPoint& offset) override
    {
        m_Origin.x += offset.x;
        m_Origin.y += offset.y;
        CRecordingSurface::Translate(offset);
    }
    void SaveState() override
    {
        m_Origins.push_back(m_Origin);
        CRecordingSurface::SaveState();
    }
    void RestoreState() override
    {
        // A restore without a matching save leaves m_Origin alone but still reaches the base.
        if (!m_Origins.empty())
        {
            m_Origin = m_Origins.back();
            m_Origins.pop_back();
        }
        CRecordingSurface::RestoreState();
    }
    void DrawText(const char* text, const Core::C2DRectangle& rect,
                  const Graphics::CTextFormat&) override
    {
        m_Texts.push_back(text);
        // After Translate(10, 5), a text in a rectangle at 3,2 is stored at 13,7.
        m_TextOrigins.push_back(Core::C2DPoint(m_Origin.x + rect.x, m_Origin.y + rect.y));
        m_TextSizes.push_back(Core::C2DSize(rect.width, rect.height));
        m_Calls.push_back(std::string("text ") + text);
    }

    // Calls whose text starts with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const
    {
        // Matches come back in drawing order, and an empty prefix returns every call.
        std::vector<std::string> found;
        for (const std::string& call : m_Calls)
            if (call.compare(0, prefix.size(), prefix) == 0)
                found.push_back(call);
        return found;
    }

    // The three text lists grow together in DrawText, so index i means the same text in each.
    std::vector<std::string> m_Texts;
    std::vector<Core::C2DPoint> m_TextOrigins;
    std::vector<Core::C2DSize> m_TextSizes;

private:
    // Replaces the points of the previous call. Widening to double lets integer and float points
    // share one list; a count of zero leaves it empty.
    template <class P> void Keep(const P* points, int count)
    {
        m_Points.clear();
        for (int i = 0; i < count; ++i)
            m_Points.push_back(CPoint{double(points[i].x), double(points[i].y)});
    }
    static std::string Rect(const Core::C2DRectangle& r)
    {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) +
               "," + std::to_string(r.height);
    }
    // Stack of origins, one for each save that has not been restored yet.
    std::vector<Core::C2DPoint> m_Origins;
};

// y = f(x) from a lambda.
class CLambdaFunction : public virtual Math::IFunction
{
public:
    explicit CLambdaFunction(std::function<float(float)> f) : m_F(std::move(f)) {}
    // Nothing is written or read, so a round trip reports success and leaves the lambda as it was.
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    const char* GetTypeId() const override { return "lambda"; }
    float Evaluate(float x) const override { return m_F(x); }
    // The copy holds its own std::function: values captured by copy are duplicated, while captured
    // references still point at the same variables.
    Math::IFunction* Clone() const override { return new CLambdaFunction(m_F); }

private:
    std::function<float(float)> m_F;
};

// z = f(x, y) from a lambda.
class CLambdaBinaryFunction : public virtual Math::IBinaryFunction
{
public:
    explicit CLambdaBinaryFunction(std::function<float(float, float)> f) : m_F(std::move(f)) {}
    bool Serialize(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerialize(const Serialization::IReadDataStream&) override { return true; }
    const char* GetTypeId() const override { return "lambda2"; }
    float Evaluate(float x, float y) const override { return m_F(x, y); }
    Math::IBinaryFunction* Clone() const override { return new CLambdaBinaryFunction(m_F); }

private:
    std::function<float(float, float)> m_F;
};

// A 24-bit bitmap (black) with a software surface over it.
class CPixelCanvas
{
public:
    CPixelCanvas(int width, int height)
        : m_Bitmap(Core::C2DSize(width, height), 24), m_Surface(m_Bitmap.CreateDrawSurface())
    {
    }
    Graphics::IDrawSurface& Surface() { return *m_Surface; }
    // The pixel's R, G, B.
    Graphics::CColor At(int x, int y) const
    {
        const Core::C2DSize size = m_Bitmap.GetSize();
        // Rows are read as width * 4 bytes without padding, blue first. On a canvas 101 wide,
        // At(5, 50) starts at byte (50 * 101 + 5) * 4 = 20220. x and y must lie inside the bitmap.
        const unsigned char* p = static_cast<const unsigned char*>(m_Bitmap.GetPixels()) +
                                 (size_t(y) * size.width + x) * 4;
        return Graphics::CColor(p[2], p[1], p[0]);
    }
    bool IsBlack(int x, int y) const { return At(x, y) == Graphics::CColor(); }

private:
    // Declared before m_Surface because the surface is created from it; it is also destroyed after
    // it.
    Graphics::CDIBBitmap m_Bitmap;
    std::unique_ptr<Graphics::IDrawSurface> m_Surface;
};

} // namespace Testing
} // namespace Zephal
