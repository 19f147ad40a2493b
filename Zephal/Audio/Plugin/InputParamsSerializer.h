#pragma once
// The "inputParams" object of the instance state document: the values of the host input
// parameters except the master bypass (index 0), as "paramCount" followed by "param0",
// "param1" ... (filter input parameter i under "param<i>").
//
// Threads: the host's main (UI) thread; nothing is locked.

#include "Zephal/Audio/Plugin/PluginGUI.h"
#include "Zephal/Serialization/Serialize.h"

#include <string>
#include <vector>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

// How a stored state was taken where it was not taken as stored: the parameters it holds no
// value of (each took its default), the values it holds past this plug-in's parameters (left
// out), and the values changed to fit their parameters ("Name 9999 to 30": out of range, NaN,
// or off a stepped parameter's steps).
struct SStateReading
{
    std::vector<std::string> missing;
    int extra = 0;
    std::vector<std::string> changed;

    bool IsWhole() const { return missing.empty() && extra == 0 && changed.empty(); }
    // Notes a value taken in place of the one stored, where it is another.
    void NoteTaken(const DataModel::Objects::IConstParamInfo& info, float stored, float taken);
};

class CInputParamsSerializer : public virtual Serialization::ISerializable
{
public:
    // The parameters are not owned; null counts as no parameter. What reading took otherwise
    // than stored is noted in reading where one is given (not owned).
    explicit CInputParamsSerializer(IInputParams* params, SStateReading* reading = nullptr)
        : m_Params(params), m_Reading(reading)
    {
    }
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
    SStateReading* m_Reading;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
