/*
 * Applies a filter's built-in presets to a running plug-in core and lists them as a bank. The
 * bank's constructor makes one lightweight element per preset, holding just the core pointer and
 * an index. Each element looks its preset up again through FindPreset whenever its name is asked
 * for or it is loaded, so no preset data is copied and the core has to outlive the bank.
 */
#include "Zephal/Audio/Plugin/AudioPluginLegacyPresets.h"

#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Core/Random.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{
const DSP::ILegacyPreset* FindPreset(CAudioPluginInternalsBase* core, int32_t index)
{
    if (core == nullptr)
        return nullptr;
    const DSP::ILegacyPresets& presets =
        static_cast<const CAudioPluginInternalsBase*>(core)->GetFilter().GetLegacyPresets();
    // With 3 presets, indexes 0 to 2 pass, while -1 and 3 give null.
    if (index < 0 || index >= presets.GetCount())
        return nullptr;
    return presets.Get(index);
}
} // namespace

const char* CAudioPluginLegacyPreset::GetName()
{
    const DSP::ILegacyPreset* preset = FindPreset(m_Core, m_Index);
    if (preset == nullptr || preset->GetName() == nullptr)
        return "";
    return preset->GetName();
}

bool CAudioPluginLegacyPreset::Load()
{
    const DSP::ILegacyPreset* preset = FindPreset(m_Core, m_Index);
    if (preset == nullptr)
        return false;
    // A preset was found, so m_Core cannot be null from here on.
    IInputParams* params = m_Core->GetInputParams();
    if (params != nullptr && params->GetCount() > 0)
    {
        const int count = params->GetCount();
        const DSP::CParamsValues& values = preset->GetValues();
        m_Core->SetInputParamValue(0, 0.0f);
        if (preset->GetType() == DSP::ILegacyPreset::kValuesPreset)
        {
            // Parameter 0 is the bypass and has no preset value, so values sit one place lower:
            // with 4 parameters, values 0, 1 and 2 go to parameters 1, 2 and 3.
            for (int i = 1; i < count; ++i)
                m_Core->SetInputParamValue(i, values.Get(i - 1));
        }
        else if (preset->GetType() == DSP::ILegacyPreset::kRandomMaskPreset)
        {
            Core::CRandom random;
            random.RandomSeed();
            for (int i = 1; i < count; ++i)
            {
                // A zero in the mask leaves that parameter at its current value.
                if (values.Get(i - 1) == 0.0f)
                    continue;
                const IInputParam* param = params->Get(i);
                if (param == nullptr)
                    continue;
                const DataModel::Objects::IConstParamInfo& info = param->GetInfo();
                m_Core->SetInputParamValue(i, random.RandomFloat(info.GetMin(), info.GetMax()));
            }
        }
    }
    m_Core->SetProgramName(preset->GetName() != nullptr ? preset->GetName() : "");
    return true;
}

CAudioPluginLegacyPresets::CAudioPluginLegacyPresets(CAudioPluginInternalsBase& core)
{
    const DSP::ILegacyPresets& presets =
        static_cast<const CAudioPluginInternalsBase&>(core).GetFilter().GetLegacyPresets();
    // A negative count is treated as an empty bank.
    const int count = presets.GetCount() > 0 ? presets.GetCount() : 0;
    m_Items.SetSize(count, true);
    for (int i = 0; i < count; ++i)
        m_Items[i] = CAudioPluginLegacyPreset(&core, i);
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
