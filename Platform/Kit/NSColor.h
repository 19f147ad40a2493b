#pragma once
// Colours ("NSColor"): calibrated and device RGB colours, the text colours, and one pattern
// colour (which, like a pattern on the platform, converts to no RGB colour space).
//
// Contract:
// - ColorWithCalibratedRed answers an autoreleased colour; components are clamped to [0, 1].
// - TextColor is (0, 0, 0), TextBackgroundColor (1, 1, 1), both calibrated RGB.
// - ColorUsingColorSpaceName("NSCalibratedRGBColorSpace" or "NSDeviceRGBColorSpace") answers
//   the colour in that space (itself when it is in it already, else an autoreleased copy), nil
//   for the pattern colour and for any other space name.
// - Red/Green/BlueComponent of the pattern colour record a fault and answer 0 (the platform
//   raises there).
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"

#include <string>

namespace Platform
{
namespace Kit
{

extern const char* const NSCalibratedRGBColorSpace;
extern const char* const NSDeviceRGBColorSpace;

class CNSColor : public CNSObject
{
public:
    static Class GetNSColorClass();
    static CNSColor* ColorWithCalibratedRed(double red, double green, double blue, double alpha);
    static CNSColor* ColorWithDeviceRed(double red, double green, double blue, double alpha);
    static CNSColor* TextColor();
    static CNSColor* TextBackgroundColor();
    // The pattern colour for tests.
    static CNSColor* PatternColor();
    CNSColor* ColorUsingColorSpaceName(const char* name);
    double RedComponent() const;
    double GreenComponent() const;
    double BlueComponent() const;
    double AlphaComponent() const;
    const std::string& GetColorSpaceName() const { return m_Space; }
    bool IsPattern() const { return m_Pattern; }
    static CNSObject* Create(Class cls);

private:
    explicit CNSColor(Class cls)
        : CNSObject(cls), m_Red(0), m_Green(0), m_Blue(0), m_Alpha(1), m_Pattern(false)
    {
    }
    static CNSColor* Make(double red, double green, double blue, double alpha, const char* space,
                          bool pattern);
    double Component(double value, const char* selector) const;
    double m_Red, m_Green, m_Blue, m_Alpha;
    std::string m_Space;
    bool m_Pattern;
};

} // namespace Kit
} // namespace Platform
