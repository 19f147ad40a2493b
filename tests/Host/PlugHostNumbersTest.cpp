// The numbers plughost's options take are read by one rule, the one its page states: decimal
// digits, blanks around them aside, and for the real values (--frequency, --amplitude,
// --seconds) also a decimal fraction and an exponent. No sign, no other base, no inf or nan.

#include "Host/Options.h"
#include "Host/PlugHostRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <vector>

namespace
{

// Every form of a number, read as a whole number and as a real one: its value, or refused.
TEST(OptionNumbersTest, EveryFormIsReadByOneRule)
{
    const double kRefused = -1;
    const struct
    {
        const char* text;
        double whole; // kRefused: refused
        double real;
    } cases[] = {
        {"64", 64, 64},
        {" 64", 64, 64},
        {"64 ", 64, 64},
        {"\t 64\t ", 64, 64},
        {"0064", 64, 64},
        {"0", 0, 0},
        {"+64", kRefused, kRefused},
        {"-64", kRefused, kRefused},
        {"-0", kRefused, kRefused},
        {"0x10", kRefused, kRefused},
        {"0X1p3", kRefused, kRefused},
        {"1e3", kRefused, 1000},
        {"1E+3", kRefused, 1000},
        {"25e-2", kRefused, 0.25},
        {"1.", kRefused, 1},
        {".5", kRefused, 0.5},
        {" 2.50 ", kRefused, 2.5},
        {"1e", kRefused, kRefused},
        {"1e+", kRefused, kRefused},
        {"1.e", kRefused, kRefused},
        {".", kRefused, kRefused},
        {".e1", kRefused, kRefused},
        {"e1", kRefused, kRefused},
        {"1..5", kRefused, kRefused},
        {"nan", kRefused, kRefused},
        {"inf", kRefused, kRefused},
        {"infinity", kRefused, kRefused},
        {"", kRefused, kRefused},
        {" ", kRefused, kRefused},
        {"6 4", kRefused, kRefused},
        {"64\n", kRefused, kRefused},
        {"\n64", kRefused, kRefused},
        {"64x", kRefused, kRefused},
        {"1,5", kRefused, kRefused},
        {"\xd9\xa4", kRefused, kRefused}, // an Arabic-Indic digit four
        {"99999999999999999999", kRefused, 1e20},
        {"1e999", kRefused, kRefused},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("'") + c.text + "'");
        long long whole = -7;
        double real = -7;
        const bool wholeRead = PlugHost::ReadWholeNumber(c.text, &whole);
        const bool realRead = PlugHost::ReadRealNumber(c.text, &real);
        EXPECT_EQ(c.whole != kRefused, wholeRead);
        EXPECT_EQ(c.real != kRefused, realRead);
        if (wholeRead)
        {
            EXPECT_EQ(static_cast<long long>(c.whole), whole);
        }
        if (realRead)
        {
            EXPECT_DOUBLE_EQ(c.real, real);
        }
    }
    long long whole = 0;
    EXPECT_FALSE(PlugHost::ReadWholeNumber(nullptr, &whole));
}

} // namespace

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_FIXTURE_MONO)

