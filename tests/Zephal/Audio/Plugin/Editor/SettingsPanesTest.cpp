// The settings dialog's pages in a real Kit window: the general page's enable coupling and
// refresh rate, the MIDI CC page's rows, all-parameters links, response list and MIDI Learn,
// and the automation page.

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/Runtime.h"
#include "Platform/Kit/NSTextField.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Zephal/Audio/Plugin/AutomationSettingsPane.h"
#include "Zephal/Audio/Plugin/GeneralSettingsPane.h"
#include "Zephal/Audio/Plugin/MIDICCSettingsPane.h"
#include "Zephal/Audio/Plugin/MIDIController.h"
#include "Zephal/DataModel/GUIWidgets/GUIParamTextControl.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamCheckBox.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamDropDownList.h"
#include "Zephal/DataModel/GUIWidgets/GUISysParamTextEditBox.h"
#include "Zephal/DataModel/Objects/CaptureText.h"
#include "Zephal/GUI/KitHost.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace SettingsPanesTest
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::Audio::Plugin;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CParamInfo;

// Parameters named "P0", "P1" ... with a range of 20 to 20000 and a unit.
class CParameters : public Containers::IVector<SettingsPanes::IConstParam>
{
public:
    // The range and default are the same for each parameter, so a test can check limits against 20
    // and 20000 without caring which row it looks at. The objects are held by pointer, so
    // addresses handed out by Get stay valid for the life of this list.
    CParameters(int count, const char* unit)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Params.emplace_back(new CCaptureParam);
            m_Params.back()->GetInfo() = CParamInfo(2, 20.0f, 20000.0f, 1000.0f,
                                                    ("P" + std::to_string(i)).c_str(), unit, "");
        }
    }
    int GetCount() const override { return static_cast<int>(m_Params.size()); }
    const SettingsPanes::IConstParam* Get(int index) const override
    {
        // There is no range check: index must lie between 0 and GetCount() - 1.
        return m_Params[index].get();
    }
    SettingsPanes::IConstParam* Get(int index) override { return m_Params[index].get(); }

private:
    std::vector<std::unique_ptr<CCaptureParam>> m_Params;
};

// Resolves the widget's system handle to the Kit object behind it. The result is null when that
// object is not a CNSView, so callers check it before use.
inline Kit::CNSView* View(GUI::IWidget& widget)
{
    return dynamic_cast<Kit::CNSView*>(
        Kit::AsKitObject(static_cast<Kit::id>(widget.GetSystemHandle())));
}

class PaneTest : public GUITest::CKitHostTest
{
protected:
    PaneTest() : CKitHostTest(Core::C2DSize(800, 600)) {}
    // The order matters: faults are read first, while the host still exists, so the check covers
    // what the test body did. The host is then released and the driver pumped, which lets work
    // still pending from the release run before the Kit fixture itself is torn down.
    void TearDown() override
    {
        EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
        ReleaseHost();
        driver.PumpUntilIdle();
        CKitTest::TearDown();
    }
    // Places the pane in the window and creates it.
    void Place(GUI::Widgets::CScrollablePane& pane)
    {
        pane.SetSize(Core::C2DSize(665, 510));
        // An ASSERT macro returns from the function it stands in, which is why this helper and
        // ClickOn return void. A failure here leaves the helper but does not stop the calling
        // test.
        ASSERT_TRUE(pane.Create(*parent));
        driver.PumpUntilIdle();
    }
    // A click at the middle of a native widget, wherever it lies in the window.
    void ClickOn(GUI::IWidget& widget)
    {
        Kit::CNSView* view = View(widget);
        ASSERT_NE(nullptr, view);
        const Kit::NSRect frame = view->GetFrame();
        // The midpoint is taken in the view's own coordinates, so only the frame's size is used
        // and not its origin. Converting to a null view gives window coordinates, which makes this
        // work for views nested at any depth.
        const Kit::NSPoint base = view->ConvertPointToView(
            Kit::NSMakePoint(frame.size.width / 2, frame.size.height / 2), nullptr);
        const double height = host->contentView->GetFrame().size.height;
        // Window coordinates grow upwards while the driver's click counts down from the top, so y
        // is flipped. With a content height of 600, a base y of 590 becomes 600 - 1 - 590 = 9.
        driver.Click(host->window, base.x, height - 1 - base.y);
        driver.PumpUntilIdle();
    }
    static bool Enabled(GUI::IWidget& widget) { return widget.IsEnabled(); }
};

