#pragma once
// Fonts ("NSFont"): a Kit font is a Platform::Quartz font. The Quartz font type is bridged to the
// NSFont class, so a Quartz font is accepted wherever the Kit expects a font, and the Kit's fonts
// are released as Quartz objects.
//
// Contract: SystemFontOfSize answers an autoreleased system UI font (size 0: 13 pt); AsFont
// answers the Quartz font behind an object, or null for nil and for objects that are not fonts.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"
#include "Platform/Quartz/QuartzFont.h"

namespace Platform
{
namespace Kit
{

class CNSFont
{
public:
    static Class GetNSFontClass();
    static Platform::Quartz::FontRef SystemFontOfSize(double size);
    static Platform::Quartz::FontRef AsFont(id object);
};

} // namespace Kit
} // namespace Platform
