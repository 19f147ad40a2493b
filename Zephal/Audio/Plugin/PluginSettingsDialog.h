#pragma once
// CPluginSettingsDialog: the modal tabbed window behind "Preset Settings..." and "Global
// Settings...": a "General" page, "MIDI Input" (only when the plug-in has input parameters),
// "MIDI Output" and "Automation Output" (only with output parameters), and "Ok" and "Cancel".
// The content is laid out for the size the window gets: on a screen too small for it the tab
// view shrinks, Ok and Cancel stay in view below it and each page scrolls.
// The pages only edit the values their opener gives; the opener applies them after Ok (the
// result) and drops them otherwise. The close box and Escape act as Cancel.
//
// Remembered state (ISerializable): "v" (0) and "tab" (the selected tab, -1 before any);
// restoring selects that tab when it exists.
//
// Also here: the opener's learn source. The MIDI Learn proxy ticks on the skin window's timers,
// which go on firing inside the dialog's modal loop, so a controller moved while the dialog is
// open is learned. Stop it before the dialog goes.
//
// Ownership: every value given to the constructor is borrowed and must outlive the dialog; the
// dialog owns its pages, tab view and buttons.
//
// Threads: the UI thread.

#include "Zephal/Audio/Plugin/AutomationSettingsPane.h"
#include "Zephal/Audio/Plugin/GeneralSettingsPane.h"
#include "Zephal/Audio/Plugin/MIDICCMessageTimerProxy.h"
#include "Zephal/Audio/Plugin/MIDICCSettingsPane.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Core/Command.h"
#include "Zephal/GUI/OSX/OSXWindow.h"
#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Zephal/GUI/Widgets/Button.h"
#include "Zephal/GUI/Widgets/TabWidget.h"
#include "Zephal/Serialization/Serialize.h"
#include "Zephal/System/TimerProvider.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CPluginSettingsDialog : public virtual Serialization::ISerializable,
                              public GUI::CWindow,
                              public GUI::CWidgetEventsTarget
{
public:
    typedef Containers::IVector<SettingsPanes::IConstParam> Parameters;

    static const Core::C2DSize kTabViewSize; // 680 x 540
    static const Core::C2DSize kPaneSize;    // 665 x 510, placed at (5, 24)
    // The least the tab view is given on a small screen.
    static const Core::C2DSize kMinTabViewSize;

    CPluginSettingsDialog(IConstMIDICCMessage* learnSource,
                          CGeneralSettingsPane::TextValue& skinPath, Parameters* inputParameters,
                          Containers::IVector<IMIDICCSetting>* inputSettings,
                          Parameters* outputParameters,
                          Containers::IVector<IMIDICCSetting>* outputSettings,
                          Containers::IVector<IAutomationSetting>* automationSettings,
                          SettingsPanes::CRate* refreshRate, SettingsPanes::CFlag* useGlobalSkin,
                          SettingsPanes::CFlag* midiInputDefault,
                          SettingsPanes::CFlag* midiOutputDefault,
                          SettingsPanes::CFlag* automationDefault);
    CPluginSettingsDialog(const CPluginSettingsDialog&) = delete;
    CPluginSettingsDialog& operator=(const CPluginSettingsDialog&) = delete;
    ~CPluginSettingsDialog() override;

    // Runs the window modally; true only after Ok.
    virtual bool RunModal();
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool CreateNativeWindow(GUI::NativeWindowHandle parent) override;
    GUI::IWidgetEventsTarget& GetEventsHandler() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    void OnOk();
    void OnCancel();
    bool GetResult() const { return m_Result; }

    GUI::Widgets::CTabWidget& GetTabView() { return m_TabView; }
    CGeneralSettingsPane& GetGeneralPane() { return m_GeneralPane; }
    CMIDICCSettingsPane& GetMIDIInputPane() { return m_MIDIInputPane; }
    CMIDICCSettingsPane& GetMIDIOutputPane() { return m_MIDIOutputPane; }
    CAutomationSettingsPane& GetAutomationPane() { return m_AutomationPane; }
    GUI::Widgets::CButton& GetOkButton() { return m_OkButton; }
    GUI::Widgets::CButton& GetCancelButton() { return m_CancelButton; }
    // The labels of the tabs added by the last creation, in order.
    const std::vector<const char*>& GetTabLabels() const { return m_TabLabels; }

private:
    // Lays the content out with the tab view (and the pages in it) at a size: the tab view
    // above, the buttons below it at the right.
    void LayOut(const Core::C2DSize& tabView);
    // Lays the content out again for the content size the window really has (a screen smaller
    // than the dialog, less the desktop's panels and the window manager's frame): the tab view
    // shrinks (never below kMinTabViewSize, never above its own size), the buttons stay in view
    // below it, and each page scrolls what it no longer shows.
    void FitToWindow();
    void OnResized() override;

    Core::TCommand<CPluginSettingsDialog>* m_OkCommand;
    Core::TCommand<CPluginSettingsDialog>* m_CancelCommand;
    GUI::Widgets::CTabWidget m_TabView;
    CGeneralSettingsPane m_GeneralPane;
    CMIDICCSettingsPane m_MIDIInputPane;
    CMIDICCSettingsPane m_MIDIOutputPane;
    CAutomationSettingsPane m_AutomationPane;
    GUI::Widgets::CButton m_OkButton;
    GUI::Widgets::CButton m_CancelButton;
    bool m_Result;
    Parameters* m_InputParameters;  // not owned
    Parameters* m_OutputParameters; // not owned
    std::vector<const char*> m_TabLabels;
    // The content size the last layout asked for, and whether a layout runs.
    Core::C2DSize m_LaidOut;
    bool m_LayingOut = false;
};

// The MIDI Learn source of a settings dialog: the last message seen through a timer proxy that
// ticks every 50 ms on the given timers (the skin window's, on the UI thread).
class CSettingsLearnSource
{
public:
    CSettingsLearnSource(IConstMIDICCMessage& lastMessage, System::ITimerProvider& timers);
    ~CSettingsLearnSource();
    // No tick reaches the proxy's listeners afterwards.
    void Stop() { m_Proxy.m_Stopped = true; }
    CConstMIDICCMessageTimerProxy& GetProxy() { return m_Proxy; }

private:
    class CProxy : public CConstMIDICCMessageTimerProxy
    {
    public:
        using CConstMIDICCMessageTimerProxy::CConstMIDICCMessageTimerProxy;
        void OnTimer() override;
        bool m_Stopped = false;
    };
    CProxy m_Proxy;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
