#pragma once
// Walks a CCharString split at one separator character, forwards or backwards.
//
// Every separator bounds two tokens: adjacent separators, and separators at either end, give
// empty tokens; an empty source gives none. The tokenizer is itself the string holding the
// current token. Usual loop: First(), then while !IsEnd() read GetToken() and call Next().
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/CharString.h"

namespace Zephal
{
namespace Core
{

class CCharStringTokenizer : public CCharString
{
public:
    // The source must outlive the tokenizer and not change while it is walked. The tokenizer
    // starts idle: call First or Last before reading.
    CCharStringTokenizer(const CCharString& source, char separator);

    void First();
    void Next();
    void Last();
    void Previous();

    const CCharString& GetToken() const { return *this; }
    bool IsEnd() const { return m_End; }

private:
    void SetEnd();
    void SetToken(const char* text, int count);

    const CCharString* m_Source;
    char m_Separator;
    // Index in the source of the separator bounding the current token on the side of the
    // walk (-1 before the text, length + 1 after the end).
    int m_Position;
    int m_Direction; // +1 forwards, -1 backwards, 0 idle or ended
    bool m_End;
};

} // namespace Core
} // namespace Zephal
