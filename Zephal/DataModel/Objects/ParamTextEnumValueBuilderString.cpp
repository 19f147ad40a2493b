#include "Zephal/DataModel/Objects/ParamTextEnumValueBuilderString.h"

#include <climits>
#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

CParamTextEnumValueBuilderString::CParamTextEnumValueBuilderString(IParamInfo& description)
    : CCaptureString(), m_Converter(nullptr, 0), m_Description(&description)
{
}

CParamTextEnumValueBuilderString::~CParamTextEnumValueBuilderString() {}

void CParamTextEnumValueBuilderString::StoreValue(const char* text)
{
    CCaptureString::StoreValue(text);
    m_Converter.SetTexts(GetValue(), FirstFromMinimum(m_Description->GetMin()));
    m_Description->SetValueToText(m_Converter.Clone(), true);
}

int CParamTextEnumValueBuilderString::FirstFromMinimum(float min)
{
    double rounded = static_cast<double>(min) + 0.5;
    if (std::isnan(rounded))
        return 0;
    if (rounded <= static_cast<double>(INT_MIN))
        return INT_MIN;
    if (rounded >= static_cast<double>(INT_MAX))
        return INT_MAX;
    return static_cast<int>(rounded);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
