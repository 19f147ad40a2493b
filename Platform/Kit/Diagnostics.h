#pragma once
// What the Kit lets tests and the driver observe: a counter per selector (every send through the
// runtime and every Kit operation that stands for one), a call log of (class, selector) and a
// list of faults. A fault is something the platform would have raised or misbehaved on and the
// Kit avoided instead (an encoding mismatch, an unrecognized selector, a nil string, an index out
// of range, autorelease without a pool, off-thread use, disposal with live instances, ...): the
// Kit does nothing, answers nil/NO/-1 and records one line, which always starts with "Kit: ".
//
// The call log keeps its first kCallLogLimit entries and then only counts what it dropped, so a
// long run cannot exhaust memory. Faults are also kept up to kFaultLimit lines.
//
// Threads: everything here is safe from any thread.

#include "Platform/Kit/Runtime.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

constexpr size_t kCallLogLimit = 100000;
constexpr size_t kFaultLimit = 10000;

struct SCallLogEntry
{
    std::string ClassName;
    std::string Selector;
};

// Counts of one selector since the last reset.
uint64_t GetSelectorCount(SEL selector);
uint64_t GetSelectorCount(const char* selector);
void ResetSelectorCounts();

std::vector<SCallLogEntry> GetCallLog();
size_t GetDroppedCallLogEntries();
void ClearCallLog();

void RecordFault(const std::string& fault);
std::vector<std::string> GetFaults();
// Faults whose text contains the given text.
size_t CountFaults(const std::string& text);
void ClearFaults();

// Counters, call log and faults together.
void ResetDiagnostics();

// For the Kit's own operations: counts the selector, logs (class, selector) and, when uiThread
// is true and the Kit runs on another thread, records "Kit: <selector> off the UI thread".
// Answers false in that last case (the operation goes on regardless).
bool NoteOperation(Class cls, SEL selector, bool uiThread);

} // namespace Kit
} // namespace Platform
