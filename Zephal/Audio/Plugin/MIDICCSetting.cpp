/*
 * Holds one mapping in atomics, announces its changes and stores it as a keyed record. Values
 * enter in three ways: the setters store and notify on a difference, CopyFrom stores silently, and
 * DeSerialize writes the fields directly, then compares them with the values it started from and
 * notifies at the end. Curves are codes in memory but names in the record, so reading and writing
 * translate through the curve names. CopyMIDICCSettings goes through the setters, so listeners of
 * the destination items do hear of it.
 */
#include "Zephal/Audio/Plugin/MIDICCSetting.h"

#include <cmath>
#include <cstring>

#include "Zephal/Math/CurveFunctionPair.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

namespace
{
// The registry creates settings by class identifier only.
const Runtime::TClassRegistration<CMIDICCSetting> s_MIDICCSettingRegistration;

const int kRecordVersion = 1;

bool SameFloat(float a, float b)
{
    // NaN never equals itself, so without the second test storing NaN over NaN would fire a change
    // event every time.
    return a == b || (std::isnan(a) && std::isnan(b));
}

// The code whose stored name is exactly the text (with case), or -1.
int FindCurveCode(const char* name)
{
    for (unsigned int code = 0; code < Math::kCurveCodesCount; ++code)
    {
        const char* curveName = Math::GetCurveName(code);
        if (curveName != nullptr && std::strcmp(curveName, name) == 0)
            return static_cast<int>(code);
    }
    return -1;
}
} // namespace

CMIDICCSetting::CMIDICCSetting()
    : m_Channel(0), m_Number(0), m_Enabled(false), m_Min(0.0f), m_Max(0.0f),
      m_Curve(static_cast<int>(Math::kLinearCurveCode))
{
}

CMIDICCSetting::CMIDICCSetting(const CMIDICCSetting& other) : CMIDICCSetting()
{
    // The delegated constructor has already given the fields their defaults; only the six values
    // are then taken over, not the other setting's listeners.
    CopyFrom(other);
}

CMIDICCSetting::CMIDICCSetting(const IMIDICCSetting& other) : CMIDICCSetting()
{
    CopyFrom(other);
}

CMIDICCSetting& CMIDICCSetting::operator=(const CMIDICCSetting& other)
{
    CopyFrom(other);
    return *this;
}

CMIDICCSetting& CMIDICCSetting::operator=(const IMIDICCSetting& other)
{
    CopyFrom(other);
    return *this;
}

CMIDICCSetting::~CMIDICCSetting() {}

void CMIDICCSetting::CopyFrom(const IMIDICCSetting& other)
{
    if (&other == static_cast<const IMIDICCSetting*>(this))
        return;
    m_Channel = other.GetChannel();
    m_Number = other.GetNumber();
    m_Enabled = other.IsEnabled();
    m_Min = other.GetMin();
    m_Max = other.GetMax();
    m_Curve = other.GetCurve();
}

Core::IEventProvider& CMIDICCSetting::GetEnableChangedEvent()
{
    return m_EnabledChangedEvent;
}

void CMIDICCSetting::Enable(bool enable)
{
    if (m_Enabled.load() == enable)
        return;
    m_Enabled = enable;
    m_EnabledChangedEvent.Notify();
    m_ChangedEvent.Notify();
}

int CMIDICCSetting::GetChannel() const
{
    return m_Channel.load();
}

void CMIDICCSetting::SetChannel(int channel)
{
    // The exchange returns the previous value, so storing and comparing need no second read: 3
    // over 5 fires once, 3 over 3 not at all.
    if (m_Channel.exchange(channel) != channel)
        m_ChangedEvent.Notify();
}

int CMIDICCSetting::GetNumber() const
{
    return m_Number.load();
}

void CMIDICCSetting::SetNumber(int number)
{
    if (m_Number.exchange(number) != number)
        m_ChangedEvent.Notify();
}

DataModel::Objects::EParamValueCurve CMIDICCSetting::GetCurve() const
{
    return static_cast<DataModel::Objects::EParamValueCurve>(m_Curve.load());
}

void CMIDICCSetting::SetCurve(int curve)
{
    if (m_Curve.exchange(curve) != curve)
        m_ChangedEvent.Notify();
}

float CMIDICCSetting::GetMin() const
{
    return m_Min.load();
}

void CMIDICCSetting::SetMin(float min)
{
    if (!SameFloat(m_Min.exchange(min), min))
        m_ChangedEvent.Notify();
}

float CMIDICCSetting::GetMax() const
{
    return m_Max.load();
}

void CMIDICCSetting::SetMax(float max)
{
    if (!SameFloat(m_Max.exchange(max), max))
        m_ChangedEvent.Notify();
}

