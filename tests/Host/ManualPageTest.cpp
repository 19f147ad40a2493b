// The manual page of plughost (doc/plughost.1): it renders without a warning, and its OPTIONS
// section names every option that --help lists. What a reader copies from it is what the program
// takes: rendered for a terminal, no word is hyphenated at a line's end and every option of
// --help stands whole; rendered as HTML, no space in it is a no-break space.

#include "Host/PlugHostRunner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <istream>
#include <set>
#include <sstream>
#include <string>

#if defined(PLUGHOST_PROGRAM) && defined(PLUGHOST_MANUAL_PAGE)

namespace
{

using Testing::RunPlugHost;
using Testing::RunShell;

// The options --help lists: the words that start with a hyphen in the option column of its
// lines ("  -h, --help   show this text", "  --block N   block size ...").
std::set<std::string> OptionsOfHelp(const std::string& help)
{
    std::set<std::string> options;
    std::istringstream lines(help);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, 3, "  -") != 0)
            continue;
        std::istringstream words(line.substr(0, line.find("  ", 2)));
        std::string word;
        while (words >> word)
            if (word[0] == '-')
                options.insert(word.substr(0, word.find(',')));
    }
    return options;
}

// The options the page's OPTIONS section gives an entry: the words of each tag (the line after
// a .TP) that start with a hyphen, as the reader sees them (\\-\\-block is --block).
std::set<std::string> OptionsOfPage(std::istream& page)
{
    std::set<std::string> options;
    std::string line;
    bool inside = false;
    bool tag = false;
    while (std::getline(page, line))
    {
        if (line.compare(0, 4, ".SH ") == 0)
        {
            inside = line == ".SH OPTIONS";
            continue;
        }
        if (!inside || line.compare(0, 3, ".\\\"") == 0)
            continue;
        if (line == ".TP")
        {
            tag = true;
            continue;
        }
        if (!tag)
            continue;
        tag = false;
        for (size_t at; (at = line.find("\\-")) != std::string::npos;)
            line.replace(at, 2, "-");
        std::istringstream words(line);
        std::string word;
        while (words >> word)
        {
            word = word.substr(0, word.find_first_of("\",\\"));
            if (word.size() > 1 && word[0] == '-')
                options.insert(word);
        }
    }
    return options;
}

const std::string kPage = std::string("'") + PLUGHOST_MANUAL_PAGE + "'";

// The words of a rendered page, without the punctuation around them ("(--show)" is --show).
std::set<std::string> WordsOf(const std::string& text)
{
    std::set<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word)
    {
        const size_t first = word.find_first_not_of("(\"'[");
        const size_t last = word.find_last_not_of(")\"',.;:]");
        if (first != std::string::npos && last != std::string::npos && first <= last)
            words.insert(word.substr(first, last - first + 1));
    }
    return words;
}

// A word that ends a line with a hyphen where the hyphen may belong to the word (a compound
// such as "plug-in" parted after its hyphen is fine): one that holds anything but letters
// and hyphens, or starts with a hyphen (an option, a path, a number, a name with digits), is
// not what was written.
bool BrokenWordAtEnd(const std::string& line, std::string* word)
{
    if (line.empty() || line.back() != '-')
        return false;
    const size_t start =
        line.find_last_of(" \t") == std::string::npos ? 0 : line.find_last_of(" \t") + 1;
    *word = line.substr(start);
    const size_t first = word->find_first_not_of("(\"'[");
    const std::string bare = first == std::string::npos ? std::string() : word->substr(first);
    if (bare == "-")
        return false; // a "-" of its own (standard input)
    if (bare.empty() || !std::isalpha(static_cast<unsigned char>(bare[0])))
        return true;
    for (char c : bare)
        if (!std::isalpha(static_cast<unsigned char>(c)) && c != '-')
            return true;
    return false;
}

} // namespace

// Every warning groff knows (-ww), for the formatter's own device and for a terminal's: a
// page that says nothing but the text it holds.
TEST(ManualPageTest, RendersWithoutWarnings)
{
    for (const char* device : {"", " -Tutf8"})
    {
        std::string out;
        EXPECT_EQ(0,
                  RunShell("groff -man -ww -z" + std::string(device) + " " + kPage + " 2>&1", out))
            << "groff" << device << " (scripts/install-deps installs groff-base): " << out;
        EXPECT_EQ("", out) << "groff" << device;
    }
}

TEST(ManualPageTest, NamesEveryOptionOfHelpInItsOptions)
{
    std::string help;
    ASSERT_EQ(0, RunPlugHost("--help", help));
    const std::set<std::string> options = OptionsOfHelp(help);
    // The help's own options, read as they are listed.
    ASSERT_TRUE(options.count("-h") && options.count("--help") && options.count("--snapshot-block"))
        << help;

    std::ifstream page(PLUGHOST_MANUAL_PAGE);
    ASSERT_TRUE(page) << PLUGHOST_MANUAL_PAGE;
    const std::set<std::string> documented = OptionsOfPage(page);
    for (const std::string& option : options)
        EXPECT_EQ(1u, documented.count(option)) << option << " has no entry in the page's OPTIONS";
}

