/*
 * Checks that one registration with a base provider can drive several timers of different periods.
 * The serializer registers a single tick command at a base period that divides each timer's
 * rounded period, and counts ticks to tell which commands are due. Time here is the number of Tick
 * calls on a hand-driven provider, so the expected counts are exact and nothing waits. RemoveTimer
 * gets false for commands on the stack, which stay the test's own, and true for the one made with
 * new.
 */
#include <gtest/gtest.h>

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"
#include "Zephal/System/TimerSerializer.h"

using namespace Zephal;
using namespace Zephal::System;
using Zephal::Testing::CCountingCommand;
using Zephal::Testing::CFunctionCommand;
using Zephal::Testing::CManualTimerProvider;

TEST(TimerSerializer, RoundsPeriodsUpToMultiplesOfTen)
{
    // Each pair is {asked, rounded}. Zero and negative periods become 10, the smallest period, and
    // exact multiples stay as they are.
    const int cases[][2] = {{-5, 10}, {0, 10},  {5, 10},  {9, 10}, {10, 10},
                            {11, 20}, {25, 30}, {40, 40}, {41, 50}};
    for (const auto& c : cases)
    {
        EXPECT_EQ(c[1], CTimerSerializer::RoundPeriod(c[0])) << c[0];
    }
}

TEST(TimerSerializer, TicksEachTimerAtItsOwnPeriod)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(base);
    CCountingCommand thirty;
    CCountingCommand forty;
    // 25 rounds up to 30, and a lone timer's period is the base period itself.
    serializer.AddTimer(25, &thirty);
    EXPECT_EQ(30, serializer.GetBasePeriod());
    EXPECT_EQ(30, base.GetPeriod(serializer.GetTickCommand()));
    serializer.AddTimer(40, &forty);
    // The base period is the greatest common divisor of the rounded periods: 30 and 40 give 10.
    // The same tick command is registered at the new period, so the base still holds one timer.
    EXPECT_EQ(10, serializer.GetBasePeriod());
    EXPECT_EQ(10, base.GetPeriod(serializer.GetTickCommand()));
    EXPECT_EQ(1, base.GetTimersCount());

    // Twelve ticks of 10 make 120, which holds four periods of 30 and three of 40.
    for (int i = 0; i < 12; ++i)
    {
        base.Tick();
    }
    EXPECT_EQ(4, thirty.GetCount());
    EXPECT_EQ(3, forty.GetCount());

    Core::ICommand* pointer = &forty;
    serializer.RemoveTimer(pointer, false);
    EXPECT_EQ(&forty, pointer);
    // With the 40 gone the divisor is taken again over what is left, so the base slows back to 30.
    EXPECT_EQ(30, serializer.GetBasePeriod());
    EXPECT_EQ(30, base.GetPeriod(serializer.GetTickCommand()));
}

TEST(TimerSerializer, RemovingTheLastTimerUnregisters)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(base);
    CCountingCommand command;
    serializer.AddTimer(0, &command);
    EXPECT_EQ(10, serializer.GetBasePeriod());
    EXPECT_TRUE(base.HasTimer(serializer.GetTickCommand()));
    Core::ICommand* pointer = &command;
    serializer.RemoveTimer(pointer, false);
    // -1 stands for no base period: with no timers left there is nothing to register.
    EXPECT_EQ(-1, serializer.GetBasePeriod());
    EXPECT_FALSE(base.HasTimer(serializer.GetTickCommand()));

    std::atomic<bool> destroyed{false};
    Core::ICommand* owned = new CCountingCommand(&destroyed);
    serializer.AddTimer(5, owned);
    serializer.RemoveTimer(owned, true);
    EXPECT_EQ(nullptr, owned);
    EXPECT_TRUE(destroyed.load());
}

TEST(TimerSerializer, TheSameCommandTwiceRunsTwicePerPeriod)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(base);
    CCountingCommand command;
    serializer.AddTimer(10, &command);
    serializer.AddTimer(10, &command);
    EXPECT_EQ(2, serializer.GetTimersCount());
    base.Tick();
    EXPECT_EQ(2, command.GetCount());
    Core::ICommand* pointer = &command;
    // Removal takes out one entry, not all those of the command, so the next tick adds one run: 2
    // + 1 = 3.
    serializer.RemoveTimer(pointer, false);
    EXPECT_EQ(1, serializer.GetTimersCount());
    base.Tick();
    EXPECT_EQ(3, command.GetCount());
}

