/*
 * Edits borrowed skin and refresh values in a scrolling form whose bindings outlive its native
 * controls. The constructor makes the links, wrappers and optional boxes once; OnCreate calls
 * Build to create the native children, lay them out and couple their enable state to the flag, and
 * OnDestroy calls TearDown to undo that coupling. The destructor repeats the teardown for a pane
 * that still has a form, then deletes the bindings. Browse clicks arrive at OnBrowse through a
 * command and write straight into the text value.
 */
#include "Zephal/Audio/Plugin/GeneralSettingsPane.h"

#include "Zephal/GUI/Dialogs/FileDialog.h"
#include "Zephal/GUI/LightWidgetLayoutCell.h"
#include "Zephal/GUI/WidgetLayoutCell.h"
#include "Zephal/GUI/WindowRoot.h"
#include "Zephal/Layout/GroupLayoutCell.h"
#include "Zephal/System/FilePath.h"

#include <memory>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

using namespace SettingsPanes;

namespace
{
Layout::CLayoutOptions RowOptions()
{
    Layout::CLayoutOptions options;
    options.SetHAlign(Core::Align::kLeft);
    options.SetVAlign(Core::Align::kVCenter);
    return options;
}

// Auto-sizing matters because Build sets no size on the labels and the layout works from the size
// they have.
void PrepareLabel(GUI::LightWidgets::CTextLightWidget& label, const char* text)
{
    label.text.SetValue(text);
    label.drawer.SetAutoSizeBoth(true);
}

GUI::CWidgetLayoutCell* PaneWidgetCell(GUI::IWidget& widget)
{
    return new GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kVerticalLayout);
}

GUI::CLightWidgetLayoutCell* PaneLabelCell(GUI::ILightWidget& label)
{
    return new GUI::CLightWidgetLayoutCell(&label, 0, 0, 0, Layout::kVerticalLayout);
}
} // namespace

// An absent flag or rate leaves its pointers null, and Build, TearDown and LinkWidgetEnable test
// those pointers instead of keeping the arguments.
CGeneralSettingsPane::CGeneralSettingsPane(TextValue& text, CFlag* flag, CRate* rate)
    : GUI::CWidgetEventsTarget(m_EventsTarget), m_Text(&text), m_BrowseCommand(nullptr),
      m_SkinPathBox(&text), m_SkinPathLabel(true), m_CheckBox(nullptr), m_CheckBoxLabel(true),
      m_RefreshBox(nullptr), m_RefreshLabel(true), m_UnitLabel(true), m_EnableLink(nullptr),
      m_FlagWrapper(nullptr), m_RateWrapper(nullptr)
{
    m_BrowseCommand =
        new Core::TCommand<CGeneralSettingsPane>(this, &CGeneralSettingsPane::OnBrowse);
    m_BrowseButton.GetClickEvent().AddListener(m_BrowseCommand);
    if (flag)
    {
        m_EnableLink = new DataModel::Objects::CMultipleCaptureParamLink;
        m_EnableLink->Enable(true);
        m_EnableLink->SetReverse(true);
        m_FlagWrapper = NewFlagWrapper(*flag);
        // The same wrapper feeds the link and the check box below, so a tick reaches the link
        // through the flag's own value.
        m_EnableLink->AddSource(m_FlagWrapper);
        m_CheckBox = new DataModel::GUIWidgets::CGUISysParamCheckBox(*m_FlagWrapper);
    }
    if (rate)
    {
        m_RateWrapper = NewRateWrapper(*rate);
        m_RefreshBox = new DataModel::GUIWidgets::CGUISysParamTextEditBox(*m_RateWrapper);
    }
}

CGeneralSettingsPane::~CGeneralSettingsPane()
{
    // The background is a member, so the scroll view lets go of it before anything is taken apart.
    SetContent(nullptr, 0);
    m_BrowseButton.GetClickEvent().RemoveListener(m_BrowseCommand);
    delete m_BrowseCommand;
    // The native children go while every part they use is alive.
    DestroySystemObject();
    // After an earlier OnDestroy this second run finds no wrappers left to delete.
    TearDown();
    // Users go before what they use: the link and the check box before m_FlagWrapper, the refresh
    // box before m_RateWrapper.
    delete m_EnableLink;
    delete m_CheckBox;
    delete m_FlagWrapper;
    delete m_RefreshBox;
    delete m_RateWrapper;
}

bool CGeneralSettingsPane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    // The base creates first; when it refuses, no form is built.
    if (!GUI::CWidgetEventsTarget::OnCreate(event))
        return false;
    Build();
    // A page cut to a small screen scrolls (the scrollers show only then).
    SetHasVerticalScroller(true);
    SetHasHorizontalScroller(true);
    return true;
}

void CGeneralSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    // The enable wrappers refer to the child widgets, so they are dropped before the base handles
    // the destruction.
    TearDown();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

