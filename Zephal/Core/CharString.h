#pragma once
// The framework's text type: every name, identifier, path, key and message an object keeps.
// Interfaces pass plain C strings in and out; a CCharString is what an object stores.
//
// One growable char array whose size counts the terminating NUL: size 0 or 1 is the empty
// string, and every reader then answers one shared static empty text, never null and never
// the buffer. Capacity grows by half again in multiples of 4 and goes down only where an
// operation's allowShrink flag permits it, and only below two thirds.
//
// Text is UTF-8 bytes; lengths and indexes count bytes. Numbers are read and written in the
// C locale whatever the process locale is.
//
// Threads: nothing is locked; an object is used by one thread at a time, and separate objects may
// live on separate threads.

#include "Zephal/Core/DynamicVector.h"

#include <cstdarg>

namespace Zephal
{
namespace Core
{

class CCharString
{
public:
    // Copies a non-null text; null (the default) leaves the string empty with no buffer.
    CCharString(const char* text = nullptr);
    CCharString(const CCharString& other);
    // With adopt the string takes the buffer (from new[]); size and capacity become
    // strlen + 1. Without adopt the text is copied.
    CCharString(char* buffer, bool adopt);
    CCharString(CCharString&& other) noexcept;
    ~CCharString();

    CCharString& operator=(const CCharString& other);
    CCharString& operator=(CCharString&& other) noexcept;
    CCharString& operator=(const char* text);

    // Reading and comparing -------------------------------------------------------------

    // The text; the shared empty text when the string is empty. Never null.
    const char* GetString() const;
    const char* GetText() const { return GetString(); }
    // Characters without the NUL.
    int GetLength() const;
    // Size of the char array in use (text and NUL; 0 or 1 when empty) and chars allocated.
    int GetSize() const { return m_Text.GetSize(); }
    int GetCapacity() const { return m_Text.GetCapacity(); }
    // Pointer into the text; index == length gives the NUL; null outside 0..length.
    const char* GetCharPointer(int index) const;

    bool Equals(const CCharString& other) const;
    bool NotEquals(const CCharString& other) const { return !Equals(other); }
    // A null text compares as the empty text.
    bool EqualsText(const char* text) const;
    bool NotEqualsText(const char* text) const { return !EqualsText(text); }
    bool IsLess(const CCharString& other) const;

    bool operator==(const CCharString& other) const { return Equals(other); }
    bool operator!=(const CCharString& other) const { return !Equals(other); }
    bool operator<(const CCharString& other) const { return IsLess(other); }
    bool operator==(const char* text) const { return EqualsText(text); }
    bool operator!=(const char* text) const { return !EqualsText(text); }

    // Index of the first occurrence of pattern at or after start; -1 when start is not
    // below the length, is negative, the pattern is null, or nothing is found. An empty
    // pattern finds start.
    int Find(const char* pattern, int start = 0) const;
    // First index from start up to and including the length (the NUL) holding c, or -1;
    // -1 for a negative start or one greater than the length.
    int FindChar(char c, int start = 0) const;
    // Scans from start down to 0; a negative start, or one past the length, starts at the
    // length (the NUL).
    int ReverseFindChar(char c, int start = -1) const;
    // Non-overlapping occurrences, left to right; 0 for a null or empty pattern.
    int CountOccurrences(const char* pattern) const;
    // strtod in the C locale; always stores the result (0.0 when nothing is read) and answers
    // true when at least one character was consumed.
    bool ToDouble(double* value) const;
    // A new[] copy of the text and its NUL (one NUL byte when empty); the caller frees it.
    char* NewTextCopy() const;

    // Changing the text (allowShrink lets the capacity go down) -----------------------------

