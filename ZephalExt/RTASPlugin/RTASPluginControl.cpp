#include "ZephalExt/RTASPlugin/RTASPluginControl.h"

#include "Zephal/Core/CharString.h"
#include "ZephalExt/RTASPlugin/RTASParamAdapter.h"

#include <cmath>
#include <string>

namespace ZephalExt
{
namespace RTASPlugin
{

CRTASPluginControl::CRTASPluginControl(const Zephal::DataModel::Objects::IConstParamInfo* info,
                                       int32_t controlNumber, bool output)
    : m_Info(info), m_ControlNumber(controlNumber), m_Output(output)
{
    SetValue(GetDefaultValue());
}

CRTASPluginControl::~CRTASPluginControl() {}

uint32_t CRTASPluginControl::GetID() const
{
    return static_cast<uint32_t>(m_ControlNumber);
}

int32_t CRTASPluginControl::GetDefaultValue() const
{
    if (m_Info == nullptr)
        return 0;
    return CRTASParamAdapter::ToControl(m_Info->GetDefault(), m_Info->GetMin(), m_Info->GetMax());
}

void CRTASPluginControl::SetDefaultValue(int32_t) {}

int32_t CRTASPluginControl::GetNumSteps() const
{
    if (m_Info == nullptr)
        return -1;
    switch (m_Info->GetType())
    {
    case Zephal::DataModel::Objects::IConstParamInfo::kBoolean:
    case Zephal::DataModel::Objects::IConstParamInfo::kButton:
        return 2;
    case Zephal::DataModel::Objects::IConstParamInfo::kInteger:
    {
        double span = std::fabs(std::trunc(static_cast<double>(m_Info->GetMax()) -
                                           static_cast<double>(m_Info->GetMin())));
        // A span that is not finite or too wide for the host counts as continuous.
        if (!(span < 2147483647.0))
            return -1;
        return static_cast<int32_t>(span) + 1;
    }
    default:
        return -1;
    }
}

int32_t CRTASPluginControl::ConvertStringToValue(const char* text) const
{
    double value = 0.0;
    int32_t length = LeadingNumberLength(text);
    if (length > 0)
    {
        std::string number(text, static_cast<size_t>(length));
        if (Zephal::Core::CCharString::ParseDouble(number.c_str(), &value) == 0)
            value = 0.0;
    }
    if (m_Info == nullptr)
        return 0;
    // A stepped control reads a number between two steps as the step it stands for, so that
    // the control value is that step's and not one the adapter could round either way.
    return CRTASParamAdapter::ToControl(
        Zephal::DataModel::Objects::ToDomain(static_cast<float>(value), *m_Info), m_Info->GetMin(),
        m_Info->GetMax());
}

bool CRTASPluginControl::IsCharAccepted(char) const
{
    return true;
}

void CRTASPluginControl::GetNameOfLength(char* buffer, int32_t length) const
{
    std::string name = m_Output ? "OUT:" : "";
    if (m_Info != nullptr && m_Info->GetName() != nullptr)
        name += m_Info->GetName();
    CopyText(name.c_str(), buffer, length);
}

int32_t CRTASPluginControl::GetTaper() const
{
    return 0;
}

int32_t CRTASPluginControl::GetOrientation() const
{
    return 0;
}

bool CRTASPluginControl::IsContinuous() const
{
    return m_Info != nullptr &&
           m_Info->GetType() == Zephal::DataModel::Objects::IConstParamInfo::kReal;
}

void CRTASPluginControl::GetValueString(char* buffer, int32_t length, int32_t value) const
{
    char* text = nullptr;
    // The text of the value the parameter holds for that control value (a stepped
    // parameter's step), not the format's own rounding of a value between two steps. An
    // output's value is what the plug-in measured: it is shown as it is.
    if (m_Info != nullptr && m_Info->GetValueToText() != nullptr)
    {
        const float held =
            CRTASParamAdapter::FromControl(value, m_Info->GetMin(), m_Info->GetMax());
        m_Info->GetValueToText()->ValueToText(
            m_Output ? held : Zephal::DataModel::Objects::ToDomain(held, *m_Info), &text);
    }
    CopyText(text != nullptr ? text : "", buffer, length);
    delete[] text;
}

bool CRTASPluginControl::IsAutomatable() const
{
    return true;
}

bool CRTASPluginControl::ReadNumberText(const char* text, int32_t* value) const
{
    double number = 0.0;
    if (m_Info == nullptr || value == nullptr ||
        !Zephal::DataModel::Objects::ReadTypedValue(text, *m_Info, number))
        return false;
    *value = CRTASParamAdapter::ToControl(
        Zephal::DataModel::Objects::ToDomain(static_cast<float>(number), *m_Info), m_Info->GetMin(),
        m_Info->GetMax());
    return true;
}

} // namespace RTASPlugin
} // namespace ZephalExt
