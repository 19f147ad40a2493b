#include "Zephal/DataModel/Objects/ParamTextEnumValueBuilderString.h"

#include "Zephal/DataModel/Objects/ValueConverter.h"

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
    // The first name belongs to the lower end, whichever end the range has first.
    m_Converter.SetTexts(GetValue(),
                         FirstFromMinimum(static_cast<float>(GetLowerEnd(*m_Description))));
    m_Description->SetValueToText(m_Converter.Clone(), true);
}

int CParamTextEnumValueBuilderString::FirstFromMinimum(float min)
{
    // Rounded down from min + 0.5, not truncated toward zero: a negative minimum names its own
    // integer (-1 is -1, not 0).
    return Detail::SaturatingTruncate<int>(std::floor(static_cast<double>(min) + 0.5));
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
