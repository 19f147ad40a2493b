#pragma once
// The owned C-string fields of the description records (names, units, descriptions): each is a
// heap copy that the record deletes with delete[], and a null text stays null.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include <cstring>

namespace Zephal
{
namespace DataModel
{
namespace Objects
{
namespace InfoText
{

// A new heap copy of text (delete[] by the caller), or null for a null text.
inline char* Copy(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// Replaces text by a copy of value. The copy is made before the old text goes: value may be
// the text itself.
inline void Replace(char*& text, const char* value)
{
    char* copy = Copy(value);
    delete[] text;
    text = copy;
}

} // namespace InfoText
} // namespace Objects
} // namespace DataModel
} // namespace Zephal