Core::IEventProvider& CMIDICCSetting::GetChangedEvent()
{
    return m_ChangedEvent;
}

bool CMIDICCSetting::Serialize(Serialization::IWriteDataStream& stream) const
{
    // The fields are loaded before the first write, so a setter called while the stream is being
    // written does not alter this record.
    const int channel = m_Channel.load();
    const int number = m_Number.load();
    const bool enabled = m_Enabled.load();
    const int curve = m_Curve.load();
    const float min = m_Min.load();
    const float max = m_Max.load();

    bool result = stream.WriteInt("channel", channel);
    // The write stands left of the && so that it runs even after an earlier failure; with the
    // operands swapped, one failed key would suppress the ones after it.
    result = stream.WriteInt("version", kRecordVersion) && result;
    result = stream.WriteInt("number", number) && result;
    result = stream.WriteBool("enabled", enabled) && result;
    const char* curveName =
        curve >= 0 ? Math::GetCurveName(static_cast<unsigned int>(curve)) : nullptr;
    if (curveName != nullptr)
        result = stream.WriteString("curve", curveName) && result;
    else
        result = false;
    result = stream.WriteFloat("min", min) && result;
    result = stream.WriteFloat("max", max) && result;
    return result;
}

bool CMIDICCSetting::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The old values serve twice: as the fallback for a key that cannot be read and as the
    // reference for the change test at the end. The fields are stored without the setters, which
    // would fire an event for each differing value.
    const int oldChannel = m_Channel.load();
    const int oldNumber = m_Number.load();
    const bool oldEnabled = m_Enabled.load();
    const float oldMin = m_Min.load();
    const float oldMax = m_Max.load();
    const int oldCurve = m_Curve.load();

    int version = 0;
    bool result = stream.ReadInt("version", version);

    int channel = oldChannel;
    if (stream.ReadInt("channel", channel))
        m_Channel = channel;
    else
        result = false;
    int number = oldNumber;
    if (stream.ReadInt("number", number))
        m_Number = number;
    else
        result = false;
    bool enabled = oldEnabled;
    if (stream.ReadBool("enabled", enabled))
        m_Enabled = enabled;
    else
        result = false;

    // Unlike the other fields, the curve does not keep its old code when its key is missing or its
    // name unknown; it falls back to linear, and the result is false.
    m_Curve = static_cast<int>(Math::kLinearCurveCode);
    char* curveName = nullptr;
    if (stream.ReadString("curve", curveName) && curveName != nullptr)
    {
        const int code = FindCurveCode(curveName);
        if (code >= 0)
            m_Curve = code;
        else
            result = false;
    }
    else
    {
        result = false;
    }
    // The text from ReadString belongs to this method and is released on every path; if none was
    // delivered, the pointer is still null and delete[] does nothing.
    delete[] curveName;

    // A range bound that is not a finite number is refused: the bound stays as it was.
    float min = oldMin;
    if (stream.ReadFloat("min", min) && std::isfinite(min))
        m_Min = min;
    else
        result = false;
    float max = oldMax;
    if (stream.ReadFloat("max", max) && std::isfinite(max))
        m_Max = max;
    else
        result = false;

    // Compares the final values, not which keys were present: a record that repeats the current
    // values fires nothing, and one that only moves the channel from 3 to 4 fires the changed
    // event alone.
    const bool enabledChanged = m_Enabled.load() != oldEnabled;
    const bool changed = enabledChanged || m_Channel.load() != oldChannel ||
                         m_Number.load() != oldNumber || !SameFloat(m_Min.load(), oldMin) ||
                         !SameFloat(m_Max.load(), oldMax) || m_Curve.load() != oldCurve;
    if (enabledChanged)
        m_EnabledChangedEvent.Notify();
    if (changed)
        m_ChangedEvent.Notify();
    return result;
}

void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& destination)
{
    const int sourceCount = source.GetCount();
    const int destinationCount = destination.GetCount();
    // Neither list is resized: with 5 source and 3 destination items, the first 3 are copied and
    // the other 2 ignored.
    const int count = sourceCount < destinationCount ? sourceCount : destinationCount;
    for (int i = 0; i < count; ++i)
    {
        const IMIDICCSetting* from = source.Get(i);
        IMIDICCSetting* to = destination.Get(i);
        if (from == nullptr || to == nullptr || from == to)
            continue;
        // Each setter notifies by itself, so an item that differs in several values fires its
        // changed event several times, with the later values not yet copied.
        to->SetChannel(from->GetChannel());
        to->Enable(from->IsEnabled());
        to->SetNumber(from->GetNumber());
        to->SetCurve(from->GetCurve());
        to->SetMax(from->GetMax());
        to->SetMin(from->GetMin());
    }
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
