/*
 * Ties an event subscription to a helper's lifetime: its constructor adds a command to the
 * provider and its destructor removes it, while the command stays the caller's. One test ends that
 * life by scope, the other by delete.
 */
#include "Zephal/CoreUtilities/CallbackHelper.h"

#include <gtest/gtest.h>

using namespace Zephal::Core;
using Zephal::CoreUtilities::CCallbackHelper;

namespace
{
class CCallbackCounter
{
public:
    void OnEvent() { ++m_Count; }
    int m_Count = 0;
};
} // namespace

TEST(CallbackHelperTest, SubscribesForItsLifetimeOnly)
{
    CCallbackCounter counter;
    TCommand<CCallbackCounter> command(&counter, &CCallbackCounter::OnEvent);
    CEventProvider provider;
    {
        CCallbackHelper helper(provider, &command);
        provider.Notify();
        EXPECT_EQ(1, counter.m_Count);
    }
    EXPECT_EQ(0, provider.GetListenersCount());
    // With no listener left the count stays at 1; a registration left behind would make it 2.
    provider.Notify();
    EXPECT_EQ(1, counter.m_Count);
    command.Execute(); // still alive, not deleted
    EXPECT_EQ(2, counter.m_Count);
}

TEST(CallbackHelperTest, DeletedThroughBasePointerRemovesTheListener)
{
    CCallbackCounter counter;
    TCommand<CCallbackCounter> command(&counter, &CCallbackCounter::OnEvent);
    CEventProvider provider;
    CCallbackHelper* helper = new CCallbackHelper(provider, &command);
    provider.Notify();
    delete helper;
    provider.Notify();
    EXPECT_EQ(1, counter.m_Count);
}
