#pragma once
// Evaluation of built math objects by the fuzz targets: a constant is read, a function is
// evaluated at every probe value, a binary function at every pair of them. The results go to a
// volatile sink so that no evaluation is optimised away; a fault shows as a crash or a
// sanitizer report, never as a wrong value. Every target runs on one thread; nothing here locks.
//
// Threads: the target's one thread.

#include "FuzzSupport.h"

#include "Zephal/Math/Function.h"

namespace Fuzz
{
inline volatile float g_MathSink;

inline void Probe(const Zephal::Math::IConstant& constant)
{
    g_MathSink = constant.GetValue();
}

inline void Probe(const Zephal::Math::IFunction& function)
{
    for (float x : kProbes)
        g_MathSink = function.Evaluate(x);
}

inline void Probe(const Zephal::Math::IBinaryFunction& function)
{
    for (float x : kProbes)
        for (float y : kProbes)
            g_MathSink = function.Evaluate(x, y);
}
} // namespace Fuzz
