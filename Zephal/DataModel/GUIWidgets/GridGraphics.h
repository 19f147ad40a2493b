#pragma once
// CGridGraphics: the drawer of a grid that follows two axis settings, so that its lines fall
// where a curve graph or a ruler with the same settings puts its values. Vertical lines follow
// the X settings, horizontal lines the Y settings.
//
// Contract (R(v) is v + 0.5 truncated toward zero, in double after the float product):
// - On each axis the visible positions count n (the drawer's length in pixels when the axis
//   is continuous) gives the step d = 1 / (n - 1). Main lines stand one step apart, counted
//   from the origin, the position of the axis parameter's default value (unclamped, so it may
//   lie outside the drawer); S subdivision lines split each step. Three pens: main, subdivision
//   and origin (colour, then style). Vertical lines run from (x, 0) to (x, H), horizontal ones
//   from (0, y) to (W, y).
// - Order: vertical main lines right of the origin (each after its subdivisions), the
//   subdivisions past the last one, the same to the left; then the horizontal origin line, the
//   lines above it and below it with their tails; the vertical origin line last, over the rest
//   (also when n is 1 and no other vertical line is drawn).
// - Walks from an origin far outside the drawer start at the first step that can be inside
//   (origin +/- k steps); an origin in [0, 1] walks step by step. A walk draws at most one
//   main line per pixel column (or row): steps that fall on the pixel just drawn are jumped
//   over in one go, so positions counts far above the pixel count cost no more than one step
//   per pixel, and equal subdivision offsets are drawn once. Lines outside the drawer are not
//   drawn. A walk stops when a step no longer changes the position.
// - A drawer below 1 x 1 draws nothing; an axis with n <= 1 draws no main or subdivision line.
// - Setters compare first and ask for a redraw of the whole drawer on a change. Subdivision
//   counts are held to 0..16,384.
// - Events: a change of either axis setting asks for a whole redraw; a zoom change of either
//   axis or a new size fires GetChangedEvents.
//
// Ownership: both configs are borrowed and must outlive the drawer.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Color.h"

#include <vector>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGridGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig);
    ~CGridGraphics() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return true; }

    void SetColor(const Graphics::CColor& color);
    void SetPenStyle(int penStyle);
    void SetOriginColor(const Graphics::CColor& color);
    void SetOriginPenStyle(int penStyle);
    void SetSubdivColor(const Graphics::CColor& color);
    void SetSubdivPenStyle(int penStyle);
    void SetXSubdivCount(int count);
    void SetYSubdivCount(int count);
    void SetXLinesEnabled(bool enabled);
    void SetYLinesEnabled(bool enabled);
    bool IsXLinesEnabled() const { return m_XLinesEnabled; }
    bool IsYLinesEnabled() const { return m_YLinesEnabled; }

    float GetXExtraPixels() const;
    float GetYExtraPixels() const;
    Core::IEventProvider& GetChangedEvents() { return m_ChangedEvents; }

    // The steps the line walks of the last draw took (for tests and diagnostics).
    long long GetLastWalkSteps() const { return m_WalkSteps; }

private:
    struct SWalk
    {
        float step;
        float length;
        float origin;
        int size;
        std::vector<double> subdivisions;
    };
    template <class Line>
    void Walk(Graphics::IDrawSurface& surface, const SWalk& walk, bool forward, Line line);

    void OnViewChanged();
    void OnExtentChanged();
    void SetPen(Graphics::IDrawSurface& surface, const Graphics::CColor& color, int style);
    void DrawVerticalLines(Graphics::IDrawSurface& surface, int width, int height);
    void DrawHorizontalLines(Graphics::IDrawSurface& surface, int width, int height);

    Controls::IParamViewerConfig& m_XConfig;
    Controls::IParamViewerConfig& m_YConfig;
    bool m_XLinesEnabled;
    bool m_YLinesEnabled;
    Graphics::CColor m_Color;
    int m_PenStyle;
    Graphics::CColor m_OriginColor;
    int m_OriginPenStyle;
    Graphics::CColor m_SubdivColor;
    int m_SubdivPenStyle;
    Core::CEventProvider m_ChangedEvents;
    int m_XSubdivCount;
    int m_YSubdivCount;
    long long m_WalkSteps;
    Core::TCommand<CGridGraphics> m_OnViewChanged;
    Core::TCommand<CGridGraphics> m_OnExtentChanged;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
