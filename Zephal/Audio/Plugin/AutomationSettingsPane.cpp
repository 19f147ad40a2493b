/*
 * Builds a table page in which every shown parameter has a name and a check box bound to its
 * automation setting through an enable wrapper. Build opens the table, adds the headings and the
 * all-parameters row, then pairs settings with parameters by index and hangs each wrapper on the
 * one link fed by m_AllEnable. ClearViews resets what Build recorded.
 */
#include "Zephal/Audio/Plugin/AutomationSettingsPane.h"

#include "Zephal/Audio/Plugin/SettingsPaneTable.h"

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

using namespace SettingsPanes;
using DataModel::Objects::CMultipleCaptureParamLink;

CAutomationSettingsPane::CAutomationSettingsPane(Parameters* parameters, Settings* settings,
                                                 CFlag* useGlobal)
    : CTablePane(useGlobal), m_Settings(settings), m_Parameters(parameters), m_AllEnable(nullptr),
      m_RowCount(0)
{
}

void CAutomationSettingsPane::Build()
{
    CTableFrame frame(m_Background);
    OpenTable(frame);
    CTableBuilder& builder = frame.builder;
    Layout::CTableLayoutCell* table = frame.table.get();
    CPaneFonts& fonts = frame.fonts;

    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(builder.Label("Parameter Name", *fonts.bold), TopOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(builder.Group("Enable", *fonts.bold, "Automation", *fonts.bold), TopOptions(),
                   1);
    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);

    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(builder.Label("All Parameters ", *fonts.boldItalic), LeftOptions(), 1);
    table->AddCell(new Layout::CGroupLayoutCell(0, 15, 0, 0, 0, Layout::kVerticalLayout),
                   Layout::CLayoutOptions(), 1);
    m_AllEnable = Hold(NewParam(kBoolean, 0.0f, 1.0f, 0.0f, 0.0f));
    // The link has to exist before the row loop, which adds each row's wrapper to it as a
    // destination.
    CMultipleCaptureParamLink* allLink = NewAllLink(m_AllEnable);
    table->AddCell(WidgetCell(*NewCheckBox(*m_AllEnable, frame)), Layout::CLayoutOptions(), 1);

    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, 5));

    const int rows = TableRows(m_Settings, m_Parameters);
    m_RowCount = 0;
    for (int i = 0; i < rows; ++i)
    {
        // One index serves both vectors, so a setting must sit at the position of its parameter.
        IAutomationSetting* setting = m_Settings->Get(i);
        IConstParam* parameter = m_Parameters->Get(i);
        // A null on either side gives no row, so m_RowCount can end below rows: 5 indexes with one
        // null parameter give 4.
        if (!setting || !parameter)
            continue;
        ++m_RowCount;
        const char* name = parameter->GetInfo().GetName();
        table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
        table->AddCell(builder.Label(name ? name : "", *fonts.regular), LeftOptions(), 1);
        table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
        Core::IEnable& enable = *setting;
        // The link and the row's check box share this wrapper, so both act on the same setting.
        CEnableWrapper* wrapper = Hold(NewEnableWrapper(enable));
        allLink->AddDestination(wrapper);
        table->AddCell(WidgetCell(*NewCheckBox(*wrapper, frame)), Layout::CLayoutOptions(), 1);
    }

    CloseTable(frame);
}

void CAutomationSettingsPane::ClearViews()
{
    // Only the pointer is dropped, as the value holders own the object.
    m_AllEnable = nullptr;
    m_RowCount = 0;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
