// PNG files as skins name them: the input is written to a file and read with the graphics
// library's loader. Whatever the bytes, the loader answers null or a top-down 32-bit picture
// within the edge limit whose colours never exceed their premultiplied alpha, and whose
// transparency flag says whether any alpha is below 255.

#include "FuzzSupport.h"

#include "Zephal/Core/Limits.h"
#include "Zephal/Graphics/BitmapContext.h"
#include "Zephal/Graphics/ImageFile.h"
#include "Zephal/Graphics/SharedImage.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Quartz = Platform::Quartz;
using namespace Zephal::Graphics;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = Fuzz::CTempFolder::WriteFile("input.png", data, size);
    bool transparent = false;
    Quartz::ContextRef context = LoadPngImage(path.c_str(), &transparent);
    if (context == nullptr)
    {
        if (transparent)
            std::abort();
        return 0;
    }
    Zephal::Core::C2DSize s = GetBitmapSize(context);
    if (s.width <= 0 || s.height <= 0 || s.width > Zephal::Core::Limits::kMaxImageEdge ||
        s.height > Zephal::Core::Limits::kMaxImageEdge || GetBitmapBitsPerPixel(context) != 32)
        std::abort();
    const uint8_t* pixels = static_cast<const uint8_t*>(GetBitmapData(context));
    bool anyAlpha = false;
    for (size_t k = 0; k < static_cast<size_t>(s.width) * s.height; ++k)
    {
        const uint8_t* p = pixels + k * 4; // B, G, R, A
        if (p[0] > p[3] || p[1] > p[3] || p[2] > p[3])
            std::abort();
        anyAlpha = anyAlpha || p[3] != 255;
    }
    if (anyAlpha != transparent)
        std::abort();
    // The image that adopts the context frees it with its pixels.
    CSharedImage image(CreateImageAdoptingContext(context));
    if (image.GetSize() != s)
        std::abort();
    return 0;
}
