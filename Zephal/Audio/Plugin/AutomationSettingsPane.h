#pragma once
// CAutomationSettingsPane: the "Automation Output" page of the settings dialog. One row per
// output parameter with a check box that decides whether the output is sent to the host as
// automation, an "All Parameters " check box that sets every row at once (opening changes
// nothing: it pushes only when it changes), and, for the current preset's settings, a "Use
// global setting" check box that disables the whole table while ticked. The rows edit a copy
// of the automation settings owned by the dialog's opener.
//
// Rows: the smaller of the settings count and the parameter count. The content is built when
// the pane's native object is created and torn down when it is destroyed.
//
// Ownership: the parameters, settings and flag are borrowed and must outlive the pane; labels
// belong to the background's light tree, everything else the pane makes to its lists.
//
// Threads: the UI thread that runs the dialog.

#include "Zephal/Audio/Plugin/AutomationSetting.h"
#include "Zephal/Audio/Plugin/SettingsPaneSupport.h"
#include "Zephal/Containers/Vector.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CAutomationSettingsPane : public SettingsPanes::CTablePane
{
public:
    typedef Containers::IVector<SettingsPanes::IConstParam> Parameters;
    typedef Containers::IVector<IAutomationSetting> Settings;

    CAutomationSettingsPane(Parameters* parameters, Settings* settings,
                            SettingsPanes::CFlag* useGlobal);

    // For tests: the native widgets are the check boxes in creation order ("Use global
    // setting" first when present, then "All Parameters ", then the rows); the all-parameters
    // value.
    DataModel::Objects::CCaptureParam* GetAllEnable() const { return m_AllEnable; }
    int GetRowCount() const { return m_RowCount; }

private:
    void Build() override;
    void ClearViews() override;

    Settings* m_Settings;                           // not owned
    Parameters* m_Parameters;                       // not owned
    DataModel::Objects::CCaptureParam* m_AllEnable; // in the value holders
    int m_RowCount;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
