#include "Zephal/DataModel/Objects/ParamTextEnumValueBuilderString.h"

#include "Zephal/DataModel/Objects/ValueConverter.h"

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
    return Detail::SaturatingTruncate<int>(static_cast<double>(min) + 0.5);
}

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
