#pragma once
// CHSVColorRange: a colour between a low and a high colour, interpolated in hue, saturation
// and value, so that a scale from one saturated colour to another runs through the hues
// between them instead of through grey.
//
// Form: hue in sixths of the circle (0 ≤ h < 6; red 0, green 2, blue 4), saturation 0…1,
// value 0…255 (the largest component). New ranges run from black to white (hue 0,
// saturation 0). All arithmetic is single precision.
//
// Contract:
// - SetLowColor / SetHighColor convert the colour; a grey gets hue 0 and saturation 0.
// - GetColorAt(x): saturation, value and hue interpolated straight (never across the 6-to-0
//   seam). Saturation 0 (or NaN) gives grey v. Otherwise the sector is the hue truncated, of
//   which the low 8 bits count; a sector above 5 (and a position that is not finite) leaves
//   the caller's colour untouched. Components are held to 0…255 and truncated. So (10, 20, 30)
//   reads back as (9, 20, 30).
// - GetRGBFloatsAt: the same with v scaled by 1/255 first, as floats without truncation.
//
// Threads: a value; no shared state.

#include "Zephal/Graphics/Color.h"

namespace Zephal
{
namespace Graphics
{

class CHSVColorRange
{
public:
    CHSVColorRange();
    ~CHSVColorRange();

    void SetLowColor(const CColor& color);
    void SetHighColor(const CColor& color);
    void GetColorAt(float x, CColor& color) const;
    void GetRGBFloatsAt(float x, float rgb[3]) const;

private:
    // The colour at x in the unit of v (255 or 1); false when the caller's colour stays.
    bool Compute(float x, float scale, float rgb[3]) const;

    float m_LowHue;
    float m_LowSaturation;
    float m_LowValue;
    float m_HighHue;
    float m_HighSaturation;
    float m_HighValue;
};

} // namespace Graphics
} // namespace Zephal
