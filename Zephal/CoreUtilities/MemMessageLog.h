#pragma once
// The in-memory message log: every message kept in order of arrival. No lock: one thread
// uses a log at a time.
//
// Threads: one thread at a time; nothing is locked.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/MessageLog.h"

#include <cstdint>
#include <vector>

namespace Zephal
{
namespace CoreUtilities
{

class CMemMessageLog : public Core::IMessageLog
{
public:
    struct CEntry
    {
        int32_t type;
        Core::CCharString text;
        uint32_t level;
    };

    CMemMessageLog();
    ~CMemMessageLog() override;

    void AddMessage(int32_t type, const char* text, uint32_t level) override;
    // Destroys every entry; the array keeps its room.
    void Clear() override;
    void RemoveMessages(int32_t type) override;
    int GetMessagesCount() const override;
    int GetMessagesCount(int32_t type) const override;

    uint32_t GetLevelLimit() const { return m_LevelLimit; }

    // The entries in order of arrival (the report walks them from first to past-the-end).
    const CEntry* GetFirstEntry() const { return m_Entries.data(); }
    const CEntry* GetEndEntry() const { return m_Entries.data() + m_Entries.size(); }
    const CEntry* begin() const { return GetFirstEntry(); }
    const CEntry* end() const { return GetEndEntry(); }

private:
    uint32_t m_LevelLimit;
    std::vector<CEntry> m_Entries;
};

// Replaces the text of out by value in decimal ("-" before a negative value, no grouping),
// whatever the process locale. allowShrink is the shrink flag of the text replacement.
void IntToString(const int32_t& value, Core::CCharString& out, bool allowShrink = true);

} // namespace CoreUtilities
} // namespace Zephal
