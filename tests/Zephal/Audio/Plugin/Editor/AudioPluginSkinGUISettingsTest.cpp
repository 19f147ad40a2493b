// The editor's private copies of the settings collections and the parameter vector adapter.
#include "Zephal/Audio/Plugin/AudioPluginSkinGUISettings.h"
#include "Zephal/Audio/Plugin/VectorAdapter.h"

#include <gtest/gtest.h>

namespace
{

using namespace Zephal::Audio::Plugin;

// Gives each item its own channel, number, curve, minimum and maximum, so a copy that mixes up
// items or fields shows. Item 2, for example, gets channel 3, number 12, enabled, curve 2, minimum
// -3 and maximum 6.
void Fill(CMIDICCSettings& settings, int count)
{
    // The size has to be set first, since the loop dereferences Get(i) for every index below
    // count.
    settings.GetItems().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        IMIDICCSetting& item = *settings.Get(i);
        item.SetChannel(i + 1);
        item.SetNumber(10 + i);
        item.Enable(i % 2 == 0);
        item.SetCurve(i);
        item.SetMin(-1.5f * i);
        item.SetMax(2.5f * i + 1);
    }
}

TEST(AudioPluginSkinGUISettingsTest, AssigningMIDISettingsCopiesEveryValueAndSize)
{
    CMIDICCSettings source;
    Fill(source, 3);
    CMIDICCSettings destination;
    AssignMIDICCSettings(destination, source);
    ASSERT_EQ(3, destination.GetCount());
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        const IMIDICCSetting& a = *source.Get(i);
        const IMIDICCSetting& b = *destination.Get(i);
        EXPECT_EQ(a.GetChannel(), b.GetChannel());
        EXPECT_EQ(a.GetNumber(), b.GetNumber());
        EXPECT_EQ(a.IsEnabled(), b.IsEnabled());
        EXPECT_EQ(a.GetCurve(), b.GetCurve());
        // Exact comparison suits these floats: the values are multiples of 0.5, which are
        // represented exactly, and a plain copy does no rounding.
        EXPECT_EQ(a.GetMin(), b.GetMin());
        EXPECT_EQ(a.GetMax(), b.GetMax());
    }

    CMIDICCSettings empty;
    // The destination still holds three items here, so this covers shrinking to nothing, not just
    // copying an empty collection.
    AssignMIDICCSettings(destination, empty);
    EXPECT_EQ(0, destination.GetCount());
    EXPECT_EQ(0, destination.GetItems().GetCapacity()) << "the array is freed";

    AssignMIDICCSettings(source, source);
    ASSERT_EQ(3, source.GetCount()) << "a collection assigned to itself stays as it is";
    // Item 2 was filled with 10 + 2, so 12 shows that the contents survived as well as the count.
    EXPECT_EQ(12, source.Get(2)->GetNumber());
}

TEST(AudioPluginSkinGUISettingsTest, AssigningAutomationSettingsCopiesTheEnabledFlags)
{
    CAutomationSettings source;
    source.GetItems().SetSize(2, true);
    source.Get(0)->Enable(false);
    source.Get(1)->Enable(true);
    CAutomationSettings destination;
    // Starts larger than the source, so the assignment must drop three items to reach a count of
    // 2.
    destination.GetItems().SetSize(5, true);
    AssignAutomationSettings(destination, source);
    ASSERT_EQ(2, destination.GetCount());
    EXPECT_FALSE(destination.Get(0)->IsEnabled());
    EXPECT_TRUE(destination.Get(1)->IsEnabled());
}

TEST(AudioPluginSkinGUISettingsTest, TheVectorAdapterShowsAWindowOfItsSource)
{
    CMIDICCSettings source;
    Fill(source, 4);
    Zephal::Containers::TVectorAdapter<IMIDICCSetting, IMIDICCSetting> all(&source);
    EXPECT_EQ(4, all.GetCount());
    Zephal::Containers::TVectorAdapter<IMIDICCSetting, IMIDICCSetting> tail(&source, 1);
    EXPECT_EQ(3, tail.GetCount());
    // Offset 1 maps the window's index 0 to source item 1, whose number is 10 + 1.
    EXPECT_EQ(11, tail.Get(0)->GetNumber());
    tail.Get(0)->SetNumber(99);
    EXPECT_EQ(99, source.Get(1)->GetNumber()) << "writes reach the source";
    // Offset 2 with count 2 covers source items 2 and 3, so index 1 reads number 13.
    const Zephal::Containers::TConstVectorAdapter<IMIDICCSetting, IMIDICCSetting> two(&source, 2,
                                                                                      2);
    EXPECT_EQ(2, two.GetCount());
    EXPECT_EQ(13, two.Get(1)->GetNumber());
    // Grows the source after the adapter was built, so a count cached at construction would still
    // give 4.
    source.GetItems().SetSize(5, true);
    EXPECT_EQ(5, all.GetCount()) << "count -1 follows the source";
}

} // namespace