// --- General ------------------------------------------------------------------------------------

TEST_F(PaneTest, GeneralFlagDisablesPathAndBrowseFromTheFirstDisplayAndClearingEnablesBoth)
{
    DataModel::CCaptureText path("/tmp/skin.xml");
    SettingsPanes::CFlag flag(true);
    // The pane works on the caller's path and flag, so both are declared before it and outlive it.
    // The null third argument means there is no refresh rate, and hence no refresh box below.
    CGeneralSettingsPane pane(path, &flag, nullptr);
    Place(pane);
    ASSERT_NE(nullptr, pane.GetCheckBox());
    EXPECT_EQ(nullptr, pane.GetRefreshBox());
    EXPECT_FALSE(Enabled(pane.GetSkinPathBox()));
    EXPECT_FALSE(Enabled(pane.GetBrowseButton()));
    EXPECT_TRUE(Enabled(*pane.GetCheckBox()));

    // The coupling is inverted: a set flag disables the path box and the browse button, and a
    // cleared one enables them. The click takes the flag from true to false, and the next one
    // takes it back.
    ClickOn(*pane.GetCheckBox());
    EXPECT_FALSE(flag.GetValue());
    EXPECT_TRUE(Enabled(pane.GetSkinPathBox()));
    EXPECT_TRUE(Enabled(pane.GetBrowseButton()));
    ClickOn(*pane.GetCheckBox());
    EXPECT_TRUE(flag.GetValue());
    EXPECT_FALSE(Enabled(pane.GetSkinPathBox()));

    // Destroying and creating again builds the same content.
    pane.DestroySystemObject();
    // The count drops to zero on destruction and returns to two on creation, so a rebuild neither
    // loses the coupling nor piles up a second set of wrappers.
    EXPECT_EQ(0, pane.GetEnableWrapperCount());
    ASSERT_TRUE(pane.Create(*parent));
    EXPECT_EQ(2, pane.GetEnableWrapperCount());
    EXPECT_FALSE(Enabled(pane.GetBrowseButton()));
}

// The null flag leaves out the check box, and with nothing to disable them the path box and browse
// button stay enabled. The rate of 50.0 must read "50" in the native field, and the parameter
// behind it keeps its own limits of 1 to 500 and default of 20, whatever the current rate is.
TEST_F(PaneTest, GeneralRefreshRateShowsWithoutDecimalsAndWithoutFlagEverythingStaysEnabled)
{
    DataModel::CCaptureText path;
    SettingsPanes::CRate rate(50.0);
    CGeneralSettingsPane pane(path, nullptr, &rate);
    Place(pane);
    EXPECT_EQ(nullptr, pane.GetCheckBox());
    ASSERT_NE(nullptr, pane.GetRefreshBox());
    Kit::CNSTextField* field = dynamic_cast<Kit::CNSTextField*>(View(*pane.GetRefreshBox()));
    ASSERT_NE(nullptr, field);
    EXPECT_EQ("50", field->GetStringValueText());
    EXPECT_EQ(35, pane.GetRefreshBox()->GetSize().width);
    EXPECT_EQ(Core::C2DSize(450, 20), pane.GetSkinPathBox().GetSize());
    const DataModel::Objects::IConstParamInfo& info =
        pane.GetRefreshBox()->GetControl().GetParam().GetInfo();
    EXPECT_EQ(1.0f, info.GetMin());
    EXPECT_EQ(500.0f, info.GetMax());
    EXPECT_EQ(20.0f, info.GetDefault());
    EXPECT_TRUE(Enabled(pane.GetSkinPathBox()));
    EXPECT_TRUE(Enabled(pane.GetBrowseButton()));
}

