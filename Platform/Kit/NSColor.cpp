/*
 * Builds colour objects whose components are fixed when they are made. The factories all go
 * through Make, which clamps the components, labels the colour with its space and autoreleases it.
 * Conversion between the two RGB spaces changes the label and leaves the numbers alone. A pattern
 * colour is marked by a flag that makes conversion answer null and component reads record a fault.
 */
#include "Platform/Kit/NSColor.h"

#include "Platform/Kit/Diagnostics.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Platform
{
namespace Kit
{

const char* const NSCalibratedRGBColorSpace = "NSCalibratedRGBColorSpace";
const char* const NSDeviceRGBColorSpace = "NSDeviceRGBColorSpace";

namespace
{
void NoteColor(const char* selector)
{
    NoteOperation(CNSColor::GetNSColorClass(), RegisterSelector(selector), true);
}

// Brings a component into [0, 1]: 1.7 becomes 1 and -0.2 becomes 0. NaN and both infinities become
// 0, so positive infinity does not end up as 1.
double Clamp(double v)
{
    if (!std::isfinite(v))
        return 0;
    return std::min(1.0, std::max(0.0, v));
}
} // namespace

Class CNSColor::GetNSColorClass()
{
    static const Class cls =
        DefineBuiltInClass("NSColor", CNSObject::GetNSObjectClass(), &CNSColor::Create);
    return cls;
}

CNSObject* CNSColor::Create(Class cls)
{
    return new CNSColor(cls);
}

// The result is autoreleased, so a caller that keeps it must retain it. The space must not be
// null, because it is assigned to a std::string.
CNSColor* CNSColor::Make(double red, double green, double blue, double alpha, const char* space,
                         bool pattern)
{
    CNSColor* color = static_cast<CNSColor*>(CNSObject::Alloc(GetNSColorClass()));
    if (!color)
        return nullptr;
    color->m_Red = Clamp(red);
    color->m_Green = Clamp(green);
    color->m_Blue = Clamp(blue);
    color->m_Alpha = Clamp(alpha);
    color->m_Space = space;
    color->m_Pattern = pattern;
    Autorelease(color);
    return color;
}

CNSColor* CNSColor::ColorWithCalibratedRed(double red, double green, double blue, double alpha)
{
    NoteColor("colorWithCalibratedRed:green:blue:alpha:");
    return Make(red, green, blue, alpha, NSCalibratedRGBColorSpace, false);
}

CNSColor* CNSColor::ColorWithDeviceRed(double red, double green, double blue, double alpha)
{
    NoteColor("colorWithDeviceRed:green:blue:alpha:");
    return Make(red, green, blue, alpha, NSDeviceRGBColorSpace, false);
}

CNSColor* CNSColor::TextColor()
{
    NoteColor("textColor");
    return Make(0, 0, 0, 1, NSCalibratedRGBColorSpace, false);
}

CNSColor* CNSColor::TextBackgroundColor()
{
    NoteColor("textBackgroundColor");
    return Make(1, 1, 1, 1, NSCalibratedRGBColorSpace, false);
}

// The zeros are placeholders: Component refuses to hand them out for a pattern colour.
CNSColor* CNSColor::PatternColor()
{
    NoteColor("colorWithPatternImage:");
    return Make(0, 0, 0, 1, "NSPatternColorSpace", true);
}

CNSColor* CNSColor::ColorUsingColorSpaceName(const char* name)
{
    NoteColor("colorUsingColorSpaceName:");
    if (m_Pattern || !name)
        return nullptr;
    // Names are compared by content, so a caller's own copy of the string works as well as the
    // constants; case matters.
    if (std::strcmp(name, NSCalibratedRGBColorSpace) != 0 &&
        std::strcmp(name, NSDeviceRGBColorSpace) != 0)
        return nullptr;
    // Returns the receiver with no extra retain. Sharing it is harmless to the caller's view of
    // the colour because there are no setters.
    if (m_Space == name)
        return this;
    // The component values are carried over unchanged, with no colour matching: calibrated (0.5,
    // 0, 0) becomes device (0.5, 0, 0).
    return Make(m_Red, m_Green, m_Blue, m_Alpha,
                std::strcmp(name, NSCalibratedRGBColorSpace) == 0 ? NSCalibratedRGBColorSpace
                                                                  : NSDeviceRGBColorSpace,
                false);
}

// The common path of the four component getters, alpha included, so reading the alpha of a pattern
// colour also records a fault and answers 0. The selector serves both the usage note and the fault
// text.
double CNSColor::Component(double value, const char* selector) const
{
    NoteColor(selector);
    if (m_Pattern)
    {
        RecordFault(std::string("Kit: ") + selector + " of a pattern colour");
        return 0;
    }
    return value;
}

double CNSColor::RedComponent() const
{
    return Component(m_Red, "redComponent");
}
double CNSColor::GreenComponent() const
{
    return Component(m_Green, "greenComponent");
}
double CNSColor::BlueComponent() const
{
    return Component(m_Blue, "blueComponent");
}
double CNSColor::AlphaComponent() const
{
    return Component(m_Alpha, "alphaComponent");
}

} // namespace Kit
} // namespace Platform
