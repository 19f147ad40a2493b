/*
 * Checks the crossfade between a filter's output and the dry input when the filter is switched off
 * or on. The manager's position is the filter's share of the output, 1 for the filter alone and 0
 * for the dry input alone, and a signed step moves it sample by sample during a fade. The tests
 * call SetBypass, run blocks through Process or ProcessSilence, then read the samples and the
 * stream pointer the filter was given. That pointer tells a steady active block, written straight
 * to the host outputs, from one where the filter runs into scratch.
 */
#include "Zephal/Audio/DSP/FilterBypassManager.h"

#include "Support/AllocationCount.h"
#include "Zephal/Audio/DSP/TestFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

using namespace Zephal::Audio::DSP;
using TestSupport::CAllocationCount;
using ZephalTests::CTestFilter;

// ---------------------------------------------------------------------------------------------
namespace
{
// A one-channel host block: dry input samples and the output the manager writes.
struct CHostBlock
{
    // Members are built in declaration order, so dry and wet must stay declared before the streams
    // that take their data pointers. The wet samples start at -1, a value these tests expect from
    // neither the dry input nor the filter, so an unwritten sample shows up.
    CHostBlock(int n, float dryValue)
        : dry(n, dryValue), wet(n, -1.0f), input(dry.data(), n), output(wet.data(), n),
          inputs(1, &input), outputs(1, &output)
    {
        // These pointers refer to members of this same object, so a copied CHostBlock would still
        // point at the original's streams.
        block.inputs = &inputs;
        block.outputs = &outputs;
        block.samplesCount = n;
    }
    std::vector<float> dry, wet;
    CAudioStream input, output;
    CAudioStreams inputs, outputs;
    CProcessBlock block;
};

// The caller owns the returned manager; the tests hand it to a unique_ptr at once. The defaults
// give a fade of 441 samples (44100 * 0.010).
CFilterBypassManager* NewManager(double sampleRate = 44100.0, float fadeMs = 10.0f)
{
    CFilterBypassManager* manager = new CFilterBypassManager();
    manager->SetSampleRate(sampleRate);
    manager->SetFadeTime(fadeMs);
    return manager;
}
} // namespace

TEST(FilterBypassManagerTest, FadeStepFollowsRateAndTime)
{
    CFilterBypassManager manager;
    EXPECT_TRUE(manager.IsActive());
    EXPECT_EQ(0.0f, manager.GetPosition());
    // The first sample rate moves the position from 0 to its target, 1 for an active manager, with
    // no fade.
    manager.SetSampleRate(44100.0);
    EXPECT_EQ(1.0f, manager.GetPosition());
    manager.SetFadeTime(10.0f);
    EXPECT_NEAR(0.00226757, manager.GetStep(), 1e-8);
    EXPECT_NEAR(1.0 / 441.0, manager.GetStep(), 1e-8);

    // Either a zero fade time or a zero sample rate leaves no fade length to divide by, and the
    // step is then 0 rather than infinite.
    manager.SetFadeTime(0.0f);
    EXPECT_EQ(0.0f, manager.GetStep());
    manager.SetSampleRate(0.0);
    manager.SetFadeTime(10.0f);
    EXPECT_EQ(0.0f, manager.GetStep());
}

TEST(FilterBypassManagerTest, BypassFadesToTheDryInputIn441Samples)
{
    std::unique_ptr<CFilterBypassManager> manager(NewManager());
    CTestFilter filter(1, 1);
    manager->SetBypass(true);
    EXPECT_TRUE(manager->IsFading());
    EXPECT_NEAR(-1.0 / 441.0, manager->GetStep(), 1e-8);

    std::vector<float> heard;
    CHostBlock host(64, 0.0f); // dry 0, the filter writes 1: the output is the position
    // Seven blocks give 448 samples, enough for the 441 of the fade, which therefore ends inside
    // the last block, after its first 57 samples.
    for (int b = 0; b < 7; ++b)
    {
        manager->Process(filter, host.block);
        heard.insert(heard.end(), host.wet.begin(), host.wet.end());
        EXPECT_NE(&host.outputs, filter.lastOutputs); // the filter writes into scratch
    }
    // The position is applied before it is advanced, so sample 0 is still 1, sample 440 is about
    // 1/441 and sample 441 is the first at 0.
    EXPECT_EQ(1.0f, heard[0]);
    EXPECT_GT(heard[440], 0.0f);
    for (size_t s = 441; s < heard.size(); ++s)
        EXPECT_EQ(0.0f, heard[s]) << s;
    EXPECT_FALSE(manager->IsFading());
    EXPECT_EQ(0.0f, manager->GetPosition());

    // Already bypassed: nothing starts.
    manager->SetBypass(true);
    EXPECT_FALSE(manager->IsFading());

    // Steady bypassed, non-silent block: the input is heard, the filter runs on silence.
    CHostBlock loud(32, 0.5f);
    int skippedBefore = filter.skipped;
    manager->Process(filter, loud.block);
    for (float v : loud.wet)
        EXPECT_EQ(0.5f, v);
    EXPECT_EQ(skippedBefore + 32, filter.skipped);
}

