#pragma once
// One mapping between a parameter and a MIDI control-change controller: channel (1..16, 0 for
// any channel on input), controller number (0..127), enabled flag, response curve (codes 0..12
// of Math/CurveFunctionPair.h) and the parameter values that CC values 0 and 127 stand for.
//
// The setting only stores, notifies and persists. Values are stored as given, whatever their
// range (documents may hold anything): every user of the channel and number masks or checks
// them before use.
//
// Threads: the fields are atomics, read whole by the audio thread without a lock; the two
// events are thread-safe providers and fire on the thread that changed the setting.

#include <atomic>

#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/DataModel/Objects/ParamValueCurve.h"
#include "Zephal/Runtime/ClassIds.h"
#include "Zephal/Runtime/ObjectsFactory.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/MTEventProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class IMIDICCSetting : public virtual Core::IEnable
{
public:
    virtual int GetChannel() const = 0;
    virtual void SetChannel(int channel) = 0;
    virtual int GetNumber() const = 0;
    virtual void SetNumber(int number) = 0;
    virtual DataModel::Objects::EParamValueCurve GetCurve() const = 0;
    virtual void SetCurve(int curve) = 0;
    virtual float GetMin() const = 0;
    virtual void SetMin(float min) = 0;
    virtual float GetMax() const = 0;
    virtual void SetMax(float max) = 0;
    // Notified after any of the six values changed.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
};

class CMIDICCSetting : public virtual IMIDICCSetting, public virtual Serialization::ISerializable
{
public:
    // Channel 0, number 0, disabled, range 0..0, curve "Linear".
    CMIDICCSetting();
    // The six values of the other setting; the events start without listeners.
    CMIDICCSetting(const CMIDICCSetting& other);
    explicit CMIDICCSetting(const IMIDICCSetting& other);
    // Both are CopyFrom: no event fires.
    CMIDICCSetting& operator=(const CMIDICCSetting& other);
    CMIDICCSetting& operator=(const IMIDICCSetting& other);
    ~CMIDICCSetting() override;

    // Takes the six values through the other's getters, firing nothing.
    void CopyFrom(const IMIDICCSetting& other);

    bool IsEnabled() const override { return m_Enabled.load(); }
    Core::IEventProvider& GetEnableChangedEvent() override;
    // On a change: stores, fires enabled-changed, then changed.
    void Enable(bool enable) override;

    // Each stores and fires changed only when the value differs.
    int GetChannel() const override;
    void SetChannel(int channel) override;
    int GetNumber() const override;
    void SetNumber(int number) override;
    DataModel::Objects::EParamValueCurve GetCurve() const override;
    void SetCurve(int curve) override;
    float GetMin() const override;
    void SetMin(float min) override;
    float GetMax() const override;
    void SetMax(float max) override;
    Core::IEventProvider& GetChangedEvent() override;

    // The record: "channel", "version" (1), "number", "enabled", "curve" (by name), "min",
    // "max", in that order. A curve code without a name writes no "curve" and answers false.
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    // Reads every key present; a missing or unknown "curve" reads as "Linear". Fires
    // enabled-changed (when the flag changed) and then changed once (when anything changed).
    // True only when every key was read and the curve name is known.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // "{F6541269-6409-4db8-B203-22D1BA7AD106}", the identifier the registry creates it by.
    virtual const char* GetClassId() const { return Runtime::ClassIds::kCMIDICCSetting; }

private:
    std::atomic<int> m_Channel;
    std::atomic<int> m_Number;
    std::atomic<bool> m_Enabled;
    std::atomic<float> m_Min;
    std::atomic<float> m_Max;
    std::atomic<int> m_Curve;
    System::CMTEventProvider m_EnabledChangedEvent;
    System::CMTEventProvider m_ChangedEvent;
};

// For every index below the smaller of the two counts, the destination item receives the
// source item's channel, enabled state, number, curve, maximum and minimum, in that order,
// each through its setter (which fires only on a change).
void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& destination);

} // namespace Plugin
} // namespace Audio

namespace Runtime
{
// The virtual GetClassId above takes the name the registry's static lookup would use.
template <> struct TClassIdOf<Audio::Plugin::CMIDICCSetting>
{
    static const char* Get() { return ClassIds::kCMIDICCSetting; }
};
} // namespace Runtime
} // namespace Zephal
