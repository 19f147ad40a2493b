/*
 * Turns a parameter's float into display text, either by expanding a template or by looking up a
 * named item. On the template path Expand walks the text and hands each braced token to the
 * virtual ExpandPlaceholder, so a derived converter adds placeholders without its own parser;
 * numbers then pass through FormatNumber. Formats are checked when they are stored, and printing
 * relies on that check. On the enumeration path the value is rounded to an integer and its
 * distance from the first value selects the item.
 */
#include "Zephal/DataModel/Objects/ParamValueToText.h"

#include "Zephal/Core/CharStringTokenizer.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

using Zephal::Core::CCharString;

const char* const CParamValueToText::kDefaultFormat = "%.2f";
const char* const CEnumToText::kOutOfBounds = "Out Of Bounds";

namespace
{

// Token (braces included) equals placeholder.
bool IsToken(const char* token, int length, const char* placeholder)
{
    // The token is a slice of the template with no terminator of its own, so the length is
    // compared first and then just that many bytes.
    return static_cast<int>(std::strlen(placeholder)) == length &&
           std::memcmp(token, placeholder, static_cast<size_t>(length)) == 0;
}

// Reads at most two decimal digits at text[i]; answers false when a third follows.
bool SkipSmallNumber(const char* text, int& i)
{
    int digits = 0;
    while (text[i] >= '0' && text[i] <= '9')
    {
        // The third digit refuses the format, so "%100f" fails while "%99f" passes. No digits at
        // all is accepted, because width and precision are optional.
        if (++digits > 2)
            return false;
        ++i;
    }
    return true;
}

// Rounds a positive finite value to n significant digits. The exponent is truncated toward
// zero, not floored, so values below 0.1 keep one digit fewer.
float RoundPositive(float x, int n)
{
    // For x = 1234 and n = 2: log10 gives 3.09, e is 4 and p is 0.01, so scaled is 12.34, which
    // rounds to 12 and returns as 1200.
    double e = std::trunc(std::log10(static_cast<double>(x)) + 1.0);
    double p = std::pow(10.0, static_cast<double>(n) - e);
    double scaled = static_cast<double>(x) * p;
    // A very large digit count makes the power or the product overflow; the value is then returned
    // unrounded instead of as infinity or NaN.
    if (!std::isfinite(p) || p == 0.0 || !std::isfinite(scaled))
        return x;
    double rounded = std::floor(scaled + 0.5) / p;
    // Rounding up close to FLT_MAX can leave the float range, so the result is tested before it is
    // narrowed.
    if (!(rounded <= static_cast<double>(FLT_MAX)))
        return x;
    return static_cast<float>(rounded);
}

} // namespace

// ------------------------------------------------------------------------------------------
// CParamValueToText

CParamValueToText::CParamValueToText(const char* format, bool useUnitPrefixes,
                                     const char* textTemplate)
    : m_Template(textTemplate), m_Format(ValidFormat(format)), m_UseUnitPrefixes(useUnitPrefixes),
      m_ChangedEvent(), m_SignificantDigits(-1)
{
}

CParamValueToText::CParamValueToText(const CParamValueToText& other)
    : IParamValueToText(), m_Template(other.m_Template), m_Format(other.m_Format),
      m_UseUnitPrefixes(other.m_UseUnitPrefixes), m_ChangedEvent(),
      m_SignificantDigits(other.m_SignificantDigits)
{
}

CParamValueToText::~CParamValueToText() {}

void CParamValueToText::ValueToText(float value, char** text) const
{
    if (text != nullptr)
        *text = Expand(value);
}

void CParamValueToText::AppendValueText(float value, CCharString& out) const
{
    Expand(value, out);
}

IParamValueToText* CParamValueToText::Clone() const
{
    return new CParamValueToText(*this);
}

void CParamValueToText::SetTemplate(const char* textTemplate)
{
    if (m_Template.EqualsText(textTemplate))
        return;
    // The new text is stored before listeners are told, since they run inside Notify and may read
    // the setting back.
    m_Template.Assign(textTemplate);
    Notify();
}

void CParamValueToText::SetFormat(const char* format)
{
    const char* valid = ValidFormat(format);
    // The comparison uses the checked format: while "%.2f" is stored, setting a refused format
    // changes nothing and notifies nobody.
    if (m_Format.EqualsText(valid))
        return;
    m_Format.Assign(valid);
    Notify();
}

void CParamValueToText::SetUseUnitPrefixes(bool use)
{
    if (use == m_UseUnitPrefixes)
        return;
    m_UseUnitPrefixes = use;
    Notify();
}

void CParamValueToText::SetSignificantDigits(int digits)
{
    // The raw numbers are compared, so going from -1 to 0 still notifies although both mean no
    // rounding.
    if (digits == m_SignificantDigits)
        return;
    m_SignificantDigits = digits;
    Notify();
}

