#pragma once
// The ports of an LV2 instance of a plug-in module, read from one instance of the module: the
// one description both the instance (which port is which control, how a port value becomes a
// control value) and the Turtle written at build time (LV2Turtle.h) come from, so that the
// bundle's ports cannot drift from the plug-in's controls.
//
// Order: the audio inputs, the audio outputs, one input control per host control that is no
// output (the master bypass first, as "enabled": above 0 plays, 0 bypasses), one output control
// per output value ("OUT:" controls), the MIDI input, the MIDI output, the latency output
// (always 0). Port values are in the parameter's own units (Hz, dB, ...), a stepped parameter's
// its step values.
//
// Threads: built on a non-real-time thread; its conversions are pure and run on any thread.

#include "Platform/HostSDK/HostInterface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZephalExt
{
namespace RTASPlugin
{
class CRTASEffectProcess;
class CRTASParamAdapter;
} // namespace RTASPlugin

namespace LV2Plugin
{

enum class EPortKind
{
    kAudioIn,
    kAudioOut,
    kControlIn,
    kControlOut,
    kMIDIIn,
    kMIDIOut,
    kLatency
};

struct SScalePoint
{
    float value;
    std::string label;
};

struct SPort
{
    EPortKind kind = EPortKind::kAudioIn;
    std::string symbol; // a C identifier, unique among the plug-in's ports
    std::string name;
    int32_t control = 0; // the host control (from 1) of a control port, 0 for others
    float minimum = 0.0f;
    float maximum = 1.0f;
    float defaultValue = 0.0f;
    // The range as the parameter writes it (its minimum may lie above its maximum): what the
    // control value maps onto.
    double rangeFrom = 0.0;
    double rangeTo = 1.0;
    std::string unit;     // the parameter's own unit text, "" for none
    bool enabled = false; // the lv2:enabled designation (the master bypass, inverted)
    bool toggled = false;
    bool integer = false;
    bool enumeration = false;
    bool logarithmic = false;
    std::vector<SScalePoint> scalePoints;
    const RTASPlugin::CRTASParamAdapter* adapter = nullptr; // its parameter, if any
};

class CLV2Ports
{
public:
    // Reads the ports of the instance's process; the channel counts are the instance's.
    void Build(RTASPlugin::CRTASEffectProcess& process, int32_t inputs, int32_t outputs);

    const std::vector<SPort>& GetPorts() const { return m_Ports; }
    uint32_t GetCount() const { return static_cast<uint32_t>(m_Ports.size()); }
    const SPort* GetPort(uint32_t index) const
    {
        return index < m_Ports.size() ? &m_Ports[index] : nullptr;
    }
    // The port of a host control (from 1), or -1.
    int32_t PortOfControl(int32_t control) const;
    int32_t GetFirstAudioIn() const { return 0; }
    int32_t GetInputs() const { return m_Inputs; }
    int32_t GetOutputs() const { return m_Outputs; }
    int32_t GetMIDIIn() const { return m_MIDIIn; }
    int32_t GetMIDIOut() const { return m_MIDIOut; }
    int32_t GetLatency() const { return m_Latency; }

    // A control port's value as the control value the host interface takes (NaN: the
    // minimum; values beyond the range: its ends). A toggle (and "enabled") is on above zero,
    // off at zero, below it and at NaN, as LV2 has it.
    static int32_t PortValueToControl(const SPort& port, float value);
    // A control value as the port's value: the plainest value the control value stands for
    // (ControlConversion.h), so a value a person or a preset set, or any the control holds
    // alone, reads back bit for bit (0 as 0, not as a few billionths).
    static float ControlToPortValue(const SPort& port, int32_t control);
    // An output's value as its port shows it: within the range the Turtle declares (a
    // measurement beyond it reads as the nearer end, NaN as the minimum).
    static float OutputPortValue(const SPort& port, float value)
    {
        return OutputPortValue(port.minimum, port.maximum, value);
    }
    static float OutputPortValue(float minimum, float maximum, float value)
    {
        if (!(value > minimum))
            return minimum;
        return value < maximum ? value : maximum;
    }

private:
    std::vector<SPort> m_Ports;
    int32_t m_Inputs = 0;
    int32_t m_Outputs = 0;
    int32_t m_MIDIIn = -1;
    int32_t m_MIDIOut = -1;
    int32_t m_Latency = -1;
};

// A name as an LV2 symbol: letters, digits and "_", not starting with a digit.
std::string MakeSymbol(const std::string& name);

} // namespace LV2Plugin
} // namespace ZephalExt
