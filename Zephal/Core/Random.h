#pragma once
// Random numbers from the C library generator. The operations belong to an object without
// state that the caller creates on its stack; callers seed once and then draw as often as
// needed. The generator's state is process-wide and takes no lock.
//
// Threads: the generator's state is process-wide and unlocked: draw from one thread at a time.

namespace Zephal
{
namespace Core
{

class CRandom
{
public:
    // Seeds the generator from the processor time used so far, then stirs it a little.
    void RandomSeed();
    // A value in [min, max] (in [max, min] when min > max); both bounds can come out.
    float RandomFloat(float min, float max);
};

} // namespace Core
} // namespace Zephal
