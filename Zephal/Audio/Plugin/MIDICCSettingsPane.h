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

#include <vector>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CMIDICCSettingsPane : public SettingsPanes::CTablePane
{
public:
    typedef Containers::IVector<SettingsPanes::IConstParam> Parameters;
    typedef Containers::IVector<IMIDICCSetting> Settings;

    // The 13 response labels, item i standing for curve code i.
    static const char* const kResponseLabels[13];

    CMIDICCSettingsPane(IConstMIDICCMessage* learnSource, Parameters* parameters,
                        Settings* settings, SettingsPanes::CFlag* useGlobal);

    bool isOutput;

    // What the content holds (for tests): the native widgets are the controls in creation
    // order, per row the channel box, CC box, enable box, Learn button and response list; the
    // all-parameters values; the row Learn values.
    int GetRowCount() const { return static_cast<int>(m_LearnValues.size()); }
    DataModel::Objects::CCaptureParam* GetLearnValue(int row) const { return m_LearnValues[row]; }
    DataModel::Objects::CCaptureParam* GetAllChannel() const { return m_AllChannel; }
    DataModel::Objects::CCaptureParam* GetAllEnable() const { return m_AllEnable; }
    DataModel::Objects::CCaptureParam* GetAllResponse() const { return m_AllResponse; }
    Settings* GetSettings() const { return m_Settings; }
    int GetLightWidgetCount();

private:
    void Build() override;
    void ClearViews() override;

    Settings* m_Settings;               // not owned
    Parameters* m_Parameters;           // not owned
    IConstMIDICCMessage* m_LearnSource; // not owned
    // Views into the pane's lists (not owned separately).
    std::vector<DataModel::Objects::CCaptureParam*> m_LearnValues;
    DataModel::Objects::CCaptureParam* m_AllChannel;
    DataModel::Objects::CCaptureParam* m_AllEnable;
    DataModel::Objects::CCaptureParam* m_AllResponse;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
