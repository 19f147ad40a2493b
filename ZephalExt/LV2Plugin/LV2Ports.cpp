/*
 * Turns the parameter adapters of one live process into a flat list of LV2 ports, and converts
 * values between a port's units and the integer control values of the host interface. Build fills
 * the list in a fixed order, and a port's place in it is its LV2 index, so two lists agree only
 * when built from the same controls and channel counts. Describe copies a parameter's range, steps
 * and unit into its port, after which the two conversions need nothing but that port. Ports also
 * keep bare pointers to adapters they do not own, valid only as long as those adapters live.
 */
#include "ZephalExt/LV2Plugin/LV2Ports.h"

#include "Platform/HostSDK/ControlConversion.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <set>

namespace ZephalExt
{
namespace LV2Plugin
{

namespace
{

using Zephal::DataModel::Objects::IConstParamInfo;

// Stepped parameters with at most this many steps list them as scale points.
constexpr int kMaxScalePoints = 128;

// The first line of a name (controls carry their abbreviations on the lines after it).
std::string FirstLine(const char* text)
{
    std::string name = text != nullptr ? text : "";
    name = name.substr(0, name.find('\n'));
    // Some names end in a blank ("Center Pitch Amount "): a port name does not.
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back())))
        name.pop_back();
    return name;
}

// The converter hands back an array that is freed here, hence the copy before delete[]. A
// parameter without a converter, or one that leaves the text null, gives an empty string.
std::string ValueText(const IConstParamInfo& info, float value)
{
    char* text = nullptr;
    if (info.GetValueToText() == nullptr)
        return std::string();
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// A label that is a number (with or without the unit after it) names no choice.
bool IsNumberText(const std::string& text)
{
    // strtod leaves end at begin when it finds no number: "12 dB" moves it, "Off" does not. "Inf"
    // counts as a number too.
    const char* begin = text.c_str();
    char* end = nullptr;
    std::strtod(begin, &end);
    return end != begin;
}

void Describe(SPort& port, const IConstParamInfo& info)
{
    // The port's ends are put in order, while rangeFrom and rangeTo keep the parameter's own
    // direction: one written from 10 to 0 has minimum 0 and maximum 10, but maps its control
    // values from 10 to 0.
    port.minimum = static_cast<float>(Zephal::DataModel::Objects::GetLowerEnd(info));
    port.maximum = static_cast<float>(Zephal::DataModel::Objects::GetUpperEnd(info));
    port.rangeFrom = info.GetMin();
    port.rangeTo = info.GetMax();
    port.defaultValue = Zephal::DataModel::Objects::ToDomain(info.GetDefault(), info);
    if (std::isnan(port.defaultValue))
        port.defaultValue = port.minimum;
    port.unit = info.GetUnit() != nullptr ? info.GetUnit() : "";
    const int type = info.GetType();
    const int steps = Zephal::DataModel::Objects::GetStepCount(info);
    port.toggled = type == IConstParamInfo::kBoolean || type == IConstParamInfo::kButton;
    port.integer = type == IConstParamInfo::kInteger && steps > 0;
    // Labels are gathered first and judged together: one that is no number ("Off" beside "1" and
    // "2") keeps the whole list as an enumeration. If all are numbers the points are dropped, as
    // the integer range says as much.
    if (port.integer && steps <= kMaxScalePoints)
    {
        bool named = false;
        for (int k = 0; k < steps; ++k)
        {
            // Steps lie one unit apart: a minimum of 0 and 3 steps list 0, 1 and 2.
            const float value = port.minimum + static_cast<float>(k);
            SScalePoint point{value, ValueText(info, value)};
            named = named || !IsNumberText(point.label);
            port.scalePoints.push_back(point);
        }
        port.enumeration = named;
        if (!named)
            port.scalePoints.clear();
    }
}

SPort MakePort(EPortKind kind, const std::string& symbol, const std::string& name)
{
    SPort port;
    port.kind = kind;
    port.symbol = symbol;
    port.name = name;
    return port;
}

} // namespace

// Lower-cases letters and folds each run of other characters into one underscore, with none left
// at either end: "Center Pitch (Hz)" becomes "center_pitch_hz". A result that is empty or starts
// with a digit gets "p_" in front, so "2nd Gain" becomes "p_2nd_gain".
std::string MakeSymbol(const std::string& name)
{
    std::string symbol;
    for (char c : name)
    {
        // isalnum and tolower are undefined for negative values, which a plain char can hold for
        // bytes above 127.
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u))
            symbol += static_cast<char>(std::tolower(u));
        else if (!symbol.empty() && symbol.back() != '_')
            symbol += '_';
    }
    while (!symbol.empty() && symbol.back() == '_')
        symbol.pop_back();
    if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0])))
        symbol.insert(0, "p_");
    return symbol;
}