TEST(TimerSerializer, ACommandMayRemoveItselfAndOthersDuringATick)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(base);
    CCountingCommand later;
    Core::ICommand* self = nullptr;
    CCountingCommand appended;
    // The lambda changes the timer list while the serializer is walking it. It reads self by
    // reference, because the command's address is known only once it has been built.
    CFunctionCommand first(
        [&]()
        {
            Core::ICommand* pointer = self;
            serializer.RemoveTimer(pointer, false);
            Core::ICommand* laterPointer = &later;
            serializer.RemoveTimer(laterPointer, false);
            serializer.AddTimer(10, &appended);
        });
    self = &first;
    serializer.AddTimer(10, &first);
    serializer.AddTimer(10, &later);
    base.Tick();
    // Removed before its turn came, so it is skipped even within the tick already under way.
    EXPECT_EQ(0, later.GetCount());
    // An entry appended during a tick is counted in that same tick.
    EXPECT_EQ(1, appended.GetCount());
    EXPECT_EQ(1, serializer.GetTimersCount());
    base.Tick();
    EXPECT_EQ(2, appended.GetCount());
}

TEST(TimerSerializer, EnableMovesTheRegistrationAndNotifies)
{
    // Providers outlive the serializer, which takes itself out of its base when destroyed.
    CManualTimerProvider base;
    CManualTimerProvider other;
    CTimerSerializer serializer(base);
    CCountingCommand changed;
    serializer.GetEnableChangedEvent().AddListener(&changed);
    CCountingCommand command;
    serializer.AddTimer(20, &command); // base period set: registers (disable + enable)
    EXPECT_EQ(2, changed.GetCount());
    EXPECT_TRUE(base.HasTimer(serializer.GetTickCommand()));

    serializer.Enable(false);
    EXPECT_FALSE(serializer.IsEnabled());
    EXPECT_FALSE(base.HasTimer(serializer.GetTickCommand()));
    // Already disabled, so this second call notifies nobody: the count goes from 2 to 3, not 4.
    serializer.Enable(false);
    EXPECT_EQ(3, changed.GetCount());

    // A new provider also enables the serializer again, though it was disabled just before, and
    // the base period of 20 goes with it.
    serializer.SetTimerProvider(&other);
    EXPECT_TRUE(serializer.IsEnabled());
    EXPECT_FALSE(base.HasTimer(serializer.GetTickCommand()));
    EXPECT_EQ(20, other.GetPeriod(serializer.GetTickCommand()));

    other.Tick();
    EXPECT_EQ(1, command.GetCount());
    // Locals are destroyed in reverse order, so the listener would go before the serializer; it is
    // detached while both are alive.
    serializer.GetEnableChangedEvent().RemoveListener(&changed);
}

TEST(TimerSerializer, ResetCountersStartsEveryCountAgain)
{
    CManualTimerProvider base;
    CTimerSerializer serializer(base);
    CCountingCommand ten;
    CCountingCommand thirty;
    serializer.AddTimer(10, &ten);
    serializer.AddTimer(30, &thirty);
    base.Tick();
    base.Tick();
    // Two of the three ticks that the 30 timer needs are thrown away here. Without the reset it
    // would run on the next tick; with it, on the third from now, the fifth in all.
    serializer.ResetCounters();
    base.Tick();
    base.Tick();
    EXPECT_EQ(0, thirty.GetCount());
    base.Tick();
    EXPECT_EQ(1, thirty.GetCount());
    EXPECT_EQ(5, ten.GetCount());
}

TEST(TimerSerializer, DestructionUnregistersFromTheBase)
{
    CManualTimerProvider base;
    CCountingCommand command;
    {
        // The inner scope ends the serializer while the provider is still there to be asked.
        CTimerSerializer serializer(base);
        serializer.AddTimer(10, &command);
        EXPECT_EQ(1, base.GetTimersCount());
    }
    EXPECT_EQ(0, base.GetTimersCount());
}
