#pragma once
// CMIDICCSettingsPane: the "MIDI Input" and "MIDI Output" pages of the settings dialog. A table
// with one row per plug-in parameter (name, channel, controller number, enable, "Learn",
// response, min and max of the range the controller spans), an "All Parameters " row that
// sets the channel, enable state or response of every row at once, and, for the current
// preset's settings, a "Use global setting" check box that disables the whole table while
// ticked. The rows edit a copy of a MIDI CC settings collection owned by the dialog's opener.
//
// Contract:
// - is output (set by the dialog before creation) selects the channel range: 1 to 16 on the
//   output page, 0 (any channel) to 16 on the input page.
// - Rows: the smaller of the settings count and the parameter count.
// - Opening changes no setting: the all-parameters links push only when their value changes.
// - Learn: pressing "Learn" on a row releases every other row's and makes the row take the
//   learn source's channel and number at once, then at every change the source reports, until
//   the button is released. Channel and number are clamped to the page's channel range and to
//   0..127 (a source that has received nothing reads channel 0).
// - The content is built when the pane's native object is created and torn down when it is
//   destroyed; a later creation builds it anew without duplicates.
//
// Ownership: the learn source, the parameters, the settings and the flag are borrowed and
// must outlive the pane; labels and min/max controls belong to the background's light tree,
// everything else the pane makes to its lists.
//
// Threads: the UI thread that runs the dialog; the learn source reports on it.

#include "Zephal/Audio/Plugin/SettingsPaneSupport.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Zephal/GUI/Widgets/ScrollablePane.h"

#include <vector>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CMIDICCSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    typedef Containers::IVector<SettingsPanes::IConstParam> Parameters;
    typedef Containers::IVector<IMIDICCSetting> Settings;

    // The 13 response labels, item i standing for curve code i.
    static const char* const kResponseLabels[13];

    CMIDICCSettingsPane(IConstMIDICCMessage* learnSource, Parameters* parameters,
                        Settings* settings, SettingsPanes::CFlag* useGlobal);
    CMIDICCSettingsPane(const CMIDICCSettingsPane&) = delete;
    CMIDICCSettingsPane& operator=(const CMIDICCSettingsPane&) = delete;
    ~CMIDICCSettingsPane() override;

    bool isOutput;

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void LinkWidgetEnable(Core::IEnable& widget, DataModel::Objects::CMultipleCaptureParamLink* link);

    // What the content holds (for tests): the native controls in creation order, per row the
    // channel box, CC box, enable box, Learn button and response list; the all-parameters
    // values; the row Learn values.
    const std::vector<GUI::CWidget*>& GetNativeWidgets() const { return m_NativeWidgets; }
    int GetRowCount() const { return static_cast<int>(m_LearnValues.size()); }
    DataModel::Objects::CCaptureParam* GetLearnValue(int row) const { return m_LearnValues[row]; }
    DataModel::Objects::CCaptureParam* GetAllChannel() const { return m_AllChannel; }
    DataModel::Objects::CCaptureParam* GetAllEnable() const { return m_AllEnable; }
    DataModel::Objects::CCaptureParam* GetAllResponse() const { return m_AllResponse; }
    GUI::CLightWidgetAdapter& GetBackground() { return m_Background.GetAdapter(); }
    Settings* GetSettings() const { return m_Settings; }
    int GetLightWidgetCount();

private:
    void Build();
    void TearDown();
    template <class T> T* Hold(T* value)
    {
        m_ValueHolders.push_back(value);
        return value;
    }
    template <class T> T* Native(T* widget)
    {
        m_NativeWidgets.push_back(widget);
        return widget;
    }
    DataModel::Objects::CMultipleCaptureParamLink* NewAllLink(DataModel::Objects::CCaptureParam* source);

    Settings* m_Settings;           // not owned
    Parameters* m_Parameters;       // not owned
    IConstMIDICCMessage* m_LearnSource; // not owned
    SettingsPanes::CFlag* m_UseGlobal;  // not owned
    SettingsPanes::CPaneBackground m_Background;
    std::vector<GUI::CWidget*> m_NativeWidgets;
    std::vector<SettingsPanes::IConstParam*> m_ValueHolders;
    std::vector<DataModel::Objects::CCaptureParamLink*> m_LearnLinks;
    std::vector<DataModel::Objects::CMultipleCaptureParamLink*> m_MultipleLinks;
    // Views into the lists above (not owned separately).
    std::vector<DataModel::Objects::CCaptureParam*> m_LearnValues;
    DataModel::Objects::CCaptureParam* m_AllChannel;
    DataModel::Objects::CCaptureParam* m_AllEnable;
    DataModel::Objects::CCaptureParam* m_AllResponse;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
