/*
 * Pins down the behaviour of a string class that owns its null-terminated buffer. Size counts the
 * text with its terminator and is 0 without a buffer, length leaves the terminator out, and
 * capacity is the room allocated; many checks use these to fix when a buffer is kept, grown,
 * shrunk or given away. Further tests cover searching, replacing, formatting, number parsing,
 * static helpers for plain C strings and wildcard matching. Several pass null, or a pointer into
 * the string's own buffer, which works only if the argument is read before that buffer is
 * overwritten or freed.
 */
#include "Zephal/Core/CharString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>

using Zephal::Core::CCharString;

TEST(CharString, EmptyStringsReadAsTheSharedEmptyText)
{
    CCharString fresh;
    CCharString assignedEmpty;
    assignedEmpty.Assign("");
    CCharString cleared("abc");
    cleared.Clear(false);

    const char* shared = fresh.GetString();
    ASSERT_NE(nullptr, shared);
    EXPECT_STREQ("", shared);
    // The three strings got here by different ways: no text at all, an assigned empty text, and a
    // cleared buffer that is still allocated. The addresses are compared, so all must return the
    // one shared text and not their own buffer.
    for (const CCharString* s : {&fresh, &assignedEmpty, &cleared})
    {
        EXPECT_EQ(shared, s->GetString());
        EXPECT_EQ(shared, s->GetText());
        EXPECT_EQ(0, s->GetLength());
    }
    EXPECT_EQ(0, fresh.GetCapacity());
    EXPECT_GT(cleared.GetCapacity(), 0); // cleared without shrinking keeps its buffer
}

TEST(CharString, GrowthByHalfAgainInMultiplesOfFour)
{
    CCharString s;
    s.Append("xyz");
    EXPECT_EQ(4, s.GetSize());
    EXPECT_EQ(4, s.GetCapacity());

    // Four characters and the terminator need 5, rounded up to 8. Five more characters need 10;
    // both half again of 8 and 10 rounded up to a multiple of four give 12.
    CCharString w("wxyz");
    EXPECT_EQ(5, w.GetSize());
    EXPECT_EQ(8, w.GetCapacity());
    w.Append("abcde");
    EXPECT_EQ(10, w.GetSize());
    EXPECT_EQ(12, w.GetCapacity());
    EXPECT_STREQ("wxyzabcde", w.GetString());
}

TEST(CharString, AssignShrinksOnlyBelowTwoThirds)
{
    CCharString s;
    // Reserve counts characters without the terminator, so 19 gives a capacity of 20.
    s.Reserve(19, true);
    ASSERT_EQ(20, s.GetCapacity());

    s.Assign("abcdefghijklm"); // size 14 is not below 2*20/3 = 13
    EXPECT_EQ(20, s.GetCapacity());
    // Size 3 is below the limit of 13, so the text moves to a buffer of 4.
    s.Assign("ab"); // size 3
    EXPECT_EQ(4, s.GetCapacity());
    EXPECT_STREQ("ab", s.GetString());

    CCharString kept;
    kept.Reserve(19, true);
    // The text that shrank the buffer above leaves it at 20 here, because the false argument
    // forbids shrinking.
    kept.SetText("ab", false);
    EXPECT_EQ(20, kept.GetCapacity());

    kept.Assign(nullptr); // releases the buffer
    EXPECT_EQ(0, kept.GetCapacity());
    EXPECT_STREQ("", kept.GetString());
}

