#pragma once
// One plug-in parameter seen from both sides: a framework value object (float value with a
// parameter info, edit gestures and events) whose value is cached here and kept in step with
// one numbered host control. Changes made on the plug-in side are sent to the host (as an edit
// the host can record, or as a plain control update for outputs without automation); changes
// made by the host come back through SetFromHost.
//
// Threads: SetValue runs on the main thread and on the audio thread (MIDI input, output step);
// SetFromHost on the main thread; TakeBlockValue on the audio thread. The cached value, the held
// press and the capturing flag are atomics; the
// three events take their own locks and listeners run on the thread that made the change. On the
// process's render thread the value event only tries its lock (the editor takes it to add and
// remove its listeners): when it is held, the listeners hear of the change with the event's next
// operation.

#include "Platform/HostSDK/EffectProcess.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/System/MTEventProvider.h"

#include <atomic>
#include <cmath>
#include <cstdint>

namespace ZephalExt
{
namespace RTASPlugin
{

typedef Zephal::DataModel::Objects::IConstParamInfo IConstParamInfo;
typedef Zephal::Containers::IConstVector<IConstParamInfo> IConstParamInfos;
typedef Zephal::DataModel::TICaptureObject<float, IConstParamInfo> ICaptureParam;
typedef Zephal::DataModel::TIConstCaptureObject<float, IConstParamInfo> IConstCaptureParam;

class CRTASParamAdapter : public virtual ICaptureParam
{
public:
    // Unbound: no process, no infos, value 0. Fill binds it (see CRTASParamsAdapter).
    CRTASParamAdapter();
    CRTASParamAdapter(const CRTASParamAdapter&) = delete;
    CRTASParamAdapter& operator=(const CRTASParamAdapter&) = delete;
    ~CRTASParamAdapter() override;

    // Binds the adapter to control number controlNumber of the process and to info index of
    // infos (neither owned); the cached value becomes the info's default as the parameter
    // holds it (Representable; the minimum for a default that is not a number). No event
    // fires.
    void Bind(Platform::HostSDK::CEffectProcess* process, const IConstParamInfos* infos,
              int32_t index, int32_t controlNumber);

    float GetValue() const override { return m_Value.load(std::memory_order_acquire); }
    // The value a block of audio applies (the audio thread, once per block): the value now,
    // except after a momentary control (a button parameter) was pressed since the last block,
    // when it is the pressed value even if the button is up again already. A click shorter than
    // a block is seen by the audio side as a press in this block and a release in the next.
    float TakeBlockValue();
    // The change made on the plug-in side: cached as a value of the parameter's domain (held to
    // its range, a stepped parameter's nearest step), sent to the host as an edit (touch,
    // value, release), then announced. An unchanged value (or a NaN) does nothing.
    void SetValue(float value) override;
    // The same, but the control is updated the way a host change would be: nothing is
    // reported to the host as an edit (outputs without automation). A measurement's control
    // takes the value without the process's control-update hook, which would only find the
    // value this adapter holds.
    void SetValueWithoutAutomation(float value) { Send(value, kSendAsUpdate); }
    // A control value from the host; nothing happens when it equals the cached value in
    // control units. A stepped parameter takes the step nearest to it (GetControlValue then
    // answers that step's control value). With announce false (a value taken on the audio
    // thread, whose work takes no lock) the value is cached alone and its event waits for
    // AnnounceHostChange, on a thread that may take the event's lock and run its listeners.
    void SetFromHost(int32_t controlValue, bool announce = true);
    // Fires the value event of the change SetFromHost cached without announcing it, once;
    // false when there was none.
    bool AnnounceHostChange();

    const IConstParamInfo& GetInfo() const override;
    IConstParamInfo& GetInfo() override;

    void BeginCapture() override;
    void EndCapture() override;
    bool IsCaptured() const override { return m_Capturing.load(std::memory_order_acquire); }
    Zephal::Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChangedEvent; }
    Zephal::Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Zephal::Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }

    // The host control is an on/off control (control values 0 and 1, the master bypass):
    // the parameter converts as on/off on both sides instead of over 32 bits. The value
    // takes the range's end its on/off reading names (Objects::IsOn: halfway is on), and any
    // control value above 0 is on.
    void SetOnOff(bool onOff) { m_OnOff = onOff; }
    bool IsOnOff() const { return m_OnOff; }
    // The parameter is a measurement of the plug-in (an output): its value is held as given,
    // not brought into the parameter's domain (a silent centre frequency reads 0 below a range
    // that starts at 10 Hz; the host's control is held to the range all the same).
    // Set once, after Bind and before the host sees the control: the adapter keeps what it
    // needs of its record (range, type, default) from then on, since the filter's output
    // records are made with it and never change afterwards.
    void SetMeasurement(bool measurement);
    bool IsMeasurement() const { return m_Measurement; }

