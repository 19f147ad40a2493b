// What the host's loader has to do when it opens a plug-in module, read from the module's own
// tables (readelf): for the product's modules that work is most of a first instance's time.
//  - The pure slots of the module's vtables (tens of thousands in the product's modules) hold
//    the module's own hidden handler, bound when the module is linked: none of them is a
//    relocation by name, which the loader would look up in every library the module brings.
//  - Where the tree's linker packs relative relocations, the module's addresses of its own
//    (vtables, tables) are all in the packed table, none in the full one the loader reads entry
//    by entry.

#include "Host/PlugHostRunner.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#if defined(PLUGHOST_FIXTURE_MONO) && defined(PLUGHOST_FIXTURE_STEREO)

namespace
{

struct SLoadTables
{
    bool read = false;        // readelf read both tables
    int symbolic = 0;         // relocations by a symbol's name
    int pureSlotsByName = 0;  // of those, to the pure-virtual handler
    int relativeUnpacked = 0; // relative relocations in the full table
    bool packedTable = false; // the dynamic section names a packed table (RELR)
};

SLoadTables ReadTables(const std::string& module, std::string& output)
{
    SLoadTables tables;
    std::string dynamic;
    // The entries of the full tables only (readelf also lists every address of a packed one).
    if (Testing::RunShell("readelf -rW '" + module + "' 2>&1 | grep ' R_'", output) != 0 ||
        Testing::RunShell("readelf -dW '" + module + "' 2>&1", dynamic) != 0)
        return tables;
    tables.read = dynamic.find("(NEEDED)") != std::string::npos;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
    {
        // An entry: offset, info, type, then for a relocation by name the symbol's value and
        // name (with its version).
        std::istringstream fields(line);
        std::string offset, info, type, value, name;
        if (!(fields >> offset >> info >> type) || type.compare(0, 2, "R_") != 0)
            continue;
        const std::string relative = "_RELATIVE";
        if (type.size() > relative.size() &&
            type.compare(type.size() - relative.size(), relative.size(), relative) == 0)
            ++tables.relativeUnpacked;
        else if (fields >> value >> name)
        {
            ++tables.symbolic;
            if (name.compare(0, 18, "__cxa_pure_virtual") == 0)
                ++tables.pureSlotsByName;
        }
    }
    tables.packedTable = dynamic.find("(RELR)") != std::string::npos;
    return tables;
}

// Read once per module for all the tests (the debug tree's modules are large).
SLoadTables ReadLoadTables(const std::string& module, std::string& output)
{
    static std::map<std::string, std::pair<SLoadTables, std::string>> read;
    auto found = read.find(module);
    if (found == read.end())
    {
        std::string text;
        const SLoadTables tables = ReadTables(module, text);
        found = read.emplace(module, std::make_pair(tables, text)).first;
    }
    output = found->second.second;
    return found->second.first;
}

std::vector<std::string> Modules()
{
    std::vector<std::string> modules = {PLUGHOST_FIXTURE_MONO, PLUGHOST_FIXTURE_STEREO};
#if defined(QUORVANE_MONO_MODULE) && defined(QUORVANE_STEREO_MODULE)
    modules.push_back(QUORVANE_MONO_MODULE);
    modules.push_back(QUORVANE_STEREO_MODULE);
#endif
    return modules;
}

TEST(PluginModuleLoadTest, ThePureSlotsOfItsVtablesAreBoundWhenItIsLinked)
{
    for (const std::string& module : Modules())
    {
        SCOPED_TRACE(module);
        std::string output;
        const SLoadTables tables = ReadLoadTables(module, output);
        ASSERT_TRUE(tables.read) << output.substr(0, 2000);
        // What the module takes from the libraries it loads is still bound by name.
        EXPECT_GT(tables.symbolic, 0);
        EXPECT_EQ(0, tables.pureSlotsByName);
    }
}

TEST(PluginModuleLoadTest, ItsRelativeRelocationsArePackedWhereTheLinkerCan)
{
    if (!ZEPHAL_MODULES_PACK_RELOCATIONS)
        GTEST_SKIP() << "the tree's linker or C library has no packed relative relocations";
    for (const std::string& module : Modules())
    {
        SCOPED_TRACE(module);
        std::string output;
        const SLoadTables tables = ReadLoadTables(module, output);
        ASSERT_TRUE(tables.read) << output.substr(0, 2000);
        EXPECT_TRUE(tables.packedTable);
        EXPECT_EQ(0, tables.relativeUnpacked);
    }
}

} // namespace

#endif
