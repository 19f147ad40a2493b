/*
 * Checks stream views over float buffers, the vectors that group them by channel, and the
 * functions that copy, clear and crossfade them. Most tests wrap local arrays in views, run one
 * operation and then look at the arrays themselves, so the buffers have to outlive the views and
 * keep their place in memory. The edge cases are strides of zero and below, null buffers, negative
 * counts and vectors with different channel counts. The last tests turn to streams that own
 * growing storage and keep their samples when resized.
 */
#include "Zephal/Audio/DSP/AudioStream.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Zephal::Audio::DSP;

namespace
{
// A vector of plain views over caller-owned buffers.
struct CStreamsOver
{
    // Each view keeps the raw data pointer of its vector, so the vectors must not be resized
    // afterwards. The size passed is the number of floats; the stride then decides how many
    // samples that makes.
    explicit CStreamsOver(std::vector<std::vector<float>>& buffers, int stride = 1)
    {
        for (auto& b : buffers)
            items.emplace_back(b.data(), static_cast<int>(b.size()), stride);
    }
    // The result points into items, so it must not outlive this object.
    CAudioStreams Streams() { return CAudioStreams(static_cast<int>(items.size()), items.data()); }
    std::vector<CAudioStream> items;
};
} // namespace

TEST(AudioStreamTest, StrideDecidesTheSamplesCount)
{
    float buffer[64];
    for (int i = 0; i < 64; ++i)
        buffer[i] = static_cast<float>(i);
    // With stride 0 all 64 samples read the first float, and the count is the size itself.
    CAudioStream flat(buffer, 64, 0);
    EXPECT_EQ(64, flat.GetSamplesCount());
    for (int k = 0; k < flat.GetSamplesCount(); ++k)
        EXPECT_EQ(0.0f, flat.GetBuffer()[k * flat.GetStride()]);

    // 64 floats at stride 2 give 32 samples; the last, number 31, sits at float 62.
    CAudioStream everyOther(buffer, 64, 2);
    EXPECT_EQ(32, everyOther.GetSamplesCount());
    EXPECT_EQ(62.0f, everyOther.GetBuffer()[31 * everyOther.GetStride()]);

    CAudioStream offset(buffer, 32, 1, 16);
    EXPECT_EQ(buffer + 16, offset.GetBuffer());

    CAudioStream empty;
    EXPECT_EQ(nullptr, empty.GetBuffer());
    EXPECT_EQ(0, empty.GetSamplesCount());
    EXPECT_EQ(1, empty.GetStride());

    // Nonsense sizes never give a negative count.
    CAudioStream negative(buffer, -5, 1);
    EXPECT_EQ(0, negative.GetSamplesCount());
    // The count follows the stride's magnitude: 64 / 2 = 32.
    CAudioStream backwards(buffer, 64, -2);
    EXPECT_EQ(32, backwards.GetSamplesCount());
}

TEST(AudioStreamTest, OwnedBufferIsFreedOnceAndCopiesOnlyView)
{
    // The last argument hands the array to the stream. The checks below see only pointers and
    // flags; a leak or a double free would show only under a memory checker.
    CAudioStream owner(new float[8](), 8, 1, 0, true);
    {
        CAudioStream view(owner);
        EXPECT_FALSE(view.OwnsBuffer());
        EXPECT_EQ(owner.GetBuffer(), view.GetBuffer());
    }
    EXPECT_TRUE(owner.OwnsBuffer());
    owner.SetBuffer(new float[4](), true); // frees the first buffer
    owner.Set(nullptr, 0);                 // frees the second
    EXPECT_FALSE(owner.OwnsBuffer());
}

TEST(AudioStreamTest, StreamVectors)
{
    CAudioStream items[2];
    // A null array gives an empty vector whatever count is asked for.
    CAudioStreams none(2, nullptr);
    EXPECT_EQ(0, none.GetCount());
    CAudioStreams negative(-3, items);
    EXPECT_EQ(0, negative.GetCount());
    CAudioStreams two(2, items);
    EXPECT_EQ(2, two.GetCount());
    EXPECT_EQ(&items[1], two.Get(1));
    CAudioStreams owned(3, new CAudioStream[3], true);
    EXPECT_EQ(3, owned.GetCount());

    CAudioStreamToStreams one(&items[0]);
    EXPECT_EQ(1, one.GetCount());
    // A vector of one stream ignores the index.
    EXPECT_EQ(&items[0], one.Get(5));
    CAudioStreamToStreams empty;
    EXPECT_EQ(0, empty.GetCount());
    CAudioStreamToStreams owning(new CEmptyStream(4), true);
    EXPECT_EQ(4, owning.Get(0)->GetSamplesCount());
}