TEST_F(PaneTest, BrowseStartsAtTheTypedPathOnlyWhenTheFileExists)
{
    // The file is created empty because only its existence matters here. TempDir already ends with
    // a separator, so the name is appended directly.
    const std::string existing = std::string(::testing::TempDir()) + "settings-pane-skin.xml";
    FILE* file = fopen(existing.c_str(), "w");
    ASSERT_NE(nullptr, file);
    fclose(file);
    DataModel::CCaptureText path(existing.c_str());
    CGeneralSettingsPane pane(path, nullptr, nullptr);
    Place(pane);

    // The panel's answer is scripted before the click because the click itself opens the panel.
    // The first argument accepts or cancels, and the second is the path an accepted panel returns.
    driver.ScriptPanel(true, "/elsewhere/chosen.xml");
    pane.GetBrowseButton().Click();
    ASSERT_EQ(1u, driver.PanelRecords().size());
    EXPECT_EQ("settings-pane-skin.xml", driver.PanelRecords()[0].Name);
    EXPECT_EQ((std::vector<std::string>{"xml"}), driver.PanelRecords()[0].Types);
    EXPECT_STREQ("/elsewhere/chosen.xml", path.GetValue());

    // A path that names no file leaves the panel at its own start; cancelling changes nothing.
    driver.ScriptPanel(false);
    // The first choice has replaced the path with one that names no file, so this second panel
    // gets an empty name. The cancelled panel must then leave that path as it was.
    pane.GetBrowseButton().Click();
    ASSERT_EQ(2u, driver.PanelRecords().size());
    EXPECT_EQ("", driver.PanelRecords()[1].Name);
    EXPECT_STREQ("/elsewhere/chosen.xml", path.GetValue());
    remove(existing.c_str());
}

// --- MIDI CC
// --------------------------------------------------------------------------------------

class MIDIPaneTest : public PaneTest
{
protected:
    // Fills the settings before the pane exists, with channel 2 for an output page or 0 for an
    // input page, numbers from 10 upwards, and the same limits as the parameters. A test that
    // calls this twice must reset the pane first, because the parameters it points to are replaced
    // here.
    void Make(int settings, int parameters, bool output, SettingsPanes::CFlag* useGlobal = nullptr)
    {
        m_Settings.GetItems().SetSize(settings, true);
        for (int i = 0; i < settings; ++i)
        {
            m_Settings.Get(i)->SetChannel(output ? 2 : 0);
            m_Settings.Get(i)->SetNumber(10 + i);
            m_Settings.Get(i)->SetMin(20.0f);
            m_Settings.Get(i)->SetMax(20000.0f);
        }
        m_Parameters.reset(new CParameters(parameters, "Hz"));
        pane.reset(new CMIDICCSettingsPane(&m_Message, m_Parameters.get(), &m_Settings, useGlobal));
        // Must be set before Place, which creates the pane's controls, so that they are built for
        // the right direction.
        pane->isOutput = output;
        Place(*pane);
    }
    void TearDown() override
    {
        // The pane goes first, while its parent window is still there; the base class releases the
        // host.
        pane.reset();
        PaneTest::TearDown();
    }
    // Native controls: 0 channel, 1 enable, 2 response of "All Parameters "; then per row channel,
    // CC, enable, Learn, response (after the use-global box when there is one).
    GUI::CWidget& Control(int row, int column, int first = 0)
    {
        // A negative row addresses the "All Parameters" controls. Otherwise three header controls
        // and five per earlier row are skipped: Control(2, 0) is 0 + 3 + 2 * 5 + 0 = 13, and
        // Control(0, 4) is 7. Pass first = 1 when the pane has a use-global box, since that takes
        // index 0.
        const int index = row < 0 ? first + column : first + 3 + row * 5 + column;
        return *pane->GetNativeWidgets().at(index);
    }
    CGUISysParamCheckBox& Learn(int row)
    {
        // Uses the default offset, so it fits only panes made without a use-global box. The
        // reference cast throws if the control at this index is not a check box.
        return dynamic_cast<CGUISysParamCheckBox&>(Control(row, 3));
    }
    std::vector<int> Channels() const
    {
        std::vector<int> channels;
        for (int i = 0; i < m_Settings.GetCount(); ++i)
            channels.push_back(m_Settings.Get(i)->GetChannel());
        return channels;
    }

