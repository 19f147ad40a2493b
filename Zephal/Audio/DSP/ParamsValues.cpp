/*
 * Holds parameter values and turns their changes into per-sample ramps. Fixed vectors own an exact
 * array, growable ones keep their buffers for reuse, and the window and joined views copy nothing
 * but read through to their sources, which must outlive them. For each block FillParamsVariations
 * compares the current values with those last applied, writes start values and slopes into
 * growable terms and lets Trim remove a slope term that is all zero. The block calls ask for no
 * shrinking, so that buffers grown once are used again.
 */
#include "Zephal/Audio/DSP/ParamsValues.h"

#include <cmath>

namespace Zephal
{
namespace Audio
{
namespace DSP
{

// ---------------------------------------------------------------------------------------------
CParamsValues::CParamsValues(int count, const float* source)
    : m_Values(nullptr), m_Count(count > 0 ? count : 0)
{
    if (m_Count == 0)
        return;
    m_Values = new float[m_Count];
    for (int i = 0; i < m_Count; ++i)
        m_Values[i] = source != nullptr ? source[i] : 0.0f;
}

CParamsValues::CParamsValues(const CParamsValues& other)
    : IConstCount(), IConstParamsValues(), IParamsValues(), m_Values(nullptr), m_Count(0)
{
    // CopyFrom frees the old array, so the members must already be null and 0 when it is called.
    CopyFrom(other);
}

CParamsValues::CParamsValues(const IConstParamsValues& other) : m_Values(nullptr), m_Count(0)
{
    CopyFrom(other);
}

CParamsValues::~CParamsValues()
{
    delete[] m_Values;
    m_Values = nullptr;
    m_Count = 0;
}

CParamsValues& CParamsValues::operator=(const CParamsValues& other)
{
    if (this != &other)
        CopyFrom(other);
    return *this;
}

void CParamsValues::CopyFrom(const IConstParamsValues& other)
{
    int count = other.GetCount();
    if (count < 0)
        count = 0;
    if (count != m_Count)
    {
        // The new array is allocated before the old one is freed, so an allocation that throws
        // leaves the vector unchanged.
        float* fresh = count > 0 ? new float[count] : nullptr;
        delete[] m_Values;
        m_Values = fresh;
        m_Count = count;
    }
    for (int i = 0; i < m_Count; ++i)
        m_Values[i] = other.Get(i);
}

// ---------------------------------------------------------------------------------------------
CConstParamsValuesDeMux::CConstParamsValuesDeMux(const IConstParamsValues& source, int first,
                                                 int last)
    : m_Source(source), m_First(first), m_Count(0)
{
    // Computed in 64 bits because the difference of two ints can exceed the int range. First 2 and
    // last 5 give a window of 4 values.
    long long count = static_cast<long long>(last) - first + 1;
    m_Count = count > 0 ? static_cast<int>(count) : 0;
}

float CConstParamsValuesDeMux::Get(int index) const
{
    // The check belongs here, not with the source: past a window on values 2 to 5, index 4 would
    // otherwise read source value 6.
    if (index < 0 || index >= m_Count)
        return 0.0f;
    return m_Source.Get(m_First + index);
}

// ---------------------------------------------------------------------------------------------
CConstParamsValuesMux::CConstParamsValuesMux(const CParamsValues* first,
                                             const CParamsValues* second)
    : m_First(first), m_Second(second)
{
}

int CConstParamsValuesMux::GetCount() const
{
    return (m_First != nullptr ? m_First->GetCount() : 0) +
           (m_Second != nullptr ? m_Second->GetCount() : 0);
}

float CConstParamsValuesMux::Get(int index) const
{
    // With 3 and 2 values, index 4 reads value 1 of the second vector. A negative index goes to
    // the first and one past the end to the second, whose own range checks answer 0.
    int firstCount = m_First != nullptr ? m_First->GetCount() : 0;
    if (index < firstCount)
        return m_First != nullptr ? m_First->Get(index) : 0.0f;
    return m_Second != nullptr ? m_Second->Get(index - firstCount) : 0.0f;
}

void CConstParamsValuesMux::SetSources(const CParamsValues* first, const CParamsValues* second)
{
    m_First = first;
    m_Second = second;
}

// ---------------------------------------------------------------------------------------------
CDynamicParamsValues::CDynamicParamsValues(int count, const float* source) : m_Values(1)
{
    m_Values.SetSize(count, true);
    // Copies the size the vector really has, so a negative count copies nothing; the source must
    // hold at least that many values.
    if (source != nullptr && m_Values.GetData() != nullptr)
        Core::TMemoryCopier<float>::Copy(m_Values.GetData(), source, m_Values.GetSize());
}

CDynamicParamsValues::CDynamicParamsValues(const CDynamicParamsValues& other)
    : IConstCount(), IConstParamsValues(), IParamsValues(), m_Values(other.m_Values)
{
}

CDynamicParamsValues::~CDynamicParamsValues() {}

CDynamicParamsValues& CDynamicParamsValues::operator=(const CDynamicParamsValues& other)
{
    m_Values = other.m_Values;
    return *this;
}

// ---------------------------------------------------------------------------------------------
CDynamicParamsVariations::CDynamicParamsVariations(int termsCount, int valuesCount) : m_Terms(1)
{
    m_Terms.SetSize(termsCount, true);
    for (int k = 0; k < m_Terms.GetSize(); ++k)
        m_Terms[k].SetCount(valuesCount, true);
}

CDynamicParamsVariations::CDynamicParamsVariations(const CDynamicParamsVariations& other)
    : IParamsVariations(), m_Terms(other.m_Terms)
{
}

CDynamicParamsVariations& CDynamicParamsVariations::operator=(const CDynamicParamsVariations& other)
{
    m_Terms = other.m_Terms;
    return *this;
}

CDynamicParamsVariations::~CDynamicParamsVariations() {}

void CDynamicParamsVariations::SetCount(int count, bool allowShrink)
{
    int oldCount = m_Terms.GetSize();
    m_Terms.SetSize(count, allowShrink);
    // Terms past the old count may be earlier terms kept in the array: they come back empty
    // (their buffers stay, so refilling them allocates nothing).
    for (int k = oldCount; k < m_Terms.GetSize(); ++k)
        m_Terms[k].SetCount(0, false);
}

void CDynamicParamsVariations::Reserve(int termsCount, int valuesCount)
{
    const int count = m_Terms.GetSize();
    // Terms must be within the size for the loop below to reach their buffers; the old count comes
    // back at the end.
    if (termsCount > count)
        m_Terms.SetSize(termsCount, false);
    for (int k = 0; k < m_Terms.GetSize(); ++k)
    {
        CDynamicParamsValues& term = m_Terms[k];
        const int values = term.GetCount();
        if (valuesCount > values)
        {
            // Growing and going back without shrinking leaves only the capacity changed: a term of
            // 4 values reserved for 16 still has 4, with room for 16.
            term.SetCount(valuesCount, false);
            term.SetCount(values, false);
        }
    }
    m_Terms.SetSize(count, false);
}

void CDynamicParamsVariations::AssignFrom(const IParamsVariations* source, int offset, int count,
                                          bool allowShrink)
{
    // A cut from itself is ignored as well, since each term would be resized and overwritten while
    // it is being read.
    if (source == nullptr || source == this)
        return;
    if (count < 0)
        count = 0;
    SetCount(source->GetCount(), allowShrink);
    for (int k = 0; k < m_Terms.GetSize(); ++k)
    {
        const IConstParamsValues& from = source->Get(k);
        int available = from.GetCount();
        CDynamicParamsValues& to = m_Terms[k];
        to.SetCount(count, allowShrink);
        float* data = to.GetData();
        for (int i = 0; i < count; ++i)
        {
            // The 64-bit sum cannot wrap for a large offset. With offset 3, count 4 and a source
            // term of 5 values, values 3 and 4 are copied and the last two become 0. The test is
            // needed because a growable vector's Get does not check its index.
            long long index = static_cast<long long>(offset) + i;
            data[i] = index >= 0 && index < available ? from.Get(static_cast<int>(index)) : 0.0f;
        }
    }
}

void CDynamicParamsVariations::Trim()
{
    int count = m_Terms.GetSize();
    // Stops at the first term from the end that holds something, so a zero term 1 below a non-zero
    // term 2 stays, as the position of a term gives its meaning.
    while (count >= 2)
    {
        const CDynamicParamsValues& last = m_Terms[count - 1];
        bool nonZero = false;
        for (int i = 0; i < last.GetCount() && !nonZero; ++i)
        {
            // Two ordered comparisons, because v != 0 would be true for NaN.
            float v = last.Get(i);
            nonZero = v < 0.0f || v > 0.0f;
        }
        if (nonZero)
            break;
        --count;
    }
    m_Terms.SetSize(count, false);
}

// ---------------------------------------------------------------------------------------------
bool FillParamsVariations(CDynamicParamsVariations& variations, CParamsValues& applied,
                          const IConstParamsValues& current, int samplesCount, bool previousHadRamp)
{
    // The applied vector sets the parameter count; surplus current values are ignored, and a
    // parameter without a current value keeps its applied one.
    int count = applied.GetCount();
    int currentCount = current.GetCount();
    variations.SetCount(2, false);
    // Taken only after the term count is set, as growing the array could move the terms.
    CDynamicParamsValues& start = variations.GetTerm(0);
    CDynamicParamsValues& slope = variations.GetTerm(1);
    start.SetCount(count, false);
    slope.SetCount(count, false);
    for (int i = 0; i < count; ++i)
    {
        float last = applied.Get(i);
        float fresh = i < currentCount ? current.Get(i) : last;
        // NaN differs from everything, so unreplaced it would start a ramp and end up in the
        // applied values.
        if (std::isnan(fresh))
            fresh = last;
        start.SetValue(i, fresh);
        slope.SetValue(i, 0.0f);
        if (fresh != last && samplesCount > 0)
        {
            // From 1 to 2 over 4 samples the start is 1 and the slope 0.25: the samples get 1,
            // 1.25, 1.5 and 1.75, and the next block begins at 2. With no samples the applied
            // value stays old, so the next block still sees the change.
            start.SetValue(i, last);
            applied.SetValue(i, fresh);
            // The step in double, stored as float: the ramp reaches the new value as closely
            // as a float step can.
            slope.SetValue(i, static_cast<float>((static_cast<double>(fresh) - last) /
                                                 static_cast<double>(samplesCount)));
        }
    }
    variations.Trim();
    if (variations.GetCount() < 2)
    {
        // After a ramp the receiver's last terms still described a movement, so one block states
        // the settled values. A single change thus gives blocks of 2, 1 and then 0 terms.
        variations.SetCount(previousHadRamp ? 1 : 0, false);
        return false;
    }
    return true;
}

} // namespace DSP
} // namespace Audio
} // namespace Zephal
