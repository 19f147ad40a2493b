#pragma once
// Function objects of one number: a constant, a flat function of one variable and a flat
// function of two variables. Each stores its number under "value". SetValue fires no event;
// it must not overlap with evaluation on another thread.

#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace Math
{
class CConstant : public virtual IConstant
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstant; }

    explicit CConstant(float value = 0.0f) : m_value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstant() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float GetValue() const override { return m_value; }
    IConstant* Clone() const override { return new CConstant(m_value); }
    // A missing "value" answers false and keeps the current value.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    void SetValue(float value) { m_value = value; }

private:
    float m_value;
};

class CConstantFunction : public virtual IFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstantFunction; }

    explicit CConstantFunction(float value = 0.0f) : m_value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantFunction() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float) const override { return m_value; }
    IFunction* Clone() const override { return new CConstantFunction(m_value); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }

private:
    float m_value;
};

class CConstantBinaryFunction : public virtual IBinaryFunction
{
public:
    static const char* GetClassId() { return Runtime::ClassIds::kCConstantBinaryFunction; }

    explicit CConstantBinaryFunction(float value = 0.0f) : m_value(value) {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    ~CConstantBinaryFunction() override {}
    const char* GetTypeId() const override { return GetClassId(); }
    float Evaluate(float, float) const override { return m_value; }
    IBinaryFunction* Clone() const override { return new CConstantBinaryFunction(m_value); }
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    float GetValue() const { return m_value; }
    void SetValue(float value) { m_value = value; }

private:
    float m_value;
};
} // namespace Math
} // namespace Zephal