    CMIDICCSettings m_Settings;
    std::unique_ptr<CParameters> m_Parameters;
    CMIDICCMessage m_Message;
    std::unique_ptr<CMIDICCSettingsPane> pane;
};

// Three settings against five parameters give three rows, hence 3 + 3 * 5 = 18 native controls.
// Destroying must empty both widget lists; otherwise the second creation would add to the old ones
// and the counts would differ.
TEST_F(MIDIPaneTest, RowsFollowTheShorterListAndRebuildingKeepsTheSameContent)
{
    Make(3, 5, true);
    EXPECT_EQ(3, pane->GetRowCount());
    const size_t natives = pane->GetNativeWidgets().size();
    const int lights = pane->GetLightWidgetCount();
    EXPECT_EQ(3u + 3u * 5u, natives);
    pane->DestroySystemObject();
    EXPECT_EQ(0u, pane->GetNativeWidgets().size());
    EXPECT_EQ(0, pane->GetLightWidgetCount());
    ASSERT_TRUE(pane->Create(*parent));
    EXPECT_EQ(natives, pane->GetNativeWidgets().size());
    EXPECT_EQ(lights, pane->GetLightWidgetCount());
}

TEST_F(MIDIPaneTest, OpeningChangesNothingAndTheAllParametersChannelSetsEveryRow)
{
    Make(4, 4, true);
    EXPECT_EQ((std::vector<int>{2, 2, 2, 2}), Channels());
    // The header channel shows 1 while the rows hold 2, which proves that building the page does
    // not push the header's starting value into the settings.
    EXPECT_EQ(1.0f, pane->GetAllChannel()->GetValue());
    EXPECT_EQ(6.0f, pane->GetAllResponse()->GetValue());
    EXPECT_EQ(0.0f, pane->GetAllEnable()->GetValue());
    EXPECT_EQ(6, m_Settings.Get(0)->GetCurve());
    EXPECT_FALSE(m_Settings.Get(0)->IsEnabled());

    // Setting the header's value writes the channel to each row's setting and also refreshes the
    // native fields. Control(2, 0) below is the channel box of the third row.
    pane->GetAllChannel()->SetValue(5.0f);
    EXPECT_EQ((std::vector<int>{5, 5, 5, 5}), Channels());
    Kit::CNSTextField* field = dynamic_cast<Kit::CNSTextField*>(View(Control(2, 0)));
    ASSERT_NE(nullptr, field);
    EXPECT_EQ("5", field->GetStringValueText());
    pane->GetAllEnable()->SetValue(1.0f);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(m_Settings.Get(i)->IsEnabled());
}

TEST_F(MIDIPaneTest, MinAndMaxShowTheParametersValueTextWithItsUnit)
{
    Make(1, 1, true);
    // The limit texts are light widgets drawn on the background and do not appear among the native
    // controls, so they are found by walking its children and keeping those of the right type. One
    // row yields two, the minimum first.
    std::vector<DataModel::GUIWidgets::CGUIParamTextControl*> controls;
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> it(
        pane->GetBackground().GetLightWidget()->CreateChildIterator());
    for (it->First(); !it->IsDone(); it->Next())
        if (auto* control = dynamic_cast<DataModel::GUIWidgets::CGUIParamTextControl*>(&it->Get()))
            controls.push_back(control);
    ASSERT_EQ(2u, controls.size());
    const std::string min = controls[0]->GetTextViewer().GetValue();
    const std::string max = controls[1]->GetTextViewer().GetValue();
    EXPECT_NE(std::string::npos, min.find("Hz")) << min;
    EXPECT_NE(std::string::npos, max.find("Hz")) << max;
    // Position 0 means the text starts with the number, so the unit comes after it.
    EXPECT_EQ(0u, min.find("20")) << min;
    EXPECT_STREQ("Min P0", controls[0]->GetControl().GetParam().GetInfo().GetName());
    EXPECT_EQ(20.0f, controls[0]->GetControl().GetParam().GetInfo().GetDefault());
    EXPECT_EQ(20000.0f, controls[1]->GetControl().GetParam().GetInfo().GetDefault());
    EXPECT_EQ(70, controls[0]->GetTextGraphics().GetSize().width);
}

