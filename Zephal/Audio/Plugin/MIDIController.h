#pragma once
// Everything an instance needs for MIDI CC and host automation output: one input CC setting
// per input parameter (the "Bypass" parameter first), one output CC setting and one
// automation setting per output parameter, and the last CC message that reached the instance.
// The controller maps nothing itself.
//
// The collections are sized once, at construction, and never change size afterwards, so the
// audio thread can walk them by index without meeting a reallocation. The controller takes no
// lock: the settings' fields are atomics and their events thread-safe.
//
// Threads: the audio thread walks the settings while the UI thread changes them; atomic fields, no
// lock.

#include "Zephal/Audio/Plugin/AutomationSetting.h"
#include "Zephal/Audio/Plugin/MIDICCMessage.h"
#include "Zephal/Audio/Plugin/MIDICCSetting.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/CoreUtilities/Collection.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

// MIDI CC settings held by value in one contiguous vector, seen as IMIDICCSetting.
typedef CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting> CMIDICCSettings;
// Automation settings held by value, seen as IAutomationSetting.
typedef CoreUtilities::TDynamicCollection<CAutomationSetting, IAutomationSetting>
    CAutomationSettings;

class IMIDIController
{
public:
    virtual const Containers::IConstVector<IMIDICCSetting>& GetInputCCSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetInputCCSettings() = 0;
    virtual const Containers::IConstVector<IMIDICCSetting>& GetOutputCCSettings() const = 0;
    virtual Containers::IVector<IMIDICCSetting>& GetOutputCCSettings() = 0;
    virtual const Containers::IConstVector<IAutomationSetting>& GetAutomationSettings() const = 0;
    virtual Containers::IVector<IAutomationSetting>& GetAutomationSettings() = 0;
    virtual CMIDICCMessage& GetLastMessage() = 0;
    virtual ~IMIDIController() {}
};

class CMIDIController : public IMIDIController
{
public:
    // inputCount input CC settings, outputCount output CC and automation settings, each with
    // its defaults (negative counts count as 0); the last message reads 0, 0, 0.
    CMIDIController(int inputCount, int outputCount);
    CMIDIController(const CMIDIController&) = delete;
    CMIDIController& operator=(const CMIDIController&) = delete;
    ~CMIDIController() override;

    const Containers::IConstVector<IMIDICCSetting>& GetInputCCSettings() const override
    {
        return m_InputCCSettings;
    }
    Containers::IVector<IMIDICCSetting>& GetInputCCSettings() override { return m_InputCCSettings; }
    const Containers::IConstVector<IMIDICCSetting>& GetOutputCCSettings() const override
    {
        return m_OutputCCSettings;
    }
    Containers::IVector<IMIDICCSetting>& GetOutputCCSettings() override
    {
        return m_OutputCCSettings;
    }
    const Containers::IConstVector<IAutomationSetting>& GetAutomationSettings() const override
    {
        return m_AutomationSettings;
    }
    Containers::IVector<IAutomationSetting>& GetAutomationSettings() override
    {
        return m_AutomationSettings;
    }
    CMIDICCMessage& GetLastMessage() override { return m_LastMessage; }

    // The controller's own event; the controller never fires it.
    virtual Core::IEventProvider& GetChangedEvent() { return m_ChangedEvent; }

private:
    // Destroyed in the reverse order: event, last message, automation, output, input.
    CMIDICCSettings m_InputCCSettings;
    CMIDICCSettings m_OutputCCSettings;
    CAutomationSettings m_AutomationSettings;
    CMIDICCMessage m_LastMessage;
    Core::CEventProvider m_ChangedEvent;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
