#include "Zephal/DataModel/Objects/ParamInfo.h"

#include "Zephal/Core/CharString.h"
#include "Zephal/DataModel/Objects/InfoText.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"

#include <cmath>
#include <string>
#include <utility>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

namespace
{

// Ordered comparison: equal values, and a NaN on either side, are no change.
bool Differs(float stored, float value)
{
    return value < stored || value > stored;
}

} // namespace

IParamValueToText* CParamInfo::NewDefaultValueToText(int type)
{
    bool integral = type == kBoolean || type == kInteger || type == kButton;
    return new CParamValueToText(integral ? "%.0f" : "%.2f", false, "{value}");
}

CParamInfo::CParamInfo() : CParamInfo(kReal, 0.0f, 0.0f, 0.0f, "", "", "", nullptr, true) {}

CParamInfo::CParamInfo(int type, float min, float max, float defaultValue, const char* name,
                       const char* unit, const char* description, IParamValueToText* valueToText,
                       bool owned)
    : m_Type(type), m_Name(InfoText::Copy(name)), m_Unit(InfoText::Copy(unit)),
      m_Description(InfoText::Copy(description)), m_Min(min), m_Max(max), m_Default(defaultValue),
      m_ValueToText(), m_ChangedEvent()
{
    // The owned argument counts only for a converter that was passed in; the default one is made
    // here, so the record must own it.
    if (valueToText == nullptr)
        m_ValueToText.Set(NewDefaultValueToText(type), 1);
    else
        m_ValueToText.Set(valueToText, owned ? 1 : 0);
}

CParamInfo::CParamInfo(const CParamInfo& other)
    : IConstObjectInfo(), IConstParamInfo(), IObjectInfo(), IParamInfo(), m_Type(other.m_Type),
      m_Name(InfoText::Copy(other.m_Name)), m_Unit(InfoText::Copy(other.m_Unit)),
      m_Description(InfoText::Copy(other.m_Description)), m_Min(other.m_Min), m_Max(other.m_Max),
      m_Default(other.m_Default), m_ValueToText(), m_ChangedEvent()
{
    const IParamValueToText* source = other.m_ValueToText.Get();
    // Cloned rather than shared: with a shared pointer, the record that owns the converter could
    // delete it while the other still uses it.
    m_ValueToText.Set(source != nullptr ? source->Clone() : NewDefaultValueToText(m_Type), 1);
}

CParamInfo::CParamInfo(const IConstParamInfo& other)
    : m_Type(other.GetType()), m_Name(InfoText::Copy(other.GetName())),
      m_Unit(InfoText::Copy(other.GetUnit())),
      m_Description(InfoText::Copy(other.GetDescription())), m_Min(other.GetMin()),
      m_Max(other.GetMax()), m_Default(other.GetDefault()), m_ValueToText(), m_ChangedEvent()
{
    const IParamValueToText* source = other.GetValueToText();
    m_ValueToText.Set(source != nullptr ? source->Clone() : NewDefaultValueToText(m_Type), 1);
}

CParamInfo::~CParamInfo()
{
    // The texts are released with delete[], so whatever InfoText::Copy and InfoText::Replace put
    // in these fields must come from new[]. The converter is left to m_ValueToText, which knows
    // whether it is owned.
    delete[] m_Name;
    delete[] m_Unit;
    delete[] m_Description;
    m_Name = m_Unit = m_Description = nullptr;
}

// A memberwise assignment would copy the text pointers, and both records would then delete the
// same texts.
CParamInfo& CParamInfo::operator=(const CParamInfo& other)
{
    CopyFrom(other);
    return *this;
}

CParamInfo& CParamInfo::operator=(const IConstParamInfo& other)
{
    CopyFrom(other);
    return *this;
}

const char* CParamInfo::GetName() const
{
    return m_Name;
}

const char* CParamInfo::GetDescription() const
{
    return m_Description;
}

Zephal::Core::IEventProvider& CParamInfo::GetChangedEvent() const
{
    return m_ChangedEvent;
}

int CParamInfo::GetType() const
{
    return m_Type;
}

const char* CParamInfo::GetUnit() const
{
    return m_Unit;
}

IParamValueToText* CParamInfo::GetValueToText() const
{
    return const_cast<IParamValueToText*>(m_ValueToText.Get());
}

float CParamInfo::GetMin() const
{
    return m_Min;
}

float CParamInfo::GetDefault() const
{
    return m_Default;
}

float CParamInfo::GetMax() const
{
    return m_Max;
}

