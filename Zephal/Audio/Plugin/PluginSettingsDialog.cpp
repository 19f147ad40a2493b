/*
 * Builds the settings window in OnCreate, runs it modally and reports whether Ok ended it.
 * Creation adds the tabs, wires the buttons, lays everything out at full size through LayOut, then
 * lets FitToWindow compare that with the client area really given. Later resizes take the same
 * path through OnResized, with m_LaidOut and m_LayingOut keeping the two from chasing each other.
 * Destruction empties the tabs, since the pages are members that outlive the native window. The
 * learn source at the end is a timer proxy with a stop flag.
 */
#include "Zephal/Audio/Plugin/PluginSettingsDialog.h"

#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/PlatformServices.h"
#include "Zephal/GUI/WidgetLayoutCell.h"

#include <algorithm>
#include <memory>

namespace Zephal
{
namespace Audio
{
namespace Plugin
{

const Core::C2DSize CPluginSettingsDialog::kTabViewSize(680, 540);
const Core::C2DSize CPluginSettingsDialog::kPaneSize(665, 510);
const Core::C2DSize CPluginSettingsDialog::kMinTabViewSize(200, 80);

namespace
{
const int kWorkingCursor = 11;

// A cell with no margins around one widget; the caller hands it to a group, which takes part in
// one layout pass.
GUI::CWidgetLayoutCell* Cell(GUI::IWidget& widget)
{
    return new GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kVerticalLayout);
}
} // namespace

// Both MIDI pages share the learn source, and the automation page works over the same output
// parameters as the MIDI output page. No native object exists yet; OnCreate makes them.
CPluginSettingsDialog::CPluginSettingsDialog(
    IConstMIDICCMessage* learnSource, CGeneralSettingsPane::TextValue& skinPath,
    Parameters* inputParameters, Containers::IVector<IMIDICCSetting>* inputSettings,
    Parameters* outputParameters, Containers::IVector<IMIDICCSetting>* outputSettings,
    Containers::IVector<IAutomationSetting>* automationSettings, SettingsPanes::CRate* refreshRate,
    SettingsPanes::CFlag* useGlobalSkin, SettingsPanes::CFlag* midiInputDefault,
    SettingsPanes::CFlag* midiOutputDefault, SettingsPanes::CFlag* automationDefault)
    : GUI::CWidgetEventsTarget(m_EventsHandler), m_OkCommand(nullptr), m_CancelCommand(nullptr),
      m_GeneralPane(skinPath, useGlobalSkin, refreshRate),
      m_MIDIInputPane(learnSource, inputParameters, inputSettings, midiInputDefault),
      m_MIDIOutputPane(learnSource, outputParameters, outputSettings, midiOutputDefault),
      m_AutomationPane(outputParameters, automationSettings, automationDefault), m_Result(false),
      m_InputParameters(inputParameters), m_OutputParameters(outputParameters)
{
    // The two MIDI pages are of one class, and this flag is what tells the output page apart, so
    // it is set before any window is created.
    m_MIDIOutputPane.isOutput = true;
    EnableDefaultButton(true);
}

CPluginSettingsDialog::~CPluginSettingsDialog()
{
    // The window goes while every page is alive (its destroy notification empties the tabs).
    DestroySystemObject();
    // The buttons are members and still alive here, so each command is unhooked from its button
    // before it is deleted; the click event never holds a dangling listener. Both are null if the
    // window was never created.
    if (m_OkCommand)
    {
        m_OkButton.GetClickEvent().RemoveListener(m_OkCommand);
        delete m_OkCommand;
    }
    if (m_CancelCommand)
    {
        m_CancelButton.GetClickEvent().RemoveListener(m_CancelCommand);
        delete m_CancelCommand;
    }
}

bool CPluginSettingsDialog::RunModal()
{
    // OnOk and OnCancel store the answer before they destroy the window, so it can be read as soon
    // as the modal loop returns.
    GUI::CWindow::RunModal();
    return m_Result;
}

bool CPluginSettingsDialog::Serialize(Serialization::IWriteDataStream& stream) const
{
    const int version = 0;
    // GetSelectedTab is not const, hence the cast; nothing is changed by the call.
    const int tab = const_cast<GUI::Widgets::CTabWidget&>(m_TabView).GetSelectedTab();
    // Both values are written even if the first write fails; the results are combined afterwards.
    const bool wroteVersion = stream.WriteInt("v", version);
    const bool wroteTab = stream.WriteInt("tab", tab);
    return wroteVersion && wroteTab;
}

bool CPluginSettingsDialog::DeSerialize(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    int tab = -1;
    const bool readVersion = stream.ReadInt("v", version);
    const bool readTab = stream.ReadInt("tab", tab);
    // With either value missing the current tab stays selected. The version number has to be
    // present but its value is not compared.
    if (!readVersion || !readTab)
        return false;
    m_TabView.SelectTab(tab);
    return true;
}

bool CPluginSettingsDialog::CreateNativeWindow(GUI::NativeWindowHandle parent)
{
    return CreateStandardWindow(parent);
}

bool CPluginSettingsDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    // The previous cursor is kept so that both ways out of this method can put it back before the
    // working cursor object is released.
    GUI::NativeCursorHandle previousCursor = GUI::Platform::GetCursor();
    std::unique_ptr<GUI::CCursor> working(GUI::CCursor::CreateSystemCursor(kWorkingCursor));
    if (working)
        GUI::Platform::SetCursor(working->GetSystemHandle());