TEST(FilterBypassManagerTest, ReversedFadeClimbsBackFromWhereItWas)
{
    std::unique_ptr<CFilterBypassManager> manager(NewManager());
    CTestFilter filter(1, 1);
    CHostBlock host(64, 0.0f);
    manager->SetBypass(true);
    for (int b = 0; b < 3; ++b)
        manager->Process(filter, host.block);
    // Three blocks are 192 samples, so the position is about 0.565 when the switch is reversed.
    EXPECT_NEAR(1.0 - 192.0 / 441.0, manager->GetPosition(), 1e-4);
    float reached = manager->GetPosition();

    manager->SetBypass(false);
    EXPECT_TRUE(manager->IsFading());
    EXPECT_GT(manager->GetStep(), 0.0f);
    manager->Process(filter, host.block);
    EXPECT_NEAR(reached, host.wet[0], 1e-6); // continues from the position reached
    EXPECT_GT(host.wet[63], host.wet[0]);
    // About 128 samples remain after the block above; the limit of 10 blocks keeps the loop finite
    // if the fade should not end.
    for (int b = 0; b < 10 && manager->IsFading(); ++b)
        manager->Process(filter, host.block);
    EXPECT_FALSE(manager->IsFading());
    EXPECT_EQ(1.0f, manager->GetPosition());
    // One more block is needed here, because the block in which a fade ends still counts as a
    // fading one.
    manager->Process(filter, host.block);
    EXPECT_EQ(&host.outputs, filter.lastOutputs); // steady active: straight through
    EXPECT_EQ(1.0f, host.wet[0]);
}

TEST(FilterBypassManagerTest, SampleRateChangeEndsAFade)
{
    std::unique_ptr<CFilterBypassManager> manager(NewManager());
    CTestFilter filter(1, 1);
    CHostBlock host(64, 0.0f);
    manager->SetBypass(true);
    manager->Process(filter, host.block);
    // After one block the position is near 0.855; the new rate drops the rest of the fade and
    // jumps to the bypassed end.
    manager->SetSampleRate(48000.0);
    EXPECT_FALSE(manager->IsFading());
    EXPECT_EQ(0.0f, manager->GetPosition());
}

TEST(FilterBypassManagerTest, WithoutAFadeTheSwitchIsImmediate)
{
    // A fade time of 0 gives a step of 0. The dry value 0.25 differs from the filter's 1, so each
    // block shows which side is heard.
    std::unique_ptr<CFilterBypassManager> manager(NewManager(44100.0, 0.0f));
    CTestFilter filter(1, 1);
    CHostBlock host(16, 0.25f);
    manager->SetBypass(true);
    EXPECT_FALSE(manager->IsFading());
    manager->Process(filter, host.block);
    for (float v : host.wet)
        EXPECT_EQ(0.25f, v);
    manager->SetBypass(false);
    manager->Process(filter, host.block);
    for (float v : host.wet)
        EXPECT_EQ(1.0f, v);
}

TEST(FilterBypassManagerTest, SilentBlocks)
{
    std::unique_ptr<CFilterBypassManager> manager(NewManager());
    CTestFilter filter(1, 1, 1000);
    CHostBlock host(64, 0.0f);

    // Active: the filter's own silence path on the block.
    EXPECT_TRUE(manager->ProcessSilence(filter, host.block));
    EXPECT_EQ(&host.outputs, filter.lastOutputs);
    EXPECT_EQ(1.0f, host.wet[5]);

    // Fading: silence on the dry side, the filter into scratch.
    manager->SetBypass(true);
    EXPECT_TRUE(manager->ProcessSilence(filter, host.block));
    EXPECT_NE(&host.outputs, filter.lastOutputs);
    EXPECT_NEAR(1.0f - 5.0f / 441.0f, host.wet[5], 1e-5);

    // Bypassed: the outputs are zeroed, the filter still runs into scratch.
    manager->SetSampleRate(44100.0);
    // Setting the rate, even to the same value, has ended the fade, so this call takes the steady
    // bypassed path.
    EXPECT_TRUE(manager->ProcessSilence(filter, host.block));
    EXPECT_NE(&host.outputs, filter.lastOutputs);
    for (float v : host.wet)
        EXPECT_EQ(0.0f, v);
}

