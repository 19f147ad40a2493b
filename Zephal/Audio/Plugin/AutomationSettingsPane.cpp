#include "Zephal/Audio/Plugin/AutomationSettingsPane.h"

#include "Zephal/Audio/Plugin/SettingsPaneTable.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"

#include <memory>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

using namespace SettingsPanes;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::Objects::CMultipleCaptureParamLink;

CAutomationSettingsPane::CAutomationSettingsPane(Parameters* parameters, Settings* settings,
                                                 CFlag* useGlobal)
    : GUI::CWidgetEventsTarget(m_EventsTarget), m_Settings(settings), m_Parameters(parameters),
      m_UseGlobal(useGlobal), m_AllEnable(nullptr), m_RowCount(0)
{
    SetHorizontalLineScroll(5);
    SetVerticalLineScroll(20);
}

CAutomationSettingsPane::~CAutomationSettingsPane()
{
    SetContent(nullptr, 0);
    DestroySystemObject();
    TearDown();
}

bool CAutomationSettingsPane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    Build();
    return true;
}

void CAutomationSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    TearDown();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

void CAutomationSettingsPane::LinkWidgetEnable(Core::IEnable& widget, CMultipleCaptureParamLink* link)
{
    if (!m_UseGlobal || !link)
        return;
    CEnableWrapper* wrapper = NewEnableWrapper(widget);
    m_ValueHolders.push_back(wrapper);
    link->AddDestination(wrapper);
}

void CAutomationSettingsPane::Build()
{
    GUI::CLightWidgetAdapter& background = m_Background.GetAdapter();
    background.Create(static_cast<GUI::IWidget&>(*this));
    SetContent(&background, 0);

    CTableBuilder builder(m_Background.GetRoot(), background);
    std::unique_ptr<Layout::CGroupLayoutCell> root(
        new Layout::CGroupLayoutCell(0, 0, 15, 5, 15, Layout::kVerticalLayout));

    CMultipleCaptureParamLink* enableLink = new CMultipleCaptureParamLink;
    enableLink->Enable(true);
    enableLink->SetReverse(true);
    m_MultipleLinks.push_back(enableLink);
    if (m_UseGlobal)
    {
        CFlagWrapper* useGlobal = NewFlagWrapper(*m_UseGlobal);
        m_ValueHolders.push_back(useGlobal);
        enableLink->AddSource(useGlobal);
        CGUISysParamCheckBox* box = new CGUISysParamCheckBox(*useGlobal);
        m_NativeWidgets.push_back(box);
        root->AddCell(builder.UseGlobalRow(*box), LeftOptions(), 1);
    }

    std::unique_ptr<Layout::CTableLayoutCell> table(new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5));
    root->AddCell(table.get(), Layout::CLayoutOptions(), 0);
    CPaneFonts fonts;

    auto checkBox = [&](IParam& value) {
        CGUISysParamCheckBox* box = new CGUISysParamCheckBox(value);
        m_NativeWidgets.push_back(box);
        box->Create(background);
        box->Invalidate();
        LinkWidgetEnable(*box, enableLink);
        return box;
    };

    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(builder.Label("Parameter Name", *fonts.bold), TopOptions(), 1);
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
    table->AddCell(builder.Group("Enable", *fonts.bold, "Automation", *fonts.bold), TopOptions(), 1);
    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);

    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
    table->AddCell(builder.Label("All Parameters ", *fonts.boldItalic), LeftOptions(), 1);
    table->AddCell(new Layout::CGroupLayoutCell(0, 15, 0, 0, 0, Layout::kVerticalLayout),
                   Layout::CLayoutOptions(), 1);
    m_AllEnable = NewParam(kBoolean, 0.0f, 1.0f, 0.0f, 0.0f);
    m_ValueHolders.push_back(m_AllEnable);
    CMultipleCaptureParamLink* allLink = new CMultipleCaptureParamLink;
    allLink->SetTriggerOnModify(true);
    allLink->Enable(true);
    allLink->AddSource(m_AllEnable);
    m_MultipleLinks.push_back(allLink);
    table->AddCell(WidgetCell(*checkBox(*m_AllEnable)), Layout::CLayoutOptions(), 1);

    table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, 5));

    const int settingsCount = m_Settings ? m_Settings->GetCount() : 0;
    const int parameterCount = m_Parameters ? m_Parameters->GetCount() : 0;
    const int rows = settingsCount < parameterCount ? settingsCount : parameterCount;
    m_RowCount = 0;
    for (int i = 0; i < rows; ++i)
    {
        IAutomationSetting* setting = m_Settings->Get(i);
        IConstParam* parameter = m_Parameters->Get(i);
        if (!setting || !parameter)
            continue;
        ++m_RowCount;
        const char* name = parameter->GetInfo().GetName();
        table->AddRow(Layout::CTableLayoutCell::CRowHeight(-1.0f, -1));
        table->AddCell(builder.Label(name ? name : "", *fonts.regular), LeftOptions(), 1);
        table->AddCell(EmptyCell(), Layout::CLayoutOptions(), 1);
        Core::IEnable& enable = *setting;
        CEnableWrapper* wrapper = NewEnableWrapper(enable);
        m_ValueHolders.push_back(wrapper);
        allLink->AddDestination(wrapper);
        table->AddCell(WidgetCell(*checkBox(*wrapper)), Layout::CLayoutOptions(), 1);
    }

    root->UpdateLayout();
    background.SetSize(root->GetSize());
    SetHasVerticalScroller(true);
    SetHasHorizontalScroller(true);
    root->RemoveCell(table.get(), false);
}

void CAutomationSettingsPane::TearDown()
{
    for (CMultipleCaptureParamLink* link : m_MultipleLinks)
        link->Disconnect();
    for (CMultipleCaptureParamLink* link : m_MultipleLinks)
        delete link;
    m_MultipleLinks.clear();
    for (GUI::CWidget* widget : m_NativeWidgets)
        delete widget;
    m_NativeWidgets.clear();
    m_Background.GetRoot().RemoveAllChildren();
    for (auto it = m_ValueHolders.rbegin(); it != m_ValueHolders.rend(); ++it)
        delete *it;
    m_ValueHolders.clear();
    m_AllEnable = nullptr;
    m_RowCount = 0;
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
