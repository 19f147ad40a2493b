#pragma once
// A function of one variable held as equally spaced samples over [min, max], read back with one
// of three interpolation policies: nearest sample, linear, or a cubic Hermite spline whose slopes
// are constrained so that it never overshoots its samples.
//
// Each policy stores guard entries around the samples (repeats of the first and the last
// sample) so that interpolation reads its neighbours without testing indexes:
//
//     policy              entries      sample k at    guards
//     nearest             count        k              none
//     linear              count + 1    k              entry count = last sample
//     constrained spline  count + 3    k + 1          entry 0 = first, count + 1 and count + 2 =
//     last
//
// Evaluation clamps x to the range and the resulting position to the stored samples, so that any
// range or sample count (including ranges too narrow for the scale to stay finite) reads inside
// the entries. A table without samples evaluates to 0.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/DynamicVector.h"

#include <climits>

namespace Zephal
{
namespace Core
{

// The sample nearest to the position; a position halfway between two samples reads the upper.
template <class X, class Y> class TNearestInterpolator
{
public:
    static constexpr int kLeadingGuards = 0;
    static constexpr int kTrailingGuards = 0;

    // samples points at sample 0; u lies in [0, count - 1].
    static Y Interpolate(const Y* samples, X u) { return samples[static_cast<int>(u + X(0.5))]; }
};

// Straight lines between neighbouring samples.
template <class X, class Y> class TLinearInterpolator
{
public:
    static constexpr int kLeadingGuards = 0;
    static constexpr int kTrailingGuards = 1;

    static Y Interpolate(const Y* samples, X u)
    {
        const int i = static_cast<int>(u);
        const X f = u - static_cast<X>(i);
        return samples[i] + (samples[i + 1] - samples[i]) * f;
    }
};

// Cubic Hermite segments through every sample. The slope at a sample is the harmonic mean of the
// two neighbouring differences, or 0 where they have opposite signs or one of them is 0: the
// curve is monotonic between samples and never leaves their range. The guards repeat the end
// samples, so the curve starts and ends flat.
template <class X, class Y> class TConstrainedSplineInterpolator
{
public:
    static constexpr int kLeadingGuards = 1;
    static constexpr int kTrailingGuards = 2;

    static Y Interpolate(const Y* samples, X u)
    {
        // samples[-1] is the leading guard. Work on the entry array from there.
        const Y* e = samples - 1;
        const X v = u + X(1.0);
        const int i = static_cast<int>(v);
        const X t = v - static_cast<X>(i);
        const Y y0 = e[i - 1];
        const Y y1 = e[i];
        const Y y2 = e[i + 1];
        const Y y3 = e[i + 2];
        const Y d = y2 - y1;
        const Y lead = (y1 - y0) * d;
        const Y s1 = lead > Y(0) ? Y(0.6666667) * lead / (y2 - y0) : Y(0);
        const Y trail = (y3 - y2) * d;
        const Y s2 = trail > Y(0) ? Y(0.6666667) * trail / (y3 - y1) : Y(0);
        const Y r = (d - s2) + (Y(-2.0) * s1);
        const Y c = ((Y(2) * s2) - d + s1) - r;
        return (d - Y(3.0) * r - c) * t + y1 + t * t * (c * t + Y(3.0) * r);
    }
};

template <class Y, class Interpolator> class TLookupTable : public virtual Containers::ICount
{
public:
    typedef Y ValueType;
    typedef Interpolator InterpolatorType;
    // A plain function that generates the samples.
    typedef Y (*GeneratorFunction)(Y);

    static constexpr int kLeadingGuards = Interpolator::kLeadingGuards;
    static constexpr int kGuards = Interpolator::kLeadingGuards + Interpolator::kTrailingGuards;

    // Without a generator every entry is 0. With one, sample k is generator(min + k * step),
    // step = (max - min) / (count - 1); a single sample is generator(min).
    TLookupTable(int count = 0, GeneratorFunction generator = nullptr, Y min = Y(0), Y max = Y(0))
        : m_Count(0), m_Entries(1), m_Values(nullptr), m_Min(min), m_Max(max), m_Scale(Y(0))
    {
        Resize(count < 0 ? 0 : count);
        UpdateScale();
        const int entries = m_Entries.GetSize();
        for (int j = 0; j < entries; ++j)
            m_Entries[j] = Y(0);
        if (generator != nullptr && m_Count > 0)
            Generate(generator);
    }

    TLookupTable(const TLookupTable& other)
        : m_Count(other.m_Count), m_Entries(1), m_Values(nullptr), m_Min(other.m_Min),
          m_Max(other.m_Max), m_Scale(other.m_Scale)
    {
        CopyEntries(other);
    }

    TLookupTable& operator=(const TLookupTable& other)
    {
        if (this != &other)
        {
            m_Count = other.m_Count;
            CopyEntries(other);
            m_Min = other.m_Min;
            m_Max = other.m_Max;
            m_Scale = other.m_Scale;
            RefreshValues();
        }
        return *this;
    }

    int GetCount() const override { return m_Count; }
    ~TLookupTable() override {}

    // Resizes to n samples (a negative n counts as 0), keeping the samples that fit. New samples
    // read 0 until written; the guards follow the new first and last samples.
    void SetCount(int n) override
    {
        if (n < 0)
            n = 0;
        const int oldEntries = m_Entries.GetSize();
        Resize(n);
        const int entries = m_Entries.GetSize();
        for (int j = oldEntries; j < entries; ++j)
            m_Entries[j] = Y(0);
        UpdateScale();
        UpdateGuards();
    }

    void SetMin(Y v)
    {
        m_Min = v;
        UpdateScale();
    }

    void SetMax(Y v)
    {
        m_Max = v;
        UpdateScale();
    }

    Y GetMin() const { return m_Min; }
    Y GetMax() const { return m_Max; }
    // Entries per unit of x.
    Y GetScale() const { return m_Scale; }

    // Writes sample k, 0 <= k < count (not tested), and the guards that repeat it.
    void SetValue(int k, Y v)
    {
        m_Values[k] = v;
        if (k == 0)
            for (int j = 0; j < kLeadingGuards; ++j)
                m_Entries[j] = v;
        if (k == m_Count - 1)
            for (int j = m_Count; j < m_Count + Interpolator::kTrailingGuards; ++j)
                m_Values[j] = v;
    }

    // Sample k, 0 <= k < count (not tested).
    Y GetValue(int k) const { return m_Values[k]; }

    // The samples, count of them, for writing in place; call UpdateGuards after writing the
    // first or the last one this way. Null for a table without entries.
    Y* GetValues() { return m_Values; }
    const Y* GetValues() const { return m_Values; }

    // Every stored entry, guards included.
    int GetEntriesCount() const { return m_Entries.GetSize(); }
    const Y* GetEntries() const { return m_Entries.GetData(); }

    // Sets the guard entries from the first and the last sample (0 without samples).
    void UpdateGuards()
    {
        const Y first = m_Count > 0 ? m_Values[0] : Y(0);
        const Y last = m_Count > 0 ? m_Values[m_Count - 1] : Y(0);
        for (int j = 0; j < kLeadingGuards; ++j)
            m_Entries[j] = first;
        for (int j = m_Count; j < m_Count + Interpolator::kTrailingGuards; ++j)
            m_Values[j] = last;
    }

    // x clamped to [min, max] (a NaN x gives min).
    Y Clamp(Y x) const { return x > m_Max ? m_Max : (x > m_Min ? x : m_Min); }

    // The interpolated value at sample position u. u is limited to [0, count - 1] (a NaN u
    // reads sample 0); a table without samples gives 0.
    Y InterpolateAt(Y u) const
    {
        if (m_Count <= 0)
            return Y(0);
        const Y last = static_cast<Y>(m_Count - 1);
        if (!(u > Y(0)))
            u = Y(0);
        else if (u > last)
            u = last;
        return Interpolator::Interpolate(m_Values, u);
    }

    // The value at x: x is clamped to the range, then interpolated.
    Y Evaluate(Y x) const { return InterpolateAt((Clamp(x) - m_Min) * m_Scale); }

private:
    // The other's entries, with at least the room the other has (a copy kept in step with a
    // table that changes its size, as the curves published at every block are, then grows only
    // when that table does), and the values pointer refreshed.
    void CopyEntries(const TLookupTable& other)
    {
        if (m_Entries.GetCapacity() < other.m_Entries.GetCapacity())
            m_Entries.NonCopying::SetSize(other.m_Entries.GetCapacity(), false);
        m_Entries.NonCopying::SetSize(other.m_Entries.GetSize(), false);
        if (m_Entries.GetSize() > 0)
            std::memcpy(m_Entries.GetData(), other.m_Entries.GetData(),
                        sizeof(Y) * static_cast<size_t>(m_Entries.GetSize()));
        RefreshValues();
    }

    void Resize(int n)
    {
        if (n > INT_MAX - kGuards)
            n = INT_MAX - kGuards;
        m_Count = n;
        m_Entries.SetSize(n + kGuards, false);
        RefreshValues();
    }

    void RefreshValues()
    {
        Y* data = m_Entries.GetData();
        m_Values = data != nullptr ? data + kLeadingGuards : nullptr;
    }

    // The scale is kept while the range is empty: evaluation then reads sample 0 whatever it is.
    void UpdateScale()
    {
        if (m_Max != m_Min)
            m_Scale = static_cast<Y>(m_Count - 1) / (m_Max - m_Min);
    }

    void Generate(GeneratorFunction generator)
    {
        if (m_Count == 1)
        {
            m_Values[0] = generator(m_Min);
        }
        else
        {
            const Y step = Y(1.0) / static_cast<Y>(m_Count - 1);
            for (int k = 0; k < m_Count; ++k)
                m_Values[k] = ((m_Max - m_Min) * step) * static_cast<Y>(k) + m_Min;
            for (int k = 0; k < m_Count; ++k)
                m_Values[k] = generator(m_Values[k]);
        }
        // The guards hold the generator's value at the ends of the range.
        if (kLeadingGuards > 0)
        {
            const Y first = generator(m_Min);
            for (int j = 0; j < kLeadingGuards; ++j)
                m_Entries[j] = first;
        }
        if (Interpolator::kTrailingGuards > 0)
        {
            const Y last = generator(m_Max);
            for (int j = m_Count; j < m_Count + Interpolator::kTrailingGuards; ++j)
                m_Values[j] = last;
        }
    }

    int m_Count;
    TDynamicVector<Y, CStepGrowthStrategy, TMemoryCopier> m_Entries;
    Y* m_Values; // sample 0 inside m_Entries; refreshed after every resize
    Y m_Min;
    Y m_Max;
    Y m_Scale;
};

} // namespace Core
} // namespace Zephal
