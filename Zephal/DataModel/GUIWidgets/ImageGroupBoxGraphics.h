#pragma once
// CImageGroupBoxGraphics: a resizable frame or panel drawn from nine pictures. The four
// corners are drawn at their own size; the four edges and the centre are tiled over whatever
// area the box's size leaves them.
//
// Pieces (the index used by the setters): 0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right corners; 4 top, 5 left, 6 right, 7 bottom edges; 8 centre.
//
// Contract:
// - SetPieceImage / SetPieceImageWithAlpha put the picture into the piece and redraw the whole
//   box; the layout is not recomputed (the next SetSize does that). An index outside 0..8 is
//   ignored.
// - SetSize stores the size (negative components become 0) and notifies the size event only
//   when it differs; in every case it then re-lays the pieces from their pictures' sizes:
//   edges take their thickness from their own picture and their length from the neighbouring
//   corners, the centre fills what the edges leave. Negative widths and heights become 0;
//   positions are not clamped, so a box smaller than its corners lets them overlap.
// - Draw gives each piece only the part of the dirty region inside that piece's area, in the
//   piece's own coordinates; tiles align on the piece's own origin.
// - HitTest asks, in index order, only the pieces whose area contains the point, each with
//   the point relative to its own position.
// - IsTransparent: a piece that is transparent (no picture, or a picture with alpha) makes the
//   box transparent; a box of nine opaque pictures is opaque. With some pictures empty
//   (0 wide or high) the box is opaque only when the empty pieces make whole rows and columns
//   (or only the centre is there).
//
// Ownership: the box owns its nine piece drawers; pictures are shared.
//
// Threads: the UI thread only.

#include "Zephal/Graphics/2DGraphicsBase.h"
#include "Zephal/Graphics/ImageGraphics.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum
    {
        kTopLeft = 0,
        kTopRight = 1,
        kBottomLeft = 2,
        kBottomRight = 3,
        kTop = 4,
        kLeft = 5,
        kRight = 6,
        kBottom = 7,
        kCenter = 8,
        kPiecesCount = 9,
    };

    CImageGroupBoxGraphics();

    void SetPieceImage(int index, const Graphics::ISharedImage* image,
                       const Graphics::ISharedBitmap* mask);
    void SetPieceImageWithAlpha(int index, const Graphics::ISharedImage* image,
                                const Graphics::ISharedBitmap* mask, unsigned char opacity);

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface, const Graphics::ISimple2DRegion* dirty) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool IsTransparent() const override;

    // The laid-out place of a piece (for callers and tests); index 0..8.
    Core::C2DPoint GetPiecePosition(int index) const { return m_Positions[index]; }
    Core::C2DSize GetPieceArea(int index) const { return m_Areas[index]; }
    const Graphics::CImageGraphics& GetPiece(int index) const { return m_Pieces[index]; }

private:
    Graphics::CImageGraphics m_Pieces[kPiecesCount];
    Core::C2DPoint m_Positions[kPiecesCount];
    Core::C2DSize m_Areas[kPiecesCount];
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
