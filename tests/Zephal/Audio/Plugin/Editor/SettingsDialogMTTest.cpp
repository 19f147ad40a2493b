// The settings commands of the editor with the dialog run modally in the Kit: tabs per
// configuration, Ok and Cancel, the remembered tab per command, and MIDI Learn while the
// dialog's modal loop runs (the learn source ticks on the skin window's timers, which fire
// inside that loop).

#include "EditorTestObjects.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSScrollView.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/Audio/Plugin/PluginSettingsDialog.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/Serialization/MemDataObject.h"
#include "Support/FileSystemUser.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <tuple>
#include <vector>

namespace EditorTest
{

using Audio::Plugin::CPluginSettingsDialog;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CParamInfo;

template <class I> class TParams : public Containers::IVector<I>
{
public:
    explicit TParams(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Params.emplace_back(new CCaptureParam);
            m_Params.back()->GetInfo() =
                CParamInfo(2, 0.0f, 1.0f, 0.0f, ("P" + std::to_string(i)).c_str(), "", "");
        }
    }
    int GetCount() const override { return static_cast<int>(m_Params.size()); }
    const I* Get(int index) const override { return m_Params[index].get(); }
    I* Get(int index) override { return m_Params[index].get(); }

private:
    std::vector<std::unique_ptr<CCaptureParam>> m_Params;
};

class SettingsDialogTest : public EditorFixture
{
protected:
    void Connect(int inputs, int outputs)
    {
        m_Inputs.reset(new TParams<Audio::Plugin::IInputParam>(inputs));
        m_Outputs.reset(new TParams<Audio::Plugin::IOutputParam>(outputs));
        m_MIDI.reset(new Audio::Plugin::CMIDIController(inputs, outputs));
        m_Connections.SetInputParams(m_Inputs.get());
        m_Connections.SetOutputParams(m_Outputs.get());
        m_Connections.SetMIDIController(m_MIDI.get());
        m_Connections.SetMIDIInputDefault(&m_InputDefault);
        m_Connections.SetMIDIOutputDefault(&m_OutputDefault);
        m_Connections.SetAutomationOutputDefault(&m_AutomationDefault);
        // The global lists take the plug-in's parameter counts.
        Audio::Plugin::CAudioPluginDefaultSettings::CParamInfos inputInfos, outputInfos;
        inputInfos.GetItems().SetSize(inputs, true);
        outputInfos.GetItems().SetSize(outputs, true);
        m_Settings->SetParamInfos(inputInfos, outputInfos);
        WriteSkin("Skins/default.xml", 120, 80);
        m_Editor->SetConnections(&m_Connections);
        ASSERT_TRUE(m_Editor->Open(Parent()));
    }
    void TearDown() override
    {
        m_Editor->SetConnections(nullptr);
        EditorFixture::TearDown();
    }
    // The dialog of the running modal loop.
    static CPluginSettingsDialog* Dialog()
    {
        Kit::CNSWindow* window = Kit::NSApp()->GetModalWindow();
        return dynamic_cast<CPluginSettingsDialog*>(
            GUI::CWindowBase::FromSystemWindow(static_cast<GUI::NativeWindowHandle>(window)));
    }
    // Runs a command with a script inside its modal loop; the script ends the dialog.
    void Run(void (CAudioPluginSkinGUI::*command)(),
             std::function<void(CPluginSettingsDialog&)> script)
    {
        bool ran = false;
        m_Driver.ScriptModal(
            [&]
            {
                CPluginSettingsDialog* dialog = Dialog();
                ASSERT_NE(nullptr, dialog);
                ran = true;
                script(*dialog);
            });
        (m_Editor.get()->*command)();
        EXPECT_TRUE(ran);
    }
    static std::vector<std::string> Tabs(CPluginSettingsDialog& dialog)
    {
        std::vector<std::string> tabs;
        for (const char* label : dialog.GetTabLabels())
            tabs.push_back(label);
        return tabs;
    }

    std::unique_ptr<TParams<Audio::Plugin::IInputParam>> m_Inputs;
    std::unique_ptr<TParams<Audio::Plugin::IOutputParam>> m_Outputs;
    std::unique_ptr<Audio::Plugin::CMIDIController> m_MIDI;
    Audio::Plugin::CDefaultFlag m_InputDefault{false};
    Audio::Plugin::CDefaultFlag m_OutputDefault{false};
    Audio::Plugin::CDefaultFlag m_AutomationDefault{false};
};

