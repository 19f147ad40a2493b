/*
 * Checks that executing an asynchronous command leaves a call with the invoker and that the target
 * acts when the test drains that queue with RunPending.
 */
#include <gtest/gtest.h>

#include "Support/QueueThreadInvoker.h"
#include "Zephal/System/AsyncCommand.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CQueueThreadInvoker;

namespace
{
struct CTarget
{
    void Act() { ++acts; }
    int acts = 0;
};
} // namespace

TEST(AsyncCommand, ExecutePostsTheCallToTheInvoker)
{
    CQueueThreadInvoker invoker;
    CTarget target;
    TAsyncCommand<CTarget> command(&target, &CTarget::Act, &invoker);
    command.Execute();
    command.Execute();
    EXPECT_EQ(0, target.acts);
    EXPECT_EQ(2, invoker.RunPending());
    EXPECT_EQ(2, target.acts);
}

TEST(AsyncCommand, ACallStillWaitingWhenTheCommandGoesDoesNothing)
{
    CQueueThreadInvoker invoker;
    CTarget target;
    {
        TAsyncCommand<CTarget> command(&target, &CTarget::Act, &invoker);
        command.Execute();
    }
    // The command was destroyed at the end of the block, yet its entry stays queued and counts as
    // one run; just the call to the target is dropped.
    EXPECT_EQ(1, invoker.RunPending());
    EXPECT_EQ(0, target.acts);
}
