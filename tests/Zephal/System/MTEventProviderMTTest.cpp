/*
 * Checks an event provider whose listeners may change the list while a notification pass runs. The
 * thread inside the pass can add a listener at once, whereas another thread has to wait until the
 * pass ends. The last test mixes passes with constant adding and removing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Support/FunctionCommand.h"
#include "Zephal/System/Event.h"
#include "Zephal/System/MTEventProvider.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;

TEST(MTEventProvider, ListenerMayAddAListenerFromInsideNotify)
{
    CMTEventProvider provider;
    CCountingCommand added;
    CFunctionCommand adder(
        [&]()
        {
            // Adds just once, while the adder is alone in the list. The new listener is then
            // called in the same pass, hence the count of 1 after a single Notify.
            if (provider.GetListenersCount() == 1)
            {
                provider.AddListener(&added);
            }
        });
    provider.AddListener(&adder);
    provider.Notify();
    EXPECT_EQ(1, added.GetCount());
    Core::ICommand* pointer = &added;
    provider.RemoveListener(pointer, false);
    EXPECT_EQ(&added, pointer);
    provider.RemoveListener(&adder);
    EXPECT_EQ(0, provider.GetListenersCount());
}

TEST(MTEventProviderMT, OtherThreadsWaitUntilThePassHasEnded)
{
    CMTEventProvider provider;
    CEvent entered(false);
    CEvent release(false);
    std::atomic<bool> passEnded{false};
    CFunctionCommand blocking(
        [&]()
        {
            entered.Set();
            release.Wait(-1);
            // Set while the callback is still inside Notify, so an AddListener that returned
            // during the pass would read false.
            passEnded = true;
        });
    provider.AddListener(&blocking);
    std::thread notifier([&]() { provider.Notify(); });
    // Makes sure the pass is running before the adder thread starts.
    entered.Wait(-1);

    CCountingCommand late;
    std::atomic<bool> addReturned{false};
    std::atomic<bool> passEndedWhenAdded{false};
    std::thread adder(
        [&]()
        {
            provider.AddListener(&late);
            passEndedWhenAdded = passEnded.load();
            addReturned = true;
        });
    // Gives the adder time to reach AddListener during the pass. If it comes later the checks
    // still hold, because the pass is then over.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    release.Set();
    notifier.join();
    adder.join();
    EXPECT_TRUE(addReturned.load());
    EXPECT_TRUE(passEndedWhenAdded.load());
    EXPECT_EQ(0, late.GetCount());
}

TEST(MTEventProviderMT, ConcurrentNotifyAddAndRemove)
{
    CMTEventProvider provider;
    CCountingCommand counted;
    provider.AddListener(&counted);
    std::atomic<bool> stop{false};
    std::thread churn(
        [&]()
        {
            CCountingCommand temporary;
            while (!stop.load())
            {
                provider.AddListener(&temporary);
                // Each round removes the listener before the flag is read again, so the provider
                // no longer lists this local object when the thread ends.
                provider.RemoveListener(&temporary);
            }
        });
    for (int i = 0; i < 2000; ++i)
    {
        provider.Notify();
    }
    stop = true;
    churn.join();
    // One call per pass, however the list changed around this listener: none skipped and none
    // doubled.
    EXPECT_EQ(2000, counted.GetCount());
}
