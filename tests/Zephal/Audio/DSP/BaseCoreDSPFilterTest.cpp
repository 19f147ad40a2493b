/*
 * Drives the filter base class through a test filter that counts parameter updates, resets,
 * processed blocks and skipped samples, and checks those counts after each call. Much of it turns
 * on the silence counter: ProcessSilence advances it, Process sets it back to zero, and while it
 * is below the tail length silent blocks still run. The other tests cover initialization, empty
 * outputs and cloning. Blocks come from one small helper and write into a buffer the test can
 * inspect.
 */
#include "Zephal/Audio/DSP/BaseCoreDSPFilter.h"

#include "Zephal/Audio/DSP/TestFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Zephal::Audio::DSP;
using ZephalTests::CTestFilter;

namespace
{
// One output channel of n samples over an owned buffer.
struct COutput
{
    // The fill of 5.0f is neither silence nor the 1.0f the test filter writes, so a sample tells
    // whether it was zeroed, processed or left alone.
    explicit COutput(int n) : samples(n, 5.0f), stream(samples.data(), n), streams(1, &stream) {}
    // Must stay declared before the stream: members are initialized in declaration order, and the
    // stream takes this buffer's data pointer.
    std::vector<float> samples;
    CAudioStream stream;
    CAudioStreams streams;
};

CProcessBlock Block(IAudioStreams* outputs, int n, const IParamsVariations* variations = nullptr)
{
    CProcessBlock block;
    block.outputs = outputs;
    block.samplesCount = n;
    block.variations = variations;
    block.passThrough = 7;
    return block;
}
} // namespace

TEST(BaseCoreDSPFilterTest, InitializeResetsParametersOnlyWhenAsked)
{
    CTestFilter filter(1, 1);
    // A variable rather than a literal, because Initialize takes the flag by reference and the
    // filter may change it.
    bool reset = true;
    filter.Initialize(44100.0, reset);
    EXPECT_EQ(44100.0, filter.GetSampleRate());
    EXPECT_EQ(1, filter.updates);
    EXPECT_EQ(0.25f, filter.GetLastValues().Get(0));
    EXPECT_EQ(0.75f, filter.GetLastValues().Get(1));
    EXPECT_EQ(1, filter.resets);
    EXPECT_EQ(1, filter.outputUpdates);

    reset = false;
    filter.Initialize(48000.0, reset);
    EXPECT_EQ(1, filter.updates); // parameters kept
    EXPECT_EQ(2, filter.resets);  // state reset anyway
    EXPECT_EQ(2, filter.outputUpdates);

    // The filter may change the flag before it is read.
    filter.flipReset = true;
    filter.Initialize(48000.0, reset);
    EXPECT_TRUE(reset);
    EXPECT_EQ(2, filter.updates);
}

TEST(BaseCoreDSPFilterTest, SilentBlocksRunForTheTailThenSkip)
{
    struct Case
    {
        // tailBlocks is tail / n rounded up, since the counter is compared before the block is
        // added. With tail 1000 and n 256, blocks start at 0, 256, 512 and 768, and the next
        // start, 1024, is past the tail. With 64 and 64 the second start equals the tail and is
        // already skipped.
        int tail, n, tailBlocks;
    };
    const Case cases[] = {{0, 64, 0}, {1, 64, 1}, {512, 256, 2}, {1000, 256, 4}, {64, 64, 1}};
    for (const Case& c : cases)
    {
        CTestFilter filter(2, 1, c.tail);
        COutput out(c.n);
        CProcessBlock block = Block(&out.streams, c.n);
        int trueBlocks = 0;
        // Three calls beyond the tail, which is why the skipped count below is 3 * n.
        for (int i = 0; i < c.tailBlocks + 3; ++i)
            if (filter.ProcessSilence(block))
                ++trueBlocks;
        EXPECT_EQ(c.tailBlocks, trueBlocks) << c.tail << "/" << c.n;
        EXPECT_EQ(c.tailBlocks, filter.blocks);
        EXPECT_EQ(3 * c.n, filter.skipped);
        for (float v : out.samples)
            EXPECT_EQ(0.0f, v); // outputs zeroed once the tail is over

        // Process restarts the tail.
        filter.Process(block);
        EXPECT_EQ(0, filter.GetSilenceCounter());
        // With a zero tail even a freshly restarted counter leaves nothing to run.
        EXPECT_EQ(c.tail > 0, filter.ProcessSilence(block));
    }
}

TEST(BaseCoreDSPFilterTest, TailBlocksRunOnSilenceWithThePassThroughWord)
{
    CTestFilter filter(2, 1, 100);
    COutput out(32);
    CProcessBlock block = Block(&out.streams, 32);
    EXPECT_TRUE(filter.ProcessSilence(block));
    // Block sets no inputs, so the two silent ones match the filter's own input count.
    EXPECT_EQ(2, filter.lastInputsCount);
    EXPECT_TRUE(filter.lastInputsSilent);
    EXPECT_EQ(1.0f, out.samples[31]); // the filter wrote its block
    EXPECT_EQ(7u, filter.lastPassThrough);
    EXPECT_EQ(32, filter.GetSilenceCounter());
}

