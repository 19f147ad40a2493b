/*
 * Maps each command to its repeating run-loop timer; the command's address is both the map key and
 * the info pointer the callout executes. The map keeps the timer's creation reference and the run
 * loop holds its own, so dropping a timer takes both a removal and a release.
 */
#include "Zephal/GUI/OSX/OSXTimerProvider.h"

#include "Platform/Kit/NSObject.h"
#include "Zephal/GUI/OSX/OSXDispatchScope.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;

COSXTimerProvider::COSXTimerProvider(Kit::CFRunLoopRef runLoop) : m_RunLoop(runLoop)
{
    InstallOSXDispatchScope();
}

COSXTimerProvider::~COSXTimerProvider()
{
    for (auto& entry : m_Timers)
    {
        if (m_RunLoop)
            Kit::CFRunLoopRemoveTimer(m_RunLoop, entry.second, Kit::kCFRunLoopCommonModes);
        Kit::CFRelease(entry.second);
    }
    m_Timers.clear();
}

void COSXTimerProvider::AddTimer(int periodMs, Core::ICommand* command)
{
    if (!m_RunLoop || !command)
        return;
    // Otherwise the map entry would be overwritten while the old timer stayed scheduled and
    // unreleased.
    RemoveTimer(command, false);
    // Milliseconds to seconds: 40 gives 0.04.
    const Kit::CFTimeInterval interval = periodMs * 0.001;
    // Without retain and release callbacks the timer holds a bare pointer, so a command must
    // outlive its timer.
    Kit::CFRunLoopTimerContext context{0, command, nullptr, nullptr, nullptr};
    Kit::CFRunLoopTimerRef timer = Kit::CFRunLoopTimerCreate(
        Kit::kCFAllocatorDefault, Kit::CFAbsoluteTimeGetCurrent() + interval, interval, 0, 0,
        &COSXTimerProvider::Callout, &context);
    if (!timer)
        return;
    Kit::CFRunLoopAddTimer(m_RunLoop, timer, Kit::kCFRunLoopCommonModes);
    m_Timers.reserve(m_Timers.size() + 1);
    m_Timers[command] = timer;
}

void COSXTimerProvider::RemoveTimer(Core::ICommand*& command, bool deleteIt)
{
    if (m_RunLoop)
    {
        auto found = m_Timers.find(command);
        if (found != m_Timers.end())
        {
            Kit::CFRunLoopTimerRef timer = found->second;
            Kit::CFRunLoopRemoveTimer(m_RunLoop, timer, Kit::kCFRunLoopCommonModes);
            m_Timers.erase(found);
            Kit::CFRelease(timer);
        }
    }
    // The timer is already off the loop, so no later fire reaches the deleted command.
    if (deleteIt && command)
    {
        delete command;
        command = nullptr;
    }
}

void COSXTimerProvider::Callout(Kit::CFRunLoopTimerRef, void* info)
{
    if (info)
        static_cast<Core::ICommand*>(info)->Execute();
}

} // namespace GUI
} // namespace Zephal
