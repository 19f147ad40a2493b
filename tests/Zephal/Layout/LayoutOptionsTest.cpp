/*
 * Checks that layout options start from known defaults, notify listeners only when a value really
 * changes, and copy without their listeners. A group relies on these notifications to lay out
 * again when stored options change, so a missing one leaves a stale layout and a needless one
 * costs a pass. The fixture counts notifications on one shared options object, while the table
 * test makes a fresh object for each case.
 */
#include "Zephal/Layout/LayoutOptions.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace Zephal
{
namespace Layout
{
namespace
{

namespace Align = Core::Align;

// Members are destroyed in reverse order, the listener before the options. The destructor body
// therefore unregisters it while both still exist.
class LayoutOptionsTest : public ::testing::Test
{
protected:
    LayoutOptionsTest() : m_Listener([this] { ++m_Notifications; })
    {
        m_Options.GetChangedEvents().AddListener(&m_Listener);
    }
    ~LayoutOptionsTest() override { m_Options.GetChangedEvents().RemoveListener(&m_Listener); }

    CLayoutOptions m_Options;
    int m_Notifications = 0;
    Testing::CFunctionCommand m_Listener;
};

TEST_F(LayoutOptionsTest, NewOptionsHoldTheDefaults)
{
    EXPECT_EQ(Align::kHCenter, m_Options.GetHAlign());
    EXPECT_EQ(Align::kVCenter, m_Options.GetVAlign());
    EXPECT_EQ(0, m_Options.GetHPosition());
    EXPECT_EQ(0, m_Options.GetVPosition());
    // Whether a position is set is kept apart from its value, because 0 is a valid position and
    // cannot also mean unset.
    EXPECT_FALSE(m_Options.IsHPositionSet());
    EXPECT_FALSE(m_Options.IsVPositionSet());
    EXPECT_EQ(-1.0f, m_Options.GetWidth());
    EXPECT_EQ(-1.0f, m_Options.GetHeight());
    EXPECT_EQ(0.0f, m_Options.GetFlex());
}

TEST_F(LayoutOptionsTest, FirstPositionNotifiesEvenWhenTheValueStaysZero)
{
    // The value stays 0 but the position goes from unset to set, which switches the cell from
    // alignment to a fixed place and so has to notify.
    m_Options.SetHPosition(0);
    EXPECT_EQ(1, m_Notifications);
    EXPECT_TRUE(m_Options.IsHPositionSet());
    m_Options.SetHPosition(0);
    EXPECT_EQ(1, m_Notifications);
    m_Options.SetVPosition(0);
    m_Options.SetVPosition(0);
    EXPECT_EQ(2, m_Notifications);
    EXPECT_TRUE(m_Options.IsVPositionSet());
    m_Options.SetVPosition(-7);
    EXPECT_EQ(3, m_Notifications);
    EXPECT_EQ(-7, m_Options.GetVPosition());
}

// Each setter is called twice with the same value: one notification, then none.
TEST_F(LayoutOptionsTest, SettersNotifyOnlyChanges)
{
    struct Case
    {
        const char* name;
        std::function<void(CLayoutOptions&)> set;
        int notifications;
    };
    // NaN differs even from itself, so a plain inequality test would store it and notify on both
    // calls. The expected count is 0 for width, height and flex alike.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A count of 1 means that the second, equal call was silent. Infinity and an alignment outside
    // the enum are stored like other values, and height 0 is a change because the default is -1.
    const std::vector<Case> cases = {
        {"h align same", [](CLayoutOptions& o) { o.SetHAlign(Align::kHCenter); }, 0},
        {"h align new", [](CLayoutOptions& o) { o.SetHAlign(Align::kRight); }, 1},
        {"v align new", [](CLayoutOptions& o) { o.SetVAlign(Align::kTop); }, 1},
        {"v align out of range",
         [](CLayoutOptions& o) { o.SetVAlign(static_cast<Align::EVAlign>(9)); }, 1},
        {"width -1", [](CLayoutOptions& o) { o.SetWidth(-1.0f); }, 0},
        {"width 0.5", [](CLayoutOptions& o) { o.SetWidth(0.5f); }, 1},
        {"width NaN", [nan](CLayoutOptions& o) { o.SetWidth(nan); }, 0},
        {"height 0", [](CLayoutOptions& o) { o.SetHeight(0.0f); }, 1},
        {"height NaN", [nan](CLayoutOptions& o) { o.SetHeight(nan); }, 0},
        {"flex 0", [](CLayoutOptions& o) { o.SetFlex(0.0f); }, 0},
        {"flex 2", [](CLayoutOptions& o) { o.SetFlex(2.0f); }, 1},
        {"flex NaN", [nan](CLayoutOptions& o) { o.SetFlex(nan); }, 0},
        {"flex inf", [](CLayoutOptions& o) { o.SetFlex(std::numeric_limits<float>::infinity()); },
         1},
    };
    for (const Case& c : cases)
    {
        CLayoutOptions options;
        int count = 0;
        Testing::CFunctionCommand listener([&count] { ++count; });
        options.GetChangedEvents().AddListener(&listener);
        c.set(options);
        c.set(options);
        EXPECT_EQ(c.notifications, count) << c.name;
        options.GetChangedEvents().RemoveListener(&listener);
    }
}

TEST_F(LayoutOptionsTest, UnorderedValuesLeaveTheStoredOneAlone)
{
    m_Options.SetWidth(0.25f);
    m_Options.SetWidth(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0.25f, m_Options.GetWidth());
}

TEST_F(LayoutOptionsTest, ACopyTakesTheValuesButNoListener)
{
    m_Options.SetHPosition(5);
    m_Options.SetWidth(0.5f);
    m_Options.SetFlex(3.0f);
    const int before = m_Notifications;
    CLayoutOptions copy(m_Options);
    EXPECT_TRUE(copy.IsHPositionSet());
    EXPECT_EQ(5, copy.GetHPosition());
    EXPECT_EQ(0.5f, copy.GetWidth());
    EXPECT_EQ(3.0f, copy.GetFlex());
    copy.SetFlex(4.0f);
    // The count stays at the 3 reached before the copy was made: changing the copy does not reach
    // the listener of the source.
    EXPECT_EQ(before, m_Notifications);
}

} // namespace
} // namespace Layout
} // namespace Zephal
