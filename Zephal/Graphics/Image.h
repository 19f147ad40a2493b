#pragma once
// IImage: a picture that can be drawn, over a native image of the drawing layer. CImage is the
// implementation over a share record (SharedNativeRef.h); the shared image of SharedImage.h
// makes and releases the records.
//
// Contract:
// - GetNativeImage answers the native image without retaining it for the caller (null when
//   there is none).
// - GetSize answers the native image's pixel width and height, (0, 0) without one;
//   GetBitsPerPixel its bits per pixel, 0 without one.
//
// Ownership: CImage only points at its record; whoever derives from it owns the record's share.
//
// Threads: the UI thread.

#include "Platform/Quartz/QuartzImage.h"
#include "Zephal/Core/2DRectangle.h"

namespace Zephal
{
namespace Graphics
{

class CSharedNativeRef;

class IImage
{
public:
    virtual Platform::Quartz::ImageRef GetNativeImage() = 0;
    virtual Platform::Quartz::ImageRef GetNativeImage() const = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual int GetBitsPerPixel() const = 0;
    virtual ~IImage() {}
};

class CImage : public virtual IImage
{
public:
    Platform::Quartz::ImageRef GetNativeImage() override;
    Platform::Quartz::ImageRef GetNativeImage() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;

protected:
    explicit CImage(CSharedNativeRef* record) : m_Record(record) {}

    CSharedNativeRef* m_Record; // may be null
};

} // namespace Graphics
} // namespace Zephal