TEST_F(SettingsDialogTest, TabsFollowTheParametersTheCloseBoxCancelsAndTitlesNameTheCommand)
{
    Connect(2, 0);
    Run(&CAudioPluginSkinGUI::EditPresetSettings,
        [](CPluginSettingsDialog& dialog)
        {
            EXPECT_EQ((std::vector<std::string>{"General", "MIDI Input"}), Tabs(dialog));
            EXPECT_STREQ("Current Preset Settings", dialog.GetTitle());
            EXPECT_EQ(0, dialog.GetTabView().GetSelectedTab());
            // The window holds the tab view and the button row below it.
            EXPECT_GE(dialog.GetClientSize().width, 680);
            EXPECT_GE(dialog.GetClientSize().height, 540 + 25);
            EXPECT_EQ(Core::C2DSize(680, 540), dialog.GetTabView().GetSize());
            Kit::NSApp()->GetModalWindow()->PerformClose(nullptr);
        });
    EXPECT_EQ(0, m_History.pushes.load());

    m_Editor->SetConnections(nullptr);
    Connect(0, 0);
    std::filesystem::remove(Path("global.pref"));
    Run(&CAudioPluginSkinGUI::EditGlobalSettings,
        [](CPluginSettingsDialog& dialog)
        {
            EXPECT_EQ((std::vector<std::string>{"General"}), Tabs(dialog));
            EXPECT_STREQ("Global Settings", dialog.GetTitle());
            dialog.GetCancelButton().Click();
        });
    EXPECT_FALSE(GlobalPrefSaved());
}

TEST_F(SettingsDialogTest, EachCommandRemembersItsOwnTab)
{
    Connect(2, 3);
    Run(&CAudioPluginSkinGUI::EditGlobalSettings,
        [](CPluginSettingsDialog& dialog)
        {
            EXPECT_EQ((std::vector<std::string>{"General", "MIDI Input", "MIDI Output",
                                                "Automation Output"}),
                      Tabs(dialog));
            dialog.GetTabView().SelectTab(2);
            dialog.GetCancelButton().Click();
        });
    Run(&CAudioPluginSkinGUI::EditGlobalSettings,
        [](CPluginSettingsDialog& dialog)
        {
            EXPECT_EQ(2, dialog.GetTabView().GetSelectedTab());
            dialog.GetCancelButton().Click();
        });
    Run(&CAudioPluginSkinGUI::EditPresetSettings,
        [](CPluginSettingsDialog& dialog)
        {
            EXPECT_EQ(0, dialog.GetTabView().GetSelectedTab());
            dialog.GetCancelButton().Click();
        });
}

TEST_F(SettingsDialogTest, PresetOkRecordsOneStepAndNotifiesAndFollowsTheGlobalInputMapping)
{
    Connect(2, 2);
    CCounter notifications;
    m_Editor->GetNotificationEvents().AddListener(&notifications);
    Run(&CAudioPluginSkinGUI::EditPresetSettings,
        [](CPluginSettingsDialog& dialog) { dialog.GetOkButton().Click(); });
    EXPECT_EQ(1, m_History.pushes.load());
    EXPECT_EQ(1, notifications.count);

    // Following the global input mapping: the instance takes it, whatever the page shows.
    Audio::Plugin::CMIDICCSettings global;
    global.GetItems().SetSize(2, true);
    global.Get(1)->SetNumber(77);
    global.Get(1)->SetChannel(4);
    m_Settings->SetInputCCSettings(global);
    m_InputDefault.SetValue(true);
    m_MIDI->GetInputCCSettings().Get(1)->SetNumber(5);
    Run(&CAudioPluginSkinGUI::EditPresetSettings,
        [](CPluginSettingsDialog& dialog) { dialog.GetOkButton().Click(); });
    EXPECT_EQ(77, m_MIDI->GetInputCCSettings().Get(1)->GetNumber());
    EXPECT_EQ(4, m_MIDI->GetInputCCSettings().Get(1)->GetChannel());
    EXPECT_EQ(2, m_History.pushes.load());
    EXPECT_EQ(2, notifications.count);
    m_Editor->GetNotificationEvents().RemoveListener(&notifications);

    // Cancel changes nothing.
    m_InputDefault.SetValue(false);
    Run(&CAudioPluginSkinGUI::EditPresetSettings,
        [](CPluginSettingsDialog& dialog)
        {
            dialog.GetMIDIInputPane().GetAllChannel()->SetValue(9.0f);
            dialog.GetCancelButton().Click();
        });
    EXPECT_EQ(4, m_MIDI->GetInputCCSettings().Get(1)->GetChannel());
    EXPECT_EQ(2, m_History.pushes.load());
}

