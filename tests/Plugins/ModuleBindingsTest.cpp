// The value bindings and open commands the stereo plug-in module holds: every class listed in
// tests/Data/ModuleBindings.txt must have its vtable in QuorvaneStereo.so, as nm -C names it.
//
// A read-only wrapper that only serves as the read-only level of a mutable one has no complete
// vtable of its own in the module: its table is the construction vtable of its class inside the
// mutable wrapper ("construction vtable for X-in-Y"). Either form shows that the class is there.
#include "Support/TestData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace
{

const char kVtable[] = "vtable for ";
const char kConstruction[] = "construction vtable for ";

std::string ListPath()
{
    return TestSupport::TestDataFolder() + "/ModuleBindings.txt";
}

// The listed lines, without blank lines and "#" comments.
std::vector<std::string> ReadList(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        lines.push_back(line);
    }
    return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// The vtables of the module, each as "vtable for T"; a construction vtable of T inside another
// class counts as T's.
std::set<std::string> ModuleVtables(const std::string& module, bool& ran)
{
    std::set<std::string> vtables;
    ran = false;
    FILE* pipe = popen(("nm -C \"" + module + "\" 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return vtables;
    std::string line;
    char buffer[8192];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    {
        line += buffer;
        if (line.empty() || line.back() != '\n')
            continue; // a symbol longer than the buffer: read on
        line.pop_back();
        ran = true;
        // "<address> <type> <name>" (or "<type> <name>" for undefined symbols).
        const size_t name = line.find(kVtable);
        if (name != std::string::npos)
        {
            std::string symbol = line.substr(name);
            const size_t construction = line.find(kConstruction);
            if (construction != std::string::npos && construction + 13 == name)
            {
                // "construction vtable for T-in-U": T's table laid out inside U.
                const size_t in = symbol.find("-in-");
                if (in != std::string::npos)
                    symbol.erase(in);
            }
            vtables.insert(symbol);
        }
        line.clear();
    }
    pclose(pipe);
    return vtables;
}

int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix)
{
    int count = 0;
    for (const std::string& line : lines)
        if (StartsWith(line, prefix))
            ++count;
    return count;
}

} // namespace

TEST(ModuleBindings, ListHoldsEveryBindingClassOnceAndTheFourOpenCommands)
{
    const std::vector<std::string> lines = ReadList(ListPath());
    ASSERT_FALSE(lines.empty()) << ListPath();
    EXPECT_EQ(CountPrefix(lines, "vtable for Zephal::DataModel::TCaptureValueWrapper<"), 51);
    EXPECT_EQ(CountPrefix(lines, "vtable for Zephal::DataModel::TConstCaptureValueWrapper<"), 63);
    EXPECT_EQ(CountPrefix(lines, "vtable for TOpenWidgetCommand<"), 2);
    EXPECT_EQ(CountPrefix(lines, "vtable for TOpenWindowCommand<"), 2);
    EXPECT_EQ(lines.size(), 118u);
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size())
        << "a class is listed twice";
}

TEST(ModuleBindings, StereoModuleHoldsEveryListedVtable)
{
    const std::vector<std::string> lines = ReadList(ListPath());
    ASSERT_FALSE(lines.empty()) << ListPath();
    bool ran = false;
    const std::set<std::string> vtables = ModuleVtables(QUORVANE_STEREO_MODULE, ran);
    ASSERT_TRUE(ran) << "nm -C gave nothing for " << QUORVANE_STEREO_MODULE;
    int missing = 0;
    for (const std::string& line : lines)
    {
        if (vtables.count(line) == 0)
        {
            ++missing;
            ADD_FAILURE() << "not in the module: " << line;
        }
    }
    EXPECT_EQ(missing, 0);
}
