/*
 * Holds and edits a C string in a char buffer whose recorded size counts the terminator, so the
 * length is size minus 1, and sizes 0 and 1 both read as empty. Most edits from raw pointers end
 * in AssignChars or AppendChars, which first copy aside input lying in the string's own buffer,
 * because a resize could free it. Formatting and number parsing use one shared C locale, so the
 * decimal point does not depend on the process locale. The static functions near the end work on
 * plain C strings and give null a defined result.
 */
#include "Zephal/Core/CharString.h"

#include "Zephal/Core/IntConversion.h"

#include <cstdint>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace Zephal
{
namespace Core
{

namespace
{
const char kEmptyText[] = "";

// The C locale, built once: numbers are never read or written in the process locale.
locale_t CLocale()
{
    // Initialised on first use, which the language makes safe across threads, and kept for the
    // life of the process because later calls reuse the handle.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
}

// Switches the calling thread to the C locale for its lifetime.
class CThreadCLocale
{
public:
    // uselocale changes the calling thread alone and returns the locale it replaces, which the
    // destructor puts back, also when the scope is left by an exception.
    CThreadCLocale() : m_Previous(uselocale(CLocale())) {}
    ~CThreadCLocale() { uselocale(m_Previous); }
    // A copy would restore the saved locale a second time, possibly after other code had changed
    // it.
    CThreadCLocale(const CThreadCLocale&) = delete;
    CThreadCLocale& operator=(const CThreadCLocale&) = delete;

private:
    locale_t m_Previous;
};

// Folds A to Z and leaves other bytes as they are, so the bytes of multi-byte UTF-8 characters
// pass through unchanged.
char FoldAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

// Construction ---------------------------------------------------------------------------

CCharString::CCharString(const char* text) : m_Text(0)
{
    // Null leaves the buffer at size 0, while "" gives size 1 with a terminator; both read as
    // empty.
    if (text != nullptr)
        AssignChars(text, TextLength(text), true);
}

CCharString::CCharString(const CCharString& other) : m_Text(0)
{
    const char* text = other.GetString();
    AssignChars(text, TextLength(text), true);
}

// With adopt set, the buffer itself becomes the string's storage through Attach; otherwise its
// text is copied and the buffer stays with the caller.
CCharString::CCharString(char* buffer, bool adopt) : m_Text(0)
{
    if (adopt)
        Attach(buffer);
    else if (buffer != nullptr)
        AssignChars(buffer, TextLength(buffer), true);
}

CCharString::CCharString(CCharString&& other) noexcept : m_Text(std::move(other.m_Text)) {}

CCharString::~CCharString() {}

CCharString& CCharString::operator=(const CCharString& other)
{
    AssignString(other);
    return *this;
}

CCharString& CCharString::operator=(CCharString&& other) noexcept
{
    if (this != &other)
        m_Text = std::move(other.m_Text);
    return *this;
}

CCharString& CCharString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

// Reading --------------------------------------------------------------------------------

const char* CCharString::GetString() const
{
    // Size 1 is answered from the static text, so the buffer's first byte is not read; Reserve
    // relies on this when it leaves an empty string at size 1 without writing a terminator. The
    // result is not null, but it may be the static text rather than the buffer.
    if (m_Text.GetSize() <= 1 || m_Text.GetData() == nullptr)
        return kEmptyText;
    return m_Text.GetData();
}

int CCharString::GetLength() const
{
    int size = m_Text.GetSize();
    return size <= 1 ? 0 : size - 1;
}

const char* CCharString::GetCharPointer(int index) const
{
    // An index equal to the length is accepted and points at the terminator.
    if (index < 0 || index > GetLength())
        return nullptr;
    return GetString() + index;
}

bool CCharString::Equals(const CCharString& other) const
{
    return std::strcmp(GetString(), other.GetString()) == 0;
}

bool CCharString::EqualsText(const char* text) const
{
    // Null compares equal to an empty string here, whereas TextEquals matches null with null
    // alone.
    return std::strcmp(GetString(), text != nullptr ? text : kEmptyText) == 0;
}

bool CCharString::IsLess(const CCharString& other) const
{
    return std::strcmp(GetString(), other.GetString()) < 0;
}

int CCharString::Find(const char* pattern, int start) const
{
    // A start at or past the end gives -1, so nothing is found in an empty string, not even an
    // empty pattern. A hit is reported as an index from the beginning of the text, not from start.
    if (pattern == nullptr || start < 0 || start >= GetLength())
        return -1;
    const char* text = GetString();
    const char* found = std::strstr(text + start, pattern);
    return found != nullptr ? static_cast<int>(found - text) : -1;
}

int CCharString::FindChar(char c, int start) const
{
    return FindCharInText(GetString(), c, start);
}

int CCharString::ReverseFindChar(char c, int start) const
{
    const char* text = GetString();
    int length = GetLength();
    // An out-of-range start means "from the end". The scan begins on the terminator, so searching
    // for '\0' returns the length.
    if (start < 0 || start > length)
        start = length;
    for (int i = start; i >= 0; --i)
        if (text[i] == c)
            return i;
    return -1;
}

int CCharString::CountOccurrences(const char* pattern) const
{
    // An empty pattern would match without moving forward, and the loop below would not end.
    if (pattern == nullptr || *pattern == '\0')
        return 0;
    size_t patternLength = std::strlen(pattern);
    int count = 0;
    // Steps over the whole match, so overlapping hits are not counted: "aa" occurs once in "aaa".
    // Replace walks the text in the same way and sizes its new buffer from this count.
    for (const char* p = std::strstr(GetString(), pattern); p != nullptr;
         p = std::strstr(p + patternLength, pattern))
        ++count;
    return count;
}

bool CCharString::ToDouble(double* value) const
{
    const char* text = GetString();
    char* end = nullptr;
    double result = strtod_l(text, &end, CLocale());
    if (value != nullptr)
        *value = result;
    // True when at least one character was converted; what follows the number is ignored. "3.5px"
    // gives 3.5 and true, "px" stores 0 and gives false.
    return end != text;
}

// The caller owns the returned array and must release it with delete[]. Null gives null, whereas
// the member form below returns an array holding just the terminator for an empty string.
char* CCharString::NewTextCopy(const char* text)
{
    if (text == nullptr)
        return nullptr;
    size_t length = std::strlen(text);
    char* copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

char* CCharString::NewTextCopy() const
{
    int length = GetLength();
    char* copy = new char[length + 1];
    std::memcpy(copy, GetString(), static_cast<size_t>(length) + 1);
    return copy;
}

// Changing the text ----------------------------------------------------------------------

bool CCharString::IsInBuffer(const char* p) const
{
    const char* data = m_Text.GetData();
    if (p == nullptr || data == nullptr)
        return false;
    // Compared as integers: pointers into unrelated arrays have no defined order.
    uintptr_t begin = reinterpret_cast<uintptr_t>(data);
    uintptr_t at = reinterpret_cast<uintptr_t>(p);
    // Tests against the capacity, not the size, because a pointer into the reserved part would be
    // lost in a reallocation too.
    return at >= begin && at < begin + static_cast<uintptr_t>(m_Text.GetCapacity());
}

void CCharString::AssignChars(const char* text, int length, bool allowShrink)
{
    if (IsInBuffer(text))
    {
        // A piece of our own text: the replacing resize could free it first.
        CCharString copy;
        // The copy has its own buffer, so the second call does not come back into this branch.
        copy.AssignChars(text, length, true);
        AssignChars(copy.GetString(), length, allowShrink);
        return;
    }
    // The old contents are overwritten in full, so they need not survive the resize. The source
    // need not be terminated at length, hence the terminator written separately below.
    m_Text.NonCopying::SetSize(length + 1, allowShrink);
    std::memcpy(m_Text.GetData(), text, static_cast<size_t>(length));
    m_Text[length] = '\0';
}

void CCharString::Assign(const char* text)
{
    SetText(text, true);
}

void CCharString::SetText(const char* text, bool allowShrink)
{
    if (text == nullptr)
    {
        m_Text.SetSize(0, true);
        return;
    }
    AssignChars(text, TextLength(text), allowShrink);
}

void CCharString::AssignString(const CCharString& other)
{
    SetString(other, true);
}

void CCharString::SetString(const CCharString& other, bool allowShrink)
{
    if (&other == this)
        return;
    SetText(other.GetString(), allowShrink);
}

void CCharString::Append(const char* text, bool allowShrink)
{
    if (text == nullptr || *text == '\0')
        return;
    AppendChars(text, TextLength(text), allowShrink);
}

void CCharString::AppendChars(const char* chars, int count, bool allowShrink)
{
    if (count < 0 || (chars == nullptr && count > 0))
        return;
    int length = GetLength();
    // Length plus count plus the terminator must fit in an int. The test subtracts so that it
    // cannot overflow itself; text that would not fit is dropped and the string stays as it is.
    if (count > INT_MAX - 1 - length)
        return;
    if (IsInBuffer(chars))
    {
        CCharString copy;
        copy.AssignChars(chars, count, true);
        AppendChars(copy.GetString(), count, allowShrink);
        return;
    }
    m_Text.SetSize(length + count + 1, allowShrink);
    if (count > 0)
        std::memcpy(m_Text.GetData() + length, chars, static_cast<size_t>(count));
    m_Text[length + count] = '\0';
}

void CCharString::AppendString(const CCharString& other, bool allowShrink)
{
    if (other.GetLength() == 0)
    {
        // Appending an empty string still turns size 0 into a terminated buffer of size 1, whereas
        // Append with "" leaves size 0 alone.
        if (m_Text.GetSize() == 0)
        {
            m_Text.SetSize(1, allowShrink);
            m_Text[0] = '\0';
        }
        return;
    }
    AppendChars(other.GetString(), other.GetLength(), allowShrink);
}

void CCharString::Insert(const char* text, int position)
{
    int length = GetLength();
    if (text == nullptr || position < 0 || position > length)
        return;
    int insertLength = TextLength(text);
    if (insertLength > INT_MAX - 1 - length)
        return;
    // The tail, and the inserted text when it is a piece of our own, are set aside first.
    CCharString tail(GetString() + position);
    CCharString ownCopy;
    if (IsInBuffer(text))
    {
        ownCopy.AssignChars(text, insertLength, true);
        text = ownCopy.GetString();
    }
    // Inserting "cd" at 2 into "abef" sets aside the tail "ef", grows the size from 5 to 7, writes
    // "cd" at 2 and then "ef" with its terminator at 4.
    m_Text.SetSize(length + insertLength + 1, false);
    char* data = m_Text.GetData();
    std::memcpy(data + position, text, static_cast<size_t>(insertLength));
    std::memcpy(data + position + insertLength, tail.GetString(),
                static_cast<size_t>(tail.GetLength()) + 1);
}

int CCharString::Replace(const char* pattern, const char* replacement)
{
    if (pattern == nullptr || *pattern == '\0')
        return 0;
    if (replacement == nullptr)
        replacement = kEmptyText;
    int count = CountOccurrences(pattern);
    if (count == 0)
        return 0;
    long long patternLength = static_cast<long long>(std::strlen(pattern));
    long long replacementLength = static_cast<long long>(std::strlen(replacement));
    // Worked out in 64 bits, since the growth per hit times the count can pass the int range.
    // Replacing "aa" by "b" in "aaa" has one hit: 3 + (1 - 2) * 1 = 2, for "ba".
    long long newLength = GetLength() + (replacementLength - patternLength) * count;
    if (newLength > INT_MAX - 1)
        return 0; // cannot be held: the text stays as it is
    if (newLength == 0)
    {
        m_Text.SetSize(0, true);
        return count;
    }
    // The old buffer stays alive until the new one is filled, so pattern and replacement may
    // lie in it.
    char* fresh = new char[newLength + 1];
    char* out = fresh;
    const char* in = GetString();
    // Searches the old text, so inserted replacements are not scanned again and a replacement may
    // contain the pattern.
    for (const char* hit = std::strstr(in, pattern); hit != nullptr; hit = std::strstr(in, pattern))
    {
        size_t before = static_cast<size_t>(hit - in);
        std::memcpy(out, in, before);
        out += before;
        std::memcpy(out, replacement, static_cast<size_t>(replacementLength));
        out += replacementLength;
        in = hit + patternLength;
    }
    // Copies what follows the last hit together with the terminator.
    std::strcpy(out, in);
    m_Text.Attach(fresh, static_cast<int>(newLength) + 1, static_cast<int>(newLength) + 1);
    return count;
}

void CCharString::Truncate(int count, bool allowShrink)
{
    if (count < 0)
        count = 0;
    if (GetLength() > count)
    {
        // The terminator goes in before the resize, while the index is still inside the old size.
        // A count of 0 leaves size 1, not 0.
        m_Text[count] = '\0';
        m_Text.SetSize(count + 1, allowShrink);
    }
}

void CCharString::Clear(bool allowShrink)
{
    m_Text.SetSize(0, allowShrink);
}

void CCharString::Reserve(int count, bool allowShrink)
{
    if (count < 0)
        count = 0;
    // The size would need count + 1, which does not fit in an int.
    if (count == INT_MAX)
        return;
    int oldSize = m_Text.GetSize();
    m_Text.SetSize(count + 1, allowShrink);
    // Sets the size back without shrinking, so the room gained above is kept for later edits. A
    // string that had size 0 ends at size 1, which GetString and GetLength still read as empty.
    m_Text.SetSize(oldSize == 0 ? 1 : oldSize, false);
}

int CCharString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = FormatArgs(format, args);
    va_end(args);
    return written;
}

int CCharString::AppendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    int written = AppendFormatArgs(format, args);
    va_end(args);
    return written;
}

// Returns the number of characters added, not the new length, or -1 with the text unchanged when
// formatting fails.
int CCharString::AppendFormatArgs(const char* format, va_list args)
{
    if (format == nullptr)
        return -1;
    if (GetLength() == 0)
        return FormatArgs(format, args);
    // Formatted on its own (arguments may point into this string), then appended.
    CCharString text;
    char small[256];
    int written;
    {
        CThreadCLocale cLocale;
        // vsnprintf uses up the list it is given, so each pass works on its own copy and args
        // stays usable for the next one.
        va_list measure;
        va_copy(measure, args);
        written = std::vsnprintf(small, sizeof small, format, measure);
        va_end(measure);
    }
    if (written < 0 || written == INT_MAX)
        return -1;
    // The stack buffer holds 255 characters and the terminator. A result of 256 or more was cut
    // off, so it is formatted again in full into a separate string.
    if (written >= static_cast<int>(sizeof small))
    {
        va_list again;
        va_copy(again, args);
        written = text.FormatArgs(format, again);
        va_end(again);
        if (written < 0)
            return -1;
        AppendString(text);
        return written;
    }
    AppendChars(small, written);
    return written;
}

int CCharString::FormatArgs(const char* format, va_list args)
{
    if (format == nullptr)
        return -1;
    // Measured and written apart from our own buffer: arguments may point into it, and the
    // result may need more room than the caller reserved.
    char small[256];
    char* text = small;
    char* large = nullptr;
    int length;
    {
        // Covers both passes, so the length measured by the first holds for the second; a
        // different decimal separator could change it.
        CThreadCLocale cLocale;
        va_list measure;
        va_copy(measure, args);
        length = std::vsnprintf(small, sizeof small, format, measure);
        va_end(measure);
        if (length >= static_cast<int>(sizeof small) && length < INT_MAX)
        {
            large = new char[static_cast<size_t>(length) + 1];
            va_list again;
            va_copy(again, args);
            std::vsnprintf(large, static_cast<size_t>(length) + 1, format, again);
            va_end(again);
            text = large;
        }
    }
    // INT_MAX is refused as well, because the size with its terminator would overflow. The string
    // has not been touched yet, so a failure keeps the old text.
    if (length < 0 || length == INT_MAX)
    {
        delete[] large;
        return -1;
    }
    m_Text.SetSize(length + 1, false);
    std::memcpy(m_Text.GetData(), text, static_cast<size_t>(length) + 1);
    delete[] large;
    return length;
}

void CCharString::ToLower()
{
    int length = GetLength();
    // The data pointer may be null for an empty string, but then the loop does not run.
    char* data = m_Text.GetData();
    for (int i = 0; i < length; ++i)
        data[i] = FoldAscii(data[i]);
}

void CCharString::AssignLeft(const CCharString& source, int count, bool allowShrink)
{
    if (count <= 0)
    {
        m_Text.SetSize(0, true);
        return;
    }
    if (&source == this)
    {
        // The first characters are already in place.
        Truncate(count, allowShrink);
        // An empty source copied from another object ends at size 1, and this gives the same
        // result when the source is the string itself.
        if (m_Text.GetSize() == 0)
        {
            m_Text.SetSize(1, allowShrink);
            m_Text[0] = '\0';
        }
        return;
    }
    int n = source.GetLength() < count ? source.GetLength() : count;
    m_Text.SetSize(n + 1, allowShrink);
    std::memcpy(m_Text.GetData(), source.GetString(), static_cast<size_t>(n));
    m_Text[n] = '\0';
}

// Both ends are inclusive and are cut to the text: first 1 and last 3 of "abcdef" give n = 3 and
// "bcd", and a last of 99 reads to the end. A range holding no characters empties the string.
void CCharString::AssignMid(const CCharString& source, int first, int last, bool allowShrink)
{
    int length = source.GetLength();
    if (first < 0)
        first = 0;
    if (first >= length)
    {
        m_Text.SetSize(0, true);
        return;
    }
    if (last > length - 1)
        last = length - 1;
    if (last < first)
    {
        m_Text.SetSize(0, allowShrink);
        return;
    }
    if (&source == this)
    {
        // Resizing to the shorter size could discard the characters about to be read, so they are
        // taken from a copy.
        CCharString copy(source);
        AssignMid(copy, first, last, allowShrink);
        return;
    }
    int n = last - first + 1;
    m_Text.SetSize(n + 1, allowShrink);
    std::memcpy(m_Text.GetData(), source.GetString() + first, static_cast<size_t>(n));
    m_Text[n] = '\0';
}

void CCharString::GetSubString(int first, int last, CCharString& result) const
{
    result.AssignMid(*this, first, last, true);
}

// Buffer hand-over -----------------------------------------------------------------------

char* CCharString::Detach()
{
    return m_Text.Detach();
}

void CCharString::Attach(char* buffer)
{
    if (buffer != nullptr && buffer == m_Text.GetData())
        return; // already ours
    if (buffer == nullptr)
    {
        m_Text.Attach(nullptr, 0, 0);
        return;
    }
    // The real allocation size is not known here, so the capacity is recorded as just the text and
    // its terminator. The buffer must therefore be null-terminated.
    int size = TextLength(buffer) + 1;
    m_Text.Attach(buffer, size, size);
}

// Operations on plain C strings ----------------------------------------------------------

int CCharString::TextLength(const char* text)
{
    if (text == nullptr)
        return 0;
    size_t length = std::strlen(text);
    // Capped so that callers can add 1 for the terminator without overflowing an int.
    return length > static_cast<size_t>(INT_MAX - 1) ? INT_MAX - 1 : static_cast<int>(length);
}

bool CCharString::TextEquals(const char* a, const char* b)
{
    if (a != nullptr && b != nullptr)
        return std::strcmp(a, b) == 0;
    return a == nullptr && b == nullptr;
}

int CCharString::FindCharInText(const char* text, char c, int start)
{
    if (text == nullptr)
        text = kEmptyText;
    int length = TextLength(text);
    if (start < 0 || start > length)
        return -1;
    // Runs up to and including the terminator, so '\0' is found at the length.
    for (int i = start; i <= length; ++i)
        if (text[i] == c)
            return i;
    return -1;
}

int CCharString::ReverseFindCharInText(const char* text, char c, int start)
{
    if (text == nullptr)
        text = kEmptyText;
    int length = TextLength(text);
    // A start of 0 also means "from the end" here, unlike in ReverseFindChar, where 0 tests just
    // the first character.
    if (start <= 0 || start > length)
        start = length;
    for (int i = start; i >= 0; --i)
        if (text[i] == c)
            return i;
    return -1;
}

int CCharString::SpanExcludingInText(const char* text, const char* set, int start)
{
    int length = TextLength(text);
    if (start < 0 || start >= length)
        return -1;
    // The result is a distance from start, not an index: "ab,cd" with the set "," and start 1
    // gives 1, although the comma is at 2. Without a hit it is the distance to the end.
    return static_cast<int>(std::strcspn(text + start, set != nullptr ? set : kEmptyText));
}

int CCharString::ParseDouble(const char* text, double* value)
{
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    double result = strtod_l(text, &end, CLocale());
    if (value != nullptr)
        *value = result;
    // The count of characters used includes leading white space that strtod skips; 0 means that no
    // number was found.
    return static_cast<int>(end - text);
}

// Measures a plain decimal number without converting it. Unlike strtod it takes no leading spaces,
// hexadecimal, "inf" or "nan".
int CCharString::DecimalPrefixLength(const char* text)
{
    if (text == nullptr)
        return 0;
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    int i = (*text == '+' || *text == '-') ? 1 : 0;
    int digits = 0;
    while (digit(text[i]))
        ++i, ++digits;
    if (text[i] == '.')
    {
        int j = i + 1;
        while (digit(text[j]))
            ++j, ++digits;
        // A point counts when a digit stands on at least one side: "5." gives 2 and ".5" gives 2,
        // but "." alone gives 0.
        if (digits > 0)
            i = j;
    }
    if (digits == 0)
        return 0;
    if (text[i] == 'e' || text[i] == 'E')
    {
        int j = i + 1;
        if (text[j] == '+' || text[j] == '-')
            ++j;
        // The exponent is taken only if a digit follows it, so "1.5e+x" gives 3 and leaves "e+x"
        // unread.
        if (digit(text[j]))
        {
            while (digit(text[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

int CCharString::ParseInt(const char* text, int* value, int base)
{
    if (text == nullptr)
        return 0;
    char* end = nullptr;
    long result = strtol_l(text, &end, base, CLocale());
    // An unsupported base may leave end unset; pointing it at the start makes the returned count
    // 0.
    if (end == nullptr)
        end = const_cast<char*>(text);
    if (value != nullptr)
        *value = ClampToInt(result);
    return static_cast<int>(end - text);
}

bool CCharString::HasWildcard(const char* text)
{
    return text != nullptr && std::strchr(text, '*') != nullptr;
}

// The pattern has to cover the whole text, up to the null or the terminator character, which ends
// text and pattern alike. For "abc" and "a*c", 'a' matches, the star is taken with s = 2 and r =
// 1, 'b' is skipped, and 'c' matches.
bool CCharString::MatchWildcard(const char* text, const char* pattern, bool caseSensitive,
                                char terminator)
{
    if (text == nullptr)
        text = kEmptyText;
    if (pattern == nullptr)
        pattern = kEmptyText;
    auto ended = [terminator](const char* s, int i)
    { return s[i] == '\0' || (terminator != '\0' && s[i] == terminator); };
    auto same = [caseSensitive](char a, char b)
    { return caseSensitive ? a == b : FoldAscii(a) == FoldAscii(b); };

    int t = 0;  // text index
    int p = 0;  // pattern index
    int s = -1; // pattern index just after the last "*" taken
    int r = -1; // text index at which that "*" was taken
    for (;;)
    {
        while (!ended(text, t))
        {
            // A "*" in the text matches a "*" in the pattern as a plain character.
            if (!ended(pattern, p) && same(text[t], pattern[p]))
            {
                ++t;
                ++p;
            }
            else if (!ended(pattern, p) && pattern[p] == '*')
            {
                ++p;
                // A star that ends the pattern accepts whatever text is left, so the rest is not
                // scanned.
                if (ended(pattern, p))
                    return true;
                s = p;
                r = t;
            }
            else if (s < 0)
                return false;
            else if (p == s)
                ++t;
            else
            {
                p = s;
                if (!ended(pattern, s) && same(text[t], pattern[s]))
                    p = s + 1;
                ++t;
            }
        }
        // Trailing stars match nothing.
        while (!ended(pattern, p) && pattern[p] == '*')
            ++p;
        if (ended(pattern, p))
            return true;
        if (s < 0 || ended(text, r))
            return false;
        // Restarts just after the last star, with r one further on each time. For "aaab" and
        // "*aab" the first pass fails, as does the restart at 0; the restart at 1 matches.
        t = r;
        p = s;
        ++r;
    }
}

} // namespace Core
} // namespace Zephal
