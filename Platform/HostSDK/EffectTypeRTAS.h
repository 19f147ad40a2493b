#pragma once
// One effect type of a process group: the type id, names, classification and capability
// codes the host lists, the channel formats it supports and the callback that creates an
// instance.
//
// Threads: the host's main thread, unless said otherwise above; nothing is locked.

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

    int32_t GetTypeIndex() const { return m_TypeIndex; }
    uint32_t GetPluginTypeID() const { return m_PluginTypeID; }
    const std::string& GetNames() const { return m_Names; }
    int32_t GetClassification() const { return m_Classification; }
    const std::vector<int32_t>& GetCapabilities() const { return m_Capabilities; }
    TEffectProcessCreator GetCreationCallback() const { return m_Creator; }
    int32_t GetInputFormat() const { return m_InputFormat; }
    int32_t GetOutputFormat() const { return m_OutputFormat; }

private:
    int32_t m_TypeIndex;
    uint32_t m_PluginTypeID;
    std::string m_Names;
    int32_t m_Classification = 0;
    std::vector<int32_t> m_Capabilities;
    TEffectProcessCreator m_Creator = nullptr;
    int32_t m_InputFormat = -1;
    int32_t m_OutputFormat = -1;
};

} // namespace HostSDK
} // namespace Platform