TEST(CharString, ConstructionAndCopies)
{
    CCharString a("hello");
    CCharString b(a);
    EXPECT_STREQ("hello", b.GetString());
    EXPECT_NE(a.GetString(), b.GetString());

    CCharString c;
    c = a;
    EXPECT_TRUE(c.Equals(a));
    // Self-assignment must not release the buffer before its text has been read.
    c = c;
    EXPECT_STREQ("hello", c.GetString());
    c = "bye";
    EXPECT_STREQ("bye", c.GetString());

    CCharString fromNull(nullptr);
    EXPECT_EQ(0, fromNull.GetCapacity());

    // An adopted buffer must come from new[], as the string takes it over; hence no delete here.
    // Size and capacity are both 6, five characters and the terminator, without the usual rounding
    // because nothing is allocated.
    char* buffer = new char[6];
    std::strcpy(buffer, "adopt");
    CCharString adopted(buffer, true);
    EXPECT_EQ(buffer, adopted.GetString());
    EXPECT_EQ(6, adopted.GetSize());
    EXPECT_EQ(6, adopted.GetCapacity());

    char local[] = "copy";
    // This array lives on the stack, so the string must copy it and not take it over.
    CCharString copied(local, false);
    EXPECT_NE(local, copied.GetString());
    EXPECT_STREQ("copy", copied.GetString());

    CCharString moved(std::move(a));
    EXPECT_STREQ("hello", moved.GetString());
    // A moved-from string stays usable and reads as empty.
    EXPECT_STREQ("", a.GetString());
}

TEST(CharString, Comparisons)
{
    CCharString a("abc");
    CCharString empty;
    EXPECT_TRUE(a.EqualsText("abc"));
    EXPECT_TRUE(a.NotEqualsText("abd"));
    // Null, empty text and a string without a buffer all compare as equal here, unlike in the
    // static TextEquals.
    EXPECT_TRUE(empty.EqualsText(nullptr));
    EXPECT_TRUE(empty.EqualsText(""));
    EXPECT_TRUE(empty.Equals(CCharString("")));
    EXPECT_TRUE(a.NotEquals(empty));
    // The order is strict: an empty string comes before any text, and a string is not less than
    // itself.
    EXPECT_TRUE(empty.IsLess(a));
    EXPECT_FALSE(a.IsLess(a));
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE(CCharString("abc") < CCharString("abd"));
}

TEST(CharString, GetCharPointer)
{
    CCharString s("abc");
    // Valid indices run from 0 to the length inclusive, so 3 reaches the terminator of "abc".
    // Anything outside gives null.
    EXPECT_EQ(s.GetString() + 1, s.GetCharPointer(1));
    EXPECT_EQ('\0', *s.GetCharPointer(3));
    EXPECT_EQ(nullptr, s.GetCharPointer(4));
    EXPECT_EQ(nullptr, s.GetCharPointer(-1));
    CCharString empty;
    EXPECT_STREQ("", empty.GetCharPointer(0));
}

TEST(CharString, Searches)
{
    CCharString banana("banana");
    // The search begins at the given index, so from 3 the "na" at 2 is passed over and the one at
    // 4 is found. An empty pattern matches right at the start index, while a negative start or
    // null pattern gives -1.
    EXPECT_EQ(4, banana.Find("na", 3));
    EXPECT_EQ(2, banana.Find("na", 0));
    EXPECT_EQ(-1, banana.Find("na", 6));
    EXPECT_EQ(3, banana.Find("", 3));
    EXPECT_EQ(-1, banana.Find("x", 0));
    EXPECT_EQ(-1, banana.Find("a", -1));
    EXPECT_EQ(-1, banana.Find(nullptr, 0));

    // The terminator can be searched for as well and is found at index 6, the length. A start of 7
    // lies beyond it and finds nothing.
    EXPECT_EQ(6, banana.FindChar('\0', 0));
    EXPECT_EQ(1, banana.FindChar('a', 0));
    EXPECT_EQ(3, banana.FindChar('a', 2));
    EXPECT_EQ(-1, banana.FindChar('a', 7));
    EXPECT_EQ(-1, banana.FindChar('a', -1));

    // The search runs backwards and includes the start index itself. A start of -1 or one past the
    // end means the end of the text.
    EXPECT_EQ(5, banana.ReverseFindChar('a', -1));
    EXPECT_EQ(3, banana.ReverseFindChar('a', 4));
    EXPECT_EQ(0, banana.ReverseFindChar('b', 0));
    EXPECT_EQ(5, banana.ReverseFindChar('a', 100));
    EXPECT_EQ(-1, banana.ReverseFindChar('z', -1));

    // Matches do not overlap: after the one at 0 the count goes on at 2, giving 2 and not 3. An
    // empty or null pattern counts as 0.
    EXPECT_EQ(2, CCharString("aaaa").CountOccurrences("aa"));
    EXPECT_EQ(3, banana.CountOccurrences("a"));
    EXPECT_EQ(0, banana.CountOccurrences(""));
    EXPECT_EQ(0, banana.CountOccurrences(nullptr));
    EXPECT_EQ(0, CCharString().CountOccurrences("a"));
}