TEST_F(SettingsDialogTest, EveryGlobalOkRewritesTheGlobalSettingsFile)
{
    Connect(1, 1);
    for (int run = 0; run < 2; ++run)
    {
        std::filesystem::remove(Path("global.pref"));
        Run(&CAudioPluginSkinGUI::EditGlobalSettings,
            [](CPluginSettingsDialog& dialog)
            {
                dialog.GetMIDIOutputPane().GetAllChannel()->SetValue(6.0f);
                dialog.GetOkButton().Click();
            });
        EXPECT_TRUE(GlobalPrefSaved()) << run;
    }
    Audio::Plugin::CMIDICCSettings output;
    output.GetItems().SetSize(1, true);
    m_Settings->CopyOutputCCSettingsTo(output);
    EXPECT_EQ(6, output.Get(0)->GetChannel());
}

// The skin named in Global Settings is loaded through the editor's fallbacks: a skin that
// loads is shown as one step; one that cannot load while the factory skin is gone too leaves
// the skin shown before (and the global skin) as they were, no step; an editor left empty by
// then shows the named skin again once its file is back, though its name did not change.
TEST_F(SettingsDialogTest, GlobalOkReloadsTheSkinWhenThePresetUsesTheGlobalSkin)
{
    const std::string choose = "Could not load skin. Please choose a valid skin file. | Error";
    const std::string loadingGlobal = "Loading global skin. | Information";
    const std::string globalFailed =
        "Could not load global skin. Loading factory default skin instead. | Error";
    const std::string factoryFailed =
        "Could not load factory default skin. Please reinstall the software. | Error";
    const struct
    {
        const char* name;
        const char* named; // the skin named in the dialog
        bool factoryGone;  // the factory skin has gone before the dialog
        bool emptied;      // a restored state left the editor empty before the dialog
        std::vector<std::string> alerts;
        const char* shownAfter;
        int width; // of the skin shown after
        int steps;
    } cases[] = {
        {"a skin that loads", "Skins/other.xml", false, false, {}, "Skins/other.xml", 150, 1},
        {"a skin that cannot load, the factory skin gone too",
         "Skins/none.xml",
         true,
         false,
         {choose, factoryFailed},
         "Skins/shown.xml",
         130,
         0},
        {"the skin of an editor left empty, back meanwhile",
         "Skins/shown.xml",
         true,
         true,
         {choose, loadingGlobal, globalFailed, factoryFailed},
         "Skins/shown.xml",
         130,
         0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Kit::Scripts::ResetScripts();
        // The editor lets go of the last case's parameters before they are made anew.
        m_Editor->SetConnections(nullptr);
        WriteSkin("Skins/default.xml", 120, 80);
        WriteSkin("Skins/other.xml", 150, 90);
        const std::string shown = WriteSkin("Skins/shown.xml", 130, 85);
        m_Settings->SetSkinFile(shown.c_str());
        Connect(1, 1);
        ASSERT_TRUE(m_Editor->IsUsingDefaultSkin());
        ASSERT_EQ(130, m_Editor->GetSize().width);
        if (c.factoryGone)
        {
            ASSERT_TRUE(std::filesystem::remove(Path("Skins/default.xml")));
        }
        if (c.emptied)
        {
            ASSERT_TRUE(std::filesystem::remove(shown));
            Serialization::CMemDataObject state;
            state.WriteBool("useDefault", false);
            state.WriteString("skinFile", "Skins/missing.xml");
            Cancel();
            Alerts(4);
            m_Editor->Deserialize(state);
            ASSERT_FALSE(m_Editor->GetSkinWindow().IsCreated());
            WriteSkin("Skins/shown.xml", 130, 85);
        }
        else
        {
            Cancel(); // the panel that asks for another global skin
            Alerts(static_cast<int>(c.alerts.size()));
        }
        const int pushes = m_History.pushes.load();
        Run(&CAudioPluginSkinGUI::EditGlobalSettings,
            [&](CPluginSettingsDialog& dialog)
            {
                dialog.GetGeneralPane().GetSkinPathBox().GetTextValue()->SetValue(
                    Path(c.named).c_str());
                dialog.GetOkButton().Click();
            });
        EXPECT_EQ(c.alerts, AlertTexts());
        EXPECT_TRUE(m_Editor->GetSkinWindow().IsCreated()) << "never an empty editor";
        EXPECT_TRUE(m_Editor->IsUsingDefaultSkin());
        EXPECT_EQ(Path(c.shownAfter), m_Editor->GetSkinPath());
        EXPECT_EQ(Path(c.shownAfter), GlobalSkin());
        EXPECT_EQ(c.width, m_Editor->GetSize().width);
        EXPECT_EQ(pushes + c.steps, m_History.pushes.load());
    }
}

// The view of a widget of the dialog, and its middle as a content point of the window (top-left
// origin, as the driver takes it).
Kit::CNSView* ViewOf(GUI::IWidget& widget)
{
    return GUI::OSXGUIUtils::AsNSView(static_cast<Kit::id>(widget.GetSystemHandle()));
}

Kit::NSRect InWindow(GUI::IWidget& widget)
{
    Kit::CNSView* view = ViewOf(widget);
    return view->ConvertRectToBase(view->GetBounds());
}

// On a screen too small for the dialog (a laptop's 800 x 600 under a 40-pixel top panel, and
// the like) the dialog is as large as the work area lets it be, whole on it, and laid out for
// that size: Ok and Cancel are in view below the tab view, a page longer than what is left
// scrolls, and a click on Ok confirms a changed setting.
TEST_F(SettingsDialogTest, OnASmallScreenTheButtonsStayInViewAndThePagesScroll)
{
    Connect(1, 30);
    Kit::CNSScreen::SDecoration openbox;
    openbox.Left = 1;
    openbox.Top = 23;
    openbox.Right = 1;
    openbox.Bottom = 5;
    const Kit::CNSScreen::SDecoration none;
    const struct
    {
        const char* name;
        Kit::NSRect screen;
        Kit::NSRect work;
        Kit::CNSScreen::SDecoration decoration;
    } cases[] = {
        {"800x600 under a 40-pixel top panel", Kit::NSMakeRect(0, 0, 800, 600),
         Kit::NSMakeRect(0, 0, 800, 560), openbox},
        {"1024x600 under a 40-pixel top panel", Kit::NSMakeRect(0, 0, 1024, 600),
         Kit::NSMakeRect(0, 0, 1024, 560), openbox},
        {"640x480 over a 30-pixel bottom panel", Kit::NSMakeRect(0, 0, 640, 480),
         Kit::NSMakeRect(0, 30, 640, 450), none},
        {"480x272", Kit::NSMakeRect(0, 0, 480, 272), Kit::NSMakeRect(0, 0, 480, 272), openbox},
    };
    int channel = 2;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Kit::CNSScreen::SetScreenFrames({c.screen}, {c.work});
        Kit::CNSScreen::SetWindowDecoration(c.decoration);
        std::filesystem::remove(Path("global.pref"));
        bool clicked = false;
        Run(&CAudioPluginSkinGUI::EditGlobalSettings,
            [&](CPluginSettingsDialog& dialog)
            {
                Kit::CNSWindow* window = Kit::NSApp()->GetModalWindow();
                const Kit::NSRect shown = window->GetOuterFrame();
                EXPECT_GE(shown.origin.x, c.work.origin.x);
                EXPECT_GE(shown.origin.y, c.work.origin.y);
                EXPECT_LE(shown.origin.x + shown.size.width, c.work.origin.x + c.work.size.width);
                EXPECT_LE(shown.origin.y + shown.size.height, c.work.origin.y + c.work.size.height);
                // The tab view and both buttons below it lie in the window's content.
                const Kit::NSSize content = window->GetContentSize();
                const Kit::NSRect tabs = InWindow(dialog.GetTabView());
                for (GUI::IWidget* widget : {static_cast<GUI::IWidget*>(&dialog.GetOkButton()),
                                             static_cast<GUI::IWidget*>(&dialog.GetCancelButton()),
                                             static_cast<GUI::IWidget*>(&dialog.GetTabView())})
                {
                    const Kit::NSRect r = InWindow(*widget);
                    EXPECT_GE(r.origin.x, 0);
                    EXPECT_GE(r.origin.y, 0);
                    EXPECT_LE(r.origin.x + r.size.width, content.width);
                    EXPECT_LE(r.origin.y + r.size.height, content.height);
                }
                EXPECT_LE(InWindow(dialog.GetOkButton()).origin.y +
                              InWindow(dialog.GetOkButton()).size.height,
                          tabs.origin.y);
                // The output mappings' page is longer than what is left of it: it scrolls.
                dialog.GetTabView().SelectTab(2);
                m_Driver.PumpUntilIdle();
                Kit::CNSScrollView* page =
                    static_cast<Kit::CNSScrollView*>(ViewOf(dialog.GetMIDIOutputPane()));
                const Kit::NSRect pageRect = InWindow(dialog.GetMIDIOutputPane());
                EXPECT_LE(pageRect.origin.x + pageRect.size.width, tabs.origin.x + tabs.size.width);
                EXPECT_GE(pageRect.origin.y, tabs.origin.y);
                const double before = page->GetContentView()->GetBounds().origin.y;
                // The wheel over the page's scroller.
                m_Driver.ScrollWheel(
                    window, pageRect.origin.x + pageRect.size.width - 7,
                    content.height - (pageRect.origin.y + pageRect.size.height / 2), 0, -5);
                EXPECT_NE(before, page->GetContentView()->GetBounds().origin.y);
                // A changed setting, confirmed by a click on Ok.
                dialog.GetMIDIOutputPane().GetAllChannel()->SetValue(static_cast<float>(channel));
                const Kit::NSRect ok = InWindow(dialog.GetOkButton());
                m_Driver.Click(window, ok.origin.x + ok.size.width / 2,
                               content.height - (ok.origin.y + ok.size.height / 2));
                clicked = true;
            });
        EXPECT_TRUE(clicked);
        EXPECT_TRUE(GlobalPrefSaved());
        Audio::Plugin::CMIDICCSettings output;
        output.GetItems().SetSize(30, true);
        m_Settings->CopyOutputCCSettingsTo(output);
        EXPECT_EQ(channel, output.Get(0)->GetChannel());
        ++channel;
    }
    Kit::CNSScreen::ResetScreens();
}