    GUI::CWidgetEventsTarget::OnCreate(event);
    GUI::IWidget* content = GetContent();
    if (!content)
    {
        GUI::Platform::SetCursor(previousCursor);
        return false;
    }

    m_TabView.Create(*content);
    // The window can be created again on the same dialog, so the labels of the earlier creation
    // are dropped first.
    m_TabLabels.clear();
    // The label pointer itself is stored in m_TabLabels, not a copy of the text, so pass only
    // strings that live as long as the dialog, such as literals.
    auto addTab = [this](GUI::CWidget& pane, const char* label)
    {
        pane.SetSize(kPaneSize);
        pane.SetPosition(Core::C2DPoint(5, 24));
        m_TabView.AddTab(dynamic_cast<GUI::ICreatableWidget&>(pane), label);
        m_TabLabels.push_back(label);
    };
    addTab(m_GeneralPane, "General");
    // Leaving a page out shifts the ones after it: "MIDI Output" is tab 2 when there are input
    // parameters and tab 1 when there are none. A remembered tab index therefore depends on the
    // plug-in's parameters.
    if (m_InputParameters && m_InputParameters->GetCount() > 0)
        addTab(m_MIDIInputPane, "MIDI Input");
    if (m_OutputParameters && m_OutputParameters->GetCount() > 0)
    {
        addTab(m_MIDIOutputPane, "MIDI Output");
        addTab(m_AutomationPane, "Automation Output");
    }

    m_OkButton.Create(*content);
    m_OkButton.SetText("Ok");
    m_CancelButton.Create(*content);
    m_CancelButton.SetText("Cancel");

    LayOut(kTabViewSize);
    // The window takes the size the layout gave its content, as far as the screen lets it.
    SetContent(content, 0);
    // Resizes during LayOut were ignored because of m_LayingOut, so the fit to the real client
    // area has to be asked for here.
    FitToWindow();

    // The commands survive the native window and are made once; a second creation must not add a
    // second listener, or one click would run the handler twice.
    if (!m_OkCommand)
    {
        m_OkCommand = new Core::TCommand<CPluginSettingsDialog>(this, &CPluginSettingsDialog::OnOk);
        m_OkButton.GetClickEvent().AddListener(m_OkCommand);
    }
    if (!m_CancelCommand)
    {
        m_CancelCommand =
            new Core::TCommand<CPluginSettingsDialog>(this, &CPluginSettingsDialog::OnCancel);
        m_CancelButton.GetClickEvent().AddListener(m_CancelCommand);
    }

