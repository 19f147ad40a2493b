#include "Platform/HostSDK/PluginControl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{
namespace HostSDK
{

namespace
{

char* CopyOf(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t n = std::strlen(text);
    char* copy = new char[n + 1];
    std::memcpy(copy, text, n + 1);
    return copy;
}

} // namespace

void CPluginControl::CopyText(const char* text, char* buffer, int32_t length)
{
    if (buffer == nullptr || length < 1)
        return;
    if (text == nullptr)
        text = "";
    size_t n = std::strlen(text);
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

int32_t CPluginControl::ConvertStringToValue(const char* text) const
{
    if (text == nullptr)
        return 0;
    long long v = std::strtoll(text, nullptr, 10);
    if (v < INT32_MIN)
        return INT32_MIN;
    if (v > INT32_MAX)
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
    char text[16];
    std::snprintf(text, sizeof(text), "%d", static_cast<int>(value));
    CopyText(text, buffer, length);
}

bool CPluginControl::IsAutomatable() const
{
    return true;
}

CPluginControl_OnOff::CPluginControl_OnOff(uint32_t id, const char* names, int32_t defaultValue,
                                           int32_t automatable, const char* offText,
                                           const char* onText)
    : m_Id(id), m_Names(CopyOf(names ? names : "")), m_Default(defaultValue > 0 ? 1 : 0),
      m_Automatable(automatable != 0), m_OffText(CopyOf(offText ? offText : "off")),
      m_OnText(CopyOf(onText ? onText : "on"))
{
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
    return CPluginControl::ConvertStringToValue(text) > 0 ? 1 : 0;
}

void CPluginControl_OnOff::GetNameOfLength(char* buffer, int32_t length) const
{
    CopyNameOfLength(m_Names, buffer, length);
}

void CPluginControl_OnOff::GetValueString(char* buffer, int32_t length, int32_t value) const
{
    CopyText(value > 0 ? m_OnText : m_OffText, buffer, length);
}

} // namespace HostSDK
} // namespace Platform