void CGeneralSettingsPane::Build()
{
    GUI::CLightWidgetAdapter& background = m_Background.GetAdapter();
    GUI::ILightWidget& root = m_Background.GetRoot();
    // The background needs to be created first, since each native control below is created as its
    // child.
    background.Create(static_cast<GUI::IWidget&>(*this));
    SetContent(&background, 0);

    // The cell tree lives only for this call: it places the widgets once and is gone when Build
    // returns, so a later change of a widget's size moves nothing.
    std::unique_ptr<Layout::CGroupLayoutCell> column(
        new Layout::CGroupLayoutCell(0, 0, 15, 5, 5, Layout::kVerticalLayout));

    if (m_CheckBox)
    {
        Layout::CGroupLayoutCell* row =
            new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kHorizontalLayout);
        m_CheckBox->Create(background);
        m_CheckBox->Invalidate();
        row->AddCell(PaneWidgetCell(*m_CheckBox), Layout::CLayoutOptions(), 1);
        PrepareLabel(m_CheckBoxLabel, "Use global skin");
        root.InsertChild(&m_CheckBoxLabel, 0);
        row->AddCell(PaneLabelCell(m_CheckBoxLabel), Layout::CLayoutOptions(), 1);
        column->AddCell(row, RowOptions(), 1);
    }

    // The spacer between the first row and the skin path.
    column->AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kVerticalLayout),
                    Layout::CLayoutOptions(), 1);

    PrepareLabel(m_SkinPathLabel, "Skin file path:");
    root.InsertChild(&m_SkinPathLabel, 0);
    column->AddCell(PaneLabelCell(m_SkinPathLabel), RowOptions(), 1);

    Layout::CGroupLayoutCell* pathRow =
        new Layout::CGroupLayoutCell(0, 0, 0, 0, 10, Layout::kHorizontalLayout);
    m_SkinPathBox.Create(background);
    m_SkinPathBox.SetSize(Core::C2DSize(450, 20));
    m_SkinPathBox.Invalidate();
    // Linking follows Create and is needed on every build, because TearDown discards the wrappers.
    LinkWidgetEnable(m_SkinPathBox);
    pathRow->AddCell(PaneWidgetCell(m_SkinPathBox), Layout::CLayoutOptions(), 1);
    m_BrowseButton.Create(background);
    m_BrowseButton.SetText("Browse...");
    m_BrowseButton.Invalidate();
    LinkWidgetEnable(m_BrowseButton);
    pathRow->AddCell(PaneWidgetCell(m_BrowseButton), Layout::CLayoutOptions(), 1);
    column->AddCell(pathRow, RowOptions(), 1);

    if (m_RefreshBox)
    {
        Layout::CGroupLayoutCell* row =
            new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kHorizontalLayout);
        PrepareLabel(m_RefreshLabel, "Output data refresh rate:");
        root.InsertChild(&m_RefreshLabel, 0);
        row->AddCell(PaneLabelCell(m_RefreshLabel), Layout::CLayoutOptions(), 1);
        m_RefreshBox->Create(background);
        m_RefreshBox->Invalidate();
        // Only the width is fixed, at 35; the height stays what the box already has.
        m_RefreshBox->SetSize(Core::C2DSize(35, m_RefreshBox->GetSize().height));
        // No decimals are shown, so a rate of 59.6 reads 60. The template is the bare value
        // because the unit has its own label.
        m_RefreshBox->GetControl().GetFormatter().SetFormat("%.0f");
        m_RefreshBox->GetControl().GetFormatter().SetTemplate("{value}");
        m_RefreshBox->Invalidate();
        row->AddCell(PaneWidgetCell(*m_RefreshBox), Layout::CLayoutOptions(), 1);
        PrepareLabel(m_UnitLabel, "Hz");
        root.InsertChild(&m_UnitLabel, 0);
        row->AddCell(PaneLabelCell(m_UnitLabel), Layout::CLayoutOptions(), 1);
        column->AddCell(row, RowOptions(), 1);
    }

    // Comes after the last row, as the column's resulting size becomes the size of the scrolled
    // content.
    column->UpdateLayout();
    background.SetSize(column->GetSize());
}

// Undoes Build's coupling and labels but keeps the link, the boxes and the flag and rate wrappers,
// which the next Build uses again.
void CGeneralSettingsPane::TearDown()
{
    if (m_EnableLink)
    {
        // The destinations are forgotten without a push; the flag stays the only source.
        m_EnableLink->Disconnect();
        // Disconnect drops the source as well, so it is put back; without it a rebuilt form would
        // no longer follow the flag. The wrapper is never null here, being made together with the
        // link.
        m_EnableLink->AddSource(m_FlagWrapper);
    }
    // Deleted only after Disconnect, or the link would still point at them.
    for (CEnableWrapper* wrapper : m_EnableWrappers)
        delete wrapper;
    m_EnableWrappers.clear();
    // The labels are members that Build inserts again, so they must leave the root first.
    m_Background.GetRoot().RemoveAllChildren();
}

// The link only borrows the wrapper; m_EnableWrappers owns it until TearDown. Without a flag the
// widget keeps its own enable state.
void CGeneralSettingsPane::LinkWidgetEnable(Core::IEnable& widget)
{
    if (!m_EnableLink)
        return;
    CEnableWrapper* wrapper = NewEnableWrapper(widget);
    m_EnableWrappers.push_back(wrapper);
    m_EnableLink->AddDestination(wrapper);
}

void CGeneralSettingsPane::OnBrowse()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.AddFilter("Skin Files (*.xml)", "xml");
    const char* current = m_Text->GetValue();
    // As the editor's skin panel: the typed skin until a skin was chosen in a panel.
    if (current && System::CFilePath::Exists(current))
        dialog.SetFallbackPath(current);
    char* path = nullptr;
    GUI::IWindow* parent = GUI::CWindowRoot::FromSystemWindow(GetParentSystemWindow());
    // The path comes back as an array this method has to free, so delete[] follows once the text
    // value has been given it.
    if (dialog.Show(parent, path) && path)
    {
        m_Text->SetValue(path);
        delete[] path;
    }
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
