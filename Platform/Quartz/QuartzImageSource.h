#pragma once
// Image sources: the reader of image files other than PNG. This layer decodes no format itself:
// without a decoder installed every source answers null (PNG files are read by the graphics
// library's own loader). Tests install a decoder to stand for the system's readers.
//
// Contract:
// - ImageSourceCreateWithURL: null without a decoder or without a URL; otherwise a source for
//   the URL's path (the file is not read yet).
// - ImageSourceCreateImageAtIndex: the decoder's image (owned by the caller) or null.
// - The option keys are strings that live for the whole process; the decoder receives the
//   options dictionary as given.
// - SetImageDecoder(null) removes the decoder.
//
// Threads: installing a decoder and creating sources are safe from any thread; a decoder runs
// on the caller's thread.

#include "Platform/Quartz/Object.h"
#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzImage.h"
#include "Platform/Quartz/QuartzString.h"

#include <string>

namespace Platform
{
namespace Quartz
{

// Decodes image index of the file at path; answers a new image or null.
typedef ImageRef (*ImageDecoder)(const char* path, size_t index, DictionaryRef options);

class CQuartzImageSource : public CObject
{
public:
    explicit CQuartzImageSource(const std::string& path);
    const std::string& GetPath() const { return m_Path; }

private:
    std::string m_Path;
};

typedef CQuartzImageSource* ImageSourceRef;

extern StringRef const kImageSourceShouldPreferRGB32;
extern StringRef const kImageSourceShouldCache;

TypeID ImageSourceGetTypeID();
ImageSourceRef ImageSourceCreateWithURL(URLRef url, DictionaryRef options);
ImageRef ImageSourceCreateImageAtIndex(ImageSourceRef source, size_t index, DictionaryRef options);

void SetImageDecoder(ImageDecoder decoder);

} // namespace Quartz
} // namespace Platform