// Two monitors side by side, under a window manager's frames: both settings dialogs open centred
// on their editor, on the editor's monitor, wherever the editor stands (as alerts and About do);
// not at the centre of the primary monitor.
TEST_F(SettingsDialogTest, BothSettingsDialogsOpenCentredOnTheirEditorOnItsMonitor)
{
    Connect(1, 1);
    Kit::CNSScreen::SDecoration openbox;
    openbox.Left = 1;
    openbox.Top = 23;
    openbox.Right = 1;
    openbox.Bottom = 5;
    const std::vector<Kit::NSRect> screens = {Kit::NSMakeRect(0, 0, 1024, 768),
                                              Kit::NSMakeRect(1024, 0, 1600, 1000)};
    Kit::CNSScreen::SetScreenFrames(screens, {});
    Kit::CNSScreen::SetWindowDecoration(openbox);
    const struct
    {
        const char* name;
        void (CAudioPluginSkinGUI::*command)();
        // Where the editor's window stands (its frame's origin).
        Kit::NSPoint at;
        size_t screen;
    } cases[] = {
        {"Global Settings, editor on the second monitor", &CAudioPluginSkinGUI::EditGlobalSettings,
         Kit::NSMakePoint(1900, 500), 1},
        {"Current Preset Settings, editor on the second monitor",
         &CAudioPluginSkinGUI::EditPresetSettings, Kit::NSMakePoint(1500, 400), 1},
        {"Global Settings, editor off the primary's centre",
         &CAudioPluginSkinGUI::EditGlobalSettings, Kit::NSMakePoint(400, 300), 0},
    };
    Kit::CNSWindow* editor = m_Host->window;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        editor->SetFrameOrigin(c.at);
        editor->MakeKeyAndOrderFront(nullptr);
        m_Driver.PumpUntilIdle();
        const Kit::NSRect around = editor->GetOuterFrame();
        const Kit::NSRect screen = screens[c.screen];
        Run(c.command,
            [&](CPluginSettingsDialog& dialog)
            {
                const Kit::NSRect shown = Kit::NSApp()->GetModalWindow()->GetOuterFrame();
                EXPECT_NEAR(around.origin.x + around.size.width / 2,
                            shown.origin.x + shown.size.width / 2, 1);
                EXPECT_NEAR(around.origin.y + around.size.height / 2,
                            shown.origin.y + shown.size.height / 2, 1);
                EXPECT_GE(shown.origin.x, screen.origin.x);
                EXPECT_GE(shown.origin.y, screen.origin.y);
                EXPECT_LE(shown.origin.x + shown.size.width, screen.origin.x + screen.size.width);
                EXPECT_LE(shown.origin.y + shown.size.height, screen.origin.y + screen.size.height);
                dialog.GetCancelButton().Click();
            });
    }
    Kit::CNSScreen::ResetScreens();
}