void CParamValueToText::FormatNumber(CCharString& out, float value) const
{
    float x = value;
    int n = m_SignificantDigits;
    // Zero and non-finite values skip rounding because their logarithm gives no usable exponent.
    // Negative values are rounded by magnitude. This runs before the prefix is chosen, so 999.9 at
    // two digits is already 1000 at that point.
    if (n > 0 && std::isfinite(x) && x != 0.0f)
        x = x > 0.0f ? RoundPositive(x, n) : -RoundPositive(-x, n);

    const char* prefix = nullptr;
    if (m_UseUnitPrefixes && x > 0.0f)
    {
        float l = std::log10(x);
        if (std::isfinite(l)) // a finite float has |l| < 46: the conversion is in range
        {
            // Each step of k stands for three powers of ten. For 1500, l is 3.17 and k is 1, so x
            // becomes 1.5 and "%.2f" prints "1.50k".
            int k = static_cast<int>(l) / 3;
            static const char* const prefixes[] = {"p", "\xC2\xB5", "m", nullptr,
                                                   "k", "M",        "G", "T"};
            // Keeps the index k + 3 within the eight entries, 0 to 7. Beyond them, or at the null
            // entry for k = 0, the number is printed unscaled.
            if (k >= -3 && k <= 4)
                prefix = prefixes[k + 3];
            if (prefix != nullptr)
                x *= std::pow(10.0f, static_cast<float>(-3 * k));
        }
    }

    const int start = out.GetLength();
    // The single double argument matches the one floating conversion that ValidFormat guarantees.
    // The cut is counted from start, so text already in out doesn't use up the number's limit, and
    // the prefix is added afterwards so that it is not cut off.
    if (out.AppendFormat(m_Format.GetString(), static_cast<double>(x)) >= 0)
        out.Truncate(start + kMaxNumberLength);
    if (prefix != nullptr)
        out.Append(prefix);
}

bool CParamValueToText::IsValidFormat(const char* format)
{
    if (format == nullptr)
        return false;
    int conversions = 0;
    int i = 0;
    while (format[i] != '\0')
    {
        if (format[i] != '%')
        {
            ++i;
            continue;
        }
        if (format[i + 1] == '%')
        {
            i += 2;
            continue;
        }
        if (++conversions > 1)
            return false;
        ++i;
        // strchr also finds the terminator of its search string, so without the test for '\0' the
        // scan would run past the end of the format.
        while (format[i] != '\0' && std::strchr("-+ #0", format[i]) != nullptr)
            ++i;
        if (!SkipSmallNumber(format, i))
            return false;
        if (format[i] == '.')
        {
            ++i;
            if (!SkipSmallNumber(format, i))
                return false;
        }
        // Requiring a conversion letter here also refuses "*" and length modifiers such as "l",
        // which would change the arguments printf expects, and a "%" at the very end.
        if (format[i] == '\0' || std::strchr("fFeEgGaA", format[i]) == nullptr)
            return false;
        ++i;
    }
    // Plain text such as "100%%" has no conversion and is refused, as it would never show the
    // value.
    return conversions == 1;
}

const char* CParamValueToText::ValidFormat(const char* format)
{
    return IsValidFormat(format) ? format : kDefaultFormat;
}

bool CParamValueToText::ExpandPlaceholder(CCharString& out, const char* token, int length,
                                          float value) const
{
    if (IsToken(token, length, "{value}"))
    {
        FormatNumber(out, value);
        return true;
    }
    // False leaves the token open: a derived converter tries its own names next, and Expand copies
    // the token unchanged if nobody claims it.
    return false;
}

char* CParamValueToText::Expand(float value) const
{
    CCharString out;
    Expand(value, out);
    return out.NewTextCopy();
}

void CParamValueToText::Expand(float value, CCharString& out) const
{
    const char* t = m_Template.GetString();
    int length = m_Template.GetLength();
    int i = 0;
    while (i < length)
    {
        // Plain characters up to the next brace go out in one piece.
        int run = 0;
        while (i + run < length && t[i + run] != '{')
            ++run;
        if (run > 0)
        {
            out.AppendChars(t + i, run);
            i += run;
            continue;
        }
        // Reading one past the brace is valid even at the end of the template, where it yields the
        // terminator.
        if (t[i + 1] == '{')
        {
            out.AppendChars("{", 1);
            i += 2;
            continue;
        }
        const char* close = std::strchr(t + i + 1, '}');
        if (close == nullptr)
        {
            out.AppendChars(t + i, length - i);
            break;
        }
        // The length includes both braces: "{unit}" gives 6, the form that IsToken compares.
        int tokenLength = static_cast<int>(close - (t + i)) + 1;
        if (!ExpandPlaceholder(out, t + i, tokenLength, value))
            out.AppendChars(t + i, tokenLength);
        i += tokenLength;
    }
}

// ------------------------------------------------------------------------------------------
// CParamDataToText

CParamDataToText::CParamDataToText(const char* format, bool useUnitPrefixes,
                                   const char* textTemplate)
    : CParamValueToText(format, useUnitPrefixes, textTemplate),
      m_ParamInfo(IConstParamInfo::kReal, 0.0f, 0.0f, 0.0f, "", "", "", nullptr, true)
{
}

