/*
 * Checks an action, which runs a command while enabled, and the info record that carries its name
 * and icon. Ownership is the main concern: a flag given with a command or an icon decides whether
 * the holder deletes it. Icons go through a replaceable deleter shared by all infos, which the
 * icon test swaps for one that records the pointers it gets.
 */
#include "Zephal/DataModel/Objects/Action.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <atomic>
#include <vector>

namespace
{

using Zephal::DataModel::Objects::CAction;
using Zephal::DataModel::Objects::CActionInfo;
using Zephal::Graphics::I2DGraphics;
using Zephal::Testing::CCountingCommand;

TEST(ActionTest, DisabledActionIgnoresExecute)
{
    CCountingCommand command;
    // The command lives on the stack, so the action is told not to own it.
    CAction action(&command, false);
    CCountingCommand enableEvents;
    action.GetEnableChangedEvent().AddListener(enableEvents);
    EXPECT_TRUE(action.IsEnabled());

    // The action starts enabled, so this changes nothing and fires no event.
    action.SetEnabled(true);
    EXPECT_EQ(0, enableEvents.GetCount());

    action.SetEnabled(false);
    action.Execute();
    EXPECT_EQ(0, command.GetCount());
    EXPECT_EQ(1, enableEvents.GetCount());

    action.Enable(true);
    EXPECT_EQ(2, enableEvents.GetCount());
    action.Execute();
    EXPECT_EQ(1, command.GetCount());
    action.GetEnableChangedEvent().RemoveListener(&enableEvents);
}

TEST(ActionTest, NullCommandDoesNothingAndOwnedCommandIsDeleted)
{
    // Ownership of a null command has to be harmless both when executing and when destroying.
    CAction empty(nullptr, true);
    empty.Execute();
    EXPECT_STREQ("", empty.GetActionInfo().GetName());
    EXPECT_EQ(nullptr, empty.GetActionInfo().GetGraphics());

    std::atomic<bool> destroyed(false);
    {
        CAction owning(new CCountingCommand(&destroyed), true);
        owning.GetActionInfo().SetName("Undo");
        EXPECT_STREQ("Undo", owning.GetActionInfo().GetName());
        owning.Execute();
    }
    EXPECT_TRUE(destroyed.load());
}

// The drawer interface is only declared at this level: the test stands in for the graphics
// layer's deleter. Its icons are real heap blocks that the deleter frees, so an owned icon that
// is dropped instead of deleted shows as a leak under LeakSanitizer.
std::vector<I2DGraphics*> g_deleted;

I2DGraphics* NewIcon()
{
    // The block is never used as a drawer; only its address matters.
    return reinterpret_cast<I2DGraphics*>(new char[32]);
}

void RecordDelete(I2DGraphics* graphics)
{
    g_deleted.push_back(graphics);
    // Cast back to char so that the delete[] matches the new char[] in NewIcon.
    delete[] reinterpret_cast<char*>(graphics);
}

TEST(ActionTest, OwnedIconsGoThroughTheDeleterAndFireNothing)
{
    g_deleted.clear();
    // The deleter is static, so the previous one is kept and put back at the end for later tests.
    CActionInfo::GraphicsDeleter previous = CActionInfo::SetGraphicsDeleter(&RecordDelete);
    I2DGraphics* icon1 = NewIcon();
    I2DGraphics* icon2 = NewIcon();
    {
        CActionInfo info("Open", "Opens the manual", icon1, true);
        CCountingCommand events;
        info.GetChangedEvent().AddListener(events);

        info.SetGraphics(icon1, true); // the held icon again: kept
        EXPECT_TRUE(g_deleted.empty());
        // Replacing the owned icon1 deletes it at once; icon2 comes in unowned and remains the
        // test's to free.
        info.SetGraphics(icon2, false);
        ASSERT_EQ(1u, g_deleted.size());
        EXPECT_EQ(icon1, g_deleted[0]);
        EXPECT_EQ(icon2, info.GetGraphics());
        EXPECT_FALSE(info.IsGraphicsOwned());
        info.SetGraphics(nullptr, true); // unowned icon2 is left alone
        EXPECT_EQ(1u, g_deleted.size());
        EXPECT_EQ(0, events.GetCount());

        info.SetName("Manual");
        EXPECT_EQ(1, events.GetCount());
        // Now the info takes ownership of icon2, so its destructor at the end of this block makes
        // the second deletion.
        info.SetGraphics(icon2, true);
        info.GetChangedEvent().RemoveListener(&events);
    }
    ASSERT_EQ(2u, g_deleted.size());
    EXPECT_EQ(icon2, g_deleted[1]);
    CActionInfo::SetGraphicsDeleter(previous);
}

} // namespace
