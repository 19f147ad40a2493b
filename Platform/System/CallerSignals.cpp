/*
 * Keeps one process-wide record of the blocked and ignored signals, filled in once and then
 * published through an atomic pointer, so that a reader gets either null or a finished record.
 */
#include "Platform/System/CallerSignals.h"

#include <atomic>

namespace Platform
{
namespace System
{
namespace
{

SCallerSignals g_CallerSignalsRecorded;
std::atomic<const SCallerSignals*> g_CallerSignalsRecord{nullptr};
std::atomic<bool> g_CallerSignalsTaken{false};

} // namespace

void RecordCallerSignals()
{
    // The exchange lets a single call through. SetCallerSignals raises the same flag, so a later
    // recording cannot replace a record put in place by hand.
    if (g_CallerSignalsTaken.exchange(true))
        return;
    sigemptyset(&g_CallerSignalsRecorded.Mask);
    sigemptyset(&g_CallerSignalsRecorded.Ignored);
    // With a null new set the call changes nothing and only reads the mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &g_CallerSignalsRecorded.Mask);
    for (int signal = 1; signal < NSIG; ++signal)
    {
        struct sigaction action = {};
        // The C library's own signals (the threads' cancellation) are refused: left out.
        if (sigaction(signal, nullptr, &action) == 0 && (action.sa_flags & SA_SIGINFO) == 0 &&
            action.sa_handler == SIG_IGN)
            sigaddset(&g_CallerSignalsRecorded.Ignored, signal);
    }
    g_CallerSignalsRecord.store(&g_CallerSignalsRecorded);
}

const SCallerSignals* GetCallerSignals()
{
    return g_CallerSignalsRecord.load();
}

const SCallerSignals* SetCallerSignals(const SCallerSignals* record)
{
    g_CallerSignalsTaken.store(true);
    return g_CallerSignalsRecord.exchange(record);
}

} // namespace System
} // namespace Platform
