// The manual page of plughost (doc/plughost.1): it renders without a warning, and its OPTIONS
// section names every option that --help lists.

#include "Host/PlugHostRunner.h"

#include <gtest/gtest.h>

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

#endif
