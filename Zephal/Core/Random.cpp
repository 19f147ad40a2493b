#include "Zephal/Core/Random.h"

#include <cstdlib>
#include <ctime>

namespace Zephal
{
namespace Core
{

void CRandom::RandomSeed()
{
    srand(static_cast<unsigned>(clock()));
    srand(static_cast<unsigned>(rand()));
    const int discard = rand() % 10;
    for (int i = 0; i < discard; ++i)
    {
        rand();
    }
}

float CRandom::RandomFloat(float min, float max)
{
    const int r = rand();
    const float value = (max - min) * 4.656613e-10f * static_cast<float>(r) + min;
    // Rounding of the single-precision steps may step just outside the bounds: keep it in.
    const float low = min < max ? min : max;
    const float high = min < max ? max : min;
    if (value < low)
    {
        return low;
    }
    if (value > high)
    {
        return high;
    }
    return value;
}

} // namespace Core
} // namespace Zephal
