#pragma once
// The value holder of a cross-thread string proxy: a text and the lock that guards it while one
// thread writes it and another copies it. The holder does not take its own lock: whoever
// shares a holder between threads brackets each access with Lock and Unlock.
//
// Texts compare byte for byte; a null text reads and compares as the empty text. A copy copies
// the text and gets a lock of its own.
//
// Threads: one thread writes and another copies, each access bracketed by Lock and Unlock by the
// sharer.

#include <utility>

#include "Zephal/Core/CharString.h"
#include "Zephal/System/CriticalSection.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CStringValueHolder
{
public:
    typedef const char* ValueType;

    explicit CStringValueHolder(const char* text = nullptr) : m_Text(text) {}
    CStringValueHolder(const CStringValueHolder& other) : m_Text(other.m_Text) {}
    CStringValueHolder& operator=(const CStringValueHolder& other)
    {
        if (this != &other)
        {
            m_Text = other.m_Text;
        }
        return *this;
    }

    // Never null; valid until the next SetValue or assignment.
    const char* GetValue() const { return m_Text.GetString(); }
    // Copies text (null empties the holder). text may point into the held text.
    void SetValue(const char* text)
    {
        Core::CCharString copy(text);
        m_Text = std::move(copy);
    }

    bool Equals(const char* text) const { return m_Text.EqualsText(text); }
    bool operator==(const CStringValueHolder& other) const { return m_Text.Equals(other.m_Text); }
    bool operator!=(const CStringValueHolder& other) const { return !(*this == other); }

    void Lock() const { m_Lock.Lock(); }
    void Unlock() const { m_Lock.Unlock(); }

private:
    Core::CCharString m_Text;
    mutable System::CCriticalSection m_Lock;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
