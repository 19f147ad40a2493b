#pragma once
// Parameter values travel as float vectors, one value per parameter in the order of the
// filter's parameter infos. With every audio block a filter also receives the parameter
// variations: up to three terms per parameter, a polynomial in the sample index. Term 0 is the
// value at sample 0, term 1 the amount added per sample, term 2 the amount added to term 1 per
// sample; no term at all means nothing moved since the values last applied.
//
// Threads: the audio thread reads the values of a block; they are written between blocks. Nothing
// is locked.

#include "Zephal/Containers/ValueVector.h"
#include "Zephal/Core/DynamicVector.h"

namespace Zephal
{
namespace Audio
{
namespace DSP
{

typedef Containers::IConstValueVector<float> IConstParamsValues;
typedef Containers::IValueVector<float> IParamsValues;

// A vector of a fixed number of values. Reads outside the range give 0, writes outside it are
// ignored.
class CParamsValues : public IParamsValues
{
public:
    // count values copied from source, or 0.0 without one; a count of 0 (or a negative one)
    // holds no array.
    explicit CParamsValues(int count = 0, const float* source = nullptr);
    CParamsValues(const CParamsValues& other);
    explicit CParamsValues(const IConstParamsValues& other);
    ~CParamsValues() override;

    // Takes the other's count and values (the array is reused when the counts match).
    CParamsValues& operator=(const CParamsValues& other);

    int GetCount() const override { return m_Count; }
    // Defined here: a call on the class itself (an output vector its filter writes each
    // refresh) is inlined. One unsigned comparison holds the index to the range: the array is
    // there whenever the count is above 0.
    float Get(int index) const override
    {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_Count))
            return 0.0f;
        return m_Values[index];
    }
    void SetValue(int index, float value) override
    {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(m_Count))
            return;
        m_Values[index] = value;
    }

    // The array itself (null for count 0).
    const float* GetValues() const { return m_Values; }

private:
    void CopyFrom(const IConstParamsValues& other);

    float* m_Values;
    int m_Count;
};

// A window on part of another vector: values first .. last of the source. Read-only.
class CConstParamsValuesDeMux : public IParamsValues
{
public:
    // last below first gives an empty window.
    CConstParamsValuesDeMux(const IConstParamsValues& source, int first, int last);

    int GetCount() const override { return m_Count; }
    // 0 outside the window.
    float Get(int index) const override;
    void SetValue(int, float) override {}

private:
    const IConstParamsValues& m_Source;
    int m_First;
    int m_Count;
};

// Two vectors shown as one: the first's values, then the second's. Neither is owned; a null
// one counts as empty.
class CConstParamsValuesMux : public IConstParamsValues
{
public:
    CConstParamsValuesMux(const CParamsValues* first = nullptr,
                          const CParamsValues* second = nullptr);

    int GetCount() const override;
    // 0 outside the range.
    float Get(int index) const override;

    void SetSources(const CParamsValues* first, const CParamsValues* second);

private:
    const CParamsValues* m_First;
    const CParamsValues* m_Second;
};

class IParamsVariations
{
public:
    // The number of terms (0 to 3).
    virtual int GetCount() const = 0;
    // Term k: one value per input parameter.
    virtual const IConstParamsValues& Get(int k) const = 0;
    virtual ~IParamsVariations() {}
};

// A growable float vector; Get and SetValue do not test the index (callers stay below the
// count). The buffer grows by the step rule and only shrinks on request.
class CDynamicParamsValues : public IParamsValues
{
public:
    typedef Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier> CValues;

    // count values copied from source when given, otherwise left for the owner to set.
    explicit CDynamicParamsValues(int count = 0, const float* source = nullptr);
    CDynamicParamsValues(const CDynamicParamsValues& other);
    ~CDynamicParamsValues() override;

    CDynamicParamsValues& operator=(const CDynamicParamsValues& other);

    int GetCount() const override { return m_Values.GetSize(); }
    float Get(int index) const override { return m_Values[index]; }
    void SetValue(int index, float value) override { m_Values[index] = value; }

    // Keeps the first values; new ones are not initialised. A negative count counts as 0.
    void SetCount(int count, bool allowShrink = false) { m_Values.SetSize(count, allowShrink); }
    int GetCapacity() const { return m_Values.GetCapacity(); }
    float* GetData() { return m_Values.GetData(); }
    const float* GetData() const { return m_Values.GetData(); }

private:
    CValues m_Values;
};

// Variations held as growable terms. The terms are kept (with their buffers) when the count
// goes down and back up, so a steady parameter count allocates nothing after the first block.
class CDynamicParamsVariations : public IParamsVariations
{
public:
    typedef Core::TDynamicVector<CDynamicParamsValues, Core::CStepGrowthStrategy,
                                 Core::TEqualOperatorCopier>
        CTerms;

    // termsCount terms of valuesCount values each (negative counts count as 0).
    explicit CDynamicParamsVariations(int termsCount = 0, int valuesCount = 0);
    CDynamicParamsVariations(const CDynamicParamsVariations& other);
    CDynamicParamsVariations& operator=(const CDynamicParamsVariations& other);
    ~CDynamicParamsVariations() override;

    int GetCount() const override { return m_Terms.GetSize(); }
    // No bounds check.
    const IConstParamsValues& Get(int k) const override { return m_Terms[k]; }

    CDynamicParamsValues& GetTerm(int k) { return m_Terms[k]; }
    const CDynamicParamsValues& GetTerm(int k) const { return m_Terms[k]; }

    // Keeps the first terms with their values; terms added are empty (no values).
    void SetCount(int count, bool allowShrink = false);

    // Makes room for termsCount terms of valuesCount values each (negative counts count as 0),
    // so that SetCount, AssignFrom and the terms' SetCount within that room allocate nothing;
    // the count and the values stay as they are.
    void Reserve(int termsCount, int valuesCount);

    // Cuts values offset .. offset + count - 1 out of every term of source: the term count
    // becomes the source's and every term count values. Source values outside a source term
    // read 0. With no source nothing happens; a negative count counts as 0.
    void AssignFrom(const IParamsVariations* source, int offset, int count, bool allowShrink);

    // Drops trailing terms that hold no value different from 0 (NaN counting as 0) while at
    // least two terms remain. Term 0 is never dropped.
    void Trim();

private:
    CTerms m_Terms;
};

// How a host adapter turns its controls into the variations of one block. applied holds the
// values last applied; current the host controls' values now (a NaN value counts as unchanged).
// For every parameter that changed, the block ramps from the applied value to the new one
// (term 0 = applied, term 1 = (new - applied) / samplesCount, divided in double precision and
// stored as float) and the new value becomes the
// applied one; a block without samples applies nothing (the change ramps in the next block).
// Without a ramp the block carries one term (the values) right after a block with a ramp, and
// none otherwise. previousHadRamp says whether the previous block had a ramp; the answer says
// whether this one has. Allocation-free once the terms have the parameter count.
bool FillParamsVariations(CDynamicParamsVariations& variations, CParamsValues& applied,
                          const IConstParamsValues& current, int samplesCount,
                          bool previousHadRamp);

} // namespace DSP
} // namespace Audio
} // namespace Zephal
