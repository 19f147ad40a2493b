/*
 * Records selector calls and fault lines in one process-wide store, and hands out copies of them.
 * NoteOperation is the entry for Kit operations: it counts the selector, logs the call and adds a
 * fault when the thread is wrong. One mutex guards the log, the drop count and the faults, while
 * selector counts are kept elsewhere. The mutex is not recursive, so no function here may call
 * another that locks while holding it.
 */
#include "Platform/Kit/Diagnostics.h"

#include "Platform/Kit/KitInternal.h"

#include <mutex>
#include <utility>

namespace Platform
{
namespace Kit
{
namespace
{

struct SDiagnostics
{
    std::mutex Lock;
    std::vector<std::pair<Class, SEL>> CallLog;
    size_t Dropped = 0;
    std::vector<std::string> Faults;
};

SDiagnostics& Diagnostics()
{
    // Never destroyed: faults may be recorded by static destructors of other modules.
    static SDiagnostics* diagnostics = new SDiagnostics;
    return *diagnostics;
}

} // namespace

namespace Internal
{

void LogCall(Class cls, SEL selector)
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    // With the limit at 100000, call 100001 is not stored and only raises Dropped to 1.
    if (d.CallLog.size() < kCallLogLimit)
    {
        // Taken at its full size once (pages are touched only as entries arrive): a log that
        // grew by doubling would allocate now and then in the middle of steady frames.
        if (d.CallLog.size() == d.CallLog.capacity())
            d.CallLog.reserve(kCallLogLimit);
        d.CallLog.emplace_back(cls, selector);
    }
    else
        ++d.Dropped;
}

} // namespace Internal

std::vector<SCallLogEntry> GetCallLog()
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    // The log holds bare class and selector pairs; names are looked up only here, which keeps
    // LogCall cheap.
    std::vector<SCallLogEntry> log;
    log.reserve(d.CallLog.size());
    for (const auto& entry : d.CallLog)
        log.push_back(SCallLogEntry{GetClassName(entry.first), GetSelectorName(entry.second)});
    return log;
}

size_t GetDroppedCallLogEntries()
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    return d.Dropped;
}

void ClearCallLog()
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    // Clearing keeps the vector's capacity, so the next run logs without allocating again.
    d.CallLog.clear();
    d.Dropped = 0;
}

void RecordFault(const std::string& fault)
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    if (d.Faults.size() < kFaultLimit)
        d.Faults.push_back(fault);
}

std::vector<std::string> GetFaults()
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    return d.Faults;
}

size_t CountFaults(const std::string& text)
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    size_t count = 0;
    for (const std::string& fault : d.Faults)
    {
        // An empty text is found in every line and so counts all stored faults.
        if (fault.find(text) != std::string::npos)
            ++count;
    }
    return count;
}

void ClearFaults()
{
    SDiagnostics& d = Diagnostics();
    std::lock_guard<std::mutex> guard(d.Lock);
    d.Faults.clear();
}

void ResetDiagnostics()
{
    // Three separate steps, not one atomic reset: calls made by other threads in between may leave
    // entries behind.
    ResetSelectorCounts();
    ClearCallLog();
    ClearFaults();
}

bool NoteOperation(Class cls, SEL selector, bool uiThread)
{
    Internal::CountSelector(selector);
    Internal::LogCall(cls, selector);
    // Before the Kit is initialised the thread is not checked, and the answer is true. LogCall has
    // released the lock by now, so RecordFault can take it.
    if (uiThread && Internal::IsKitInitialized() && !Internal::IsOnUIThread())
    {
        RecordFault(std::string("Kit: ") + GetSelectorName(selector) + " off the UI thread");
        return false;
    }
    return true;
}

} // namespace Kit
} // namespace Platform
