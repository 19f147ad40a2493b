/*
 * Builds controllers from an input count and an output count and checks the resulting collections,
 * defaults and last message. The automation settings are sized by the output count, not the input
 * count.
 */
#include "Zephal/Audio/Plugin/MIDIController.h"

#include <gtest/gtest.h>

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

TEST(MIDIControllerTest, SizedOnceWithDefaults)
{
    CMIDIController controller(21, 9);
    EXPECT_EQ(21, controller.GetInputCCSettings().GetCount());
    EXPECT_EQ(9, controller.GetOutputCCSettings().GetCount());
    EXPECT_EQ(9, controller.GetAutomationSettings().GetCount());
    EXPECT_FALSE(controller.GetInputCCSettings().Get(20)->IsEnabled());
    // Index 8 is the last of the 9 outputs, so the default curve must reach the end of the
    // collection.
    EXPECT_EQ(6, controller.GetOutputCCSettings().Get(8)->GetCurve());
    EXPECT_TRUE(controller.GetAutomationSettings().Get(0)->IsEnabled());
    EXPECT_EQ(0, controller.GetLastMessage().GetChannel());
    EXPECT_EQ(0, controller.GetLastMessage().GetNumber());
    EXPECT_EQ(0, controller.GetLastMessage().GetValue());

    // Read-only and writable accessors give the same collection.
    const CMIDIController& constant = controller;
    // Both sides become the same const base before the addresses are compared, since a base
    // subobject may lie at another address than the full object.
    EXPECT_EQ(static_cast<const void*>(&constant.GetInputCCSettings()),
              static_cast<const void*>(&static_cast<Containers::IConstVector<IMIDICCSetting>&>(
                  controller.GetInputCCSettings())));
}

TEST(MIDIControllerTest, NoOutputsKeepsTheBypassInput)
{
    CMIDIController controller(1, 0);
    EXPECT_EQ(1, controller.GetInputCCSettings().GetCount());
    EXPECT_EQ(0, controller.GetOutputCCSettings().GetCount());
    EXPECT_EQ(0, controller.GetAutomationSettings().GetCount());
    // Negative counts give an empty collection instead of failing.
    CMIDIController negative(-3, -1);
    EXPECT_EQ(0, negative.GetInputCCSettings().GetCount());
}
