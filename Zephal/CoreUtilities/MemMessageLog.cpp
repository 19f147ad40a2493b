/*
 * Stores messages that pass a level threshold in a vector, in order of arrival, and counts them by
 * scanning it against the same threshold. A separate helper writes an integer into a string object
 * as decimal text.
 */
#include "Zephal/CoreUtilities/MemMessageLog.h"

#include <algorithm>
#include <charconv>

namespace Zephal
{
namespace CoreUtilities
{

CMemMessageLog::CMemMessageLog() : m_LevelLimit(UINT32_MAX) {}

CMemMessageLog::~CMemMessageLog() {}

void CMemMessageLog::AddMessage(int32_t type, const char* text, uint32_t level)
{
    // A level equal to the limit is kept; with the constructor's UINT32_MAX no level can exceed
    // it.
    if (level > m_LevelLimit)
        return;
    m_Entries.push_back(CEntry{type, Core::CCharString(text), level});
}

void CMemMessageLog::Clear()
{
    m_Entries.clear();
}

void CMemMessageLog::RemoveMessages(int32_t type)
{
    // remove_if moves the kept entries forward in their order and erase cuts the leftover tail, so
    // arrival order survives.
    m_Entries.erase(std::remove_if(m_Entries.begin(), m_Entries.end(),
                                   [type](const CEntry& entry) { return entry.type == type; }),
                    m_Entries.end());
}

int CMemMessageLog::GetMessagesCount() const
{
    int count = 0;
    for (const CEntry& entry : m_Entries)
        if (entry.level <= m_LevelLimit)
            ++count;
    return count;
}

int CMemMessageLog::GetMessagesCount(int32_t type) const
{
    int count = 0;
    for (const CEntry& entry : m_Entries)
        if (entry.type == type && entry.level <= m_LevelLimit)
            ++count;
    return count;
}

void IntToString(const int32_t& value, Core::CCharString& out, bool allowShrink)
{
    // to_chars never consults a locale: the digits are plain decimal.
    char text[16];
    // The longest value, -2147483648, takes 11 characters, so it fits the 15 offered; to_chars
    // adds no terminator, hence the spare byte.
    std::to_chars_result result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    out.SetText(text, allowShrink);
}

} // namespace CoreUtilities
} // namespace Zephal