TEST(FilterBypassManagerTest, FilterWithoutOutputsEndsAFadeInOneBlock)
{
    std::unique_ptr<CFilterBypassManager> manager(NewManager());
    CTestFilter analyzer(1, 0);
    CHostBlock host(64, 0.5f);
    manager->SetBypass(true);
    // With no filter output to blend, the fade is dropped after one block and the position stays
    // at 1, although the next block is already bypassed. The position alone therefore does not
    // tell whether the bypass is on.
    manager->Process(analyzer, host.block);
    EXPECT_FALSE(manager->IsFading());
    EXPECT_EQ(1.0f, manager->GetPosition());
    manager->Process(analyzer, host.block); // bypassed: the input is copied to the output
    EXPECT_EQ(0.5f, host.wet[0]);

    // A block without inputs is dry silence.
    CProcessBlock noInputs = host.block;
    // Only the pointer in the copied block is cleared; its outputs still lead to host.wet, where
    // the 0.5 of the last block must turn into 0.
    noInputs.inputs = nullptr;
    CTestFilter filter(1, 1);
    manager->Process(filter, noInputs);
    EXPECT_EQ(0.0f, host.wet[0]);
}

TEST(FilterBypassManagerTest, SteadyStateBlocksAllocateNothing)
{
    std::unique_ptr<CFilterBypassManager> manager(NewManager());
    CTestFilter filter(2, 2, 256);
    const int n = 64;
    std::vector<float> l(n, 0.1f), r(n, 0.2f), outL(n), outR(n);
    CAudioStream ins[2] = {CAudioStream(l.data(), n), CAudioStream(r.data(), n)};
    CAudioStream outs[2] = {CAudioStream(outL.data(), n), CAudioStream(outR.data(), n)};
    CAudioStreams inputs(2, ins), outputs(2, outs);
    CDynamicParamsVariations variations(2, 2);
    CParamsValues applied(2), host(2);
    bool ramp = false;
    CProcessBlock block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = n;
    block.variations = &variations;

    int fadingBlocks = 0, bypassedBlocks = 0;
    auto runBlock = [&](int i)
    {
        // The value cycles through 0, 0.1 and 0.2, so it differs from the previous block's and
        // each block after the first carries a ramp.
        host.SetValue(0, static_cast<float>(i % 3) * 0.1f);
        ramp = FillParamsVariations(variations, applied, host, n, ramp);
        // Blocks 10 to 19 are bypassed, for example. The fade falls for three blocks, climbs back
        // for block 13, falls again from 313/441 and ends in block 18, which leaves block 19
        // steady.
        bool bypassed = (i / 10) % 2 == 1;
        if (i % 10 == 3)
            bypassed = !bypassed; // a short switch that reverses mid-fade
        manager->SetBypass(bypassed);
        fadingBlocks += manager->IsFading() ? 1 : 0;
        bypassedBlocks += !manager->IsFading() && !manager->IsActive() ? 1 : 0;
        if (i % 2 == 0)
            manager->Process(filter, block);
        else
            manager->ProcessSilence(filter, block);
    };
    // Warm up over one active and one bypassed period: the scratch streams and the variation
    // terms reach their sizes. Then fades, reversals, steady states and ramps repeat.
    for (int i = 0; i < 20; ++i)
        runBlock(i);

    CAllocationCount count;
    for (int i = 20; i < 80; ++i)
        runBlock(i);
    EXPECT_EQ(0, count.Stop());
    // These counts show that the run did reach fading and steady bypassed blocks, so the zero
    // above is not just that of an active manager.
    EXPECT_GT(fadingBlocks, 0);
    EXPECT_GT(bypassedBlocks, 0);

    // The counter does see allocations.
    CAllocationCount check;
    std::unique_ptr<CParamsValues> fresh(new CParamsValues(4));
    // One allocation is the object itself, the other the storage for its four values.
    EXPECT_EQ(2, check.Stop());
}