TEST_F(MIDIPaneTest, ResponseListMapsItemsToCurveCodes)
{
    m_Settings.GetItems().SetSize(1, true);
    Make(2, 2, false);
    CGUISysParamDropDownList& list = dynamic_cast<CGUISysParamDropDownList&>(Control(0, 4));
    EXPECT_EQ(13, list.GetItemCount());
    EXPECT_EQ(6, list.GetSelectedItem()); // code 6: "Linear"
    // The menu choice is scripted before the click that opens the list. The item's index is stored
    // as the curve code without conversion, checked here at both ends of the 13 items: 0 and 12.
    driver.ScriptMenu(0);
    ClickOn(list);
    EXPECT_EQ(0, m_Settings.Get(0)->GetCurve());
    driver.ScriptMenu(12);
    ClickOn(list);
    EXPECT_EQ(12, m_Settings.Get(0)->GetCurve());
    EXPECT_STREQ("Fast 5", CMIDICCSettingsPane::kResponseLabels[0]);
    EXPECT_STREQ("Slow 5", CMIDICCSettingsPane::kResponseLabels[12]);
}

TEST_F(MIDIPaneTest, LearnIsExclusiveAndTakesTheLastMessageAtOnceAndWhileHeld)
{
    Make(3, 3, true);
    m_Message.SetChannel(7);
    m_Message.SetNumber(33);
    // The message is filled in before Learn is switched on, so the row must take over channel 7
    // and number 33 at once, without waiting for another change.
    ClickOn(Learn(0));
    EXPECT_EQ(1.0f, pane->GetLearnValue(0)->GetValue());
    EXPECT_EQ(7, m_Settings.Get(0)->GetChannel());
    EXPECT_EQ(33, m_Settings.Get(0)->GetNumber());

    // Row 0 is still learning, so it follows this change to 3 and 20. The click on row 2 then
    // switches row 0 off and copies the same current message into row 2.
    m_Message.SetChannel(3);
    m_Message.SetNumber(20);
    ClickOn(Learn(2));
    EXPECT_EQ(0.0f, pane->GetLearnValue(0)->GetValue());
    EXPECT_EQ(1.0f, pane->GetLearnValue(2)->GetValue());
    EXPECT_EQ(3, m_Settings.Get(0)->GetChannel()); // followed the message while it learned
    EXPECT_EQ(3, m_Settings.Get(2)->GetChannel());
    EXPECT_EQ(20, m_Settings.Get(2)->GetNumber());

    // Further messages keep reaching the learning row only; out-of-range numbers are clamped.
    m_Message.SetChannel(9);
    // 300 lies above the highest controller number and is stored as 127. Row 0 keeps 3 and 20 from
    // before its release, and row 1, which never learned, keeps the channel 2 given by Make.
    m_Message.SetNumber(300);
    EXPECT_EQ(9, m_Settings.Get(2)->GetChannel());
    EXPECT_EQ(127, m_Settings.Get(2)->GetNumber());
    EXPECT_EQ(3, m_Settings.Get(0)->GetChannel()); // released
    EXPECT_EQ(20, m_Settings.Get(0)->GetNumber());
    EXPECT_EQ(2, m_Settings.Get(1)->GetChannel());

    // A second click on the same box ends learning, so the row keeps channel 9 when the message
    // moves on to 11.
    ClickOn(Learn(2));
    m_Message.SetChannel(11);
    EXPECT_EQ(9, m_Settings.Get(2)->GetChannel());
}

