#include "Platform/HostSDK/EffectTypeRTAS.h"

namespace Platform
{
namespace HostSDK
{

CEffectTypeRTAS::CEffectTypeRTAS(int32_t typeIndex, uint32_t pluginTypeID, int32_t)
    : m_typeIndex(typeIndex), m_pluginTypeID(pluginTypeID)
{
}

CEffectTypeRTAS::~CEffectTypeRTAS() = default;

void CEffectTypeRTAS::SetNames(const char* names)
{
    m_names = names ? names : "";
}
void CEffectTypeRTAS::SetClassification(int32_t code)
{
    m_classification = code;
}
void CEffectTypeRTAS::AddCapability(int32_t code)
{
    m_capabilities.push_back(code);
}
void CEffectTypeRTAS::SetCreationCallback(TEffectProcessCreator creator, int32_t)
{
    m_creator = creator;
}
void CEffectTypeRTAS::SetChannelFormats(int32_t inputFormat, int32_t outputFormat, int32_t)
{
    m_inputFormat = inputFormat;
    m_outputFormat = outputFormat;
}

} // namespace HostSDK
} // namespace Platform
