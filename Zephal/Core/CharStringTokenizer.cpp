#include "Zephal/Core/CharStringTokenizer.h"

namespace Zephal
{
namespace Core
{

CCharStringTokenizer::CCharStringTokenizer(const CCharString& source, char separator)
    : CCharString(), m_source(&source), m_separator(separator), m_position(0), m_direction(0),
      m_end(false)
{
}

void CCharStringTokenizer::SetEnd()
{
    m_direction = 0;
    Clear(false);
    m_end = true;
    m_position = m_source->GetLength() + 1;
}

void CCharStringTokenizer::SetToken(const char* text, int count)
{
    Clear(false);
    AppendChars(text, count, false);
}

void CCharStringTokenizer::First()
{
    if (m_source->GetLength() == 0)
    {
        SetEnd();
        return;
    }
    m_direction = 1;
    m_end = false;
    m_position = 0;
    Clear(false);
    if (m_source->GetString()[0] == m_separator)
        return; // the first token is the empty text in front of the separator
    m_position = -1;
    Next();
}

void CCharStringTokenizer::Next()
{
    if (m_direction == -1)
    {
        // Coming from a backward walk: step over the current token first.
        m_direction = 1;
        Next();
    }
    int length = m_source->GetLength();
    if (m_position < length)
    {
        const char* text = m_source->GetString();
        int from = m_position + 1;
        int to = FindCharInText(text, m_separator, from);
        if (to < 0 || to > length)
            to = length;
        SetToken(text + from, to - from);
        m_position = to;
    }
    else
        SetEnd();
}

void CCharStringTokenizer::Last()
{
    int length = m_source->GetLength();
    if (length == 0)
    {
        SetEnd();
        return;
    }
    m_direction = -1;
    m_position = length;
    m_end = false;
    Clear(false);
    Previous();
}

void CCharStringTokenizer::Previous()
{
    if (m_direction == 1)
    {
        // Coming from a forward walk: step over the current token first.
        m_direction = -1;
        Previous();
    }
    if (m_position < 0)
    {
        SetEnd();
        return;
    }
    if (m_position == 0)
    {
        // The empty token in front of a separator at the start of the source.
        Clear(false);
        m_position = -1;
        return;
    }
    const char* text = m_source->GetString();
    int length = m_source->GetLength();
    if (m_position > length)
        m_position = length; // past the end: the walk back starts at the last token
    int r = m_position - 1;
    while (r >= 0 && text[r] != m_separator)
        --r;
    SetToken(text + r + 1, m_position - 1 - r);
    m_position = r;
}

} // namespace Core
} // namespace Zephal