// The middle of a light widget of a pane's background as a content point of the window.
Kit::NSPoint MiddleOf(Audio::Plugin::CMIDICCSettingsPane& pane, GUI::ILightWidget& widget)
{
    Kit::CNSView* view = ViewOf(pane.GetBackground());
    const Kit::NSRect r = view->ConvertRectToBase(GUI::OSXGUIUtils::RectToNativeInView(
        view, Core::C2DRectangle(widget.GetPositionInSystemParent(), widget.GetSize())));
    return Kit::NSMakePoint(r.origin.x + r.size.width / 2,
                            view->GetWindow()->GetContentSize().height -
                                (r.origin.y + r.size.height / 2));
}

Kit::NSPoint MiddleOf(GUI::IWidget& widget)
{
    const Kit::NSRect r = InWindow(widget);
    return Kit::NSMakePoint(r.origin.x + r.size.width / 2,
                            ViewOf(widget)->GetWindow()->GetContentSize().height -
                                (r.origin.y + r.size.height / 2));
}

// The MIDI Input page's Min and Max fields, row by row (Min, then Max).
std::vector<GUI::ILightWidget*> RangeFields(Audio::Plugin::CMIDICCSettingsPane& pane)
{
    std::vector<GUI::ILightWidget*> fields;
    GUI::ILightWidget& root = *pane.GetBackground().GetLightWidget();
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> it(root.CreateChildIterator());
    for (it->First(); !it->IsDone(); it->Next())
        if (dynamic_cast<DataModel::GUIWidgets::CGUIParamTextControl*>(&it->Get()))
            fields.push_back(&it->Get());
    std::sort(fields.begin(), fields.end(),
              [](GUI::ILightWidget* a, GUI::ILightWidget* b)
              {
                  const Core::C2DPoint pa = a->GetPositionInSystemParent();
                  const Core::C2DPoint pb = b->GetPositionInSystemParent();
                  return pa.y != pb.y ? pa.y < pb.y : pa.x < pb.x;
              });
    return fields;
}

