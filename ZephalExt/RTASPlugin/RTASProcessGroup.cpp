/*
 * Describes the plug-in to the host SDK: its names, its manufacturer and a single RTAS effect
 * type. NewRTASProcessGroup builds the group, whose constructor sets the names; CreateEffectTypes
 * later makes the effect type from the same product and process info. Both take their names from
 * BuildPluginNames, so group and type carry the same text.
 */
#include "ZephalExt/RTASPlugin/RTASProcessGroup.h"

#include "Platform/HostSDK/FourCharCode.h"
#include "Zephal/Audio/Plugin/HostChannelCounts.h"
#include "ZephalExt/RTASPlugin/AbbreviateName.h"

namespace ZephalExt
{
namespace RTASPlugin
{

using Zephal::Core::CCharString;

namespace
{

constexpr uint32_t kManufacturerID = Platform::HostSDK::MakeFourCharCode("kwtr");
constexpr int32_t kClassification = 6;
constexpr int32_t kCapabilities[] = {8, 48, 55, 60};

} // namespace

// The replacements come before the abbreviation, so that AbbreviateName has fewer characters to
// cut to reach the maximum.
CCharString ShortHostName(const CCharString& name, int32_t maximum)
{
    CCharString text(name);
    text.Replace("Velmora's", "VQ");
    text.Replace("RTAS", "");
    return AbbreviateName(text, maximum);
}

// Joins three forms of the name with line breaks, made for maxima of 31, 16 and 8 characters.
CCharString BuildPluginNames(const Zephal::DataModel::Objects::IConstProductInfo& productInfo)
{
    const CCharString name(productInfo.GetName());
    // The channel layout in words becomes a short suffix for the long line.
    static const char* const kSuffixes[][2] = {{" (Stereo)", " S"},  {" (Mono)", " M"},
                                               {" (Dual)", " Dual"}, {"(Stereo)", " S"},
                                               {"(Mono)", " M"},     {"(Dual)", " Dual"}};
    CCharString first(name);
    // The table's order matters: "Comp (Mono)" meets the entry with the leading blank first and
    // becomes "Comp M". With the bare entry first it would get two blanks; that one is for
    // "Comp(Mono)".
    for (const auto& suffix : kSuffixes)
        first.Replace(suffix[0], suffix[1]);
    CCharString names = AbbreviateName(first, 31);
    names.Append("\n");
    // The short forms start from the full name, not from the one with the shortened suffix.
    names.AppendString(ShortHostName(name, 16));
    names.Append("\n");
    names.AppendString(ShortHostName(name, 8));
    return names;
}

// The codes are not simply the count less one: 4 channels give 3, but 5 give 5 and 7 give 8. Any
// count outside 1 to 8, zero included, gives -1.
int32_t StemFormatOfChannelCount(int32_t channels)
{
    switch (channels)
    {
    case 1:
        return 0;
    case 2:
        return 1;
    case 3:
        return 2;
    case 4:
        return 3;
    case 5:
        return 5;
    case 6:
        return 6;
    case 7:
        return 8;
    case 8:
        return 10;
    default:
        return -1;
    }
}

CRTASProcessGroup::CRTASProcessGroup(uint32_t pluginTypeID,
                                     Platform::HostSDK::TEffectProcessCreator creator,
                                     const Zephal::DataModel::Objects::CProductInfo& productInfo,
                                     const Zephal::Audio::DSP::IProcessInfo& processInfo,
                                     int32_t version)
    : m_Creator(creator), m_PluginTypeID(pluginTypeID), m_ProductInfo(productInfo),
      m_ProcessInfo(processInfo)
{
    SetManufacturer(kManufacturerNames, kManufacturerID);
    // The names are a temporary string, so the pointer passed here is valid only until the call
    // returns.
    SetPluginNames(BuildPluginNames(m_ProductInfo).GetString(), version);
}

CRTASProcessGroup::~CRTASProcessGroup() {}

void CRTASProcessGroup::CreateEffectTypes()
{
    Platform::HostSDK::CEffectTypeRTAS* type =
        new Platform::HostSDK::CEffectTypeRTAS(0, m_PluginTypeID, 0);
    type->SetNames(BuildPluginNames(m_ProductInfo).GetString());
    type->SetClassification(kClassification);
    for (int32_t code : kCapabilities)
        type->AddCapability(code);
    type->SetCreationCallback(m_Creator, 0);
    // Filled by reference from the process info; 2 inputs and 6 outputs, for example, become
    // formats 1 and 6.
    int inputs = 0, outputs = 0;
    Zephal::Audio::Plugin::GetHostChannelCounts(m_ProcessInfo, inputs, outputs);
    type->SetChannelFormats(StemFormatOfChannelCount(inputs), StemFormatOfChannelCount(outputs), 0);
    // Added last, when names, capabilities, creation callback and channel formats are all set.
    AddEffectType(type);
}

Platform::HostSDK::CProcessGroup*
NewRTASProcessGroup(uint32_t pluginTypeID, Platform::HostSDK::TEffectProcessCreator creator,
                    const Zephal::DataModel::Objects::CProductInfo* productInfo,
                    const Zephal::Audio::DSP::IProcessInfo* processInfo, int32_t version)
{
    // Both pointers are dereferenced for the constructor, so a null one must end here; the caller
    // then gets no group.
    if (productInfo == nullptr || processInfo == nullptr)
        return nullptr;
    return new CRTASProcessGroup(pluginTypeID, creator, *productInfo, *processInfo, version);
}

} // namespace RTASPlugin
} // namespace ZephalExt
