#pragma once
// A log of (type, text, level) messages, filled while a skin or a model is read and turned
// into a report by its owner. Types: 0 error, 1 warning, 2 information. A message whose level
// is above the log's level limit is dropped. Level 0 is a message of the file itself; a
// collection item's messages reach the file's log one level down for each item they pass
// through (an item's error does not refuse the file, an error of the file does).
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include <cstdint>

namespace Zephal
{
namespace Core
{

class IMessageLog
{
public:
    enum
    {
        kError = 0,
        kWarning = 1,
        kInformation = 2
    };

    // Keeps a copy of text (null gives an empty text) unless level is above the limit.
    virtual void AddMessage(int32_t type, const char* text, uint32_t level) = 0;
    virtual ~IMessageLog() {}
    virtual void Clear() = 0;
    // Removes every message of that type; the others keep their order.
    virtual void RemoveMessages(int32_t type) = 0;
    // Messages kept whose level is not above the limit (all of them, or of one type).
    virtual int GetMessagesCount() const = 0;
    virtual int GetMessagesCount(int32_t type) const = 0;
};

} // namespace Core
} // namespace Zephal