TEST(BaseCoreDSPFilterTest, SkippedBlocksApplyTheStartValues)
{
    CTestFilter filter(1, 1);
    CDynamicParamsVariations variations(2, 2);
    variations.GetTerm(0).SetValue(0, 0.1f);
    variations.GetTerm(0).SetValue(1, 0.2f);
    COutput out(16);
    // The tail is zero, so this first block is already skipped, yet its values must still reach
    // the filter.
    EXPECT_FALSE(filter.ProcessSilence(Block(&out.streams, 16, &variations)));
    EXPECT_EQ(1, filter.updates);
    EXPECT_EQ(0.2f, filter.GetLastValues().Get(1));

    // Present but empty variations must not trigger an update.
    CDynamicParamsVariations none;
    filter.ProcessSilence(Block(&out.streams, 16, &none));
    EXPECT_EQ(1, filter.updates);
}

TEST(BaseCoreDSPFilterTest, MissingStreamsAndCounterLimits)
{
    CTestFilter filter(1, 1, 100);
    EXPECT_FALSE(filter.ProcessSilence(Block(nullptr, 64)));
    EXPECT_EQ(0, filter.GetSilenceCounter());

    filter.Process(Block(nullptr, 64)); // no streams: no block, AfterProcess still runs
    EXPECT_EQ(0, filter.blocks);
    EXPECT_EQ(1, filter.afterProcess);

    COutput out(64);
    // Adding 64 here would overflow a signed 64-bit integer, so the counter has to stop at the
    // maximum and stay there on the next call.
    filter.SetSilenceCounter(INT64_MAX - 10);
    EXPECT_FALSE(filter.ProcessSilence(Block(&out.streams, 64)));
    EXPECT_EQ(INT64_MAX, filter.GetSilenceCounter());
    EXPECT_FALSE(filter.ProcessSilence(Block(&out.streams, 64)));
    EXPECT_EQ(INT64_MAX, filter.GetSilenceCounter());

    // A negative sample count never moves the counter back.
    filter.SetSilenceCounter(0);
    filter.ProcessSilence(Block(&out.streams, -5));
    EXPECT_EQ(0, filter.GetSilenceCounter());
}

TEST(BaseCoreDSPFilterTest, EmptyOutputsAreSharedAndNeverNull)
{
    CTestFilter a(1, 0), b(2, 0);
    // The data sync is the exception, returned as a pointer that is null here.
    EXPECT_EQ(nullptr, a.GetOutputDataSync());
    EXPECT_EQ(0, a.GetOutputParamValues().GetCount());
    EXPECT_EQ(0, a.GetOutputStringValues().GetCount());
    EXPECT_EQ(0, a.GetOutputCurves().GetCount());
    EXPECT_EQ(0, a.GetOutputCurvesDirty().GetCount());
    EXPECT_EQ(0, a.GetOutputSurfaces().GetCount());
    EXPECT_EQ(0, a.GetOutputSurfacesDirty().GetCount());
    EXPECT_EQ(0, a.GetLegacyPresets().GetCount());
    EXPECT_EQ(&a.GetOutputCurves(), &b.GetOutputCurves());
    EXPECT_EQ(&a.GetLegacyPresets(), &b.GetLegacyPresets());
    EXPECT_NE(static_cast<void*>(&a.GetOutputCurvesDirty()),
              static_cast<void*>(&a.GetOutputSurfacesDirty()));
    EXPECT_EQ(0, a.GetTailSamples());
    EXPECT_EQ(0, a.GetLatencySamples());
}

TEST(BaseCoreDSPFilterTest, CloneCopiesTheDescriptions)
{
    CTestFilter filter(1, 0, 300);
    bool reset = true;
    filter.Initialize(44100.0, reset);
    std::unique_ptr<IFilter> clone(filter.Clone());
    const IFilter& copy = *clone;
    ASSERT_EQ(2, copy.GetInputParamInfos().GetCount());
    EXPECT_EQ(0.75f, copy.GetInputParamInfos().Get(1)->GetDefault());
    // Different addresses show that the clone holds its own parameter descriptions instead of
    // pointing at the original's.
    EXPECT_NE(filter.GetInputParamInfos().Get(1), copy.GetInputParamInfos().Get(1));
    EXPECT_EQ(300, copy.GetTailSamples());
    EXPECT_EQ(1, copy.GetProcessInfo().GetInputs().GetCount());
    EXPECT_STREQ("Test filter", copy.GetProductInfo().GetName());
}
