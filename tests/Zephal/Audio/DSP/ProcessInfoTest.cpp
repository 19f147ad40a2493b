/*
 * Checks how CProcessInfo builds its connection lists from bare counts, from arrays of named infos
 * and from another process info, and that the lists it ends up with are its own.
 */
#include "Zephal/Audio/DSP/ProcessInfo.h"

#include <gtest/gtest.h>

#include <string>

using namespace Zephal::Audio::DSP;

TEST(ProcessInfoTest, DefaultConnectionsAreNamedInAndOut)
{
    CProcessInfo mono(1, 0);
    ASSERT_EQ(1, mono.GetInputs().GetCount());
    EXPECT_STREQ("In", mono.GetInputs().Get(0)->GetName());
    EXPECT_STREQ("", mono.GetInputs().Get(0)->GetDescription());
    EXPECT_EQ(0, mono.GetOutputs().GetCount());

    CProcessInfo both(2, 2);
    EXPECT_STREQ("In", both.GetInputs().Get(1)->GetName());
    EXPECT_STREQ("Out", both.GetOutputs().Get(0)->GetName());
    EXPECT_STREQ("Out", both.GetOutputs().Get(1)->GetName());

    // Negative counts give empty lists instead of failing, and copying such an info gives empty
    // lists again.
    CProcessInfo none(-1, -2);
    EXPECT_EQ(0, none.GetInputs().GetCount());
    CProcessInfo copy(none);
    EXPECT_EQ(0, copy.GetInputs().GetCount());
    EXPECT_EQ(0, copy.GetOutputs().GetCount());
}

TEST(ProcessInfoTest, NamedConnectionsAreCopiedNotShared)
{
    CInputInfo inputs[2] = {CInputInfo("Left", "left channel"), CInputInfo("Right", "")};
    COutputInfo outputs[1] = {COutputInfo("Main")};
    CProcessInfo source(2, 1, inputs, outputs);
    EXPECT_STREQ("Right", source.GetInputs().Get(1)->GetName());
    EXPECT_STREQ("Main", source.GetOutputs().Get(0)->GetName());

    // The cast selects construction through the IProcessInfo interface, while the next line copies
    // the concrete type, so both ways are covered.
    CProcessInfo copy(static_cast<const IProcessInfo&>(source));
    CProcessInfo copy2(source);
    inputs[0].SetName("Changed");
    auto* sourceInputs = dynamic_cast<const CProcessInfo::CInputs*>(&source.GetInputs());
    ASSERT_NE(nullptr, sourceInputs);
    // GetInputs hands out a const view, hence the casts. Renaming the source's own item must leave
    // both copies at "Left".
    const_cast<CProcessInfo::CInputs*>(sourceInputs)->GetItems()[0].SetName("Changed");
    EXPECT_STREQ("Changed", source.GetInputs().Get(0)->GetName());
    EXPECT_STREQ("Left", copy.GetInputs().Get(0)->GetName());
    EXPECT_STREQ("left channel", copy.GetInputs().Get(0)->GetDescription());
    EXPECT_STREQ("Left", copy2.GetInputs().Get(0)->GetName());
    EXPECT_STREQ("Main", copy2.GetOutputs().Get(0)->GetName());
}