TEST(AudioStreamTest, EmptyStreamsAreOneSilentUnwritableStream)
{
    CEmptyStreams silence(2, 128);
    EXPECT_EQ(2, silence.GetCount());
    EXPECT_EQ(silence.Get(0), silence.Get(1));
    EXPECT_EQ(nullptr, silence.Get(0)->GetBuffer());
    // The const reference picks the read overload of GetBuffer, which yields a readable zero where
    // the writable one yields null. Stride 0 lets that single float serve all 128 samples.
    const IAudioStream& read = *silence.Get(1);
    EXPECT_EQ(0.0f, read.GetBuffer()[0]);
    EXPECT_EQ(128, read.GetSamplesCount());
    EXPECT_EQ(0, read.GetStride());

    std::vector<float> data(128, 5.0f);
    CAudioStream stream(data.data(), 128);
    CopyStream(stream, *silence.Get(0), 128); // writes nothing (and does not crash)
    ClearStreams(silence);
    CopyStream(*silence.Get(0), stream, 128);
    for (float v : data)
        EXPECT_EQ(0.0f, v);
    EXPECT_EQ(0, CEmptyStreams(-1, -1).GetCount());
}

TEST(AudioStreamTest, CopyStreamStridesAndSameBuffer)
{
    float a[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    CAudioStream self1(a, 8), self2(a, 8);
    CopyStream(self1, self2, 8); // same buffer, same stride: nothing to do
    EXPECT_EQ(1.0f, a[0]);

    // Same buffer, different strides: samples 0..3 at stride 2 copied to stride 1.
    CAudioStream source(a, 8, 2), destination(a, 8, 1);
    // Sample k is read from float 2k and written to float k, so rising order never overwrites a
    // sample still to be read. Falling order would put 5 into a[1], because a[2] would already
    // have changed.
    CopyStream(source, destination, 4);
    EXPECT_EQ(1.0f, a[0]);
    EXPECT_EQ(3.0f, a[1]);
    EXPECT_EQ(5.0f, a[2]);
    EXPECT_EQ(7.0f, a[3]);

    float b[4] = {9, 9, 9, 9};
    CAudioStream to(b, 4);
    CopyStream(source, to, 0);
    CopyStream(source, to, -1);
    EXPECT_EQ(9.0f, b[0]);
    // A source without buffer reads zeros; never more than the destination holds.
    CopyStream(CAudioStream(), to, 100);
    for (float v : b)
        EXPECT_EQ(0.0f, v);

    // A short source pads with zeros.
    float c[2] = {4, 5};
    // The copy before left a zero here; the 9 makes sure that the zero checked below comes from
    // the padding.
    b[3] = 9;
    CopyStream(CAudioStream(c, 2), to, 4);
    EXPECT_EQ(4.0f, b[0]);
    EXPECT_EQ(5.0f, b[1]);
    EXPECT_EQ(0.0f, b[3]);
}

TEST(AudioStreamTest, CopyAndClearStreamVectors)
{
    std::vector<std::vector<float>> src = {{1, 2}, {3, 4}, {5, 6}};
    std::vector<std::vector<float>> dst = {{0, 0}, {0, 0}};
    CStreamsOver s(src), d(dst);
    CAudioStreams sv = s.Streams(), dv = d.Streams();
    // Three channels go into two: only the common ones are copied and the third is left out.
    CopyStreams(sv, dv, 2);
    EXPECT_EQ(std::vector<float>({1, 2}), dst[0]);
    EXPECT_EQ(std::vector<float>({3, 4}), dst[1]);
    ClearStreams(sv);
    for (auto& b : src)
        EXPECT_EQ(std::vector<float>({0, 0}), b);

    // Stride 0 clears its one float.
    float one = 3.0f;
    CAudioStream flat(&one, 16, 0);
    CAudioStreamToStreams flatVector(&flat);
    ClearStreams(flatVector);
    EXPECT_EQ(0.0f, one);
}

TEST(AudioStreamTest, CrossfadeClampsAndReportsTheEnd)
{
    struct Case
    {
        float position, step;
        std::vector<float> expected; // output with a = 0, b = 1: the positions used
        float finalPosition;
        bool unfinished;
    };
    // The position is clamped before each sample is weighed: 0.9 + 0.25 is used as 1. It is also
    // moved on after the last sample, so 0.5 with four steps of 0.125 ends at 1 and reports the
    // end, though the last sample used only 0.875.
    const Case cases[] = {
        {0.9f, 0.25f, {0.9f, 1.0f, 1.0f, 1.0f}, 1.0f, false},
        {1.0f, 0.0f, {1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, false},
        {0.0f, 0.0f, {0.0f, 0.0f, 0.0f, 0.0f}, 0.0f, false},
        {0.5f, -0.25f, {0.5f, 0.25f, 0.0f, 0.0f}, 0.0f, false},
        {0.5f, 0.125f, {0.5f, 0.625f, 0.75f, 0.875f}, 1.0f, false},
        {0.25f, 0.125f, {0.25f, 0.375f, 0.5f, 0.625f}, 0.75f, true},
    };
    for (const Case& c : cases)
    {
        // The output starts at 9, a value no crossfade of 0 and 1 gives, so a sample left
        // unwritten is noticed.
        std::vector<std::vector<float>> a = {{0, 0, 0, 0}}, b = {{1, 1, 1, 1}},
                                        out = {{9, 9, 9, 9}};
        CStreamsOver sa(a), sb(b), so(out);
        CAudioStreams va = sa.Streams(), vb = sb.Streams(), vo = so.Streams();
        float position = c.position;
        bool unfinished = CrossfadeStreams(va, vb, vo, 4, position, c.step);
        EXPECT_EQ(c.expected, out[0]) << c.position << " " << c.step;
        EXPECT_EQ(c.finalPosition, position);
        EXPECT_EQ(c.unfinished, unfinished);
    }
}

TEST(AudioStreamTest, CrossfadeWeighsBothSidesOnTheCommonChannels)
{
    std::vector<std::vector<float>> a = {{2, 2}, {4, 4}}, b = {{6, 6}, {8, 8}}, out = {{0, 0}};
    CStreamsOver sa(a), sb(b), so(out);
    CAudioStreams va = sa.Streams(), vb = sb.Streams(), vo = so.Streams();
    float position = 0.25f;
    // The output has one channel, so only the first of each input counts: 2 + 0.25 * (6 - 2) = 3,
    // then 2 + 0.5 * 4 = 4, and the position ends at 0.75.
    EXPECT_TRUE(CrossfadeStreams(va, vb, vo, 2, position, 0.25f));
    EXPECT_EQ(std::vector<float>({3.0f, 4.0f}), out[0]);
    EXPECT_EQ(0.75f, position);

    // At position 1 with step 0 the output is a + (b - a), which is b here.
    position = 1.0f;
    EXPECT_FALSE(CrossfadeStreams(va, vb, vo, 2, position, 0.0f));
    EXPECT_EQ(std::vector<float>({6.0f, 6.0f}), out[0]);

    // No common channel: the position stays.
    CAudioStreams none(0, nullptr);
    position = 0.5f;
    EXPECT_TRUE(CrossfadeStreams(va, vb, none, 2, position, 0.25f));
    EXPECT_EQ(0.5f, position);
}

TEST(AudioStreamTest, DynamicStreamGrowsByTheStepRuleAndKeepsSamples)
{
    CDynamicAudioStream stream;
    EXPECT_EQ(nullptr, stream.GetBuffer());
    EXPECT_EQ(0, stream.GetSamplesCount());
    EXPECT_EQ(1, stream.GetStride());
    stream.SetSamplesCount(4);
    for (int k = 0; k < 4; ++k)
        stream.GetBuffer()[k] = static_cast<float>(k + 1);
    const float* before = stream.GetBuffer();
    stream.SetSamplesCount(2);
    EXPECT_EQ(before, stream.GetBuffer()); // no shrinking without the flag
    EXPECT_EQ(4, stream.GetCapacity());
    // Growing past the capacity of 4 must carry over the two samples still in use.
    stream.SetSamplesCount(6);
    EXPECT_EQ(6, stream.GetCapacity());
    EXPECT_EQ(1.0f, stream.GetBuffer()[0]);
    EXPECT_EQ(2.0f, stream.GetBuffer()[1]);
    stream.SetSamplesCount(0, true);
    EXPECT_EQ(0, stream.GetCapacity());

    CDynamicAudioStream source;
    source.SetSamplesCount(3);
    source.GetBuffer()[2] = 7.0f;
    CDynamicAudioStream copy(source);
    EXPECT_EQ(3, copy.GetSamplesCount());
    EXPECT_EQ(7.0f, copy.GetBuffer()[2]);
    // The target gave up its storage just above, so the assignment has to make room again.
    stream = source;
    EXPECT_EQ(7.0f, stream.GetBuffer()[2]);

    float strided[6] = {1, 0, 2, 0, 3, 0};
    // The cast selects assignment from the stream interface. It packs the samples: floats 0, 2 and
    // 4 of the source end up side by side at stride 1.
    stream = static_cast<const IAudioStream&>(CAudioStream(strided, 6, 2));
    EXPECT_EQ(3, stream.GetSamplesCount());
    EXPECT_EQ(3.0f, stream.GetBuffer()[2]);
}

TEST(AudioStreamTest, ScratchCollectionKeepsItsStreams)
{
    CDynamicAudioStreams scratch;
    scratch.GetItems().SetSize(1, false);
    scratch.GetItems()[0].SetSamplesCount(2);
    scratch.GetItems()[0].GetBuffer()[1] = 5.0f;
    // Growing the collection must keep the first stream with its samples, while the added ones
    // start empty.
    scratch.GetItems().SetSize(3, false);
    EXPECT_EQ(3, scratch.GetCount());
    EXPECT_EQ(5.0f, scratch.Get(0)->GetBuffer()[1]);
    EXPECT_EQ(0, scratch.Get(2)->GetSamplesCount());
}
