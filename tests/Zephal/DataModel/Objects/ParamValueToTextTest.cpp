/*
 * Pins down how a float becomes display text: a checked printf-style format, optional unit
 * prefixes, significant digits, template placeholders, parameter descriptions and lists of names.
 * Most tests build a converter, pass values through the Text helper and compare strings; the
 * helper runs the allocating and the appending form together, so such a case covers both. The
 * others watch change events, clones, the storage of a reused string and the decimal point under a
 * foreign locale.
 */
#include "Zephal/DataModel/Objects/ParamValueToText.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <locale.h>
#include <string>

namespace
{

using Zephal::Core::CCharString;
using Zephal::DataModel::Objects::CEnumToText;
using Zephal::DataModel::Objects::CParamDataToText;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::CParamValueToText;
using Zephal::DataModel::Objects::IParamValueToText;
using Zephal::Testing::CCountingCommand;

// The new[] text; the in-place form is checked to append the very same text.
std::string Text(const IParamValueToText& converter, float value)
{
    char* text = nullptr;
    converter.ValueToText(value, &text);
    std::string result = text != nullptr ? text : "<null>";
    delete[] text;
    // The leading "<" shows that AppendValueText adds to what the string already holds and does
    // not replace it.
    CCharString appended("<");
    converter.AppendValueText(value, appended);
    EXPECT_EQ("<" + result, appended.GetString()) << value;
    return result;
}

// A converter of another kind: the interface's in-place form goes through its new[] text.
class CFixedText : public IParamValueToText
{
public:
    void ValueToText(float value, char** text) const override
    {
        std::string s = value < 0 ? "low" : "high";
        *text = new char[s.size() + 1];
        // The copied size includes the terminating zero, and the array comes from new[] to match
        // the delete[] in Text.
        std::memcpy(*text, s.c_str(), s.size() + 1);
    }
    IParamValueToText* Clone() const override { return new CFixedText; }
};

TEST(ParamValueToTextTest, UnitPrefixes)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // A scaled number keeps the two decimals of the format: 1500 becomes 1.50 with k and 0.0002
    // becomes 0.20 with m, while 0.5 and 999 stay unscaled. A negative value gets no prefix, so
    // -2000 is written out in full, and NaN passes through as nan.
    const Case cases[] = {
        {1500.0f, "1.50k"},     {2500000.0f, "2.50M"},
        {999.0f, "999.00"},     {0.5f, "0.50"},
        {0.0002f, "0.20m"},     {0.0f, "0.00"},
        {-2000.0f, "-2000.00"}, {5e9f, "5.00G"},
        {2e12f, "2.00T"},       {2.5e-7f, "0.25\xC2\xB5"},
        {2.5e-10f, "0.25p"},    {std::nanf(""), "nan"},
    };
    CParamValueToText converter("%.2f", true, "{value}");
    for (const Case& c : cases)
        EXPECT_EQ(c.text, Text(converter, c.value)) << c.value;
}

TEST(ParamValueToTextTest, PrefixSitsBetweenNumberAndFollowingText)
{
    // The prefix is part of what {value} expands to, so the k lands before Hz without the template
    // having to mention it.
    CParamValueToText converter("%.1f", true, "{value}Hz");
    EXPECT_EQ("1.5kHz", Text(converter, 1500.0f));
}

TEST(ParamValueToTextTest, TemplateExpansion)
{
    struct Case
    {
        const char* textTemplate;
        const char* text;
    };
    // A placeholder is replaced when its name matches exactly; unknown names, added spaces,
    // another case and lone braces are copied as they stand. A doubled opening brace gives one
    // literal brace and shields what follows, so {{value} ends as {value}. In {a{value} the name
    // runs from the first brace to the closing one and matches nothing. {unit} and {min} stay as
    // well, because this converter has no description to take them from.
    const Case cases[] = {
        {"a{{b", "a{b"},
        {"{{value}", "{value}"},
        {"x{value}y{value}", "x2y2"},
        {"{nothing}", "{nothing}"},
        {"50{", "50{"},
        {"{ value }", "{ value }"},
        {"{Value}", "{Value}"},
        {"{a{value}", "{a{value}"},
        {"{unit} {min}", "{unit} {min}"},
        {"", ""},
        {"}{value}{", "}2{"},
    };
    for (const Case& c : cases)
    {
        CParamValueToText converter("%.0f", false, c.textTemplate);
        EXPECT_EQ(c.text, Text(converter, 2.0f)) << c.textTemplate;
    }
}

