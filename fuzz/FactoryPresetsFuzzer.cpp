// "factory.presets" from hostile bytes: an instance core of the mono analyzer reads the bank;
// every preset (up to a bound) is named and loaded, then every input is moved as a host moves
// it. The oracle: the state each preset that loaded leaves (and the first state, and the last)
// is saved as a state document, which a new instance reads whole (DeSerialize answers true) and
// then saves as the same text, holding every input at the saving instance's value.

#include "FuzzSupport.h"

#include "Platform/System/PreferencesFolder.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"
#include "Zephal/Serialization/XmlDataObject.h"

#include "PluginCoreTestSupport.h" // the tests' configuration and host parameters

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace Zephal::Audio::Plugin;
using Zephal::Serialization::CXmlDataObject;

namespace
{
constexpr int kMaxPresetsTried = 32;

// An analyzer instance core on the fuzzer's configuration, connected to host parameters.
class CCore
{
public:
    explicit CCore(Zephal::Testing::CTestPluginConfig& config)
        : m_Core(new CAudioPluginInternalsBase(new PluginsFilters::CQuorvanePro(), 50.0,
                                               new CNullPluginGUI(), nullptr, &config)),
          m_Host(*m_Core)
    {
        m_Core->ConnectGUI(&m_Host.GetInputs(), &m_Host.GetOutputs());
    }
    ~CCore() { m_Core->DetachGUI(); }

    CAudioPluginInternalsBase& Get() { return *m_Core; }

private:
    std::unique_ptr<CAudioPluginInternalsBase> m_Core;
    Zephal::Testing::CTestHostParams m_Host;
};

[[noreturn]] void Fault(const std::string& what, const std::string& expected,
                        const std::string& found)
{
    std::fprintf(stderr,
                 "factory_presets oracle: %s\n--- expected:\n%.4000s\n--- found:\n%.4000s\n",
                 what.c_str(), expected.c_str(), found.c_str());
    __builtin_trap();
}

// The core's state as the project stores it (a state document's text); empty when the core
// does not serialize.
std::string StateText(CAudioPluginInternalsBase& core)
{
    CXmlDataObject state(CAudioPluginInternalsBase::kStateRootName, 0);
    char* text = nullptr;
    if (!core.Serialize(state) || !state.SaveToString(text))
        return std::string();
    const std::string saved(text);
    delete[] text;
    return saved;
}

// Every input parameter's value (the bypass first), as the bits of its float, one line each.
std::string InputValues(CAudioPluginInternalsBase& core)
{
    std::string out;
    for (int i = 0; i < core.GetInputParamInfos().GetCount(); ++i)
    {
        const float value = core.GetInputParamValue(i);
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof(bits));
        char line[64];
        std::snprintf(line, sizeof(line), "%d: %.9g (0x%08x)\n", i, value, bits);
        out += line;
    }
    return out;
}

// A state the core saved is a state document that a new core reads whole, and that core then
// saves the same state and holds the same inputs.
void ExpectStateRoundTrip(CAudioPluginInternalsBase& core,
                          Zephal::Testing::CTestPluginConfig& config, const std::string& when)
{
    const std::string saved = StateText(core);
    if (saved.empty())
        return;
    std::string stored = saved;
    Fuzz::AsFaultyWriterWrote(stored);
    CXmlDataObject document(CAudioPluginInternalsBase::kStateRootName, 0);
    if (!document.LoadFromMemory(stored.data(), static_cast<int>(stored.size())))
        Fault(when + ": the saved state does not load", saved, "");
    if (!CAudioPluginInternalsBase::IsStateDocument(document))
        Fault(when + ": the saved state is not a state document", saved, "");
    CCore restored(config);
    if (!restored.Get().DeSerialize(document))
        Fault(when + ": the saved state does not deserialize", saved, "");
    const std::string again = StateText(restored.Get());
    if (again != saved)
        Fault(when + ": a new instance that loaded the saved state saves another", saved, again);
    const std::string inputs = InputValues(core);
    const std::string restoredInputs = InputValues(restored.Get());
    if (restoredInputs != inputs)
        Fault(when + ": a new instance that loaded the saved state holds other inputs", inputs,
              restoredInputs);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& folder = Fuzz::CTempFolder::Get();
    static Platform::System::CScopedPreferencesFolder preferences(folder.c_str());
    Fuzz::CTempFolder::WriteFile("factory.presets", data, size);

    Zephal::Testing::CTestPluginConfig config(folder, (folder + "/data").c_str());
    CCore instance(config);
    CAudioPluginInternalsBase& core = instance.Get();
    ExpectStateRoundTrip(core, config, "the first state");
    IPresets& bank = core.GetPresets();
    const int count = bank.GetCount();
    for (int i = 0; i < count && i < kMaxPresetsTried; ++i)
    {
        IPreset* preset = bank.Get(i);
        if (preset == nullptr)
            continue;
        (void)std::strlen(preset->GetName());
        const bool loaded = preset->Load();
        (void)std::strlen(core.GetProgramName());
        if (loaded)
            ExpectStateRoundTrip(core, config, "preset " + std::to_string(i));
    }

    // Every input (the bypass among them) moved as a host moves it, to a place in its range
    // drawn from the input's bytes, so that the state also holds values that did not come in
    // through the state reader (a reader that drops or alters a value the same way each time
    // restores what it read before).
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 1099511628211ull;
    const auto& infos = core.GetInputParamInfos();
    for (int i = 0; i < infos.GetCount(); ++i)
    {
        hash = (hash + 0x9e3779b97f4a7c15ull) * 0xbf58476d1ce4e5b9ull;
        const float place = static_cast<float>(hash >> 40) / static_cast<float>(1 << 24);
        const auto* info = infos.Get(i);
        if (info != nullptr)
            core.SetInputParamValue(i, info->GetMin() + (info->GetMax() - info->GetMin()) * place);
    }
    ExpectStateRoundTrip(core, config, "every input moved");
    return 0;
}