// The message is left in its initial state. The lowest channel depends on the page's direction:
// the output row goes from 2 to 1, while the input row ends at 0.
TEST_F(MIDIPaneTest, LearnBeforeAnyMessageClampsToThePagesChannelRange)
{
    Make(1, 1, true);
    ClickOn(Learn(0));
    EXPECT_EQ(1, m_Settings.Get(0)->GetChannel()); // an output channel is never 0
    EXPECT_EQ(0, m_Settings.Get(0)->GetNumber());
    // Make replaces the parameter list, so the pane that points to the old one has to go first.
    pane.reset();

    MIDIPaneTest::m_Settings.Get(0)->SetChannel(5);
    Make(1, 1, false);
    ClickOn(Learn(0));
    EXPECT_EQ(0, m_Settings.Get(0)->GetChannel()); // any channel on input
}

TEST_F(MIDIPaneTest, UseGlobalDisablesTheWholeTableButItselfFromTheFirstDisplay)
{
    SettingsPanes::CFlag useGlobal(true);
    Make(2, 2, false, &useGlobal);
    const std::vector<GUI::CWidget*>& natives = pane->GetNativeWidgets();
    // One use-global box, three header controls and two rows of five make 14. Index 0 is the
    // use-global box, which must stay enabled or the user could never switch the table back on;
    // the loops therefore start at 1.
    ASSERT_EQ(1u + 3u + 2u * 5u, natives.size());
    EXPECT_TRUE(natives[0]->IsEnabled());
    for (size_t i = 1; i < natives.size(); ++i)
        EXPECT_FALSE(natives[i]->IsEnabled()) << i;
    ClickOn(*natives[0]);
    EXPECT_FALSE(useGlobal.GetValue());
    for (size_t i = 1; i < natives.size(); ++i)
        EXPECT_TRUE(natives[i]->IsEnabled()) << i;
}

// --- Automation -------------------------------------------------------------------------------

TEST_F(PaneTest, AutomationAllParametersSetsEveryRowAndUseGlobalDisablesTheTable)
{
    // Four settings meet three parameters, so the last setting has no row and must stay untouched.
    // Only setting 1 starts enabled, which gives a mixed state that opening the page must not
    // level out.
    CAutomationSettings settings;
    settings.GetItems().SetSize(4, true);
    for (int i = 0; i < 4; ++i)
        settings.Get(i)->Enable(i == 1);
    CParameters parameters(3, "");
    SettingsPanes::CFlag useGlobal(false);
    {
        CAutomationSettingsPane pane(&parameters, &settings, &useGlobal);
        Place(pane);
        EXPECT_EQ(3, pane.GetRowCount());
        EXPECT_TRUE(settings.Get(1)->IsEnabled()); // opening changes nothing
        EXPECT_FALSE(settings.Get(0)->IsEnabled());
        const std::vector<GUI::CWidget*>& boxes = pane.GetNativeWidgets();
        ASSERT_EQ(1u + 1u + 3u, boxes.size());
        // Index 0 is the use-global box, 1 the all-parameters box, and the rows start at 2, so
        // boxes[3] further down belongs to row 1.
        ClickOn(*boxes[1]);
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(settings.Get(i)->IsEnabled()) << i;
        EXPECT_FALSE(settings.Get(3)->IsEnabled()); // no row
        ClickOn(*boxes[1]);
        for (int i = 0; i < 3; ++i)
            EXPECT_FALSE(settings.Get(i)->IsEnabled()) << i;
        ClickOn(*boxes[3]);
        EXPECT_TRUE(settings.Get(1)->IsEnabled());
    }
    // The first pane is already destroyed at the end of its scope. Setting the flag before the
    // second one is built checks that the table is disabled from its first display, and not only
    // after a change.
    useGlobal.SetValue(true);
    CAutomationSettingsPane pane(&parameters, &settings, &useGlobal);
    Place(pane);
    const std::vector<GUI::CWidget*>& boxes = pane.GetNativeWidgets();
    EXPECT_TRUE(boxes[0]->IsEnabled());
    for (size_t i = 1; i < boxes.size(); ++i)
        EXPECT_FALSE(boxes[i]->IsEnabled()) << i;
}

