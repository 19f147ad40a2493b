/*
 * Keeps pictures in indexed slots and draws, measures and hit-tests them. Each filled slot owns an
 * element, which in turn owns its clones of an image and an optional mask. Changes to a slot go
 * through Replace or Resize, which delete the elements that drop out; the readers go through
 * GetElement, which answers null for an empty slot and for an index outside, so both cases take
 * the same path.
 */
#include "Zephal/Graphics/ImageCatalog.h"

#include "Zephal/Graphics/ImageUtilities.h"

namespace Zephal
{
namespace Graphics
{

CImageElement::~CImageElement()
{
    delete m_Image;
    delete m_Mask;
}

// Without an image the size is that of a default C2DSize, so DrawPart tests the image pointer as
// well as the clipped rectangle.
Core::C2DRectangle CImageElement::ClipToImage(const Core::C2DRectangle& source) const
{
    Core::C2DSize s = m_Image != nullptr ? m_Image->GetSize() : Core::C2DSize();
    return Core::C2DRectangle::Intersect(Core::C2DRectangle(0, 0, s.width, s.height), source);
}

void CNormalImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination)
{
    if (m_Image != nullptr)
        surface.DrawImage(*m_Image, Core::C2DPoint(0, 0), destination, m_Image->GetSize());
}

// The destination is not moved by what the clipping cuts off: a source starting at x = -5 is drawn
// from image column 0, and that column still lands on the destination's x.
void CNormalImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                   const Core::C2DPoint& destination)
{
    Core::C2DRectangle p = ClipToImage(source);
    if (m_Image != nullptr && !p.IsEmpty())
        surface.DrawImage(*m_Image, p.GetPosition(), destination, p.GetSize());
}

void CAlphaImageElement::Draw(IDrawSurface& surface, const Core::C2DPoint& destination)
{
    if (m_Image != nullptr)
        surface.DrawImage(*m_Image, Core::C2DPoint(0, 0), destination, m_Image->GetSize(),
                          m_Opacity);
}

void CAlphaImageElement::DrawPart(IDrawSurface& surface, const Core::C2DRectangle& source,
                                  const Core::C2DPoint& destination)
{
    Core::C2DRectangle p = ClipToImage(source);
    if (m_Image != nullptr && !p.IsEmpty())
        surface.DrawImage(*m_Image, p.GetPosition(), destination, p.GetSize(), m_Opacity);
}

CImageCatalog::CImageCatalog(int count)
{
    Resize(count);
}

CImageCatalog::~CImageCatalog()
{
    for (int i = 0; i < m_Elements.GetSize(); ++i)
        delete m_Elements[i];
}

void CImageCatalog::Resize(int count)
{
    if (count < 0)
        count = 0;
    int old = m_Elements.GetSize();
    // When shrinking, the elements must go before SetSize drops their pointers, since the slots
    // hold the only owning reference.
    for (int i = count; i < old; ++i)
    {
        delete m_Elements[i];
        m_Elements[i] = nullptr;
    }
    m_Elements.SetSize(count, true);
    // New slots are set to null because GetElement, Replace and the destructor all act on whatever
    // pointer they find.
    for (int i = old; i < count; ++i)
        m_Elements[i] = nullptr;
}

CImageElement* CImageCatalog::GetElement(int index) const
{
    if (index < 0 || index >= m_Elements.GetSize())
        return nullptr;
    return m_Elements[index];
}

// Does no range check of its own: SetImage and SetAlphaImage test the index first. Takes ownership
// of the element, which may be null to empty the slot.
void CImageCatalog::Replace(int index, CImageElement* element)
{
    CImageElement* old = m_Elements[index];
    m_Elements[index] = element;
    delete old;
}

void CImageCatalog::SetImage(int index, const ISharedImage* image, const ISharedBitmap* mask)
{
    if (index < 0 || index >= m_Elements.GetSize())
        return;
    // The clones come first: the image or mask given may be the slot's own.
    CImageElement* element = nullptr;
    if (image != nullptr)
        element =
            new CNormalImageElement(image->Clone(), mask != nullptr ? mask->Clone() : nullptr);
    // With a null image the element is still null here, so the slot is emptied and a mask given
    // alongside is ignored.
    Replace(index, element);
}

void CImageCatalog::SetAlphaImage(int index, const ISharedImage* image, const ISharedBitmap* mask,
                                  unsigned char opacity)
{
    if (index < 0 || index >= m_Elements.GetSize())
        return;
    CImageElement* element = nullptr;
    if (image != nullptr)
        element = new CAlphaImageElement(image->Clone(), mask != nullptr ? mask->Clone() : nullptr,
                                         opacity);
    Replace(index, element);
}

IImage* CImageCatalog::GetImage(int index) const
{
    CImageElement* element = GetElement(index);
    return element != nullptr ? element->GetImage() : nullptr;
}

Core::C2DSize CImageCatalog::GetImageSize(int index) const
{
    IImage* image = GetImage(index);
    return image != nullptr ? image->GetSize() : Core::C2DSize(0, 0);
}

bool CImageCatalog::IsTransparent(int index) const
{
    CImageElement* element = GetElement(index);
    return element != nullptr ? element->IsTransparent() : true;
}

// Compares native image handles, not pixels, so two separate native images with the same content
// count as different. An empty slot is not even the same as itself.
bool CImageCatalog::IsSameImage(int a, int b) const
{
    const IImage* first = GetImage(a);
    const IImage* second = GetImage(b);
    if (first == nullptr || second == nullptr)
        return false;
    return first->GetNativeImage() == second->GetNativeImage();
}

void CImageCatalog::DrawImage(int index, IDrawSurface& surface, const Core::C2DRectangle& source,
                              const Core::C2DPoint& destination) const
{
    CImageElement* element = GetElement(index);
    if (element != nullptr)
        element->DrawPart(surface, source, destination);
}

bool CImageCatalog::HitTest(int index, const Core::C2DPoint& point, float threshold,
                            const Core::C2DPoint& origin) const
{
    CImageElement* element = GetElement(index);
    if (element == nullptr)
        return false;
    // Widened before subtracting, because int could overflow: 2147483647 minus an origin of -1
    // does not fit.
    long long px = static_cast<long long>(point.x) - origin.x;
    long long py = static_cast<long long>(point.y) - origin.y;
    if (ISharedBitmap* mask = element->GetMask())
    {
        Core::C2DSize m = mask->GetSize();
        // The mask's own size decides here, not the image's. This test also ensures that the casts
        // to int below lose nothing.
        if (px >= m.width || py >= m.height || px < 0 || py < 0)
            return false;
        // Green weighs double: pure red gives 255 / 4 = 63, about 0.247, and pure green 510 / 4 =
        // 127, about 0.498. The comparison is strict, so a brightness equal to the threshold
        // misses.
        CColor c =
            GetBitmapPixel(*mask, Core::C2DPoint(static_cast<int>(px), static_cast<int>(py)));
        // Single precision on purpose: grey 51 lies just above 0.2, grey 50 below.
        float brightness = static_cast<float>((c.R + 2 * c.G + c.B) / 4) * (1.0f / 255.0f);
        return brightness > threshold;
    }
    Core::C2DSize s =
        element->GetImage() != nullptr ? element->GetImage()->GetSize() : Core::C2DSize();
    return px >= 0 && py >= 0 && px < s.width && py < s.height;
}

} // namespace Graphics
} // namespace Zephal