    GUI::Platform::SetCursor(previousCursor);
    return true;
}

// Pages are the tab view less a fixed 15 in width and 30 in height, the differences between
// kTabViewSize and kPaneSize: a tab view of 680 x 440 gives pages of 665 x 410. All four pages are
// sized, including those not added as tabs.
void CPluginSettingsDialog::LayOut(const Core::C2DSize& tabView)
{
    GUI::IWidget* content = GetContent();
    if (!content)
        return;
    // The content's new size resizes the window: no layout for that size meanwhile.
    m_LayingOut = true;
    m_TabView.SetSize(tabView);
    // The pages keep their margins inside the tab view.
    const Core::C2DSize pane(tabView.width - (kTabViewSize.width - kPaneSize.width),
                             tabView.height - (kTabViewSize.height - kPaneSize.height));
    for (GUI::CWidget* page :
         {static_cast<GUI::CWidget*>(&m_GeneralPane), static_cast<GUI::CWidget*>(&m_MIDIInputPane),
          static_cast<GUI::CWidget*>(&m_MIDIOutputPane),
          static_cast<GUI::CWidget*>(&m_AutomationPane)})
        page->SetSize(pane);

    // The cell tree serves this one pass and is released at the end of the method; only the
    // positions and sizes it gave the widgets remain.
    std::unique_ptr<GUI::CWidgetLayoutCell> root(
        new GUI::CWidgetLayoutCell(content, 4, 4, 4, Layout::kVerticalLayout));
    root->SetAutoWidth(true);
    root->SetAutoHeight(true);
    root->AddCell(Cell(m_TabView), Layout::CLayoutOptions(), 1);
    Layout::CGroupLayoutCell* buttons =
        new Layout::CGroupLayoutCell(0, 0, 2, 2, 5, Layout::kHorizontalLayout);
    buttons->AddCell(Cell(m_OkButton), Layout::CLayoutOptions(), 1);
    buttons->AddCell(Cell(m_CancelButton), Layout::CLayoutOptions(), 1);
    Layout::CLayoutOptions right;
    right.SetHAlign(Core::Align::kRight);
    root->AddCell(buttons, right, 1);
    root->UpdateLayout();
    // What the layout asked for (the window may have given less).
    m_LaidOut = root->GetSize();
    m_LayingOut = false;
}

// Moves the tab view by the difference between the given and the requested content size. If 688 x
// 580 was requested and 688 x 480 given, a 540 high tab view becomes 540 + 480 - 580 = 440.
void CPluginSettingsDialog::FitToWindow()
{
    GUI::IWidget* content = GetContent();
    // OnResized can arrive during a layout or before the tab view exists; neither has anything to
    // fit.
    if (m_LayingOut || !content || !m_TabView.GetSystemHandle())
        return;
    const Core::C2DSize given = GetClientSize();
    if (given.width <= 0 || given.height <= 0 ||
        (given.width == m_LaidOut.width && given.height == m_LaidOut.height))
        return;
    // The tab view takes what the window gives (never more than its own size); the buttons keep
    // theirs, below it, and what no longer fits on a page scrolls there.
    const Core::C2DSize tab = m_TabView.GetSize();
    // The outer max lets the minimum win: a computed height of 60 becomes 80. Growing works the
    // same way, up to kTabViewSize.
    const Core::C2DSize fitted(
        std::max(kMinTabViewSize.width,
                 std::min(kTabViewSize.width, tab.width + given.width - m_LaidOut.width)),
        std::max(kMinTabViewSize.height,
                 std::min(kTabViewSize.height, tab.height + given.height - m_LaidOut.height)));
    // At a limit the size no longer changes although the window still differs from m_LaidOut;
    // stopping here avoids a pointless layout and further resize rounds.
    if (fitted.width == tab.width && fitted.height == tab.height)
        return;
    LayOut(fitted);
}

void CPluginSettingsDialog::OnResized()
{
    GUI::CWindow::OnResized();
    FitToWindow();
}

void CPluginSettingsDialog::OnDestroy(const GUI::IEvent& event)
{
    // The tabs let go of the pages before the base handles the destruction, and a later OnCreate
    // starts with an empty tab view.
    m_TabView.RemoveAllTabs();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

void CPluginSettingsDialog::OnOk()
{
    // Set before the window is destroyed, because that ends the modal loop whose caller reads it.
    m_Result = true;
    DestroySystemObject();
}

void CPluginSettingsDialog::OnCancel()
{
    m_Result = false;
    DestroySystemObject();
}

CSettingsLearnSource::CSettingsLearnSource(IConstMIDICCMessage& lastMessage,
                                           System::ITimerProvider& timers)
    : m_Proxy(lastMessage, timers)
{
}

CSettingsLearnSource::~CSettingsLearnSource()
{
    // The flag goes up before the proxy member is destroyed, so a tick that still arrives in
    // between is swallowed.
    Stop();
}

void CSettingsLearnSource::CProxy::OnTimer()
{
    // The timer itself is not stopped; a tick after Stop simply ends here instead of reaching the
    // base, which does the polling.
    if (!m_Stopped)
        CConstMIDICCMessageTimerProxy::OnTimer();
}

} // namespace Plugin
} // namespace Audio
} // namespace Zephal
