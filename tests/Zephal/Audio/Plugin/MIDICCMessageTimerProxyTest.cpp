#include "Zephal/Audio/Plugin/MIDICCMessageTimerProxy.h"

#include <gtest/gtest.h>

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;

TEST(MIDICCMessageTimerProxyTest, ChangesWithinOnePeriodGiveOneNotification)
{
    CMIDICCMessage source;
    Testing::CManualTimerProvider timer;
    int fired = 0;
    Testing::CFunctionCommand listener([&fired] { ++fired; });
    {
        CConstMIDICCMessageTimerProxy proxy(source, timer);
        proxy.GetChangedEvent().AddListener(listener);
        EXPECT_EQ(50, proxy.GetRefreshTime());
        EXPECT_EQ(1, timer.GetAddCount());

        source.SetChannel(1);
        source.SetNumber(2);
        source.SetValue(3);
        EXPECT_EQ(0, fired);
        timer.Advance(50);
        EXPECT_EQ(1, fired);
        // The proxy reads the source now.
        EXPECT_EQ(1, proxy.GetChannel());
        EXPECT_EQ(2, proxy.GetNumber());
        EXPECT_EQ(3, proxy.GetValue());
        timer.Advance(50);
        EXPECT_EQ(1, fired);

        proxy.SetRefreshTime(200);
        EXPECT_EQ(200, proxy.GetRefreshTime());
        source.SetValue(4);
        timer.Advance(199);
        EXPECT_EQ(1, fired);
        timer.Advance(1);
        EXPECT_EQ(2, fired);

        proxy.SetRefreshTime(0);
        EXPECT_EQ(1, proxy.GetRefreshTime());
        proxy.GetChangedEvent().RemoveListener(&listener);
    }
    // Destruction leaves neither a timer nor a listener behind.
    EXPECT_EQ(0, timer.GetTimersCount());
    EXPECT_EQ(
        0, dynamic_cast<System::CMTEventProvider&>(source.GetChangedEvent()).GetListenersCount());
}
