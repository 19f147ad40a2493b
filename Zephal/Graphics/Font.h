#pragma once
// IFont: a font description together with the native font of the drawing layer made from it.
//
// Contract:
// - Clone: a new font of the same kind with an equal description, owned by the caller.
// - GetNativeFont (both forms): the native font, which stays owned by the font (or by the font
//   manager that lends it); null when the description gives none. It may be made on this call.
//
// Threads: the UI thread.

#include "Platform/Quartz/QuartzFont.h"
#include "Zephal/Graphics/FontDescription.h"

namespace Zephal
{
namespace Graphics
{

class IFont : public virtual IFontDescription
{
public:
    virtual IFont* Clone() const = 0;
    virtual Platform::Quartz::FontRef GetNativeFont() = 0;
    virtual Platform::Quartz::FontRef GetNativeFont() const = 0;
};

} // namespace Graphics
} // namespace Zephal
