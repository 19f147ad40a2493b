#pragma once
// The "inputParams" object of the instance state document: the values of the host input
// parameters except the master bypass (index 0), as "paramCount" followed by "param0",
// "param1" ... (filter input parameter i under "param<i>").
//
// Threads: the host's main (UI) thread; nothing is locked.

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CInputParamsSerializer : public virtual Serialization::ISerializable
{
public:
    // The parameters are not owned; null counts as no parameter.
    explicit CInputParamsSerializer(IInputParams* params) : m_Params(params) {}
    ~CInputParamsSerializer() override {}

    // Nothing to write (no filter parameter): writes no key and answers true. Otherwise the
    // AND of the writes.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Each filter parameter takes its stored value, clamped to its description's range and, for
    // a stepped parameter, taken to its nearest step (a missing, unreadable or NaN value takes
    // the description's default). Answers the result of
    // reading "paramCount" (true when nothing had to be read).
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // value clamped to the description's range, then a stepped description's nearest step
    // (DSP::ClampToParamInfo); NaN (and a range that is not finite) gives the default.
    static float ClampToInfo(float value, const DataModel::Objects::IConstParamInfo& info);

private:
    IInputParams* m_Params;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
