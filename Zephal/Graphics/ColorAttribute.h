#pragma once
// GetColorAttribute and ReadOpacityAttribute: the colour and opacity readers beside the other
// attribute readers of the named attributes (NamedAttributes.h), kept here because their results
// are drawing values.
//
// Contract: the default, unless the attribute exists and its text contains "#". Then the text
// from its second character on (wherever the "#" stands) is read as a hexadecimal number:
// leading white space and one sign are accepted, "0x" may prefix the digits, reading stops at
// the first character that is not a hexadecimal digit, and no digit gives 0. The number is a
// 32-bit unsigned value: longer numbers saturate to 0xFFFFFFFF, a minus sign negates modulo
// 2^32. R, G and B are its bits 16–23, 8–15 and 0–7. So "#FF8000" gives (255, 128, 0), "#fff"
// gives (0, 15, 255) (there is no short form) and "x#FF8000" gives (0, 0, 0). Reading never
// depends on the process locale.
//
// Threads: no state; the attributes are only read.

#include "Zephal/Containers/NamedAttributes.h"
#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace Containers
{

Graphics::CColor GetColorAttribute(const IConstNamedAttributes& attributes, const char* name,
                                   const Graphics::CColor& defaultValue);

// An opacity attribute: false (opacity untouched) when absent or empty. Otherwise a real, or a
// percentage when the text holds a "%" (the number is read up to it); text that does not begin
// with a number and NaN read as fully opaque, everything else, infinities included, is clamped
// to 0..1.
bool ReadOpacityAttribute(const IConstNamedAttributes& attributes, const char* name,
                          float& opacity);

} // namespace Containers
} // namespace Zephal
