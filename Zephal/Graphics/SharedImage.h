#pragma once
// ISharedImage: an image whose native image several image objects share; CSharedImage is the
// implementation over a share record (SharedNativeRef.h).
//
// Contract:
// - CSharedImage(native): adopts the native image (no retain) in a new record with count 1; a
//   null native image gives an image without native image (size 0 x 0, 0 bits per pixel).
// - Clone (both forms): a new CSharedImage over the same record (count + 1), returned as IImage
//   and owned by the caller. The native image lives until the last share is deleted.
// - GetShareCount: the record's count.
// - The destructor gives the share back; the last one releases the native image.
//
// Threads: the UI thread.

#include "Zephal/Graphics/Image.h"

namespace Zephal
{
namespace Graphics
{

class ISharedImage : public virtual IImage
{
public:
    virtual IImage* Clone() = 0;
    virtual IImage* Clone() const = 0;
    virtual int GetShareCount() const = 0;
};

class CSharedImage : public CImage, public ISharedImage
{
public:
    explicit CSharedImage(Platform::Quartz::ImageRef native);
    CSharedImage(const CSharedImage&) = delete;
    CSharedImage& operator=(const CSharedImage&) = delete;
    ~CSharedImage() override;

    IImage* Clone() override;
    IImage* Clone() const override;
    int GetShareCount() const override;

private:
    struct CShareTag
    {
    };
    // A further share of the record (count + 1).
    CSharedImage(CSharedNativeRef* record, CShareTag);
};

} // namespace Graphics
} // namespace Zephal
