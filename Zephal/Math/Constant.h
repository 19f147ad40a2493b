#pragma once
// Function objects of one number: a constant, a flat function of one variable and a flat
// function of two variables. Each stores its number under "value"; one that is not finite (a
// formula's constant past the float range) is written as a text stream writes it, "inf",
// "-inf", "nan" or "-nan", and read back from that word. SetValue fires no event; it must not
// overlap with evaluation on another thread.
//
// Threads: nothing is locked; a function object is used by one thread at a time (another thread
// gets its own copy through Clone).

#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Math
{
class CConstant : public virtual IConstant
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstant; }

    explicit CConstant(float value = 0.0f) : m_Value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstant() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float GetValue() const override { return m_Value; }
    IConstant* Clone() const override { return new CConstant(m_Value); }
    // A missing "value" (or one that is no number nor one of the words above) answers false and
    // keeps the current value.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetValue(float value) { m_Value = value; }

private:
    float m_Value;
};

class CConstantFunction : public virtual IFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstantFunction; }

    explicit CConstantFunction(float value = 0.0f) : m_Value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantFunction() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float) const override { return m_Value; }
    IFunction* Clone() const override { return new CConstantFunction(m_Value); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    float GetValue() const { return m_Value; }
    void SetValue(float value) { m_Value = value; }

private:
    float m_Value;
};

class CConstantBinaryFunction : public virtual IBinaryFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstantBinaryFunction; }

    explicit CConstantBinaryFunction(float value = 0.0f) : m_Value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantBinaryFunction() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float, float) const override { return m_Value; }
    IBinaryFunction* Clone() const override { return new CConstantBinaryFunction(m_Value); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    float GetValue() const { return m_Value; }
    void SetValue(float value) { m_Value = value; }

private:
    float m_Value;
};
} // namespace Math
} // namespace Zephal
