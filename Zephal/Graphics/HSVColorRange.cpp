/*
 * Turns two RGB colours into hue, saturation and value and blends between them at a position x.
 * The setters store each end through ToHSV; Compute interpolates the three parts and converts back
 * to RGB for both getters, which pass different scales. They copy to the caller only after Compute
 * succeeds, so a position without a colour leaves the old value in place.
 */
#include "Zephal/Graphics/HSVColorRange.h"

#include <cmath>

namespace Zephal
{
namespace Graphics
{

namespace
{

void ToHSV(const CColor& c, float& hue, float& saturation, float& value)
{
    float r = c.R, g = c.G, b = c.B;
    float mx = r > g ? (r > b ? r : b) : (g > b ? g : b);
    float mn = r < g ? (r < b ? r : b) : (g < b ? g : b);
    // Black ends here because the saturation below divides by mx.
    if (mx == 0.0f)
    {
        hue = saturation = value = 0.0f;
        return;
    }
    value = mx;
    float d = mx - mn;
    saturation = d / mx;
    if (d == 0.0f)
        hue = 0.0f;
    else if (r == mx)
        hue = (g - b) / d;
    else if (g == mx)
        hue = (b - r) / d + 2.0f;
    else
        hue = (r - g) / d + 4.0f;
    // Only the red branch can go negative: (255, 0, 128) gives about -0.50, which becomes 5.50.
    if (hue < 0.0f)
        hue += 6.0f;
}

unsigned char ToByte(float v)
{
    if (!(v > 0.0f))
        return 0; // also NaN
    if (v >= 255.0f)
        return 255;
    return static_cast<unsigned char>(static_cast<int>(v));
}

} // namespace

CHSVColorRange::CHSVColorRange()
    : m_LowHue(0), m_LowSaturation(0), m_LowValue(0), m_HighHue(0), m_HighSaturation(0),
      m_HighValue(255)
{
}

CHSVColorRange::~CHSVColorRange() {}

void CHSVColorRange::SetLowColor(const CColor& color)
{
    ToHSV(color, m_LowHue, m_LowSaturation, m_LowValue);
}

void CHSVColorRange::SetHighColor(const CColor& color)
{
    ToHSV(color, m_HighHue, m_HighSaturation, m_HighValue);
}

bool CHSVColorRange::Compute(float x, float scale, float rgb[3]) const
{
    if (!std::isfinite(x))
        return false;
    float s = (m_HighSaturation - m_LowSaturation) * x + m_LowSaturation;
    float v = (m_HighValue - m_LowValue) * x + m_LowValue;
    // Scaling v before p and e are derived puts all three components in the caller's unit.
    v = v * scale;
    if (s == 0.0f || std::isnan(s))
    {
        rgb[0] = rgb[1] = rgb[2] = v;
        return true;
    }
    // From hue 5.5 to 0.5 the middle is 3 (cyan), not red.
    float h = (m_HighHue - m_LowHue) * x + m_LowHue;
    // The sector is the hue truncated, low 8 bits; a hue beyond the int range has no sector.
    if (!(h > -2147483648.0f && h < 2147483648.0f))
        return false;
    // A hue of -0.5 truncates to sector 0, while -1.5 becomes 255 and is refused.
    int sector = static_cast<int>(h) & 0xFF;
    // For (10, 20, 30), h is 3.5 and s about 0.667: p lands just under 10 and truncates to 9.
    float p = (1.0f - s) * v;
    float e = v - p;
    switch (sector)
    {
    case 0:
        rgb[0] = v, rgb[1] = e * h + p, rgb[2] = p;
        break;
    case 1:
        rgb[0] = e * (2.0f - h) + p, rgb[1] = v, rgb[2] = p;
        break;
    case 2:
        rgb[0] = p, rgb[1] = v, rgb[2] = e * (h - 2.0f) + p;
        break;
    case 3:
        rgb[0] = p, rgb[1] = e * (4.0f - h) + p, rgb[2] = v;
        break;
    case 4:
        rgb[0] = e * (h - 4.0f) + p, rgb[1] = p, rgb[2] = v;
        break;
    case 5:
        rgb[0] = v, rgb[1] = p, rgb[2] = e * (6.0f - h) + p;
        break;
    default:
        return false;
    }
    return true;
}

void CHSVColorRange::GetColorAt(float x, CColor& color) const
{
    float rgb[3];
    if (!Compute(x, 1.0f, rgb))
        return;
    color.R = ToByte(rgb[0]);
    color.G = ToByte(rgb[1]);
    color.B = ToByte(rgb[2]);
}

void CHSVColorRange::GetRGBFloatsAt(float x, float rgb[3]) const
{
    float out[3];
    if (!Compute(x, 1.0f / 255.0f, out))
        return;
    rgb[0] = out[0];
    rgb[1] = out[1];
    rgb[2] = out[2];
}

} // namespace Graphics
} // namespace Zephal
