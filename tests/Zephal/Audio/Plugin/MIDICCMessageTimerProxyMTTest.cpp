/*
 * Runs a writer thread and a timer thread against one message and its proxy. The listener, called
 * from the ticks, checks that values stay within 0 to 127, and the final state is read after both
 * threads have joined.
 */
#include "Zephal/Audio/Plugin/MIDICCMessageTimerProxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

// The audio thread writes the last message while a timer thread ticks the proxy and its
// listener reads the values: only flags and whole fields cross threads.
TEST(MIDICCMessageTimerProxyMTTest, AudioWriterAndTimerReader)
{
    CMIDICCMessage message;
    Testing::CManualTimerProvider timer;
    CConstMIDICCMessageTimerProxy proxy(message, timer);
    std::atomic<int> notified(0);
    std::atomic<int> bad(0);
    Testing::CFunctionCommand listener(
        [&]
        {
            ++notified;
            const int value = proxy.GetValue();
            if (value < 0 || value > 127)
                ++bad;
        });
    proxy.GetChangedEvent().AddListener(listener);

    std::atomic<bool> done(false);
    std::thread audio(
        [&]
        {
            CMIDICCMessage incoming;
            for (int i = 0; i < 20000; ++i)
            {
                incoming.SetChannel(1 + i % 16);
                incoming.SetNumber(i % 128);
                incoming.SetValue((i * 7) % 128);
                // Forcing makes every round fire the message's event, whether or not a field
                // differs.
                message.CopyFrom(incoming, true);
            }
            done = true;
        });
    std::thread ticker(
        [&]
        {
            while (!done.load())
                timer.Advance(50);
            // A last full period after the writer is done lets a change still pending reach the
            // listener.
            timer.Advance(50);
        });
    audio.join();
    ticker.join();
    proxy.GetChangedEvent().RemoveListener(&listener);

    EXPECT_GE(notified.load(), 1);
    EXPECT_EQ(0, bad.load());
    // The last round has i = 19999, and 19999 % 16 is 15, so the channel ends at 16.
    EXPECT_EQ(16, proxy.GetChannel());
}