TEST(ParamValueToTextTest, SignificantDigits)
{
    struct Case
    {
        const char* format;
        int digits;
        float value;
        const char* text;
    };
    // Rounding keeps the leading digits and fills up with zeros, so 123456 at 3 digits reads
    // 123000. Below 1 the zeros after the point count as well: 0.012345 at 3 digits gives 0.012. A
    // count of 0 or -1 switches the rounding off, and a huge count, infinity or a value near the
    // float limit must not upset the scaling.
    const Case cases[] = {
        {"%g", 3, 123456.0f, "123000"},
        {"%g", 3, -0.5f, "-0.5"},
        {"%g", 3, 0.0f, "0"},
        {"%g", 3, 0.012345f, "0.012"},
        {"%g", 3, 0.12345f, "0.123"},
        {"%g", 0, 0.12345f, "0.12345"},
        {"%g", -1, 123456.0f, "123456"},
        {"%g", INT_MAX, 1.5f, "1.5"},
        {"%g", 3, INFINITY, "inf"},
        {"%g", 1, 3.4e38f, "3e+38"},
    };
    for (const Case& c : cases)
    {
        CParamValueToText converter(c.format, false, "{value}");
        converter.SetSignificantDigits(c.digits);
        EXPECT_EQ(c.text, Text(converter, c.value)) << c.value << " digits " << c.digits;
    }
}

TEST(ParamValueToTextTest, FormatsFromOutsideAreChecked)
{
    // A format passes with exactly one floating-point conversion, optionally with flags and up to
    // two digits each of width and precision. Literal text and %% may stand around it.
    const char* valid[] = {"%.2f",     "%+.1f",  "%-8.3e", "%g",  "%.0f dB",
                           "100%% %f", "%08.2F", "%a",     "%.f", "%99.99f"};
    for (const char* format : valid)
    {
        EXPECT_TRUE(CParamValueToText::IsValidFormat(format)) << format;
        CParamValueToText converter(format, false, "{value}");
        EXPECT_STREQ(format, converter.GetFormat());
    }

    // Several of these would be undefined if a single number were formatted with them: %s and %d
    // expect another type, %f%f and %*.2f read an argument that is not there, and %n writes
    // through a pointer. Others print no number or go beyond two digits of width or precision. A
    // refused format is replaced by %.2f, so 3 still reads 3.00.
    const char* invalid[] = {"%s%n", "%s",  "%d",    "%f%f",   "",  "plain", "%n",  "%*.2f",
                             "%.*f", "%lf", "%123f", "%.100f", "%", "%.2",   "%f%", "%1$f"};
    for (const char* format : invalid)
    {
        EXPECT_FALSE(CParamValueToText::IsValidFormat(format)) << format;
        CParamValueToText converter(format, false, "{value}");
        EXPECT_STREQ("%.2f", converter.GetFormat()) << format;
        EXPECT_EQ("3.00", Text(converter, 3.0f)) << format;
    }
    EXPECT_FALSE(CParamValueToText::IsValidFormat(nullptr));

    // SetFormat makes the same check as the constructor. A refused format does not leave the old
    // %.1f in place but puts %.2f there.
    CParamValueToText converter("%.1f", false, "{value}");
    converter.SetFormat("%s%n");
    EXPECT_STREQ("%.2f", converter.GetFormat());
}

TEST(ParamValueToTextTest, OutputIsBoundedAndInTheCLocale)
{
    // 3.4e38 has 39 digits before the point, so with the point and 99 decimals the full text would
    // take 139 characters, well over the width of 99. Whatever the format asks for, the number may
    // not be longer than kMaxNumberLength.
    CParamValueToText wide("%99.99f", false, "{value}");
    std::string text = Text(wide, 3.4e38f);
    EXPECT_LE(text.size(), static_cast<size_t>(CParamValueToText::kMaxNumberLength));
    EXPECT_EQ(std::string::npos, text.find(','));

    // A process locale with a decimal comma must not leak into the text.
    locale_t comma = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
    if (comma == static_cast<locale_t>(0))
        comma = newlocale(LC_NUMERIC_MASK, "fr_FR.UTF-8", static_cast<locale_t>(0));
    // newlocale returns a null handle for a locale that is not installed. Without a decimal comma
    // the check below would pass for any converter, so it is skipped.
    if (comma == static_cast<locale_t>(0))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    // uselocale affects the calling thread only. The previous locale has to be back in place
    // before comma is freed, because a locale must not be freed while it is in use.
    locale_t previous = uselocale(comma);
    CParamValueToText converter("%.2f", false, "{value}");
    std::string local = Text(converter, 1.5f);
    uselocale(previous);
    freelocale(comma);
    EXPECT_EQ("1.50", local);
}

