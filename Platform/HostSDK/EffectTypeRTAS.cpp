/*
 * Stores an effect type's description unchecked for its getters; the unnamed flags arguments are
 * ignored.
 */
#include "Platform/HostSDK/EffectTypeRTAS.h"

namespace Platform
{
namespace HostSDK
{

CEffectTypeRTAS::CEffectTypeRTAS(int32_t typeIndex, uint32_t pluginTypeID, int32_t)
    : m_TypeIndex(typeIndex), m_PluginTypeID(pluginTypeID)
{
}

CEffectTypeRTAS::~CEffectTypeRTAS() = default;

void CEffectTypeRTAS::SetNames(const char* names)
{
    // Null becomes empty text, because assigning a null pointer to std::string is undefined.
    m_Names = names ? names : "";
}
void CEffectTypeRTAS::SetClassification(int32_t code)
{
    m_Classification = code;
}
void CEffectTypeRTAS::AddCapability(int32_t code)
{
    // Appends in call order and keeps duplicates, unlike the other setters, which overwrite.
    m_Capabilities.push_back(code);
}
void CEffectTypeRTAS::SetCreationCallback(TEffectProcessCreator creator, int32_t)
{
    m_Creator = creator;
}
void CEffectTypeRTAS::SetChannelFormats(int32_t inputFormat, int32_t outputFormat, int32_t)
{
    m_InputFormat = inputFormat;
    m_OutputFormat = outputFormat;
}

} // namespace HostSDK
} // namespace Platform
