/*
 * Turns a URL into a source object that carries its path, and hands that path to the installed
 * decoder once an image is asked for. The decoder is one process-wide atomic pointer, so
 * SetImageDecoder must come before either call can answer anything but null.
 */
#include "Platform/Quartz/QuartzImageSource.h"

#include <atomic>
#include <cstring>

namespace Platform
{
namespace Quartz
{

namespace
{
class CConstantKey : public CQuartzString
{
public:
    explicit CConstantKey(const char* text) : CQuartzString(text, std::strlen(text)) {}

protected:
    // Does nothing, so a key outlives its last release.
    void OnLastRelease() override {}
};

std::atomic<ImageDecoder> g_Decoder{nullptr};
} // namespace

StringRef const kImageSourceShouldPreferRGB32 = new CConstantKey("ImageSourceShouldPreferRGB32");
StringRef const kImageSourceShouldCache = new CConstantKey("ImageSourceShouldCache");

CQuartzImageSource::CQuartzImageSource(const std::string& path)
    : CObject(ImageSourceGetTypeID()), m_Path(path)
{
}

TypeID ImageSourceGetTypeID()
{
    static const TypeID type = RegisterType("Quartz.ImageSource");
    return type;
}

ImageSourceRef ImageSourceCreateWithURL(URLRef url, DictionaryRef)
{
    if (!url || !g_Decoder.load())
        return nullptr;
    return new CQuartzImageSource(url->GetPath());
}

ImageRef ImageSourceCreateImageAtIndex(ImageSourceRef source, size_t index, DictionaryRef options)
{
    // Read once, so the pointer tested below is the one called even if another thread stores null
    // in between.
    ImageDecoder decoder = g_Decoder.load();
    if (!source || !decoder)
        return nullptr;
    return decoder(source->GetPath().c_str(), index, options);
}

void SetImageDecoder(ImageDecoder decoder)
{
    g_Decoder.store(decoder);
}

} // namespace Quartz
} // namespace Platform
