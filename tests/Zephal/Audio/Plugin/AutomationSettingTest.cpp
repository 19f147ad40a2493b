/*
 * Checks how an enable flag reports its changes: a real change notifies the enable event before
 * the general one, and a repeated value stays silent. Both listeners append to one vector, so
 * order and count are checked together. The first test carries one setting through all its steps,
 * each starting from the flag the last one left.
 */
#include "Zephal/Audio/Plugin/AutomationSetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Support/FunctionCommand.h"
#include "Zephal/Serialization/MemDataObject.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

TEST(AutomationSettingTest, EnableFiresEnabledThenChangedOnChangeOnly)
{
    CAutomationSetting setting;
    EXPECT_TRUE(setting.IsEnabled());
    std::vector<std::string> events;
    Testing::CFunctionCommand enabled([&events] { events.push_back("enabled"); });
    Testing::CFunctionCommand changed([&events] { events.push_back("changed"); });
    setting.GetEnableChangedEvent().AddListener(enabled);
    setting.GetChangedEvent().AddListener(changed);
    setting.Enable(true);
    EXPECT_TRUE(events.empty());
    setting.Enable(false);
    EXPECT_EQ((std::vector<std::string>{"enabled", "changed"}), events);

    // Reading a record whose flag differs fires both, in the same order.
    events.clear();
    // The setting is off by now and this record comes from one that is on, so reading it is a real
    // change.
    Serialization::CMemDataObject record;
    CAutomationSetting on;
    EXPECT_TRUE(on.Serialize(record));
    EXPECT_TRUE(setting.DeSerialize(record));
    EXPECT_TRUE(setting.IsEnabled());
    EXPECT_EQ((std::vector<std::string>{"enabled", "changed"}), events);

    // A record without "enabled" keeps the flag, fires nothing and answers false.
    events.clear();
    Serialization::CMemDataObject partial;
    partial.WriteInt("version", 1);
    EXPECT_FALSE(setting.DeSerialize(partial));
    EXPECT_TRUE(setting.IsEnabled());
    EXPECT_TRUE(events.empty());

    // The commands are destroyed before the setting, being declared after it, so they are
    // unregistered first.
    setting.GetEnableChangedEvent().RemoveListener(&enabled);
    setting.GetChangedEvent().RemoveListener(&changed);
}

TEST(AutomationSettingTest, CopiesTakeTheFlagOnly)
{
    CAutomationSetting off;
    off.Enable(false);
    CAutomationSetting copy(off);
    EXPECT_FALSE(copy.IsEnabled());
    CAutomationSetting assigned;
    int fired = 0;
    Testing::CFunctionCommand listener([&fired] { ++fired; });
    assigned.GetChangedEvent().AddListener(listener);
    // The flag goes from true to false here, yet assignment notifies nobody, unlike Enable.
    assigned = off;
    EXPECT_FALSE(assigned.IsEnabled());
    EXPECT_EQ(0, fired);
    assigned.GetChangedEvent().RemoveListener(&listener);
}
