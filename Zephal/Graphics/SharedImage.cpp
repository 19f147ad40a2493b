/*
 * Images here hold a pointer to a share record and read size and depth from its native image at
 * every call. A clone takes another share of the record instead of copying pixels, and each
 * destructor gives one share back.
 */
#include "Zephal/Graphics/SharedImage.h"

#include "Zephal/Graphics/SharedNativeRef.h"

namespace Zephal
{
namespace Graphics
{

Platform::Quartz::ImageRef CImage::GetNativeImage()
{
    return m_Record ? static_cast<Platform::Quartz::ImageRef>(m_Record->GetNativeRef()) : nullptr;
}

Platform::Quartz::ImageRef CImage::GetNativeImage() const
{
    return m_Record ? static_cast<Platform::Quartz::ImageRef>(m_Record->GetNativeRef()) : nullptr;
}

Core::C2DSize CImage::GetSize() const
{
    Platform::Quartz::ImageRef image = GetNativeImage();
    return Core::C2DSize(int(Platform::Quartz::ImageGetWidth(image)),
                         int(Platform::Quartz::ImageGetHeight(image)));
}

int CImage::GetBitsPerPixel() const
{
    return int(Platform::Quartz::ImageGetBitsPerPixel(GetNativeImage()));
}

CSharedImage::CSharedImage(Platform::Quartz::ImageRef native) : CImage(new CSharedNativeRef(native))
{
}

CSharedImage::CSharedImage(CSharedNativeRef* record, CShareTag) : CImage(record)
{
    // Both branches leave exactly one share for the destructor's Release: an existing record goes
    // from, say, 2 to 3, while a record made here already starts at 1.
    if (m_Record)
        m_Record->AddShare();
    else
        m_Record = new CSharedNativeRef(nullptr);
}

CSharedImage::~CSharedImage()
{
    if (m_Record)
        m_Record->Release();
}

IImage* CSharedImage::Clone()
{
    return new CSharedImage(m_Record, CShareTag());
}

IImage* CSharedImage::Clone() const
{
    // Const covers the pointer, not the record, so this form can raise the count too.
    return new CSharedImage(m_Record, CShareTag());
}

int CSharedImage::GetShareCount() const
{
    return m_Record ? m_Record->GetShareCount() : 0;
}

} // namespace Graphics
} // namespace Zephal