    // Null releases the buffer; otherwise the text is copied in.
    void Assign(const char* text);
    // As Assign with the caller's shrink flag; null always releases the buffer.
    void SetText(const char* text, bool allowShrink = true);
    void AssignString(const CCharString& other);
    void SetString(const CCharString& other, bool allowShrink = true);
    // A null or empty text changes nothing.
    void Append(const char* text, bool allowShrink = false);
    // Appends exactly count chars (NULs among them included) and a NUL.
    void AppendChars(const char* chars, int count, bool allowShrink = false);
    // Appending an empty string to a string without a buffer leaves a buffer holding NUL.
    void AppendString(const CCharString& other, bool allowShrink = false);
    // Nothing happens for a null text or a position outside 0..length; length appends.
    void Insert(const char* text, int position);
    // Replaces every non-overlapping occurrence of pattern (left to right) and answers the
    // number replaced. A null or empty pattern replaces nothing; a null replacement counts as
    // the empty text.
    int Replace(const char* pattern, const char* replacement);
    // Cuts the text to count characters when it is longer (count below 0 counts as 0).
    void Truncate(int count, bool allowShrink = false);
    void Clear(bool allowShrink = false);
    // Makes room for count characters without changing the text.
    void Reserve(int count, bool allowShrink = false);
    // Replaces the text by the printf-style formatted text (C locale). The buffer grows when
    // the result needs more room than was reserved; arguments may point into this string.
    // Answers the length written, or -1 (text unchanged) when the format cannot be applied.
    int Format(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    int FormatArgs(const char* format, va_list args);
    // As Format, but the formatted text is appended (the capacity is only ever grown). Answers
    // the length appended, or -1 (text unchanged).
    int AppendFormat(const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
    int AppendFormatArgs(const char* format, va_list args);
    // ASCII lower case, byte by byte (other bytes of UTF-8 text are left alone).
    void ToLower();
    // The first count characters of source (all when it has fewer); count <= 0 empties.
    void AssignLeft(const CCharString& source, int count, bool allowShrink = true);
    // Characters first..last inclusive of source (last limited to its last character);
    // first at or past its length, or last < first, empties.
    void AssignMid(const CCharString& source, int first, int last, bool allowShrink = true);
    void GetSubString(int first, int last, CCharString& result) const;

    // Buffer hand-over ------------------------------------------------------------------

    // Gives the buffer away (null when there is none); the caller frees it with delete[].
    char* Detach();
    // Frees the current buffer and takes the given one (from new[]); null empties.
    void Attach(char* buffer);

    // Operations on plain C strings -----------------------------------------------------

    // strlen, 0 for null.
    static int TextLength(const char* text);
    // A copy of text in a new array (the caller frees it with delete[]); null stays null.
    static char* NewTextCopy(const char* text);
    // strcmp == 0 for two texts; otherwise true only when both are null.
    static bool TextEquals(const char* a, const char* b);
    // As FindChar on text (null reads as the empty text).
    static int FindCharInText(const char* text, char c, int start);
    // As ReverseFindChar, except that start <= 0 also starts at the length.
    static int ReverseFindCharInText(const char* text, char c, int start);
    // strcspn(text + start, set); -1 when start is not within the text.
    static int SpanExcludingInText(const char* text, const char* set, int start);
    // Characters consumed by strtod (C locale); 0 for a null text (value untouched).
    static int ParseDouble(const char* text, double* value);
    // Characters consumed by strtol (C locale, clamped to the int range); 0 for a null text.
    static int ParseInt(const char* text, int* value, int base = 10);
    // Characters of the decimal number text begins with: an optional sign, digits with an
    // optional point (at least one digit), and an exponent only when it has digits. No words
    // (nan, inf) and no hexadecimal; 0 where there is no number (or a null text).
    static int DecimalPrefixLength(const char* text);
    static bool HasWildcard(const char* text);
    // "*" in pattern stands for any run of characters. Both texts end at their NUL or at the
    // first terminator character (NUL: no extra end mark). Without caseSensitive, A-Z compare
    // as a-z.
    static bool MatchWildcard(const char* text, const char* pattern, bool caseSensitive = true,
                              char terminator = '\0');

private:
    typedef TDynamicVector<char, CExpGrowthStrategy, TMemoryCopier> CharVector;

    // Copy text (length chars, no NUL needed) in as the whole text with a replacing resize.
    void AssignChars(const char* text, int length, bool allowShrink);
    // True when p points into this string's buffer.
    bool IsInBuffer(const char* p) const;

    CharVector m_Text;
};

} // namespace Core
} // namespace Zephal