TEST(CharString, Replace)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        int count;
        const char* result;
    };
    // Replacement runs from left to right without overlaps: in "aaa" the first two characters go
    // and the single "a" left over no longer matches. An empty pattern replaces nothing.
    const Case cases[] = {
        {"banana", "a", "oo", 3, "boonoonoo"},
        {"aaa", "aa", "", 1, "a"},
        {"xyz", "q", "r", 0, "xyz"},
        {"abab", "ab", "", 2, ""},
        {"abc", "", "x", 0, "abc"},
        {"", "a", "b", 0, ""},
        {"a.b.c", ".", "::", 2, "a::b::c"},
        {"aaaa", "aa", "b", 2, "bb"},
    };
    for (const Case& c : cases)
    {
        CCharString s(c.text);
        EXPECT_EQ(c.count, s.Replace(c.pattern, c.replacement)) << c.text << " / " << c.pattern;
        EXPECT_STREQ(c.result, s.GetString()) << c.text << " / " << c.pattern;
    }

    CCharString keep("xyz");
    // Without a match the buffer must stay where it is, so pointers into it remain valid.
    const char* buffer = keep.GetString();
    EXPECT_EQ(0, keep.Replace("q", "r"));
    EXPECT_EQ(buffer, keep.GetString());

    CCharString exact("banana");
    exact.Replace("a", "oo");
    // The new buffer fits exactly: 6 characters plus 3 matches growing by one make 9, and the
    // terminator makes 10. Unlike on append, this is not rounded up to 12.
    EXPECT_EQ(10, exact.GetSize());
    EXPECT_EQ(10, exact.GetCapacity());

    CCharString nullReplacement("banana");
    // A null replacement acts like an empty one and deletes the matches.
    EXPECT_EQ(3, nullReplacement.Replace("a", nullptr));
    EXPECT_STREQ("bnn", nullReplacement.GetString());

    // The pattern may lie in the string's own buffer.
    CCharString own("abcabc");
    EXPECT_EQ(2, own.Replace(own.GetCharPointer(3), "x"));
    EXPECT_STREQ("xx", own.GetString()); // the pattern is the "abc" at index 3
}

TEST(CharString, AppendInsertTruncate)
{
    CCharString s("ab");
    s.Append(nullptr);
    s.Append("");
    EXPECT_STREQ("ab", s.GetString());
    // Only the first two characters are taken, although the text goes on.
    s.AppendChars("cdXX", 2);
    EXPECT_STREQ("abcd", s.GetString());
    s.AppendString(CCharString("ef"));
    EXPECT_STREQ("abcdef", s.GetString());

    CCharString noBuffer;
    // Appending an empty string still gives the target a terminator of its own: size 1, not 0.
    noBuffer.AppendString(CCharString());
    EXPECT_EQ(1, noBuffer.GetSize());
    EXPECT_STREQ("", noBuffer.GetString());

    // Appending a string to itself.
    CCharString twice("xy");
    // Appending may replace the buffer that the source points into, so the old one must live until
    // it has been copied. The second call appends the tail from index 2, "xy".
    twice.AppendString(twice);
    EXPECT_STREQ("xyxy", twice.GetString());
    twice.Append(twice.GetString() + 2);
    EXPECT_STREQ("xyxyxy", twice.GetString());

    CCharString x("xyz");
    x.Insert("QR", 1);
    EXPECT_STREQ("xQRyz", x.GetString());
    CCharString y("xyz");
    // Insert positions run from 0 to the length. Here 4 and -1 are outside and ignored, as is null
    // text, while 3 adds at the end.
    y.Insert("QR", 4);
    y.Insert("QR", -1);
    y.Insert(nullptr, 0);
    EXPECT_STREQ("xyz", y.GetString());
    y.Insert("!", 3);
    EXPECT_STREQ("xyz!", y.GetString());
    y.Insert(y.GetString(), 0);
    EXPECT_STREQ("xyz!xyz!", y.GetString());

    CCharString t("xyz");
    // Truncating to 0 keeps the terminator, so the size is 1.
    t.Truncate(0);
    EXPECT_EQ(1, t.GetSize());
    EXPECT_STREQ("", t.GetString());
    CCharString u("xyz");
    u.Truncate(5);
    // A negative length empties the text just as 0 does.
    u.Truncate(-2, false);
    EXPECT_STREQ("", u.GetString());
    CCharString v("hello");
    v.Truncate(2);
    EXPECT_STREQ("he", v.GetString());
}

