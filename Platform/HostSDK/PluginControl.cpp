/*
 * Turns typed text into control values and values into text, and gives the answers of a control
 * that overrides nothing. ReadValueText first compares the text with what GetValueString shows for
 * each position, then falls to ReadNumberText, which measures the leading number, lets
 * AcceptsTextAfterNumber judge the rest and converts through the virtual ConvertStringToValue.
 * Text for host buffers passes through CopyText or CopyNameOfLength, which cut and terminate it.
 */
#include "Platform/HostSDK/PluginControl.h"

#include "Platform/HostSDK/ControlConversion.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace Platform
{
namespace HostSDK
{

namespace
{

// The caller owns the copy and must free it with delete[]; null stays null.
char* CopyOf(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

char LowerASCII(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringASCIICase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
        if (LowerASCII(*a) != LowerASCII(*b))
            return false;
    // One text has ended here, so this holds only when both ended together: "on" does not equal
    // "one".
    return *a == *b;
}

} // namespace

int32_t LeadingNumberLength(const char* text)
{
    if (text == nullptr)
        return 0;
    int32_t i = 0;
    while (text[i] == ' ' || text[i] == '\t')
        ++i;
    if (text[i] == '+' || text[i] == '-')
        ++i;
    // Counts digits on both sides of the point, so "5." and ".5" are numbers while "-" and "."
    // give 0.
    int32_t digits = 0;
    while (IsDigit(text[i]))
        ++i, ++digits;
    if (text[i] == '.')
    {
        ++i;
        while (IsDigit(text[i]))
            ++i, ++digits;
    }
    if (digits == 0)
        return 0;
    // An exponent counts only when it has digits.
    if (text[i] == 'e' || text[i] == 'E')
    {
        // j looks ahead without moving i: "2em" keeps length 1 and leaves "em" as the rest, while
        // "2e-3" has length 4.
        int32_t j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            ++j;
        if (IsDigit(text[j]))
        {
            while (IsDigit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

void CPluginControl::CopyText(const char* text, char* buffer, int32_t length)
{
    if (buffer == nullptr || length < 1)
        return;
    if (text == nullptr)
        text = "";
    size_t n = std::strlen(text);
    // length is at least 1 here, so the cast cannot wrap a negative number, and one byte stays
    // free for the terminator.
    if (n > static_cast<size_t>(length - 1))
        n = static_cast<size_t>(length - 1);
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

void CopyNameOfLength(const char* names, char* buffer, int32_t length)
{
    if (buffer == nullptr || length < 1)
        return;
    if (names == nullptr)
        names = "";
    const char* line = names;
    for (;;)
    {
        const char* end = std::strchr(line, '\n');
        size_t n = end ? static_cast<size_t>(end - line) : std::strlen(line);
        // Takes a line that fits, or the last one whatever its length. With "Bypass\nByp" and
        // length 5, six characters exceed the 4 available, so "Byp" is copied.
        if (n <= static_cast<size_t>(length - 1) || end == nullptr)
        {
            if (n > static_cast<size_t>(length - 1))
                n = static_cast<size_t>(length - 1);
            std::memcpy(buffer, line, n);
            buffer[n] = '\0';
            return;
        }
        line = end + 1;
    }
}

CPluginControl::CPluginControl() : m_Value(0), m_Touches(0) {}
CPluginControl::~CPluginControl() = default;

uint32_t CPluginControl::GetID() const
{
    return 0;
}
int32_t CPluginControl::GetDefaultValue() const
{
    return 0;
}
void CPluginControl::SetDefaultValue(int32_t) {}
int32_t CPluginControl::GetNumSteps() const
{
    return -1;
}

double ReadLeadingNumber(const char* text)
{
    const int32_t length = LeadingNumberLength(text);
    if (length == 0)
        return 0.0;
    // from_chars reads in the C locale whatever the process's is, but takes no blank and no
    // plus sign.
    const char* begin = text;
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    // The sign is kept apart and applied at the end, so it also reaches zero and infinite results:
    // "-1e999" gives minus infinity.
    const bool negative = *begin == '-';
    if (*begin == '+' || *begin == '-')
        ++begin;
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(begin, text + length, value);
    if (read.ec == std::errc::result_out_of_range)
    {
        // Too small for a double (a negative exponent) is 0, too large is infinite.
        const char* exponent =
            std::find_if(begin, text + length, [](char c) { return c == 'e' || c == 'E'; });
        // from_chars leaves value unchanged when out of range, so the exponent's sign decides:
        // "1e-999" gives 0 and "1e999" gives infinity.
        value = exponent + 1 < text + length && exponent[1] == '-' ? 0.0 : HUGE_VAL;
    }
    else if (read.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

int32_t CPluginControl::ConvertStringToValue(const char* text) const
{
    if (text == nullptr)
        return 0;
    // The nearest whole value, halfway upwards: "7.5" is 8, as a value between two positions
    // is the upper one.
    const double v = std::floor(ReadLeadingNumber(text) + 0.5);
    // Both ends are tested before the cast, because converting a double outside the int32_t range
    // is undefined; infinities end up at the limits. Halves go upwards for negatives too: "-2.5"
    // becomes -2.
    if (!(v > static_cast<double>(INT32_MIN)))
        return INT32_MIN;
    if (v > static_cast<double>(INT32_MAX))
        return INT32_MAX;
    return static_cast<int32_t>(v);
}

bool CPluginControl::IsCharAccepted(char) const
{
    return true;
}
void CPluginControl::GetNameOfLength(char* buffer, int32_t length) const
{
    CopyText("", buffer, length);
}
int32_t CPluginControl::GetTaper() const
{
    return 0;
}
int32_t CPluginControl::GetOrientation() const
{
    return 0;
}
bool CPluginControl::IsContinuous() const
{
    return true;
}

void CPluginControl::GetValueString(char* buffer, int32_t length, int32_t value) const
{
    // Large enough for the longest value, "-2147483648": 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    CopyText(text, buffer, length);
}

bool CPluginControl::IsAutomatable() const
{
    return true;
}

int32_t CPluginControl::GetStepValue(int32_t step) const
{
    return StepToControl(step, GetNumSteps());
}

bool CPluginControl::AcceptsTextAfterNumber(const char*) const
{
    return true;
}

bool CPluginControl::ReadValueText(const char* text, int32_t* value) const
{
    if (text == nullptr || value == nullptr)
        return false;
    // Names first: a name may begin with a digit ("2x") and still mean its own position.
    const int32_t steps = GetNumSteps();
    // Empty text never matches a position whose name is empty, and a continuous control's -1 steps
    // skip the search.
    if (*text != '\0' && steps >= 2 && steps <= kMaxNamedSteps)
    {
        char name[256];
        for (int32_t step = 0; step < steps; ++step)
        {
            const int32_t position = GetStepValue(step);
            // Emptied before the call and terminated after it, so an override that writes nothing,
            // or leaves out the terminator, still yields a readable string.
            name[0] = '\0';
            GetValueString(name, static_cast<int32_t>(sizeof(name)), position);
            name[sizeof(name) - 1] = '\0';
            // The whole text must match, and the lowest step wins when positions share a name.
            if (EqualIgnoringASCIICase(text, name))
            {
                *value = position;
                return true;
            }
        }
    }
    return ReadNumberText(text, value);
}

bool CPluginControl::ReadNumberText(const char* text, int32_t* value) const
{
    const int32_t length = LeadingNumberLength(text);
    // Null text also has length 0, so it ends here with value untouched.
    if (length == 0)
        return false;
    // For "3 dB" the length is 1 and the rest becomes "dB", yet the conversion below still
    // receives the whole text.
    const char* rest = text + length;
    while (*rest == ' ' || *rest == '\t')
        ++rest;
    if (!AcceptsTextAfterNumber(rest))
        return false;
    *value = ConvertStringToValue(text);
    return true;
}

// The texts are copied, so the caller's strings need not outlive the control. The defaults keep
// all three pointers non-null, which the strcmp calls in ConvertStringToValue rely on.
CPluginControl_OnOff::CPluginControl_OnOff(uint32_t id, const char* names, int32_t defaultValue,
                                           int32_t automatable, const char* offText,
                                           const char* onText)
    : m_Id(id), m_Names(CopyOf(names ? names : "")), m_Default(defaultValue > 0 ? 1 : 0),
      m_Automatable(automatable != 0), m_OffText(CopyOf(offText ? offText : "off")),
      m_OnText(CopyOf(onText ? onText : "on"))
{
    // The base constructor left the value at 0; this starts it at the default. A later
    // SetDefaultValue changes only the default.
    SetValue(m_Default);
}

CPluginControl_OnOff::~CPluginControl_OnOff()
{
    delete[] m_Names;
    delete[] m_OffText;
    delete[] m_OnText;
}

int32_t CPluginControl_OnOff::ConvertStringToValue(const char* text) const
{
    if (text == nullptr)
        return 0;
    if (std::strcmp(text, m_OnText) == 0)
        return 1;
    if (std::strcmp(text, m_OffText) == 0)
        return 0;
    // Neither name matched exactly, so the rounded number decides: "0.5" becomes 1 and is on,
    // while "0.4", negative numbers and text without a number are off.
    return CPluginControl::ConvertStringToValue(text) > 0 ? 1 : 0;
}

void CPluginControl_OnOff::GetNameOfLength(char* buffer, int32_t length) const
{
    CopyNameOfLength(m_Names, buffer, length);
}

void CPluginControl_OnOff::GetValueString(char* buffer, int32_t length, int32_t value) const
{
    // Any positive value shows the on text, matching how the constructor and SetDefaultValue
    // reduce a default to 0 or 1.
    CopyText(value > 0 ? m_OnText : m_OffText, buffer, length);
}

} // namespace HostSDK
} // namespace Platform
