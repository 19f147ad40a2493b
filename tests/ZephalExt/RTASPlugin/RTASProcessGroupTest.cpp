/*
 * Checks how a product description and a channel count become an RTAS process group: first the
 * name strings and the channel-to-format mapping by themselves, then a whole group built from
 * both. The group test reads the values back through the group and its one effect type, so it
 * needs Initialize to succeed before it asks for the type.
 */
#include "ZephalExt/RTASPlugin/RTASProcessGroup.h"

#include "Platform/HostSDK/FourCharCode.h"
#include "Zephal/Audio/DSP/ProcessInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using Zephal::Audio::DSP::CProcessInfo;
using Zephal::DataModel::Objects::CProductInfo;
using namespace ZephalExt::RTASPlugin;

namespace
{

// Serves as a creation callback with a known address, which the group test compares with the one
// the effect type reports.
Platform::HostSDK::CEffectProcess* CreateNothing()
{
    return nullptr;
}

size_t LineFeeds(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

} // namespace

TEST(RTASProcessGroupTest, NamesOfBothBuilds)
{
    CProductInfo stereo("Velmora's Quorvane Pro (Stereo)", "1.95", "", "");
    CProductInfo mono("Velmora's Quorvane Pro (Mono)", "1.95", "", "");
    // The names come longest first, one per line: here 24, 16 and 8 characters. The mono build's
    // shorter tag, (Mn) against (Str), leaves room for the "e" of Quorvane within the same 16.
    EXPECT_STREQ("Velmora's Quorvane Pro S\nVQQuorvanPr(Str)\nVQQnP(S)",
                 BuildPluginNames(stereo).GetString());
    EXPECT_STREQ("Velmora's Quorvane Pro M\nVQQuorvanePr(Mn)\nVQQnP(M)",
                 BuildPluginNames(mono).GetString());
    EXPECT_STREQ("VQ  Quorvane Pro", ShortHostName("Velmora's RTAS Quorvane Pro", 16).GetString());
}

TEST(RTASProcessGroupTest, StemFormats)
{
    // The index is the channel count, so 7 channels give 8 and 8 give 10; 0 and 9 have no format
    // and give -1.
    const int32_t expected[] = {-1, 0, 1, 2, 3, 5, 6, 8, 10, -1};
    for (int32_t channels = 0; channels < 10; ++channels)
        EXPECT_EQ(expected[channels], StemFormatOfChannelCount(channels)) << channels;
}

TEST(RTASProcessGroupTest, RegistersOneTypeWithTheFilterLayout)
{
    struct SCase
    {
        int inputs, outputs;
        // Expected for input and output alike, though outputs is 0 in each case. No inputs gives
        // 1, as two do, not the -1 that StemFormatOfChannelCount gives for 0.
        int32_t format;
    } cases[] = {{2, 0, 1}, {1, 0, 0}, {3, 0, 2}, {9, 0, -1}, {0, 0, 1}};
    CProductInfo product("Velmora's Quorvane Pro (Stereo)", "1.95", "", "");
    const uint32_t type = Platform::HostSDK::MakeFourCharCode("qs7t");
    for (const SCase& c : cases)
    {
        CProcessInfo process(c.inputs, c.outputs);
        std::unique_ptr<Platform::HostSDK::CProcessGroup> group(
            NewRTASProcessGroup(type, CreateNothing, &product, &process, 1));
        ASSERT_NE(nullptr, group);
        EXPECT_EQ("Velmora Audio\nVLM", group->GetManufacturerNames());
        EXPECT_EQ(Platform::HostSDK::MakeFourCharCode("kwtr"), group->GetManufacturerID());
        EXPECT_EQ(1, group->GetVersion());
        // Two line feeds separate three names.
        EXPECT_EQ(2u, LineFeeds(group->GetPluginNames()));
        ASSERT_TRUE(group->Initialize());
        // Stops the test before GetEffectType(0) is dereferenced if no type was registered.
        ASSERT_EQ(1, group->GetEffectTypeCount());
        Platform::HostSDK::CEffectTypeRTAS* effect = group->GetEffectType(0);
        EXPECT_EQ(type, effect->GetPluginTypeID());
        EXPECT_EQ(6, effect->GetClassification());
        EXPECT_EQ((std::vector<int32_t>{8, 48, 55, 60}), effect->GetCapabilities());
        EXPECT_EQ(&CreateNothing, effect->GetCreationCallback());
        EXPECT_EQ(c.format, effect->GetInputFormat()) << c.inputs;
        EXPECT_EQ(c.format, effect->GetOutputFormat()) << c.inputs;
        EXPECT_EQ(group->GetPluginNames(), effect->GetNames());
    }
    CProcessInfo process(1, 0);
    EXPECT_EQ(nullptr, NewRTASProcessGroup(type, CreateNothing, nullptr, &process, 1));
}