// The wheel acts on what is under the pointer: after it turned one row's Max, turns over
// another row's Channel box or Learn button (controls that do not take the wheel) leave that
// Max alone and scroll the page, as the wheel over the page's scroller does.
TEST_F(SettingsDialogTest, TheWheelActsOnWhatIsUnderThePointer)
{
    const int rows = 30;
    Connect(rows, 0);
    Audio::Plugin::CMIDICCSettings global;
    global.GetItems().SetSize(rows, true);
    global.Get(0)->SetMax(0.5f);
    m_Settings->SetInputCCSettings(global);
    // A page longer than what the dialog shows of it.
    Kit::CNSScreen::SetScreenFrames({Kit::NSMakeRect(0, 0, 800, 600)},
                                    {Kit::NSMakeRect(0, 0, 800, 560)});
    Run(&CAudioPluginSkinGUI::EditGlobalSettings,
        [&](CPluginSettingsDialog& dialog)
        {
            Kit::CNSWindow* window = Kit::NSApp()->GetModalWindow();
            dialog.GetTabView().SelectTab(1);
            m_Driver.PumpUntilIdle();
            Audio::Plugin::CMIDICCSettingsPane& pane = dialog.GetMIDIInputPane();
            ASSERT_EQ(rows, pane.GetRowCount());
            const std::vector<GUI::ILightWidget*> fields = RangeFields(pane);
            ASSERT_EQ(static_cast<size_t>(2 * rows), fields.size());
            const std::vector<GUI::CWidget*>& natives = pane.GetNativeWidgets();
            ASSERT_LE(static_cast<size_t>(5 * rows), natives.size());
            // Per row: channel box, CC box, enable box, Learn button, response list.
            const size_t first = natives.size() - 5 * rows;
            const auto channelBox = [&](int row) { return natives[first + 5 * row]; };
            const auto learnButton = [&](int row) { return natives[first + 5 * row + 3]; };
            Kit::CNSScrollView* page = static_cast<Kit::CNSScrollView*>(ViewOf(pane));
            const auto scrolled = [&] { return page->GetContentView()->GetBounds().origin.y; };
            const auto max = [&] { return pane.GetSettings()->Get(0)->GetMax(); };
            const auto wheel = [&](Kit::NSPoint at, double delta)
            {
                m_Driver.MouseMoved(window, at.x, at.y);
                m_Driver.ScrollWheel(window, at.x, at.y, 0, delta);
                m_Driver.PumpUntilIdle();
            };

            // Over the first row's Max: the wheel turns it, the page stays.
            const double top = scrolled();
            wheel(MiddleOf(pane, *fields[1]), -1);
            const float turned = max();
            EXPECT_NE(0.5f, turned);
            EXPECT_EQ(top, scrolled());

            // Over other rows' controls that do not take the wheel: the page scrolls, the Max
            // stays, and so do the controls.
            struct SCase
            {
                const char* name;
                GUI::CWidget* widget;
            };
            const int channel = pane.GetSettings()->Get(3)->GetChannel();
            const SCase cases[] = {
                {"a Channel box", channelBox(3)},
                {"a Learn button", learnButton(4)},
            };
            for (const SCase& c : cases)
            {
                SCOPED_TRACE(c.name);
                const double before = scrolled();
                wheel(MiddleOf(*c.widget), -1);
                EXPECT_EQ(turned, max());
                EXPECT_NE(before, scrolled());
            }
            EXPECT_EQ(channel, pane.GetSettings()->Get(3)->GetChannel());
            EXPECT_EQ(0.0f, pane.GetLearnValue(4)->GetValue());
            dialog.GetCancelButton().Click();
        });
    Kit::CNSScreen::ResetScreens();
}

