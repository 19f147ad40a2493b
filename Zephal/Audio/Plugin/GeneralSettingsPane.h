#pragma once
// CGeneralSettingsPane: the "General" page of the settings dialog. It edits the skin file path
// (always), the use-global-skin flag (only for the current preset's settings) and the output
// data refresh rate in Hz (only for the global settings), all three value objects of the
// dialog's opener: the pane never reaches the plug-in core.
//
// The pane is a scroll view whose content is a plain background (a light-widget adapter) that
// carries the labels; the check box, edit boxes and Browse button are native children of it.
// The form is built and laid out once, when the pane's native object is created, and torn down
// when it is destroyed (a later creation builds it anew, without duplicates).
//
// Enable coupling: the flag drives the enable state of the skin path box and the Browse button
// through a reversed link: ticked disables both, cleared enables both, right from the first
// display. Browse offers "Skin Files (*.xml)" and starts where a skin was last chosen in a
// panel, else at the typed path when that file exists; a chosen file replaces the text, a
// cancelled dialog changes nothing.
//
// Ownership: the text value, the flag and the rate are borrowed and must outlive the pane; the
// pane owns its bindings, link and controls.
//
// Threads: the UI thread that runs the dialog.

#include "Zephal/Audio/Plugin/SettingsPaneSupport.h"
#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/DataModel/Objects/MultipleCaptureParamLink.h"
#include "Zephal/GUI/LightWidgets/TextLightWidget.h"
#include "Zephal/GUI/WidgetEventsTarget.h"
#include "Zephal/GUI/Widgets/Button.h"
#include "Zephal/GUI/Widgets/ScrollablePane.h"
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"

#include <vector>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

class CGeneralSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    typedef GUI::Widgets::CTextEditBoxBase::TextValue TextValue;

    // flag and rate may be null (no check box row, no refresh row).
    CGeneralSettingsPane(TextValue& text, SettingsPanes::CFlag* flag, SettingsPanes::CRate* rate);
    CGeneralSettingsPane(const CGeneralSettingsPane&) = delete;
    CGeneralSettingsPane& operator=(const CGeneralSettingsPane&) = delete;
    ~CGeneralSettingsPane() override;

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // Binds the widget's enable state to the flag (nothing without a flag).
    void LinkWidgetEnable(Core::IEnable& widget);
    void OnBrowse();

    // For tests and the dialog.
    GUI::Widgets::CTextEditBoxBase& GetSkinPathBox() { return m_SkinPathBox; }
    GUI::Widgets::CButton& GetBrowseButton() { return m_BrowseButton; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetCheckBox() const { return m_CheckBox; }
    DataModel::GUIWidgets::CGUISysParamTextEditBox* GetRefreshBox() const { return m_RefreshBox; }
    GUI::CLightWidgetAdapter& GetBackground() { return m_Background.GetAdapter(); }
    int GetEnableWrapperCount() const { return static_cast<int>(m_EnableWrappers.size()); }

private:
    void Build();
    void TearDown();

    TextValue* m_Text; // not owned
    Core::TCommand<CGeneralSettingsPane>* m_BrowseCommand;
    SettingsPanes::CPaneBackground m_Background;
    GUI::Widgets::CTextEditBoxBase m_SkinPathBox;
    GUI::LightWidgets::CTextLightWidget m_SkinPathLabel;
    GUI::Widgets::CButton m_BrowseButton;
    DataModel::GUIWidgets::CGUISysParamCheckBox* m_CheckBox;
    GUI::LightWidgets::CTextLightWidget m_CheckBoxLabel;
    DataModel::GUIWidgets::CGUISysParamTextEditBox* m_RefreshBox;
    GUI::LightWidgets::CTextLightWidget m_RefreshLabel;
    GUI::LightWidgets::CTextLightWidget m_UnitLabel;
    DataModel::Objects::CMultipleCaptureParamLink* m_EnableLink;
    SettingsPanes::CFlagWrapper* m_FlagWrapper;
    SettingsPanes::CRateWrapper* m_RateWrapper;
    std::vector<SettingsPanes::CEnableWrapper*> m_EnableWrappers;
};

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
