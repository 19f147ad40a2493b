#pragma once
// COSXTimerProvider: the framework's timer interface over run-loop timers of one thread (every
// native widget and window owns one, on the run loop of the thread that made it).
//
// - AddTimer(period, command): one repeating timer per command, in the run loop's common modes:
//   it goes on firing while the loop runs a modal panel, an alert, a file chooser or tracks a
//   menu, so an editor keeps drawing and polling behind them. A timer is never fired from
//   inside its own command (a command that opens a modal loop is not entered again). The first
//   fire comes one period after the call; adding a command that has a timer replaces it (new
//   period, new phase). A null command or a null run loop: nothing. The period is not checked:
//   0 or less gives a timer that fires once, at the next pass, and then stays registered and
//   inert until removed.
// - RemoveTimer(command, deleteIt): stops and releases the command's timer if it has one; with
//   deleteIt a non-null command is deleted and the caller's pointer cleared, whether or not it
//   had a timer (also with a null run loop).
// - The destructor stops and releases every timer; no command runs afterwards and none is
//   deleted. The provider never owns its commands.
// - The callout runs the command (its info pointer) on the run loop's thread.
//
// Threads: everything, the callouts included, on the thread that owns the run loop; other
// threads hand work to it through the thread invoker.

#include "Platform/Kit/NSRunLoop.h"
#include "Zephal/System/TimerProvider.h"

#include <unordered_map>

namespace Zephal
{
namespace GUI
{

class COSXTimerProvider : public System::ITimerProvider
{
public:
    // The run loop is not retained; it may be null (an inert provider).
    explicit COSXTimerProvider(::Platform::Kit::CFRunLoopRef runLoop);
    ~COSXTimerProvider() override;
    COSXTimerProvider(const COSXTimerProvider&) = delete;
    COSXTimerProvider& operator=(const COSXTimerProvider&) = delete;

    void AddTimer(int periodMs, Core::ICommand* command) override;
    void RemoveTimer(Core::ICommand*& command, bool deleteIt) override;

    size_t GetTimerCount() const { return m_Timers.size(); }

private:
    static void Callout(::Platform::Kit::CFRunLoopTimerRef timer, void* info);

    ::Platform::Kit::CFRunLoopRef m_RunLoop;
    std::unordered_map<Core::ICommand*, ::Platform::Kit::CFRunLoopTimerRef> m_Timers;
};

} // namespace GUI
} // namespace Zephal