TEST_F(SettingsDialogTest, LearnInsideTheModalLoopSeesAMessageReceivedMeanwhile)
{
    Connect(4, 0);
    Run(&CAudioPluginSkinGUI::EditPresetSettings,
        [this](CPluginSettingsDialog& dialog)
        {
            dialog.GetTabView().SelectTab(1);
            Audio::Plugin::CMIDICCSettingsPane& pane = dialog.GetMIDIInputPane();
            ASSERT_EQ(4, pane.GetRowCount());
            pane.GetLearnValue(2)->SetValue(1.0f);
            Audio::Plugin::CMIDICCMessage message;
            message.SetChannel(3);
            message.SetNumber(20);
            m_MIDI->GetLastMessage().CopyFrom(message, true);
            m_Driver.PumpFor(100);
            EXPECT_EQ(3, pane.GetSettings()->Get(2)->GetChannel());
            EXPECT_EQ(20, pane.GetSettings()->Get(2)->GetNumber());
            dialog.GetCancelButton().Click();
        });
}

// --- Global settings that cannot be saved -----------------------------------------------------

enum ESaveFault
{
    kFolderNotWritable,
    kLinkLoop,
    kFolderInItsPlace,
    kUnreadable
};

// (fault, saved from the settings dialog rather than from the skin choice).
class GlobalSettingsSaveTest : public SettingsDialogTest,
                               public ::testing::WithParamInterface<std::tuple<ESaveFault, bool>>
{
protected:
    void Ok()
    {
        Run(&CAudioPluginSkinGUI::EditGlobalSettings,
            [](CPluginSettingsDialog& dialog) { dialog.GetOkButton().Click(); });
    }
    int KeptCopies() const
    {
        int count = 0;
        for (const char* folder : {"", "dots"})
            for (const auto& entry : std::filesystem::directory_iterator(Path(folder)))
                count += entry.path().filename().string().rfind("global.pref.unreadable", 0) == 0;
        return count;
    }
};