void CLV2Ports::Build(RTASPlugin::CRTASEffectProcess& process, int32_t inputs, int32_t outputs)
{
    m_Ports.clear();
    m_Inputs = inputs;
    m_Outputs = outputs;
    std::set<std::string> used;
    const auto add = [&](SPort port)
    {
        // Two names that read alike as symbols keep apart by their number.
        std::string symbol = port.symbol;
        // The number is added to the plain symbol each time: three parameters named "Gain" become
        // gain, gain_2 and gain_3. The first keeps the plain symbol, so the order of the adapters
        // decides which port owns it.
        for (int n = 2; used.count(symbol) > 0; ++n)
            symbol = port.symbol + "_" + std::to_string(n);
        used.insert(symbol);
        port.symbol = symbol;
        m_Ports.push_back(std::move(port));
    };
    const bool stereo = inputs == 2;
    for (int32_t c = 0; c < inputs; ++c)
        add(MakePort(EPortKind::kAudioIn, stereo ? (c == 0 ? "in_l" : "in_r") : "in",
                     stereo ? (c == 0 ? "In Left" : "In Right") : "In"));
    for (int32_t c = 0; c < outputs; ++c)
        add(MakePort(EPortKind::kAudioOut, stereo ? (c == 0 ? "out_l" : "out_r") : "out",
                     stereo ? (c == 0 ? "Out Left" : "Out Right") : "Out"));

    // The master bypass: "enabled", the inverse of the bypass control.
    SPort enabled = MakePort(EPortKind::kControlIn, "enabled", "Enabled");
    enabled.control = process.GetMasterBypassControlIndex();
    enabled.minimum = 0.0f;
    enabled.maximum = 1.0f;
    enabled.defaultValue = 1.0f;
    enabled.toggled = true;
    enabled.enabled = true;
    add(enabled);

    auto& ins = process.GetInputAdapters();
    // Adapter 0 gets no port in this loop; the master bypass is already in the list as "enabled".
    for (int i = 1; i < ins.GetCount(); ++i)
    {
        const RTASPlugin::CRTASParamAdapter& adapter = ins.GetAdapter(i);
        const IConstParamInfo& info = adapter.GetInfo();
        SPort port = MakePort(EPortKind::kControlIn, MakeSymbol(FirstLine(info.GetName())),
                              FirstLine(info.GetName()));
        port.control = adapter.GetControlNumber();
        port.adapter = &adapter;
        Describe(port, info);
        add(port);
    }
    auto& outs = process.GetOutputAdapters();
    for (int j = 0; j < outs.GetCount(); ++j)
    {
        const RTASPlugin::CRTASParamAdapter& adapter = outs.GetAdapter(j);
        const IConstParamInfo& info = adapter.GetInfo();
        SPort port =
            MakePort(EPortKind::kControlOut, "out_" + MakeSymbol(FirstLine(info.GetName())),
                     FirstLine(info.GetName()));
        port.control = adapter.GetControlNumber();
        port.adapter = &adapter;
        Describe(port, info);
        // A measurement is a plain number: no steps to choose from.
        port.scalePoints.clear();
        port.enumeration = false;
        add(port);
    }
    // The size before add is the index the new port is about to get, so each of these lines must
    // stay directly ahead of its add.
    m_MIDIIn = static_cast<int32_t>(m_Ports.size());
    add(MakePort(EPortKind::kMIDIIn, "midi_in", "MIDI In"));
    m_MIDIOut = static_cast<int32_t>(m_Ports.size());
    add(MakePort(EPortKind::kMIDIOut, "midi_out", "MIDI Out"));
    m_Latency = static_cast<int32_t>(m_Ports.size());
    SPort latency = MakePort(EPortKind::kLatency, "latency", "Latency");
    latency.maximum = 0.0f;
    latency.integer = true;
    add(latency);
}

// The test of the kind matters: audio, MIDI and latency ports hold control 0, so a search for 0
// would otherwise answer the first of them instead of -1.
int32_t CLV2Ports::PortOfControl(int32_t control) const
{
    for (size_t p = 0; p < m_Ports.size(); ++p)
        if (m_Ports[p].control == control &&
            (m_Ports[p].kind == EPortKind::kControlIn || m_Ports[p].kind == EPortKind::kControlOut))
            return static_cast<int32_t>(p);
    return -1;
}

int32_t CLV2Ports::PortValueToControl(const SPort& port, float value)
{
    // LV2's one rule for every toggle: above zero is on; zero, below and NaN are off.
    if (port.enabled)
        return value > 0.0f ? 0 : 1; // enabled: not bypassed
    // Snapping to an end first makes 0.2 on a 0 to 1 toggle fully on, not a fifth of the way.
    if (port.toggled)
        value = value > 0.0f ? port.maximum : port.minimum;
    return Platform::HostSDK::ParamValueToControl(value, port.rangeFrom, port.rangeTo);
}

float CLV2Ports::ControlToPortValue(const SPort& port, int32_t control)
{
    // Any control value above 0 reads as bypassed, not only the 1 that PortValueToControl gives.
    if (port.enabled)
        return control > 0 ? 0.0f : 1.0f;
    const float value =
        Platform::HostSDK::ControlToFloatValue(control, port.rangeFrom, port.rangeTo);
    // A stepped parameter's control value stands for its nearest step.
    if (port.integer || port.toggled)
        return std::round(value);
    return value;
}

} // namespace LV2Plugin
} // namespace ZephalExt
