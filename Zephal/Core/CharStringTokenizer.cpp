#include "Zephal/Core/CharStringTokenizer.h"

namespace Zephal
{
namespace Core
{

CCharStringTokenizer::CCharStringTokenizer(const CCharString& source, char separator)
    : CCharString(), m_Source(&source), m_Separator(separator), m_Position(0), m_Direction(0),
      m_End(false)
{
}

void CCharStringTokenizer::SetEnd()
{
    m_Direction = 0;
    Clear(false);
    m_End = true;
    m_Position = m_Source->GetLength() + 1;
}

void CCharStringTokenizer::SetToken(const char* text, int count)
{
    Clear(false);
    AppendChars(text, count, false);
}

void CCharStringTokenizer::First()
{
    if (m_Source->GetLength() == 0)
    {
        SetEnd();
        return;
    }
    m_Direction = 1;
    m_End = false;
    m_Position = 0;
    Clear(false);
    if (m_Source->GetString()[0] == m_Separator)
        return; // the first token is the empty text in front of the separator
    m_Position = -1;
    Next();
}

void CCharStringTokenizer::Next()
{
    if (m_Direction == -1)
    {
        // Coming from a backward walk: step over the current token first.
        m_Direction = 1;
        Next();
    }
    int length = m_Source->GetLength();
    if (m_Position < length)
    {
        const char* text = m_Source->GetString();
        int from = m_Position + 1;
        int to = FindCharInText(text, m_Separator, from);
        if (to < 0 || to > length)
            to = length;
        SetToken(text + from, to - from);
        m_Position = to;
    }
    else
        SetEnd();
}

void CCharStringTokenizer::Last()
{
    int length = m_Source->GetLength();
    if (length == 0)
    {
        SetEnd();
        return;
    }
    m_Direction = -1;
    m_Position = length;
    m_End = false;
    Clear(false);
    Previous();
}

void CCharStringTokenizer::Previous()
{
    if (m_Direction == 1)
    {
        // Coming from a forward walk: step over the current token first.
        m_Direction = -1;
        Previous();
    }
    if (m_Position < 0)
    {
        SetEnd();
        return;
    }
    if (m_Position == 0)
    {
        // The empty token in front of a separator at the start of the source.
        Clear(false);
        m_Position = -1;
        return;
    }
    const char* text = m_Source->GetString();
    int length = m_Source->GetLength();
    if (m_Position > length)
        m_Position = length; // past the end: the walk back starts at the last token
    int r = m_Position - 1;
    while (r >= 0 && text[r] != m_Separator)
        --r;
    SetToken(text + r + 1, m_Position - 1 - r);
    m_Position = r;
}

} // namespace Core
} // namespace Zephal