// Global settings that cannot be written: each save of a session fails, from the skin choice
// (every editor opening with the global skin) or the settings dialog's Ok, and the user is
// told once in an alert naming the file. A file its user cannot read (behind a link, as dot-file
// managers make it) is kept aside once, and the file written in its place is readable, so the
// next start reads it and keeps nothing more aside.
TEST_P(GlobalSettingsSaveTest, AFailedSaveIsToldOnceInAnAlertNamingTheFile)
{
    const ESaveFault fault = std::get<0>(GetParam());
    const bool fromDialog = std::get<1>(GetParam());
    const bool permissions = fault == kFolderNotWritable || fault == kUnreadable;
    if (permissions && !Testing::CFileSystemUser().Binds())
        GTEST_SKIP() << "file permissions cannot bind this process";
    const std::string pref = Path("global.pref");
    const std::string dots = Path("dots");
    std::filesystem::create_directories(dots);
    Testing::CFileSystemUser::GiveToNobody(m_DataFolder);
    Testing::CFileSystemUser nobody;
    auto makeFault = [&]
    {
        std::filesystem::remove_all(pref);
        switch (fault)
        {
        case kFolderNotWritable:
            ASSERT_EQ(0, chmod(m_DataFolder.c_str(), 0555));
            break;
        case kLinkLoop:
            std::filesystem::create_symlink("loop.pref", pref);
            std::filesystem::create_symlink("global.pref", Path("loop.pref"));
            break;
        case kFolderInItsPlace:
            std::filesystem::create_directories(pref);
            break;
        case kUnreadable:
            ASSERT_TRUE(m_Folder.WriteFile("dots/global.pref", "<GlobalSettings/>"));
            ASSERT_EQ(0, chmod((dots + "/global.pref").c_str(), 0));
            std::filesystem::create_symlink("dots/global.pref", pref);
            break;
        }
    };
    // The unreadable file is found at the start; the others come after a first good save when
    // the dialog saves.
    if (!fromDialog || fault == kUnreadable)
        makeFault();
    m_Settings->Load();
    Alerts(1);
    Connect(1, 1);
    if (fromDialog)
    {
        if (fault != kUnreadable)
            makeFault();
        Ok();
        Ok();
    }
    else
    {
        m_Editor->Close();
        ASSERT_TRUE(m_Editor->Open(Parent()));
    }
    const std::vector<std::string> alerts = AlertTexts();
    ASSERT_EQ(1u, alerts.size());
    if (fault == kUnreadable)
    {
        EXPECT_NE(std::string::npos, alerts[0].find("kept as:\n" + dots +
                                                    "/global.pref.unreadable | "
                                                    "Global Settings Reset"))
            << alerts[0];
        struct stat info;
        ASSERT_EQ(0, stat((dots + "/global.pref").c_str(), &info));
        EXPECT_EQ(static_cast<mode_t>(S_IRUSR | S_IWUSR), info.st_mode & (S_IRUSR | S_IWUSR));
        EXPECT_TRUE(std::filesystem::is_symlink(pref));
    }
    else
    {
        EXPECT_NE(std::string::npos, alerts[0].find("could not be written is:\n" + pref +
                                                    " | Global Settings Not Saved"))
            << alerts[0];
    }
    EXPECT_EQ(Kit::kNSCriticalAlertStyle, Kit::Scripts::GetAlertRecords()[0].Style);

    // The next start.
    Audio::Plugin::CAudioPluginDefaultSettings next(*m_Paths, m_DataFolder.c_str());
    EXPECT_EQ(fault == kUnreadable, next.Load());
    EXPECT_EQ(fault == kUnreadable ? 1 : 0, KeptCopies());
    chmod(m_DataFolder.c_str(), 0700);
}

std::string SaveCaseName(const ::testing::TestParamInfo<std::tuple<ESaveFault, bool>>& info)
{
    static const char* const kFaults[] = {"FolderNotWritable", "LinkLoop", "FolderInItsPlace",
                                          "Unreadable"};
    return std::string(kFaults[std::get<0>(info.param)]) +
           (std::get<1>(info.param) ? "_FromTheDialog" : "_FromTheSkinChoice");
}

INSTANTIATE_TEST_SUITE_P(EveryFaultFromBothPaths, GlobalSettingsSaveTest,
                         ::testing::Combine(::testing::Values(kFolderNotWritable, kLinkLoop,
                                                              kFolderInItsPlace, kUnreadable),
                                            ::testing::Bool()),
                         SaveCaseName);

} // namespace EditorTest
