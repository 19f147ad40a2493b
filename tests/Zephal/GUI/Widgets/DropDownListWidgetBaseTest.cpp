/*
 * Exercises a drop-down list through its item calls and through a scripted menu pick. The list
 * under test is its own events handler and logs each callback, so a test can tell selections made
 * by code, which leave the log empty, from user picks, which produce a fixed sequence. Items can
 * be added only once the native button exists, so the tests create the list before filling it.
 */
#include "../KitHost.h"

#include "Platform/Kit/KitDriver.h"
#include "Platform/Kit/KitTestFixture.h"
#include "Platform/Kit/NSPopUpButton.h"
#include "Zephal/GUI/OSX/WidgetAdapter.h"
#include "Zephal/GUI/Widgets/DropDownListWidgetBase.h"
#include "Zephal/Graphics/Font.h"
#include "Zephal/Graphics/FontDescription.h"
#include "Support/KitHostTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Kit = ::Platform::Kit;
using namespace Zephal;
using namespace Zephal::GUI;
using namespace Zephal::GUI::Widgets;
using Core::C2DPoint;
using Core::C2DSize;

class CLoggingList : public CDropDownListWidgetBase, public IDropDownListEventsHandler
{
public:
    IDropDownListEventsHandler& GetEventsHandler() override { return *this; }
    void OnSelectionBegin() override { log.push_back("begin shown " + Shown()); }
    void OnItemSelected(int index) override { log.push_back("selected " + std::to_string(index)); }
    void OnSelectionEnd(int index) override { log.push_back("end " + std::to_string(index)); }
    std::string Shown()
    {
        // Reads the text from the native button rather than from the widget, and yields an empty
        // string while there is no native button.
        auto* button = dynamic_cast<Kit::CNSPopUpButton*>(
            Kit::AsKitObject(static_cast<Kit::id>(GetSystemHandle())));
        return button ? button->GetStringValueText() : "";
    }
    std::vector<std::string> log;
};

class DropDownListTest : public GUITest::CKitHostTest
{
};

TEST_F(DropDownListTest, ItemsKeepTheirIndexesAndSelectingReportsNothing)
{
    CLoggingList list;
    EXPECT_EQ(C2DSize(80, 25), list.GetSize());
    // Nothing before creation.
    EXPECT_EQ(0, list.AddItem("early"));
    EXPECT_EQ(0, list.GetItemCount());
    list.SelectItem(0);
    ASSERT_TRUE(list.Create(*parent));
    // Equal texts are separate items: the second "A" gets index 2 and does not fall back to index
    // 0.
    EXPECT_EQ(0, list.AddItem("A"));
    EXPECT_EQ(1, list.AddItem("B"));
    EXPECT_EQ(2, list.AddItem("A"));
    EXPECT_EQ(3, list.GetItemCount());
    list.SelectItem(1);
    EXPECT_EQ("B", list.Shown());
    // With three items the valid indexes are 0 to 2. An index far beyond the end, the one just
    // past it and -1 all leave item 1 selected and raise no Kit fault.
    for (int index : {5, 3, -1})
        list.SelectItem(index);
    EXPECT_EQ(1, list.GetSelectedItem());
    EXPECT_TRUE(list.log.empty());
    EXPECT_TRUE(Kit::GetFaults().empty()) << FaultText();
    EXPECT_EQ(7, list.ReserveItems(7, 20));
}

TEST_F(DropDownListTest, AUserPickIsShownThenReportedBeginSelectedEnd)
{
    CLoggingList list;
    list.SetPosition(C2DPoint(10, 10));
    ASSERT_TRUE(list.Create(*parent));
    list.AddItem("A");
    list.AddItem("B");
    list.AddItem("A");
    // The pick is scripted before the click, because the menu opened by the click takes its answer
    // from the script.
    driver.ScriptMenu(2);
    driver.Click(host->window, 20, 20);
    driver.PumpUntilIdle();
    // Items 0 and 2 share the text "A", so the reported index is what identifies the pick.
    EXPECT_EQ((std::vector<std::string>{"begin shown A", "selected 2", "end 2"}), list.log);
    EXPECT_EQ(2, list.GetSelectedItem());
    ASSERT_EQ(1u, driver.MenuRecords().size());
    EXPECT_EQ(3u, driver.MenuRecords()[0].Items.size());
}

TEST_F(DropDownListTest, AFontGivenBeforeCreationIsApplied)
{
    Graphics::CFontDescription description;
    Graphics::CFont font(description);
    CLoggingList list;
    list.SetFont(font);
    ASSERT_TRUE(list.Create(*parent));
    auto* button = dynamic_cast<Kit::CNSPopUpButton*>(
        Kit::AsKitObject(static_cast<Kit::id>(list.GetSystemHandle())));
    ASSERT_NE(nullptr, button);
    EXPECT_NE(nullptr, button->GetFont());
}

} // namespace