// The variables the run reads, each with an entry (a tag of its own) in the page's ENVIRONMENT:
// those a user sets, the loader's search path that a module not found is told with, and those
// of the project's tests.
TEST(ManualPageTest, EnvironmentNamesEveryVariableTheRunReads)
{
    std::ifstream page(PLUGHOST_MANUAL_PAGE);
    ASSERT_TRUE(page) << PLUGHOST_MANUAL_PAGE;
    std::set<std::string> tagged;
    std::string line;
    bool inside = false;
    bool tag = false;
    while (std::getline(page, line))
    {
        if (line.compare(0, 4, ".SH ") == 0)
            inside = line == ".SH ENVIRONMENT";
        else if (inside && line == ".TP")
            tag = true;
        else if (inside && tag)
        {
            tag = false;
            std::string word;
            for (char c : line + " ")
                if (std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '_')
                    word += c;
                else
                {
                    if (word.size() > 1)
                        tagged.insert(word);
                    word.clear();
                }
        }
    }
    for (const char* variable :
         {"DISPLAY", "HOME", "LD_LIBRARY_PATH", "PATH", "PLUGHOST_KIT_PANELS", "XDG_CONFIG_HOME",
          "XDG_CURRENT_DESKTOP", "PLUGHOST_TEST_END_AT", "ZEPHAL_X11_CUT_AT",
          "ZEPHAL_X11_CUT_WRITES", "ZEPHAL_X11_CALLS", "FIXTURE_PRINT_LINES"})
        EXPECT_EQ(1u, tagged.count(variable)) << variable << " has no entry in ENVIRONMENT";
}

// Rendered for terminals from 56 to 100 columns, as man renders it (groff, plain text; where a
// line breaks moves with the width, and a break point hides at one width only): no
// word parted by a hyphenation mark (U+2010, or a soft hyphen), no option, path or number parted
// after a hyphen of its own, and every option of --help whole somewhere in the text.
TEST(ManualPageTest, RenderedPageHyphenatesNoWordAndKeepsEveryOptionWhole)
{
    std::string help;
    ASSERT_EQ(0, RunPlugHost("--help", help));
    const std::set<std::string> options = OptionsOfHelp(help);
    ASSERT_TRUE(options.count("--snapshot-block")) << help;
    for (int width = 56; width <= 100; width += 2)
    {
        std::string text;
        ASSERT_EQ(0, RunShell("groff -man -Tutf8 -P-cbou -rLL=" + std::to_string(width) + "n " +
                                  kPage + " 2>/dev/null",
                              text))
            << "groff (scripts/install-deps installs groff-base)";
        ASSERT_NE(std::string::npos, text.find("SYNOPSIS")) << width << " columns: " << text;
        std::istringstream lines(text);
        std::string line;
        for (int number = 1; std::getline(lines, line); ++number)
        {
            EXPECT_EQ(std::string::npos, line.find("\u2010"))
                << width << " columns, line " << number << " hyphenates a word: " << line;
            EXPECT_EQ(std::string::npos, line.find("\u00AD"))
                << width << " columns, line " << number << " hyphenates a word: " << line;
            std::string word;
            EXPECT_FALSE(BrokenWordAtEnd(line, &word))
                << width << " columns, line " << number << " parts " << word << ": " << line;
        }
        const std::set<std::string> words = WordsOf(text);
        for (const std::string& option : options)
            EXPECT_EQ(1u, words.count(option))
                << width << " columns: " << option << " is nowhere whole in the page";
    }
}

// mandoc's check finds nothing it would warn of (a date it cannot read among them), and its
// HTML has no no-break space: a command copied from it (--set "4=12 ms") would hold one where
// the program takes a blank.
TEST(ManualPageTest, LintsCleanAndItsHtmlHasNoNoBreakSpace)
{
    std::string out;
    EXPECT_EQ(0, RunShell("mandoc -T lint -W warning " + kPage + " 2>&1", out))
        << "mandoc (scripts/install-deps installs it): " << out;
    EXPECT_EQ("", out);

    // Nor does the source hold one for groff's HTML, where an escaped blank and \~ are no-break
    // spaces too.
    std::ifstream page(PLUGHOST_MANUAL_PAGE);
    ASSERT_TRUE(page) << PLUGHOST_MANUAL_PAGE;
    std::string line;
    for (int number = 1; std::getline(page, line); ++number)
    {
        if (line.compare(0, 3, ".\\\"") == 0)
            continue;
        EXPECT_TRUE(line.find("\\ ") == std::string::npos && line.find("\\~") == std::string::npos)
            << "line " << number << " holds a no-break space (quote the argument): " << line;
    }

    std::string html;
    ASSERT_EQ(0, RunShell("mandoc -T html " + kPage, html)) << "mandoc";
    ASSERT_NE(std::string::npos, html.find("SYNOPSIS")) << html;
    for (const char* space : {"&#x00A0;", "&nbsp;", "&#160;", "\u00A0"})
    {
        const size_t at = html.find(space);
        EXPECT_EQ(std::string::npos, at)
            << "a no-break space " << space << " in: "
            << (at == std::string::npos ? std::string()
                                        : html.substr(at < 120 ? 0 : at - 120, 240));
    }
}

#endif
