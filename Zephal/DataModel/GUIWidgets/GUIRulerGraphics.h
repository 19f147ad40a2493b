#pragma once
// CGUIRulerGraphics: the drawer of a ruler. It writes the values of one axis as text labels at
// evenly spaced positions (no ticks, no base line), so that a skin can label a curve graph or a
// grid drawn with the same axis settings. Each label is the axis parameter's value at that
// position as its own parameter text viewer renders it ("{text_value} {unit}", "%.1f" unless
// the builder changes the viewer's formatter).
//
// Contract (R(v) is v + 0.5 truncated toward zero):
// - Draw copies the config's parameter record into the owned label parameter (range, unit and
//   value texts follow the axis on every draw), then walks the positions one step d = 1 / (n - 1)
//   apart (n the visible positions count, or the drawer width when continuous, in both
//   orientations) from the position of the parameter's default value: first that label, then
//   upwards, then downwards. Each label value is clamped to the parameter's range by the label
//   parameter. n <= 1 draws no label.
// - Only positions on the axis are labelled: the pixel R(p x L) lies in [0, L]. A label half a
//   step beyond either end would name a value the graph does not show.
// - Labels stay inside the ruler: a label that would cross either end (a centred one at an end,
//   or one longer than the room left) is pulled in until it fits whole.
// - Labels never overlap: within each walk a label is drawn only when its extent along the ruler
//   clears the one drawn before it (touching is allowed). A step whose pixel still lies within
//   that label is skipped before it is formatted, and the steps up to the first one that can
//   clear it are jumped over at once: a draw sets at most about two labels per label drawn and
//   takes about one step per label, whatever the positions count.
// - Horizontal: L = (W - 1) - 2 x margin; a label's left edge is R(p x L) + margin, minus half
//   its own width when centred; its top is y = 0.
// - Vertical: L = (H - 1) - 2 x margin; a label's top is (H - margin) - R(p x L), minus half its
//   own height when centred; its right edge is the drawer's last column.
// - The surface origin moves from label to label with relative Translate calls; the whole draw
//   sits between SaveState and RestoreState, so whatever is drawn after the ruler is not
//   shifted. Walks from a default far outside the axis skip the steps that cannot be drawn, a
//   step that no longer changes the position ends its walk, and label coordinates are held to
//   [-16,384, size + 16,384].
// - SetVertical, SetMargin, SetCenter compare first and ask for a redraw on a change; SetColor
//   compares with the label text colour; SetFont always asks for a redraw. FitHeightToText
//   gives the drawer the label height (when not 0), keeping its width.
// - A change of the axis settings asks for a whole redraw.
//
// Ownership: the config is borrowed and must outlive the drawer; the label parameter, its text
// viewer and the text drawer are owned.
//
// Threads: the UI thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/DataModel/Controls/ParamViewerConfig.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/Font.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIRulerGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUIRulerGraphics(Controls::IParamViewerConfig& config);
    ~CGUIRulerGraphics() override;

    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    bool IsTransparent() const override { return true; }

    // 0 horizontal, any other value vertical.
    void SetVertical(int vertical);
    int GetVertical() const { return m_Vertical; }
    void SetMargin(int margin);
    int GetMargin() const { return m_Margin; }
    void SetCenter(bool center);
    bool IsCenter() const { return m_Center; }
    void SetColor(const Graphics::CColor& color);
    void SetFont(const Graphics::IFont& font);
    void FitHeightToText();

    // The label text viewer, whose formatter the builder sets from the skin's value-text options.
    Controls::CParamTextViewer& GetTextViewer() { return m_TextViewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_TextDrawer; }

    // The labels drawn and the steps walked by the last draw (for tests and diagnostics).
    int GetLastLabelsDrawn() const { return m_LabelsDrawn; }
    long long GetLastWalkSteps() const { return m_WalkSteps; }

private:
    void OnViewChanged();
    // Sets the label to the value at position p; the text drawer follows the new text.
    void SetLabel(float position);

    int m_Vertical;
    Controls::IParamViewerConfig& m_Config;
    Objects::CCaptureParam m_LabelParam;
    int m_Margin;
    bool m_Center;
    int m_LabelsDrawn;
    long long m_WalkSteps;
    Controls::CParamTextViewer m_TextViewer;
    Graphics::CTextDrawer m_TextDrawer;
    Core::TCommand<CGUIRulerGraphics> m_OnViewChanged;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
