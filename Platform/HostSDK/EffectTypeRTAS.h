#pragma once
// One effect type of a process group: the type id, names, classification and capability
// codes the host lists, the channel formats it supports and the callback that creates an
// instance.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
namespace HostSDK
{

class CEffectProcess;

// Creates a new instance (an effect process the SDK owns from then on); null on failure.
typedef CEffectProcess* (*TEffectProcessCreator)();

class CEffectTypeRTAS
{
public:
    CEffectTypeRTAS(int32_t typeIndex, uint32_t pluginTypeID, int32_t flags);
    virtual ~CEffectTypeRTAS();
    CEffectTypeRTAS(const CEffectTypeRTAS&) = delete;
    CEffectTypeRTAS& operator=(const CEffectTypeRTAS&) = delete;

    // Names as lines of decreasing length.
    void SetNames(const char* names);
    void SetClassification(int32_t code);
    void AddCapability(int32_t code);
    void SetCreationCallback(TEffectProcessCreator creator, int32_t flags);
    // Stem-format codes of the input and output sides.
    void SetChannelFormats(int32_t inputFormat, int32_t outputFormat, int32_t flags);

    int32_t GetTypeIndex() const { return m_typeIndex; }
    uint32_t GetPluginTypeID() const { return m_pluginTypeID; }
    const std::string& GetNames() const { return m_names; }
    int32_t GetClassification() const { return m_classification; }
    const std::vector<int32_t>& GetCapabilities() const { return m_capabilities; }
    TEffectProcessCreator GetCreationCallback() const { return m_creator; }
    int32_t GetInputFormat() const { return m_inputFormat; }
    int32_t GetOutputFormat() const { return m_outputFormat; }

private:
    int32_t m_typeIndex;
    uint32_t m_pluginTypeID;
    std::string m_names;
    int32_t m_classification = 0;
    std::vector<int32_t> m_capabilities;
    TEffectProcessCreator m_creator = nullptr;
    int32_t m_inputFormat = -1;
    int32_t m_outputFormat = -1;
};

} // namespace HostSDK
} // namespace Platform