void CParamInfo::SetType(int type)
{
    if (type == m_Type)
        return;
    // The converter is not replaced: a default one made for kReal keeps "%.2f" after a change to
    // kInteger, until SetValueToText with null makes one for the new type.
    m_Type = type;
    Notify();
}

void CParamInfo::SetMin(float min)
{
    if (!Differs(m_Min, min))
        return;
    m_Min = min;
    Notify();
}

void CParamInfo::SetDefault(float value)
{
    if (!Differs(m_Default, value))
        return;
    m_Default = value;
    Notify();
}

void CParamInfo::SetMax(float max)
{
    if (!Differs(m_Max, max))
        return;
    m_Max = max;
    Notify();
}

void CParamInfo::SetName(const char* name)
{
    InfoText::Replace(m_Name, name);
    Notify();
}

void CParamInfo::SetUnit(const char* unit)
{
    InfoText::Replace(m_Unit, unit);
    Notify();
}

void CParamInfo::SetDescription(const char* description)
{
    InfoText::Replace(m_Description, description);
    Notify();
}

void CParamInfo::SetValueToText(IParamValueToText* valueToText, bool owned)
{
    // TOwnership::Set keeps the object when it is the one already held (only the flag
    // changes), so re-installing the current converter never frees it.
    if (valueToText == nullptr)
        m_ValueToText.Set(NewDefaultValueToText(m_Type), 1);
    else
        m_ValueToText.Set(valueToText, owned ? 1 : 0);
    Notify();
}

void CParamInfo::CopyFrom(const IConstParamInfo& source)
{
    // Everything is copied before anything is released: source may be this record.
    const IParamValueToText* sourceConverter = source.GetValueToText();
    IParamValueToText* converter = sourceConverter != nullptr
                                       ? sourceConverter->Clone()
                                       : NewDefaultValueToText(source.GetType());
    InfoText::Replace(m_Description, source.GetDescription());
    // The fields are written directly instead of through the setters, so that listeners are called
    // once, when the whole record is in place, and never see a mix of old and new fields.
    m_Default = source.GetDefault();
    m_Max = source.GetMax();
    m_Min = source.GetMin();
    InfoText::Replace(m_Name, source.GetName());
    m_Type = source.GetType();
    InfoText::Replace(m_Unit, source.GetUnit());
    m_ValueToText.Set(converter, 1);
    Notify();
}

void CParamInfo::Notify() const
{
    m_ChangedEvent.Notify();
}

int GetStepCount(const IConstParamInfo& info)
{
    const int type = info.GetType();
    if (type != IConstParamInfo::kBoolean && type != IConstParamInfo::kButton &&
        type != IConstParamInfo::kInteger)
        return -1;
    const double min = info.GetMin();
    const double max = info.GetMax();
    if (!std::isfinite(min) || !std::isfinite(max))
        return -1;
    // Two even when both ends are equal; NearestStep handles that range itself.
    if (type != IConstParamInfo::kInteger)
        return 2;
    // Taken in double, where the difference of two floats cannot overflow. A range 0..2.5 has a
    // span of 2 and so the steps 0, 1 and 2; its maximum is not a step.
    const double span = std::trunc(std::fabs(max - min));
    // The bound leaves room for the 1 added below: the largest span that passes is 2147483646,
    // which gives 2147483647 steps.
    if (!(span < 2147483647.0))
        return -1;
    return static_cast<int>(span) + 1;
}

float NearestStep(float value, const IConstParamInfo& info)
{
    const int steps = GetStepCount(info);
    if (steps < 0 || std::isnan(value))
        return value;
    const double min = info.GetMin();
    const double max = info.GetMax();
    // An integer range shorter than 1 has a single step, its minimum. Equal ends must leave here
    // as well, because the two-step branch below divides by max - min.
    if (steps < 2 || min == max)
        return info.GetMin();
    // Position in steps from the minimum (towards the maximum, whichever way the range runs).
    double position;
    double unit;
    if (info.GetType() == IConstParamInfo::kInteger)
    {
        // The sign lets the position count up from the minimum in a reversed range too: in 10..1,
        // the value 7.5 is at position 2.5, rounds to step 3 and gives 7, the neighbour towards
        // the maximum.
        unit = max > min ? 1.0 : -1.0;
        position = (static_cast<double>(value) - min) * unit;
    }
    else
    {
        unit = max - min;
        // Here one step is the whole range, so the position is 0 at the minimum and 1 at the
        // maximum.
        position = (static_cast<double>(value) - min) / unit;
    }
    double step = std::floor(position + 0.5);
    // Values outside the range, infinite ones included, end on the first or the last step.
    if (!(step > 0.0))
        step = 0.0;
    if (step > static_cast<double>(steps - 1))
        step = static_cast<double>(steps - 1);
    // The maximum is returned as stored, because min + (max - min) can round: for -1e30..1 it
    // gives 0. An integer record cannot take this way out, since its last step may lie below the
    // maximum, as in 0..2.5.
    if (step == static_cast<double>(steps - 1) && info.GetType() != IConstParamInfo::kInteger)
        return info.GetMax();
    return static_cast<float>(min + step * unit);
}