TEST(ParamValueToTextTest, SettersFireOnlyOnChange)
{
    CParamValueToText converter("%.2f", false, "{value}");
    CCountingCommand events;
    converter.GetChangedEvent().AddListener(events);

    // Each setter is given the value already held, -1 being the number of significant digits a new
    // converter starts with.
    converter.SetFormat("%.2f");
    converter.SetTemplate("{value}");
    converter.SetUseUnitPrefixes(false);
    converter.SetSignificantDigits(-1);
    EXPECT_EQ(0, events.GetCount());

    converter.SetFormat("%.1f");
    converter.SetTemplate("{value} Hz");
    converter.SetUseUnitPrefixes(true);
    converter.SetSignificantDigits(3);
    EXPECT_EQ(4, events.GetCount());
    EXPECT_EQ("1.5k Hz", Text(converter, 1500.0f));

    // The template given is the one held: no change, no event, no use of freed text.
    converter.SetTemplate(converter.GetTemplate());
    converter.SetFormat(converter.GetFormat());
    EXPECT_EQ(4, events.GetCount());
    converter.GetChangedEvent().RemoveListener(&events);
}

TEST(ParamValueToTextTest, CloneCopiesSettingsButNotListeners)
{
    CParamValueToText converter("%.1f", true, "<{value}>");
    converter.SetSignificantDigits(2);
    CCountingCommand events;
    converter.GetChangedEvent().AddListener(events);

    // The caller owns the clone and deletes it. 1234 is scaled to 1.234 with k and then cut to two
    // significant digits, 1.2, which shows that the digits, the prefixes and the template were all
    // taken over.
    IParamValueToText* clone = converter.Clone();
    EXPECT_EQ("<1.2k>", Text(*clone, 1234.0f));
    dynamic_cast<CParamValueToText*>(clone)->SetFormat("%.3f");
    EXPECT_EQ(0, events.GetCount());
    delete clone;
    converter.GetChangedEvent().RemoveListener(&events);
}

TEST(ParamValueToTextTest, DataToTextExpandsTheDescription)
{
    CParamInfo info(1, 0.0f, 1.0f, 1.0f, "Power", "Hz", "Switch", new CEnumToText("Off;On", 0),
                    true);
    CParamDataToText converter("%.1f", false, "{text_value} {unit}");
    CCountingCommand events;
    converter.GetChangedEvent().AddListener(events);
    // Setting the description counts as one change. From then on {text_value} asks the
    // description's own converter, which names 1 as On, while {value} uses the format given here.
    converter.SetParamInfo(info);
    EXPECT_EQ(1, events.GetCount());
    EXPECT_EQ("On Hz", Text(converter, 1.0f));

    // The minimum, maximum and default go through the same %.1f as the value, hence 0.0, 1.0 and
    // 1.0. {other} is no known name and stays as it is.
    converter.SetTemplate("{name}: {value} [{min}..{max}] ={default} ({comment}) {other}");
    EXPECT_EQ("Power: 0.0 [0.0..1.0] =1.0 (Switch) {other}", Text(converter, 0.0f));

    // A description with no unit expands "{unit}" to nothing.
    CParamInfo noUnit(2, 0.0f, 1.0f, 0.0f, "", nullptr, "");
    converter.SetParamInfo(noUnit);
    converter.SetTemplate("[{unit}]");
    EXPECT_EQ("[]", Text(converter, 0.0f));

    // A clone starts with an empty description.
    converter.SetTemplate("{text_value}|{name}|{unit}");
    converter.SetParamInfo(info);
    IParamValueToText* clone = converter.Clone();
    // With an empty description {text_value} reads 1.00, not the 1.0 that this converter's own
    // format would give, and the name and the unit expand to nothing.
    EXPECT_EQ("1.00||", Text(*clone, 1.0f));
    delete clone;
    converter.GetChangedEvent().RemoveListener(&events);
}