    // A count the adapter advances after each value it stores (not owned; null: none), so that
    // the audio thread can tell a block in which no parameter changed without reading them all.
    // Set once, before the audio thread runs.
    void SetStoreCounter(std::atomic<uint32_t>* counter) { m_StoreCounter = counter; }

    int32_t GetControlNumber() const { return m_ControlNumber; }
    int32_t GetParamIndex() const { return m_ParamIndex; }
    // The cached value in control units (the parameter's range mapped onto 32 bits).
    int32_t GetControlValue() const;

    // The conversions of a value of a parameter with the given range.
    static int32_t ToControl(double value, double minimum, double maximum);
    static float FromControl(int32_t control, double minimum, double maximum);

private:
    enum ESend
    {
        kSendAsEdit,
        kSendAsUpdate
    };
    // Change, or ChangeMeasurement for a measurement that is not on/off, which a value the
    // adapter holds already (or a NaN) leaves as it is: most outputs at most refreshes.
    void Send(float value, ESend send)
    {
        if (!m_Measurement || m_OnOff)
            Change(value, send);
        else if (!std::isnan(value) && value != m_Value.load(std::memory_order_acquire))
            ChangeMeasurement(value, send);
    }
    void Change(float value, ESend send);
    // Stores a new value; a momentary control away from its rest value keeps it for the next
    // block too. The info is the parameter's (GetInfo), passed where the caller holds it.
    void Store(float value);
    void Store(float value, const IConstParamInfo& info);
    // Stores a value, with press set when it is a momentary control's press.
    void StoreValue(float value, bool press)
    {
        // The press first: a block that reads between the two stores sees the press either way.
        if (press)
            m_HeldPress.store(value, std::memory_order_release);
        m_Value.store(value, std::memory_order_release);
        // After the value: a block that saw the count before this store reads the value again.
        if (m_StoreCounter != nullptr)
            m_StoreCounter->fetch_add(1, std::memory_order_acq_rel);
    }
    // The control value to the process as send says (the process is set).
    void SendControl(int32_t control, ESend send)
    {
        if (send == kSendAsEdit)
            m_Process->SetControlValue(m_ControlNumber, control);
        else if (m_Measurement)
            // The host's echo of a measurement would find this very value here and change
            // nothing: the control takes it directly (the outputs publish every refresh).
            m_Process->StoreControlValue(m_ControlNumber, control);
        else
            m_Process->UpdateControlValue(m_ControlNumber, control);
    }
    // Tells the value's listeners. On the render thread (output values, mapped MIDI CC) they
    // are told without waiting for the event's lock, which the editor takes to add and remove
    // its listeners.
    void NotifyChange()
    {
        if (m_Process != nullptr && m_Process->IsRenderThread())
            m_ValueChangedEvent.NotifyWithoutWaiting();
        else
            m_ValueChangedEvent.Notify();
    }
    // A value as the control can hold it: one of the range's ends for an on/off control (IsOn),
    // a measurement as given, else the value of the parameter's domain it stands for (ToDomain:
    // held to the range, a stepped parameter's nearest step). A NaN stays a NaN.
    float Representable(float value) const;
    int32_t ToControlUnits(float value) const;
    int32_t ToControlUnits(float value, const IConstParamInfo& info) const;
    float FromControlUnits(int32_t control) const;
    // A measurement's change: Change without reading the record (see SetMeasurement).
    void ChangeMeasurement(float value, ESend send);
    // Reads what a measurement keeps of its record.
    void KeepRecord();

    int32_t m_ControlNumber;
    int32_t m_ParamIndex;
    Platform::HostSDK::CEffectProcess* m_Process;
    const IConstParamInfos* m_Infos;
    Zephal::System::CMTEventProvider m_ValueChangedEvent;
    Zephal::System::CMTEventProvider m_BeginCaptureEvent;
    Zephal::System::CMTEventProvider m_EndCaptureEvent;
    std::atomic<bool> m_Capturing;
    std::atomic<float> m_Value;
    // The last press of a momentary control not yet taken by a block; NaN when none.
    std::atomic<float> m_HeldPress;
    // A host change cached and not yet announced.
    std::atomic<bool> m_ChangePending;
    bool m_OnOff;                                    // set once, before the host sees the control
    bool m_Measurement;                              // likewise
    std::atomic<uint32_t>* m_StoreCounter = nullptr; // likewise; not owned
    // A measurement's record as bound (KeepRecord): its range, and whether it is a button
    // and its default (a press is held).
    float m_RecordMin = 0.0f;
    float m_RecordMax = 0.0f;
    float m_RecordDefault = 0.0f;
    bool m_RecordButton = false;
};

} // namespace RTASPlugin
} // namespace ZephalExt