namespace
{

using Testing::RunPlugHost;
using Testing::RunShell;

// An option's value with "%" replaced by the number.
std::string Fill(const std::string& form, const std::string& number)
{
    const std::string::size_type at = form.find('%');
    return form.substr(0, at) + number + form.substr(at + 1);
}

// Every option that takes a number reads it by that rule: a blank after it is read, a sign
// or a number out of the option's range is refused with "bad value"; a real value is also
// read with a fraction (a whole one is refused), and refused in hexadecimal. What is read the
// run shows by going on to the next thing it misses (no module: nothing loads).
TEST(PlugHostNumbersTest, EveryNumberOptionReadsByTheRule)
{
    const struct
    {
        const char* option;
        const char* value;   // "%": the number's place in it
        const char* number;  // one in range, in digits
        const char* outside; // one out of range
        bool real;
    } options[] = {
        {"--type", "%", "7", "1001", false},
        {"--instances", "%", "2", "65", false},
        {"--rate", "%", "48000", "768001", false},
        {"--block", "%", "64", "65537", false},
        {"--snapshot-block", "%", "3", "1073741825", false},
        {"--cc-count", "%", "3", "100001", false},
        {"--print-every", "%", "5", "1048577", false},
        {"--set", "%=on", "1", "1048577", false},
        {"--cc", "%:7:127", "1", "17", false},
        {"--cc", "1:%:127", "7", "128", false},
        {"--cc", "1:7:%", "9", "128", false},
        {"--frequency", "%", "440", "1000001", true},
        {"--amplitude", "%", "1", "100.5", true},
        {"--seconds", "%", "2", "3600.001", true},
    };
    struct SCase
    {
        std::string option, value, said;
    };
    std::vector<std::vector<SCase>> runs;
    for (const auto& o : options)
    {
        const std::string n = o.number;
        const std::string read = "plughost: no module given (see --help)\n";
        const std::string bad =
            std::string("plughost: bad value for ") + o.option + " (see --help)\n";
        const std::string option = o.option;
        std::vector<SCase> cases = {
            {option, Fill(o.value, n + " "), read},
            {option, Fill(o.value, "+" + n), bad},
            {option, Fill(o.value, o.outside), bad},
            {option, Fill(o.value, n + ".5"), o.real ? read : bad},
        };
        if (o.real)
            cases.push_back({option, Fill(o.value, "0x10"), bad});
        runs.push_back(cases);
    }
    // One shell for each option, side by side: each case's run says what it said and its
    // status.
    std::vector<std::future<std::string>> said;
    for (const std::vector<SCase>& cases : runs)
    {
        std::string script;
        for (const SCase& c : cases)
            script += std::string("'") + PLUGHOST_PROGRAM + "' " + c.option + " '" + c.value +
                      "' 2>&1; echo \"[status $?]\"\n";
        said.push_back(std::async(std::launch::async,
                                  [script]
                                  {
                                      std::string out;
                                      RunShell(script, out);
                                      return out;
                                  }));
    }
    for (size_t r = 0; r < runs.size(); ++r)
    {
        const std::string out = said[r].get();
        std::string::size_type at = 0;
        for (const SCase& c : runs[r])
        {
            SCOPED_TRACE(c.option + " '" + c.value + "'");
            const std::string::size_type end = out.find("[status ", at);
            ASSERT_NE(std::string::npos, end) << out;
            EXPECT_EQ(c.said, out.substr(at, end - at));
            EXPECT_EQ(0, out.compare(end, 11, "[status 2]\n"));
            at = out.find('\n', end) + 1;
        }
    }
}

// A number read is the number written: a run given its numbers in other forms (blanks around
// them, a fraction, an exponent) renders what the plain forms render.
TEST(PlugHostNumbersTest, ANumberInAnotherFormIsTheSameNumber)
{
    Zephal::Testing::CTempFolder folder("plughost-numbers");
    const std::string module = std::string(" '") + PLUGHOST_FIXTURE_MONO + "'";
    const std::string plain = "--frequency 1000 --amplitude 0.25 --seconds 0.5 --rate 22050 "
                              "--block 64 --print-every 4 --cc 2:7:100 --cc-count 2";
    const std::string other = "--frequency ' 1e3 ' --amplitude .25 --seconds '5E-1' "
                              "--rate ' 022050' --block '64 ' --print-every '\t4' "
                              "--cc ' 2 : 07 :100 ' --cc-count 2";
    // Each in a folder of its own, its output named alike: what it prints names it.
    std::string said[2];
    const std::string words[2] = {plain, other};
    for (int i = 0; i < 2; ++i)
    {
        const std::string run = folder.Join(i == 0 ? "plain" : "other");
        std::filesystem::create_directory(run);
        ASSERT_EQ(
            0, RunPlugHost(words[i] + " --output out.wav" + module, said[i], "cd '" + run + "' &&"))
            << said[i];
    }
    EXPECT_EQ(said[0], said[1]);
    const std::string wave = Testing::ReadBytes(folder.Join("plain/out.wav"));
    EXPECT_GT(wave.size(), 11025u * 4u) << "half a second at 22050 Hz";
    EXPECT_EQ(wave, Testing::ReadBytes(folder.Join("other/out.wav")));
}

} // namespace

#endif