// --- Copy -------------------------------------------------------------------------------------

TEST(CopyMIDICCSettingsTest, FromThreeIntoFiveChangesTheFirstThreeOnly)
{
    // The destination is filled with channel 16 beforehand, a value no source item uses, so the
    // two items beyond the source's three show whether the copy went too far. The copied items get
    // channels 1 to 3 and numbers 40 to 42.
    CMIDICCSettings source;
    source.GetItems().SetSize(3, true);
    CMIDICCSettings destination;
    destination.GetItems().SetSize(5, true);
    for (int i = 0; i < 5; ++i)
        destination.Get(i)->SetChannel(16);
    for (int i = 0; i < 3; ++i)
    {
        source.Get(i)->SetChannel(i + 1);
        source.Get(i)->SetNumber(40 + i);
        source.Get(i)->Enable(true);
    }
    CopyMIDICCSettings(source, destination);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(i + 1, destination.Get(i)->GetChannel());
        EXPECT_EQ(40 + i, destination.Get(i)->GetNumber());
        EXPECT_TRUE(destination.Get(i)->IsEnabled());
    }
    EXPECT_EQ(16, destination.Get(3)->GetChannel());
    EXPECT_EQ(16, destination.Get(4)->GetChannel());
}

} // namespace SettingsPanesTest

namespace SettingsPanesTest
{

// --- Bindings -----------------------------------------------------------------------------------

TEST(SettingsPaneBindingsTest, ValueHoldersAndSwitchesReadAndWriteThroughTheirBindings)
{
    // The rate is held as a double but its binding works in float. 20.5 is exact in both, so the
    // values can be compared for equality. Each New function returns an object the caller owns,
    // hence the unique_ptr.
    SettingsPanes::CRate rate(50.0);
    std::unique_ptr<SettingsPanes::CRateWrapper> rateBinding(SettingsPanes::NewRateWrapper(rate));
    rateBinding->SetValue(20.5f);
    EXPECT_EQ(20.5, rate.GetValue());
    EXPECT_EQ(20.5f, rateBinding->GetValue());

    SettingsPanes::CFlag flag(false);
    std::unique_ptr<SettingsPanes::CFlagWrapper> flagBinding(SettingsPanes::NewFlagWrapper(flag));
    // Switches are driven as floats: writing 1 turns the flag on, and reading it back gives 1
    // again.
    flagBinding->SetValue(1.0f);
    EXPECT_TRUE(flag.GetValue());
    EXPECT_EQ(1.0f, flagBinding->GetValue());

    CMIDICCSetting setting;
    // The binding needs only the IEnable interface, so the setting is passed as that and the
    // effect is checked on the setting itself.
    Core::IEnable& enable = setting;
    std::unique_ptr<SettingsPanes::CEnableWrapper> enableBinding(
        SettingsPanes::NewEnableWrapper(enable));
    enableBinding->SetValue(1.0f);
    EXPECT_TRUE(setting.IsEnabled());

    CCaptureParam param;
    param.GetInfo() = CParamInfo(1, 0.0f, 12.0f, 6.0f, "", "", "");
    std::unique_ptr<SettingsPanes::CParamWrapper> paramBinding(
        SettingsPanes::NewParamWrapper(param));
    // Capture has to pass through to the wrapped parameter, which is why it is checked on the
    // parameter here and through the binding once it has ended. The value 3 lies inside the range
    // of 0 to 12, so it arrives unchanged.
    paramBinding->BeginCapture();
    EXPECT_TRUE(param.IsCaptured());
    paramBinding->SetValue(3.0f);
    paramBinding->EndCapture();
    EXPECT_EQ(3.0f, param.GetValue());
    EXPECT_FALSE(paramBinding->IsCaptured());
    EXPECT_EQ(12.0f, paramBinding->GetInfo().GetMax());
}

} // namespace SettingsPanesTest