double GetLowerEnd(const IConstParamInfo& info)
{
    const double min = info.GetMin();
    const double max = info.GetMax();
    // GetUpperEnd must use this same comparison, so that the two functions together return both
    // ends, also when one is a NaN and the comparison is false.
    return max < min ? max : min;
}

double GetUpperEnd(const IConstParamInfo& info)
{
    const double min = info.GetMin();
    const double max = info.GetMax();
    return max < min ? min : max;
}

double HeldToRange(double value, const IConstParamInfo& info)
{
    if (std::isnan(value))
        return value;
    const double low = GetLowerEnd(info);
    const double high = GetUpperEnd(info);
    // Written so that an end that is not a number bounds nothing.
    if (value < low)
        value = low;
    if (value > high)
        value = high;
    return value;
}

namespace
{

bool IsTypedBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The length of the number at p (after its blanks); 0 when there is none.
size_t TypedNumberLength(const char* p)
{
    return static_cast<size_t>(Core::CCharString::DecimalPrefixLength(p));
}

} // namespace

bool ReadTypedValue(const char* text, const IConstParamInfo& info, double& value)
{
    if (text == nullptr)
        return false;
    const char* p = text;
    while (IsTypedBlank(*p))
        ++p;
    const size_t length = TypedNumberLength(p);
    if (length == 0)
        return false;
    // Cut out so that the parser sees the number alone, without the unit or blanks behind it.
    const std::string number(p, length);
    const char* rest = p + length;
    while (IsTypedBlank(*rest))
        ++rest;
    const char* unit = info.GetUnit() != nullptr ? info.GetUnit() : "";
    if (*unit != '\0')
    {
        // The unit is matched with separate pointers, and rest moves only after a full match. For
        // the unit "ms", "12 MS" is accepted, while "12 m" leaves rest at the "m" and is refused
        // below.
        const char* at = rest;
        const char* u = unit;
        for (; *u != '\0' && LowerAscii(*u) == LowerAscii(*at); ++u, ++at)
        {
        }
        if (*u == '\0')
            rest = at;
    }
    while (IsTypedBlank(*rest))
        ++rest;
    if (*rest != '\0')
        return false;
    double parsed = 0.0;
    // The parser must use up exactly the characters measured above. The output is written only
    // after this last test, so a refused text leaves it alone.
    if (Core::CCharString::ParseDouble(number.c_str(), &parsed) != static_cast<int>(length))
        return false;
    // A number beyond the double range reads as infinite and is held to the range's end.
    value = HeldToRange(parsed, info);
    return true;
}

float ToDomain(float value, const IConstParamInfo& info)
{
    if (std::isnan(value))
        return value;
    // HeldToRange is what bounds a kReal record, which NearestStep returns unchanged. The cast
    // loses nothing, because the held value is either the float passed in or one of the float
    // ends.
    return NearestStep(static_cast<float>(HeldToRange(value, info)), info);
}

bool IsInDomain(float value, const IConstParamInfo& info)
{
    // Ordered comparison, so that a NaN is never in.
    const float held = ToDomain(value, info);
    // Both comparisons are false for a NaN, so without the last test it would count as in the
    // domain. In an integer record 1..10, 7 is in, while 7.5 becomes 8 and is not.
    return !(held < value || held > value) && !std::isnan(value);
}

namespace
{

// The distance between two values, 0 between equal ones (an infinite end and itself included).
double Distance(double a, double b)
{
    return a == b ? 0.0 : std::fabs(a - b);
}

} // namespace

bool IsOn(float value, const IConstParamInfo& info)
{
    const double min = info.GetMin();
    const double max = info.GetMax();
    // With equal ends both distances below would be 0, and the value would read on.
    if (std::isnan(value) || std::isnan(min) || std::isnan(max) || min == max)
        return false;
    const double held = ToDomain(value, info);
    // The tie goes to on: in a real range 0..1, 0.5 is 0.5 from both ends. In a reversed range
    // 10..0, 3 is 3 from the maximum and 7 from the minimum, so it is on.
    return Distance(held, max) <= Distance(held, min);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