TEST(ParamValueToTextTest, InPlaceTextKeepsItsStorage)
{
    CParamInfo info(2, 0.0f, 1.0f, 0.0f, "Level", "dB", "", new CFixedText, true);
    CParamDataToText converter("%.1f", false, "{text_value}/{value} {unit}");
    converter.SetParamInfo(info);
    EXPECT_EQ("low/-3.0 dB", Text(converter, -3.0f));
    EXPECT_EQ("high/12.5 dB", Text(converter, 12.5f));

    // A readout rendered again and again into one string only ever grows it.
    CCharString out;
    // The first value gives "low/-120.0 dB", 13 characters, and no later text is longer, so the
    // capacity and the address noted here must hold for the rest of the loop. If Clear released
    // the storage, or the nested converter's text replaced the string, the checks would fail.
    converter.AppendValueText(-120.0f, out);
    const int capacity = out.GetCapacity();
    const char* buffer = out.GetString();
    for (float value : {-3.0f, 0.0f, 99.9f, -100.0f})
    {
        out.Clear();
        converter.AppendValueText(value, out);
        EXPECT_EQ(Text(converter, value), out.GetString());
        EXPECT_EQ(capacity, out.GetCapacity());
        EXPECT_EQ(buffer, out.GetString());
    }
}

TEST(ParamValueToTextTest, EnumToText)
{
    struct Case
    {
        const char* texts;
        int first;
        float value;
        const char* text;
    };
    const float huge = 1e30f;
    // The value is rounded to the nearest whole number with halves going up, and the first value
    // is subtracted to find the item. With first at -3, the value -2.5 becomes -2 and names item
    // 1, b, while -2.7 becomes -3 and names a. An empty item between two semicolons is a valid
    // name with an empty text, but an empty or null list has no items at all.
    const Case cases[] = {
        {"Off;On", 0, 0.4f, "Off"},
        {"Off;On", 0, 0.6f, "On"},
        {"Off;On", 0, -1.0f, "Out Of Bounds"}, // -1 is no value of the list
        {"Off;On", 0, -0.5f, "Off"},
        {"Off;On", 0, 0.5f, "On"},
        {"a;b;c", -3, -2.0f, "b"}, // negative values name their own item
        {"a;b;c", -3, -2.5f, "b"},
        {"a;b;c", -3, -2.7f, "a"},
        {"a;b;c", -3, -1.0f, "c"},
        {"Off;On", 0, 2.0f, "Out Of Bounds"},
        {"Off;On", 0, -1.6f, "Out Of Bounds"},
        {"Off;On", 0, std::nanf(""), "Out Of Bounds"},
        {"Off;On", 0, huge, "Out Of Bounds"},
        {"Off;On", 0, -huge, "Out Of Bounds"},
        {"Off;On", 0, INFINITY, "Out Of Bounds"},
        {"Low;;High", 1, 2.0f, ""},
        {"Low;;High", 1, 1.0f, "Low"},
        {"Low;;High", 1, 3.0f, "High"},
        {"Low;;High", 1, 0.0f, "Out Of Bounds"},
        {"A", INT_MIN, 0.0f, "Out Of Bounds"},
        {"A", INT_MAX, 2147483520.0f, "Out Of Bounds"},
        {"", 0, 0.0f, "Out Of Bounds"},
        {nullptr, 0, 0.0f, "Out Of Bounds"},
    };
    // The cases at the ends of int guard the subtraction: 0 minus INT_MIN is 2147483648, one more
    // than an int can hold, and 2147483520 lies 127 below INT_MAX. Neither may wrap round to item
    // 0.
    for (const Case& c : cases)
    {
        CEnumToText converter(c.texts, c.first);
        EXPECT_EQ(c.text, Text(converter, c.value))
            << (c.texts != nullptr ? c.texts : "null") << " at " << c.value;
    }
}

TEST(ParamValueToTextTest, EnumToTextCloneAndReset)
{
    CEnumToText converter("a;b;c", 5);
    EXPECT_EQ(3, converter.GetCount());
    // The clone has its own list and first value, so 6 - 5 = 1 still names b after the original is
    // given other texts.
    IParamValueToText* clone = converter.Clone();
    converter.SetTexts("x", 0);
    EXPECT_EQ("b", Text(*clone, 6.0f));
    EXPECT_EQ("x", Text(converter, 0.0f));
    delete clone;

    // Its own item as the new text.
    converter.SetTexts("p;q", 0);
    // The argument belongs to the list being replaced, so the new items have to be built before
    // the old ones are released.
    converter.SetTexts(converter.GetItem(1), 0);
    EXPECT_EQ(1, converter.GetCount());
    EXPECT_EQ("q", Text(converter, 0.0f));
}

} // namespace
