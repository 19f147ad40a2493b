#include "Platform/HostSDK/PluginControl.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <string>

namespace
{

using Platform::HostSDK::CPluginControl;
using Platform::HostSDK::CPluginControl_OnOff;

// A number typed for a control is the position nearest to it, a number halfway between two
// the upper one (as the plug-in's stepped parameters take it), read in the C locale whatever
// the process's locale is.
TEST(PluginControlTest, TypedNumbersAreTheNearestPosition)
{
    const CPluginControl plain;
    const CPluginControl_OnOff bypass(1, "Bypass", 0, 1, nullptr, nullptr);
    const struct
    {
        const CPluginControl* control;
        const char* text;
        int32_t value;
    } cases[] = {
        {&plain, "7", 7},
        {&plain, "7.5", 8},
        {&plain, "7.49", 7},
        {&plain, " -2.5", -2},
        {&plain, "+3.6 dB", 4},
        {&plain, "1e3", 1000},
        {&plain, "3e10", INT32_MAX},
        {&plain, "-1e400", INT32_MIN},
        {&plain, "1e-400", 0},
        {&bypass, "0.5", 1},
        {&bypass, "0.3", 0},
        {&bypass, "on", 1},
        {&bypass, "off", 0},
        {&bypass, "2", 1},
    };
    const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // A locale whose decimal mark is a comma, when this system has one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& c : cases)
    {
        int32_t value = 12345;
        EXPECT_TRUE(c.control->ReadValueText(c.text, &value)) << c.text;
        EXPECT_EQ(c.value, value) << c.text;
    }
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