CParamDataToText::CParamDataToText(const CParamDataToText& other)
    : IParamValueToText(), CParamValueToText(other),
      m_ParamInfo(IConstParamInfo::kReal, 0.0f, 0.0f, 0.0f, "", "", "", nullptr, true)
{
}

CParamDataToText::~CParamDataToText() {}

void CParamDataToText::ValueToText(float value, char** text) const
{
    if (text != nullptr)
        *text = Expand(value);
}

IParamValueToText* CParamDataToText::Clone() const
{
    // The clone's record is empty, so "{unit}" and "{name}" expand to nothing until SetParamInfo
    // is called on it.
    return new CParamDataToText(*this);
}

void CParamDataToText::SetParamInfo(const IConstParamInfo& info)
{
    m_ParamInfo.CopyFrom(info);
    // Nothing is compared here, so this notifies on every call, even for an identical record.
    Notify();
}

bool CParamDataToText::ExpandPlaceholder(CCharString& out, const char* token, int length,
                                         float value) const
{
    // A stepped record shows the step its parameter holds for the value, never a rounding of
    // its own: the format's (half to even for "%.0f") could name the step next to it.
    value = NearestStep(value, m_ParamInfo);
    // The base gets the stepped value, so "{value}" and "{text_value}" describe the same step.
    if (CParamValueToText::ExpandPlaceholder(out, token, length, value))
        return true;
    if (IsToken(token, length, "{unit}"))
        out.Append(m_ParamInfo.GetUnit());
    else if (IsToken(token, length, "{min}"))
        FormatNumber(out, m_ParamInfo.GetMin());
    else if (IsToken(token, length, "{max}"))
        FormatNumber(out, m_ParamInfo.GetMax());
    else if (IsToken(token, length, "{default}"))
        FormatNumber(out, m_ParamInfo.GetDefault());
    else if (IsToken(token, length, "{comment}"))
        out.Append(m_ParamInfo.GetDescription());
    else if (IsToken(token, length, "{name}"))
        out.Append(m_ParamInfo.GetName());
    else if (IsToken(token, length, "{text_value}"))
    {
        // Without a converter the placeholder expands to nothing but still counts as known, so its
        // name does not appear in the text.
        const IParamValueToText* converter = m_ParamInfo.GetValueToText();
        if (converter != nullptr)
            converter->AppendValueText(value, out);
    }
    else
        return false;
    return true;
}

// ------------------------------------------------------------------------------------------
// CEnumToText

CEnumToText::CEnumToText(const char* texts, int first) : m_Items(1), m_First(first)
{
    SetTexts(texts, first);
}

CEnumToText::CEnumToText(const CEnumToText& other)
    : IParamValueToText(), m_Items(other.m_Items), m_First(other.m_First)
{
}

CEnumToText& CEnumToText::operator=(const CEnumToText& other)
{
    if (this != &other)
    {
        m_Items = other.m_Items;
        m_First = other.m_First;
    }
    return *this;
}

CEnumToText::~CEnumToText() {}

namespace
{
// The item of value, or "Out Of Bounds".
const char* EnumItem(const CEnumToText& converter, float value)
{
    // The nearest integer, halfway the upper one: the step rule of integer parameters
    // (NearestStep), so that a negative value is named by its own item. Only values whose
    // rounded index fits an int are converted; NaN fails the test too.
    double rounded = std::floor(static_cast<double>(value) + 0.5);
    if (rounded > -2147483649.0 && rounded < 2147483648.0)
    {
        // Subtracting as long long avoids the overflow an int could suffer with a very low first.
        // With first -1, the value -0.6 rounds to -1 and gives index 0.
        long long index =
            static_cast<long long>(rounded) - static_cast<long long>(converter.GetFirst());
        if (index >= 0 && index < converter.GetCount())
            return converter.GetItem(static_cast<int>(index));
    }
    return CEnumToText::kOutOfBounds;
}
} // namespace

void CEnumToText::ValueToText(float value, char** text) const
{
    if (text == nullptr)
        return;
    // The caller receives its own text, because the item belongs to the converter and kOutOfBounds
    // is a constant.
    CCharString copy(EnumItem(*this, value));
    *text = copy.NewTextCopy();
}

void CEnumToText::AppendValueText(float value, CCharString& out) const
{
    out.Append(EnumItem(*this, value));
}

IParamValueToText* CEnumToText::Clone() const
{
    return new CEnumToText(*this);
}

void CEnumToText::SetTexts(const char* texts, int first)
{
    // Own copy first: texts may be one of the items being replaced.
    CCharString source(texts);
    Zephal::Core::CCharStringTokenizer tokens(source, ';');
    int count = 0;
    // A first pass counts the items so that the vector is sized once; the second fills it. With
    // "Off;;On" and first 2, value 2 is "Off", 3 is empty and 4 is "On".
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
        ++count;
    m_Items.SetSize(count, true);
    int i = 0;
    for (tokens.First(); !tokens.IsEnd() && i < count; tokens.Next(), ++i)
        m_Items[i] = tokens.GetToken();
    m_First = first;
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