TEST(CharString, ReserveKeepsTheText)
{
    CCharString s("ab");
    s.Reserve(50);
    EXPECT_GE(s.GetCapacity(), 51);
    EXPECT_STREQ("ab", s.GetString());
    EXPECT_EQ(3, s.GetSize());

    CCharString empty;
    // Even without text, reserving leaves a terminated empty string of size 1 in the new buffer.
    empty.Reserve(10);
    EXPECT_EQ(1, empty.GetSize());
    EXPECT_STREQ("", empty.GetString());
}

TEST(CharString, FormatFitsOrGrows)
{
    CCharString s;
    s.Reserve(50);
    int capacity = s.GetCapacity();
    // The result is the number of characters written, without the terminator.
    EXPECT_EQ(7, s.Format("%d-%s", 42, "abcd"));
    EXPECT_STREQ("42-abcd", s.GetString());
    EXPECT_EQ(capacity, s.GetCapacity()); // no shrink

    // Far longer than the reserved room: complete, and no write past the buffer.
    std::string longText(1000, 'q');
    CCharString t;
    t.Reserve(50);
    // The 1000 characters, two brackets and "07" make 1004.
    EXPECT_EQ(1004, t.Format("<%s>%02d", longText.c_str(), 7));
    EXPECT_EQ("<" + longText + ">07", std::string(t.GetString()));
    EXPECT_EQ(1004, t.GetLength());

    // Formatting the string's own text into itself.
    CCharString self("abc");
    // The arguments point into the buffer being written, so the output must be finished before the
    // old text is lost.
    self.Format("%s%s%s", self.GetString(), self.GetString(), self.GetString());
    EXPECT_STREQ("abcabcabc", self.GetString());

    CCharString none("keep");
    // A null format is reported as -1 and leaves the text as it was.
    EXPECT_EQ(-1, none.Format(nullptr));
    EXPECT_STREQ("keep", none.GetString());
}

TEST(CharString, AppendFormatAddsToTheText)
{
    CCharString s("Gain ");
    s.Reserve(40);
    const int capacity = s.GetCapacity();
    // The result counts only the characters added, not the whole text: 3 for "1.5" and 3 for "
    // dB".
    EXPECT_EQ(3, s.AppendFormat("%.1f", 1.5));
    EXPECT_EQ(3, s.AppendFormat(" %s", "dB"));
    EXPECT_STREQ("Gain 1.5 dB", s.GetString());
    EXPECT_EQ(capacity, s.GetCapacity());

    CCharString empty;
    EXPECT_EQ(2, empty.AppendFormat("%d", 42));
    EXPECT_STREQ("42", empty.GetString());

    // Longer than the small scratch buffer; arguments pointing into the string itself.
    std::string longText(1000, 'q');
    CCharString t("<");
    // 1000 characters, the bracket and "07" make 1003; the "<" already in the string is not
    // counted.
    EXPECT_EQ(1003, t.AppendFormat("%s>%02d", longText.c_str(), 7));
    EXPECT_EQ("<" + longText + ">07", std::string(t.GetString()));
    CCharString self("ab");
    EXPECT_EQ(4, self.AppendFormat("%s%s", self.GetString(), self.GetString()));
    EXPECT_STREQ("ababab", self.GetString());

    CCharString keep("keep");
    EXPECT_EQ(-1, keep.AppendFormat(nullptr));
    EXPECT_STREQ("keep", keep.GetString());
}

