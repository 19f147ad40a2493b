/*
 * Checks that a legacy preset owns its texts and values, and that a preset list counts its entries
 * by type and bounds its lookups.
 */
#include "Zephal/Audio/DSP/LegacyPreset.h"

#include <gtest/gtest.h>

using namespace Zephal::Audio::DSP;

TEST(LegacyPresetTest, PresetCopiesItsTextsAndValues)
{
    const float values[2] = {0.5f, 1.5f};
    CLegacyPreset preset(0, "Warm", nullptr, 2, values);
    CLegacyPreset copy(preset);
    EXPECT_STREQ("Warm", copy.GetName());
    // Different pointers show that the text was duplicated, so the copy does not depend on the
    // source's lifetime.
    EXPECT_NE(preset.GetName(), copy.GetName());
    EXPECT_EQ(nullptr, copy.GetText());
    EXPECT_EQ(1.5f, copy.GetValues().Get(1));

    CLegacyPreset other(1, "Mask", "free text");
    other = preset;
    EXPECT_EQ(0, other.GetType());
    EXPECT_STREQ("Warm", other.GetName());
    EXPECT_EQ(nullptr, other.GetText());
    // Self-assignment must not release the text before copying it.
    other = other;
    EXPECT_STREQ("Warm", other.GetName());
}

TEST(LegacyPresetTest, ListCountsValuePresets)
{
    CLegacyPreset source[3] = {CLegacyPreset(0, "Values"), CLegacyPreset(1, "Mask A"),
                               CLegacyPreset(1, "Mask B")};
    CLegacyPresets list(3, source);
    EXPECT_EQ(3, list.GetCount());
    // Only the type 0 entry counts as a value preset; the two of type 1 do not.
    EXPECT_EQ(1, list.GetValuePresetsCount());
    ASSERT_NE(nullptr, list.Get(2));
    EXPECT_STREQ("Mask B", list.Get(2)->GetName());
    EXPECT_EQ(nullptr, list.Get(3));
    EXPECT_EQ(nullptr, list.Get(-1));

    // A null source gives an empty list whatever count is passed.
    CLegacyPresets none(3, nullptr);
    EXPECT_EQ(0, none.GetCount());
    EXPECT_EQ(0, none.GetValuePresetsCount());
    CLegacyPresets negative(-2, source);
    EXPECT_EQ(0, negative.GetCount());
}
