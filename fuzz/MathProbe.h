#pragma once
// The oracle of the math fuzz targets: a copy of a math object computes what the original
// computes, bit for bit. A constant is read, a function evaluated at every probe value, a binary
// function at every pair of them (Sample); its clone, and what its stored form (a polymorphic
// member in a memory data object, and in an XML document of one layout saved as text and
// loaded) reads back as, must give the same values, and a stored form, once written, must read
// back. A lookup-table function's copies hold the same samples, every one of them. Two NaNs are
// equal whatever their bits (a NaN's sign and payload are not part of what the math layer
// computes); every other value, -0 against +0 included, is compared as its bits. A difference
// stops the target with a message naming the copy and the probe (or the sample).
//
// Threads: the target's one thread.

#include "FuzzSupport.h"

#include "Zephal/Math/CircularLUTFunction.h"
#include "Zephal/Math/Function.h"
#include "Zephal/Math/LUTFunction.h"
#include "Zephal/Math/MemberReader.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Fuzz
{
// One evaluation: the probe's arguments and the result; or one sample of a lookup table.
struct SMathValue
{
    float x;
    float y;
    float result;
    int sample = -1; // the table's sample this is (-1: an evaluation at x, y)
};

using MathValues = std::vector<SMathValue>;

inline MathValues Sample(const Zephal::Math::IConstant& constant)
{
    return {{0.0f, 0.0f, constant.GetValue()}};
}

// The samples of a function's lookup table, when it is a lookup-table function of class F: every
// one of them, so that a reader that misplaces one the probes do not reach is found too.
template <class F> bool AddTableSamples(const Zephal::Math::IFunction& function, MathValues& values)
{
    const F* holder = dynamic_cast<const F*>(&function);
    if (holder == nullptr)
        return false;
    const auto& table = holder->GetTable();
    for (int k = 0; k < table.GetCount(); ++k)
        values.push_back({0.0f, 0.0f, table.GetValue(k), k});
    return true;
}

inline MathValues Sample(const Zephal::Math::IFunction& function)
{
    using namespace Zephal::Math;
    MathValues values;
    for (float x : kProbes)
        values.push_back({x, 0.0f, function.Evaluate(x)});
    AddTableSamples<CNearestLUTFunction>(function, values) ||
        AddTableSamples<CLinearLUTFunction>(function, values) ||
        AddTableSamples<CConstrainedSplineLUTFunction>(function, values) ||
        AddTableSamples<TCircularLUTFunction<CConstrainedSplineLookupTable>>(function, values);
    return values;
}

inline MathValues Sample(const Zephal::Math::IBinaryFunction& function)
{
    MathValues values;
    for (float x : kProbes)
        for (float y : kProbes)
            values.push_back({x, y, function.Evaluate(x, y)});
    return values;
}

inline uint32_t BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

inline bool SameValue(float a, float b)
{
    return (std::isnan(a) && std::isnan(b)) || BitsOf(a) == BitsOf(b);
}

// Stops the target when copy's values are not original's; what names the copy in the message.
inline void ExpectSameValues(const MathValues& original, const MathValues& copy, const char* what)
{
    if (original.size() != copy.size())
    {
        std::fprintf(stderr, "math oracle: %s gave %zu values, the original %zu\n", what,
                     copy.size(), original.size());
        __builtin_trap();
    }
    for (size_t i = 0; i < original.size(); ++i)
    {
        if (SameValue(original[i].result, copy[i].result))
            continue;
        if (original[i].sample >= 0)
        {
            std::fprintf(stderr,
                         "math oracle: %s differs from the original at its lookup table's sample "
                         "%d: %.9g (0x%08x) against %.9g (0x%08x)\n",
                         what, original[i].sample, copy[i].result, BitsOf(copy[i].result),
                         original[i].result, BitsOf(original[i].result));
            __builtin_trap();
        }
        std::fprintf(stderr,
                     "math oracle: %s differs from the original at x=%.9g y=%.9g: %.9g (0x%08x) "
                     "against %.9g (0x%08x)\n",
                     what, original[i].x, original[i].y, copy[i].result, BitsOf(copy[i].result),
                     original[i].result, BitsOf(original[i].result));
        __builtin_trap();
    }
}

[[noreturn]] inline void MathFault(const std::string& message)
{
    std::fprintf(stderr, "math oracle: %s\n", message.c_str());
    __builtin_trap();
}

// The object's stored forms (a memory data object, XML text in the given layout) read back and
// evaluate as values (the original's).
template <class I> void ExpectStoredCopies(const I& object, const MathValues& values, int mode)
{
    using Zephal::Math::TMemberReader;
    using Zephal::Math::WriteMember;
    {
        Zephal::Serialization::CMemDataObject memory;
        if (WriteMember(memory, "member", &object))
        {
            I* read = nullptr;
            if (!TMemberReader<I>::Read(memory, "member", read) || read == nullptr)
                MathFault("a member written to a memory data object does not read back");
            std::unique_ptr<I> owned(read);
            ExpectSameValues(values, Sample(*owned), "the memory data object's copy");
        }
    }
    {
        const std::string layout = "layout " + std::to_string(mode);
        Zephal::Serialization::CXmlDataObject written("Functions", mode);
        char* text = nullptr;
        if (!WriteMember(written, "member", &object) || !written.SaveToString(text))
            return;
        std::string saved(text);
        delete[] text;
        AsFaultyWriterWrote(saved);
        Zephal::Serialization::CXmlDataObject loaded("Functions", mode);
        I* read = nullptr;
        if (!loaded.LoadFromMemory(saved.data(), static_cast<int>(saved.size())) ||
            !TMemberReader<I>::Read(loaded, "member", read) || read == nullptr)
            MathFault("a member saved as XML (" + layout + ") does not read back: " + saved);
        std::unique_ptr<I> owned(read);
        ExpectSameValues(values, Sample(*owned), ("the XML copy (" + layout + ")").c_str());
        // What was read back stores as the original did.
        Zephal::Serialization::CXmlDataObject again("Functions", mode);
        if (!WriteMember(again, "member", owned.get()) || !again.SaveToString(text))
            MathFault("the XML copy (" + layout + ") does not store again");
        const std::string resaved(text);
        delete[] text;
        if (resaved != saved)
            MathFault("the XML copy (" + layout + ") stores as\n" + resaved +
                      "\nthe original as\n" + saved);
    }
}

// The object, its clone and its stored copies (XML in the given layout) evaluate alike.
template <class I> void ExpectCopiesEvaluateAlike(const I& object, int mode)
{
    const MathValues values = Sample(object);
    std::unique_ptr<I> clone(object.Clone());
    if (clone == nullptr)
        MathFault("Clone answered null");
    ExpectSameValues(values, Sample(*clone), "the clone");
    ExpectStoredCopies(object, values, mode);
}
} // namespace Fuzz