TEST(CharString, NumbersIgnoreTheProcessLocale)
{
    // A locale with a decimal comma, when the machine has one.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied because a later setlocale call may overwrite the text behind the returned
    // pointer, and it is needed again at the end.
    std::string saved = previous != nullptr ? previous : "C";
    // If neither locale is installed, the current one stays in force and the checks below must
    // hold all the same.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8");

    CCharString s;
    s.Format("%.2f", 1.5);
    EXPECT_STREQ("1.50", s.GetString());
    s.AppendFormat(" %.1f", 0.5);
    EXPECT_STREQ("1.50 0.5", s.GetString());
    double value = 0;
    // The result is the number of characters read: "2.25" is 4, and the x ends the number.
    EXPECT_EQ(4, CCharString::ParseDouble("2.25x", &value));
    EXPECT_DOUBLE_EQ(2.25, value);
    EXPECT_TRUE(CCharString("0.5").ToDouble(&value));
    EXPECT_DOUBLE_EQ(0.5, value);

    // The locale belongs to the whole process, so it is restored for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(CharString, ParsingNumbers)
{
    double d = 7;
    // Text without a number consumes nothing but still sets the output to 0. Null text leaves the
    // output alone, so the 7 survives.
    EXPECT_EQ(0, CCharString::ParseDouble("x", &d));
    EXPECT_EQ(0.0, d);
    d = 7;
    EXPECT_EQ(0, CCharString::ParseDouble(nullptr, &d));
    EXPECT_EQ(7.0, d);

    int i = 0;
    EXPECT_EQ(2, CCharString::ParseInt("12x", &i, 10));
    EXPECT_EQ(12, i);
    // In base 16 the "0x" prefix is accepted and counted: 4 characters read, 1 * 16 + 15 = 31.
    EXPECT_EQ(4, CCharString::ParseInt("0x1F", &i, 16));
    EXPECT_EQ(31, i);
    i = 5;
    EXPECT_EQ(0, CCharString::ParseInt(nullptr, &i, 10));
    EXPECT_EQ(5, i);
    // All 11 digits are consumed although the value is clamped, so a caller can go on after the
    // number.
    EXPECT_EQ(11, CCharString::ParseInt("99999999999", &i, 10));
    EXPECT_EQ(2147483647, i); // clamped, not wrapped

    double v = 3;
    // A failed conversion also writes 0, so a default placed in the variable beforehand is lost.
    EXPECT_FALSE(CCharString("abc").ToDouble(&v));
    EXPECT_EQ(0.0, v);
    EXPECT_FALSE(CCharString().ToDouble(&v));
}

TEST(CharString, ToLowerAndCopies)
{
    CCharString s("MiXeD 1.A\xC3\x89");
    s.ToLower();
    EXPECT_STREQ("mixed 1.a\xC3\x89", s.GetString()); // UTF-8 bytes untouched

    char* copy = s.NewTextCopy();
    EXPECT_STREQ(s.GetString(), copy);
    EXPECT_NE(s.GetString(), copy);
    delete[] copy;

    // An empty string yields a real array holding just the terminator, so the caller can read and
    // delete it like any other copy. It must outlive the temporary string it came from.
    char* emptyCopy = CCharString().NewTextCopy();
    EXPECT_EQ('\0', emptyCopy[0]);
    delete[] emptyCopy;

    // The copy of a plain C string: null stays null, the empty text stays the empty text.
    const char* text = "plain";
    char* textCopy = CCharString::NewTextCopy(text);
    EXPECT_STREQ(text, textCopy);
    EXPECT_NE(text, textCopy);
    delete[] textCopy;
    EXPECT_EQ(nullptr, CCharString::NewTextCopy(nullptr));
    char* emptyText = CCharString::NewTextCopy("");
    EXPECT_STREQ("", emptyText);
    delete[] emptyText;
}

TEST(CharString, LeftMidSubString)
{
    CCharString source("abcdef");
    CCharString r;
    // A count beyond the end is cut to the text. A count of 0 leaves size 0, where Truncate(0)
    // leaves size 1.
    r.AssignLeft(source, 3);
    EXPECT_STREQ("abc", r.GetString());
    r.AssignLeft(source, 100);
    EXPECT_STREQ("abcdef", r.GetString());
    r.AssignLeft(source, 0);
    EXPECT_EQ(0, r.GetSize());

    // The two numbers are the first and last index, both included, so 2 and 3 give "cd". The last
    // index is cut to the text; a range that starts at the end or runs backwards gives empty text.
    r.AssignMid(source, 2, 3);
    EXPECT_STREQ("cd", r.GetString());
    r.AssignMid(source, 4, 100);
    EXPECT_STREQ("ef", r.GetString());
    r.AssignMid(source, 6, 7);
    EXPECT_STREQ("", r.GetString());
    r.AssignMid(source, 3, 1);
    EXPECT_STREQ("", r.GetString());

    source.GetSubString(1, 2, r);
    EXPECT_STREQ("bc", r.GetString());

    CCharString self("abcdef");
    // Source and target are the same string, so the part must be taken before the text is
    // overwritten: indices 2 to 4 are "cde".
    self.AssignMid(self, 2, 4);
    EXPECT_STREQ("cde", self.GetString());
    self.AssignLeft(self, 2);
    EXPECT_STREQ("cd", self.GetString());
}

TEST(CharString, DetachAndAttach)
{
    CCharString s("text");
    // The caller now owns the buffer and the string is left without one. A string that has no
    // buffer returns null and not the shared empty text, which a caller must not delete.
    char* buffer = s.Detach();
    ASSERT_NE(nullptr, buffer);
    EXPECT_STREQ("text", buffer);
    EXPECT_EQ(0, s.GetSize());
    EXPECT_EQ(0, s.GetCapacity());
    EXPECT_EQ(nullptr, CCharString().Detach());

    CCharString other("old");
    // Ownership passes to the string, so the test deletes nothing. Size and capacity are both
    // measured from the text, 4 characters and the terminator, because a bare pointer does not
    // tell how much was allocated.
    other.Attach(buffer);
    EXPECT_EQ(buffer, other.GetString());
    EXPECT_EQ(5, other.GetSize());
    EXPECT_EQ(5, other.GetCapacity());
    other.Attach(nullptr);
    EXPECT_STREQ("", other.GetString());
    EXPECT_EQ(0, other.GetCapacity());
}

TEST(CharString, StaticTextOperations)
{
    EXPECT_EQ(0, CCharString::TextLength(nullptr));
    EXPECT_EQ(3, CCharString::TextLength("abc"));
    EXPECT_TRUE(CCharString::TextEquals(nullptr, nullptr));
    // Here null equals only null; empty text is a different value.
    EXPECT_FALSE(CCharString::TextEquals("", nullptr));
    EXPECT_TRUE(CCharString::TextEquals("a", "a"));

    EXPECT_EQ(2, CCharString::FindCharInText("abc", 'c', 0));
    EXPECT_EQ(3, CCharString::FindCharInText("abc", '\0', 1));
    EXPECT_EQ(-1, CCharString::FindCharInText("abc", 'a', 4));
    // Null text is searched as if it were empty, so the terminator is found at 0.
    EXPECT_EQ(0, CCharString::FindCharInText(nullptr, '\0', 0));

    EXPECT_EQ(0, CCharString::ReverseFindCharInText("banana", 'b', 0));
    // In this static version a start of 0 means the end of the text, so the last "a" at 5 is
    // found. The member function uses -1 for that and takes 0 literally.
    EXPECT_EQ(5, CCharString::ReverseFindCharInText("banana", 'a', 0));
    EXPECT_EQ(3, CCharString::ReverseFindCharInText("banana", 'a', 4));
    EXPECT_EQ(-1, CCharString::ReverseFindCharInText(nullptr, 'a', 0));

    const char* set = ".+- 0123456789";
    // The result is the number of characters before the first one that is in the set, or the rest
    // of the text if none is. It is counted from the start index: from 1 in "ab5" only the "b"
    // comes before the digit, giving 1. Empty or null text gives -1.
    EXPECT_EQ(0, CCharString::SpanExcludingInText("0.5", set, 0));
    EXPECT_EQ(3, CCharString::SpanExcludingInText("xyz", set, 0));
    EXPECT_EQ(-1, CCharString::SpanExcludingInText("", set, 0));
    EXPECT_EQ(-1, CCharString::SpanExcludingInText(nullptr, set, 0));
    EXPECT_EQ(1, CCharString::SpanExcludingInText("ab5", set, 1));

    EXPECT_TRUE(CCharString::HasWildcard("a*"));
    EXPECT_FALSE(CCharString::HasWildcard("a"));
    EXPECT_FALSE(CCharString::HasWildcard(nullptr));
}

TEST(CharString, MatchWildcard)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        bool caseSensitive;
        char terminator;
        bool expected;
    };
    // An asterisk stands for any run of characters, including none, as "a**" against "abc" shows.
    // For "*Xc" against "aXbXc" the first X is followed by b, so the matcher has to go back and
    // try the later X. A terminator other than 0 ends the text and the pattern early, so
    // "model.gain;rest" is compared as "model.gain".
    const Case cases[] = {
        {"dsp.output1", "dsp.*", true, 0, true},
        {"midi.input1.cc", "*.cc", true, 0, true},
        {"Dsp.x", "dsp.*", true, 0, false},
        {"Dsp.x", "dsp.*", false, 0, true},
        {"abc", "", true, 0, false},
        {"", "*", true, 0, true},
        {"*x", "*", true, 0, false},
        {"", "", true, 0, true},
        {"abc", "abc", true, 0, true},
        {"abc", "abd", true, 0, false},
        {"abc", "a*c", true, 0, true},
        {"abc", "a**", true, 0, true},
        {"abc", "*b*", true, 0, true},
        {"abcd", "a*c", true, 0, false},
        {"a*c", "a*c", true, 0, true},
        {"model.gain;rest", "model.*", true, ';', true},
        {"model;x", "model;y", true, ';', true}, // both end at the terminator
        {"aXbXc", "*Xc", true, 0, true},
        {"ab", "abc*", true, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected,
                  CCharString::MatchWildcard(c.text, c.pattern, c.caseSensitive, c.terminator))
            << "'" << c.text << "' against '" << c.pattern << "'";
}

TEST(CharString, MatchWildcardAlwaysFinishes)
{
    // Every combination of short texts and patterns over a tiny alphabet terminates.
    const char alphabet[] = {'a', 'b', '*'};
    int total = 0;
    // The base-3 digits of n spell the pattern, lowest digit first, so the 81 rounds give 81
    // different patterns. The text comes from the same digits but uses only the first two letters.
    // For n = 5 the pattern is "*baa" and the text "baab".
    for (int n = 0; n < 3 * 3 * 3 * 3; ++n)
    {
        // Only four of the five characters are filled in, so the zero left at the end terminates
        // the string.
        char text[5] = {};
        char pattern[5] = {};
        int k = n;
        for (int i = 0; i < 4; ++i, k /= 3)
        {
            pattern[i] = alphabet[k % 3];
            text[i] = alphabet[(k + i) % 2];
        }
        // The result does not matter here; a matcher that failed to advance would hang in this
        // call.
        CCharString::MatchWildcard(text, pattern, true, 0);
        ++total;
    }
    EXPECT_EQ(81, total);
}
