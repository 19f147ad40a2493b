#pragma once
// Image catalogs: pictures by index (one per widget state, film strip or position), each with
// an optional mask bitmap that decides where the picture can be clicked.
//
// Classes:
// - CImageElement (abstract): owns an image (a share cloned from the image given) and a mask
//   (a bitmap share, or null). Draw draws the whole image at a point; DrawPart draws the part
//   of the source rectangle that lies inside the image at a point. CNormalImageElement draws
//   plainly and is opaque; CAlphaImageElement draws with its opacity and counts as
//   transparent.
// - CImageCatalog(count): a fixed number of slots, each empty or owning an element.
//   SetImage / SetAlphaImage (index, image, mask, [opacity]): nothing for an index outside the
//   catalog; otherwise the slot gets a new element over clones of image and mask (made before
//   the old element goes, so a slot may be given its own image back); a null image empties the
//   slot. GetImage: the element's image, null for an empty slot or an index outside. The
//   readers (GetImageSize 0 x 0, IsTransparent true, IsSameImage false, DrawImage nothing,
//   HitTest false) treat empty slots and indices outside alike.
// - CImageCatalog::HitTest(index, q, threshold, origin): p = q − origin; with a mask, false
//   outside the mask, else the mask pixel's brightness ((c0 + 2·c1 + c2) / 4, integer) times
//   the single-precision 1/255 must exceed the threshold (grey 51 passes 0.2, grey 50 does
//   not); without a mask, p must lie in the image.
// - CDynamicImageCatalog::SetCount(n): the elements of slots n and above go; new slots are
//   empty; a negative count acts as 0.
//
// Ownership: the catalog owns its elements, the elements their image and mask clones; callers
// keep their own objects.
//
// Threads: the UI thread only.

#include "Zephal/Core/2DRectangle.h"
#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Graphics/Bitmap.h"
#include "Zephal/Graphics/DrawSurface.h"
#include "Zephal/Graphics/SharedImage.h"

namespace Zephal
{
namespace Graphics
{

class CImageElement
{
public:
    CImageElement(const CImageElement&) = delete;
    CImageElement& operator=(const CImageElement&) = delete;
    virtual ~CImageElement();

    virtual void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) = 0;
    virtual void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                          const Core::C2DPoint& destination) = 0;
    virtual bool IsTransparent() const = 0;

    IImage* GetImage() const { return m_Image; }
    ISharedBitmap* GetMask() const { return m_Mask; }

protected:
    // Adopts image and mask (clones made by the catalog).
    CImageElement(IImage* image, ISharedBitmap* mask) : m_Image(image), m_Mask(mask) {}
    // The part of source inside the image; empty when nothing of it is.
    Core::C2DRectangle ClipToImage(const Core::C2DRectangle& source) const;

    IImage* m_Image;
    ISharedBitmap* m_Mask;
};

class CNormalImageElement : public CImageElement
{
public:
    CNormalImageElement(IImage* image, ISharedBitmap* mask) : CImageElement(image, mask) {}
    void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) override;
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& destination) override;
    bool IsTransparent() const override { return false; }
};

class CAlphaImageElement : public CImageElement
{
public:
    CAlphaImageElement(IImage* image, ISharedBitmap* mask, unsigned char opacity)
        : CImageElement(image, mask), m_Opacity(opacity)
    {
    }
    void Draw(IDrawSurface& surface, const Core::C2DPoint& destination) override;
    void DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                  const Core::C2DPoint& destination) override;
    bool IsTransparent() const override { return true; }
    unsigned char GetOpacity() const { return m_Opacity; }

private:
    unsigned char m_Opacity;
};

class CImageCatalog
{
public:
    explicit CImageCatalog(int count);
    CImageCatalog(const CImageCatalog&) = delete;
    CImageCatalog& operator=(const CImageCatalog&) = delete;
    virtual ~CImageCatalog();

    int GetCount() const { return m_Elements.GetSize(); }
    void SetImage(int index, const ISharedImage* image, const ISharedBitmap* mask);
    void SetAlphaImage(int index, const ISharedImage* image, const ISharedBitmap* mask,
                       unsigned char opacity);
    IImage* GetImage(int index) const;
    Core::C2DSize GetImageSize(int index) const;
    bool IsTransparent(int index) const;
    bool IsSameImage(int a, int b) const;
    void DrawImage(int index, IDrawSurface& surface, const Core::C2DRectangle& source,
                   const Core::C2DPoint& destination) const;
    bool HitTest(int index, const Core::C2DPoint& point, float threshold,
                 const Core::C2DPoint& origin) const;

protected:
    CImageElement* GetElement(int index) const;
    void Replace(int index, CImageElement* element);
    void Resize(int count);

private:
    Core::TDynamicVector<CImageElement*, Core::CStepGrowthStrategy> m_Elements;
};

class CDynamicImageCatalog : public CImageCatalog
{
public:
    explicit CDynamicImageCatalog(int count = 0) : CImageCatalog(count) {}
    void SetCount(int count) { Resize(count); }
};

} // namespace Graphics
} // namespace Zephal
