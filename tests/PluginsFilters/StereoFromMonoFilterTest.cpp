/*
 * Checks the templates that build a two-channel filter out of a one-channel one. The record tests
 * double lists of parameter and curve records and compare names and ranges with the source. The
 * filter tests wrap a small gain filter, reach its two instances through GetLeft and GetRight,
 * give them different gains, tails or output values, and look at what the wrapper reports or
 * writes. That difference between the channels is what makes a swap or a shared instance show up.
 */
#include "PluginsFilters/StereoFromMonoFilter.h"

#include "Zephal/Audio/DSP/BaseCoreDSPFilter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;
using Zephal::Audio::DSP::CBaseCoreDSPFilter;
using Zephal::Audio::DSP::CParamsValues;
using Zephal::Audio::DSP::CProcessBlock;
using Zephal::Audio::DSP::CProcessInfo;
using Zephal::Audio::DSP::IAudioStreams;
using Zephal::Audio::DSP::IFilter;
using Zephal::Audio::DSP::IParamsVariations;
using Zephal::Audio::DSP::TMonoToStereoInfo;
using Zephal::Audio::DSP::TStereoFromMonoFilter;
using Zephal::DataModel::Objects::CCurveInfo;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::CStringInfo;
using Zephal::DataModel::Objects::IConstCurveInfo;
using Zephal::DataModel::Objects::IConstParamInfo;
using Zephal::DataModel::Objects::IConstStringInfo;

typedef CBaseCoreDSPFilter::CParamInfos CParamInfos;
typedef TMonoToStereoInfo<CParamInfo, IConstParamInfo> CStereoParams;

// Gives each record its own name, range and default, so that a record taken from the wrong index
// shows: record 4 is P4, from -4 to 14, default 2. The list passed in is filled in place and
// returned.
CParamInfos& MakeParams(CParamInfos& infos, int count)
{
    infos.GetItems().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "P" + std::to_string(i);
        infos.GetItems()[i] = CParamInfo(IConstParamInfo::kReal, -1.0f * i, 10.0f + i, 0.5f * i,
                                         name.c_str(), "Hz", "desc");
    }
    return infos;
}

// Copies the names into strings, so that whole lists compare by text and not by pointer.
std::vector<std::string> Names(const Zephal::Containers::IConstVector<IConstParamInfo>& infos)
{
    std::vector<std::string> names;
    for (int i = 0; i < infos.GetCount(); ++i)
        names.push_back(infos.Get(i)->GetName());
    return names;
}

TEST(MonoToStereoInfoTest, DoublesEveryRecordLeftThenRight)
{
    CParamInfos source;
    MakeParams(source, 9);
    CStereoParams stereo(source);
    ASSERT_EQ(18, stereo.GetCount());
    for (int i = 0; i < 18; ++i)
    {
        // Both halves run through the same nine source records: stereo record 12 comes from source
        // record 3 and must be called P3 (R).
        const IConstParamInfo& from = *source.Get(i % 9);
        const IConstParamInfo& info = *stereo.Get(i);
        EXPECT_EQ(std::string(from.GetName()) + (i < 9 ? " (L)" : " (R)"), info.GetName());
        EXPECT_EQ(from.GetMin(), info.GetMin());
        EXPECT_EQ(from.GetMax(), info.GetMax());
        EXPECT_EQ(from.GetDefault(), info.GetDefault());
        EXPECT_STREQ(from.GetUnit(), info.GetUnit());
        EXPECT_STREQ(from.GetDescription(), info.GetDescription());
    }
    // A copy: changing the source later leaves the records alone.
    source.GetItems()[0].SetName("Changed");
    EXPECT_STREQ("P0 (L)", stereo.Get(0)->GetName());
}

// Only the records from first to last, both included, are doubled; those before and after appear
// once under their plain name. With 2 and 3 out of five records that gives two leading, two left,
// two right and one trailing, seven in all. A range that holds nothing, such as 3 to 1 or a start
// at 9, leaves the list as it is.
TEST(MonoToStereoInfoTest, SharedLeadingAndTrailingRecords)
{
    struct SCase
    {
        int first;
        // -1 stands for the last source record: 0 and -1 double all five.
        int last;
        std::vector<std::string> names;
    };
    const SCase cases[] = {
        {2, 3, {"P0", "P1", "P2 (L)", "P3 (L)", "P2 (R)", "P3 (R)", "P4"}},
        {0,
         -1,
         {"P0 (L)", "P1 (L)", "P2 (L)", "P3 (L)", "P4 (L)", "P0 (R)", "P1 (R)", "P2 (R)", "P3 (R)",
          "P4 (R)"}},
        // Numbers outside the source are brought into it.
        {-3,
         99,
         {"P0 (L)", "P1 (L)", "P2 (L)", "P3 (L)", "P4 (L)", "P0 (R)", "P1 (R)", "P2 (R)", "P3 (R)",
          "P4 (R)"}},
        {9, -1, {"P0", "P1", "P2", "P3", "P4"}},
        {3, 1, {"P0", "P1", "P2", "P3", "P4"}},
    };
    CParamInfos source;
    MakeParams(source, 5);
    for (const SCase& c : cases)
    {
        CStereoParams stereo(source, c.first, c.last);
        EXPECT_EQ(c.names, Names(stereo)) << c.first << " " << c.last;
    }
}

TEST(MonoToStereoInfoTest, EmptySourceAndOtherRecordKinds)
{
    CBaseCoreDSPFilter::CStringInfos noStrings;
    TMonoToStereoInfo<CStringInfo, IConstStringInfo> strings(noStrings);
    EXPECT_EQ(0, strings.GetCount());

    CBaseCoreDSPFilter::CCurveInfos curves;
    const CParamInfo x(IConstParamInfo::kReal, 10.0f, 100.0f, 10.0f, "Frequency", "Hz", "");
    const CParamInfo y(IConstParamInfo::kReal, -120.0f, 0.0f, -120.0f, "Gain", "dB", "");
    curves.GetItems().SetSize(1, true);
    curves.GetItems()[0] = CCurveInfo("Spectrum", "d", x, y, nullptr);
    TMonoToStereoInfo<CCurveInfo, IConstCurveInfo> stereo(curves);
    ASSERT_EQ(2, stereo.GetCount());
    EXPECT_STREQ("Spectrum (R)", stereo.Get(1)->GetName());
    // Only the record's name changes: the axes keep theirs.
    EXPECT_STREQ("Frequency", stereo.Get(1)->GetXInfo().GetName());
    EXPECT_EQ(-120.0f, stereo.Get(1)->GetYInfo().GetMin());
}

// A one-channel filter with one input and one output: it writes input x gain to its output,
// counts its blocks and has a settable tail.
class CGainFilter : public CBaseCoreDSPFilter
{
public:
    CGainFilter()
    {
        MakeParams(m_InputParamInfos, 1);
        MakeParams(m_OutputParamInfos, 2);
        m_Values.SetValue(0, 1.0f);
    }
    // IFilter can be named here because it is a virtual base, which the most derived class
    // constructs itself. The gain, the block count and the output values are taken over, so a
    // clone starts where its source stands and then goes its own way.
    CGainFilter(const CGainFilter& other)
        : IFilter(), CBaseCoreDSPFilter(other), m_Values(other.m_Values), m_Gain(other.m_Gain),
          m_Blocks(other.m_Blocks)
    {
    }

    // The caller owns the new filter.
    IFilter* Clone() const override { return new CGainFilter(*this); }
    const Zephal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override
    {
        static const Zephal::DataModel::Objects::CProductInfo info("Gain", "1", "", "");
        return info;
    }
    const Zephal::Audio::DSP::IProcessInfo& GetProcessInfo() const override
    {
        // The three objects are static because info is given the addresses of in and out, and the
        // caller gets a reference to info; all must outlive the call.
        static const Zephal::Audio::DSP::CInputInfo in("Mono In", "the input");
        static const Zephal::Audio::DSP::COutputInfo out("Mono Out", "the output");
        static const CProcessInfo info(1, 1, &in, &out);
        return info;
    }
    void UpdateParameters(const Zephal::Audio::DSP::IConstParamsValues& values) override
    {
        m_Gain = values.Get(0);
    }
    const Zephal::Audio::DSP::IParamsValues& GetOutputParamValues() const override
    {
        return m_Values;
    }
    // Sets the base class's tail length, which decides how many silent blocks the filter is still
    // run for.
    void SetTail(int32_t samples) { m_TailSamples = samples; }
    void SetValue(int i, float v) { m_Values.SetValue(i, v); }
    float GetGain() const { return m_Gain; }
    int GetBlocks() const { return m_Blocks; }

protected:
    void ProcessBlock(const IAudioStreams* inputs, IAudioStreams* outputs, int32_t n,
                      const IParamsVariations*) override
    {
        // Counted before the checks below, so GetBlocks tells how often the filter was run, even
        // for a block without channels.
        ++m_Blocks;
        // This is the way out for the right filter when the host block has a single channel.
        if (inputs->GetCount() < 1 || outputs->GetCount() < 1)
            return;
        const float* in = inputs->Get(0)->GetBuffer();
        const int inStride = inputs->Get(0)->GetStride();
        float* out = outputs->Get(0)->GetBuffer();
        if (out == nullptr)
            return;
        // Sample s lies at s times the stride, with separate strides for input and output.
        for (int s = 0; s < n; ++s)
            out[s * outputs->Get(0)->GetStride()] = in[s * inStride] * m_Gain;
    }

private:
    // Two values, one for each of the two output records made in the constructor.
    CParamsValues m_Values{2};
    float m_Gain = 1.0f;
    int m_Blocks = 0;
};

typedef TStereoFromMonoFilter<CGainFilter> CStereoGain;

TEST(StereoFromMonoFilterTest, DescribesTwoChannels)
{
    CStereoGain stereo;
    const Zephal::Audio::DSP::IProcessInfo& info = stereo.GetProcessInfo();
    ASSERT_EQ(2, info.GetInputs().GetCount());
    ASSERT_EQ(2, info.GetOutputs().GetCount());
    EXPECT_STREQ("Mono In", info.GetInputs().Get(1)->GetName());
    EXPECT_STREQ("the output", info.GetOutputs().Get(1)->GetDescription());
    // The input parameters are not doubled, since one set of values serves both filters; the two
    // output records become four.
    EXPECT_EQ(1, stereo.GetInputParamInfos().GetCount());
    EXPECT_EQ((std::vector<std::string>{"P0 (L)", "P1 (L)", "P0 (R)", "P1 (R)"}),
              Names(stereo.GetOutputParamInfos()));
    EXPECT_EQ(0, stereo.GetOutputCurves().GetCount());
    EXPECT_EQ(0, stereo.GetOutputStringValues().GetCount());
    EXPECT_EQ(nullptr, stereo.GetOutputDataSync());
    EXPECT_STREQ("Gain", stereo.GetProductInfo().GetName());
}

TEST(StereoFromMonoFilterTest, ChannelKGoesToFilterK)
{
    CStereoGain stereo;
    bool reset = true;
    stereo.Initialize(44100.0, reset);
    // The gains differ, so swapped channels would show: the left's last sample is 4 x 2 = 8 and
    // the right's third is 30 x 3 = 90. The temporary vector behind the pointer lives until the
    // end of the statement, long enough for the call.
    stereo.GetRight().UpdateParameters(CParamsValues(1, std::vector<float>{3.0f}.data()));
    stereo.GetLeft().UpdateParameters(CParamsValues(1, std::vector<float>{2.0f}.data()));

    float in[2][4] = {{1, 2, 3, 4}, {10, 20, 30, 40}};
    float out[2][4] = {};
    CAudioStream inStreams[2] = {CAudioStream(in[0], 4), CAudioStream(in[1], 4)};
    CAudioStream outStreams[2] = {CAudioStream(out[0], 4), CAudioStream(out[1], 4)};
    CAudioStreams inputs(2, inStreams);
    CAudioStreams outputs(2, outStreams);
    CProcessBlock block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = 4;
    stereo.Process(block);
    EXPECT_EQ(8.0f, out[0][3]);
    EXPECT_EQ(90.0f, out[1][2]);

    // The same parameters reach both filters.
    stereo.UpdateParameters(CParamsValues(1, std::vector<float>{0.5f}.data()));
    EXPECT_EQ(0.5f, stereo.GetLeft().GetGain());
    EXPECT_EQ(0.5f, stereo.GetRight().GetGain());

    // A block with a single channel: the right filter sees none and writes nothing.
    CAudioStreams oneIn(1, inStreams);
    CAudioStreams oneOut(1, outStreams);
    block.inputs = &oneIn;
    block.outputs = &oneOut;
    // A marker the right filter would overwrite with 10 x 0.5 = 5 if it still ran on the old
    // buffers.
    out[1][0] = -7.0f;
    stereo.Process(block);
    EXPECT_EQ(0.5f, out[0][0]);
    EXPECT_EQ(-7.0f, out[1][0]);
}

TEST(StereoFromMonoFilterTest, TailIsTheLargerAndSilenceRunsWhileEitherRuns)
{
    CStereoGain stereo;
    bool reset = false;
    stereo.Initialize(44100.0, reset);
    stereo.GetLeft().SetTail(4);
    stereo.GetRight().SetTail(12);
    // The larger of 4 and 12, not their sum.
    EXPECT_EQ(12, stereo.GetTailSamples());
    EXPECT_EQ(0, stereo.GetLatencySamples());

    float out[2][4] = {};
    CAudioStream outStreams[2] = {CAudioStream(out[0], 4), CAudioStream(out[1], 4)};
    CAudioStreams outputs(2, outStreams);
    CProcessBlock block;
    block.outputs = &outputs;
    block.samplesCount = 4;
    // Left has finished after the first block, right after the third.
    const bool expected[] = {true, true, true, false};
    for (bool e : expected)
        EXPECT_EQ(e, stereo.ProcessSilence(block));
    // With blocks of 4 samples a tail of 4 lasts one block and a tail of 12 lasts three. The left
    // filter is not run again while the right one finishes, and the fourth call runs neither.
    EXPECT_EQ(1, stereo.GetLeft().GetBlocks());
    EXPECT_EQ(3, stereo.GetRight().GetBlocks());
}

TEST(StereoFromMonoFilterTest, ValuesAndCloneFollowTheirOwnFilters)
{
    CStereoGain stereo;
    // The combined list holds the left filter's two values, then the right's: left value 1 is read
    // at 1, right value 0 at 2. Index 0 keeps the 1 set by the filter's constructor.
    stereo.GetLeft().SetValue(1, 5.0f);
    stereo.GetRight().SetValue(0, 7.0f);
    stereo.UpdateOutputs();
    const Zephal::Audio::DSP::IParamsValues& values = stereo.GetOutputParamValues();
    ASSERT_EQ(4, values.GetCount());
    EXPECT_EQ(1.0f, values.Get(0));
    EXPECT_EQ(5.0f, values.Get(1));
    EXPECT_EQ(7.0f, values.Get(2));

    std::unique_ptr<IFilter> clone(stereo.Clone());
    // A virtual base can't be cast down with static_cast. The reference form throws if the clone
    // has another type, which fails the test.
    CStereoGain& copy = dynamic_cast<CStereoGain&>(*clone);
    copy.GetRight().SetValue(0, 9.0f);
    // Read with no UpdateOutputs in between: the copy's list has to look at the copy's own right
    // filter, while the original still shows 7.
    EXPECT_EQ(9.0f, copy.GetOutputParamValues().Get(2));
    EXPECT_EQ(7.0f, stereo.GetOutputParamValues().Get(2));
    EXPECT_EQ(4, copy.GetOutputParamInfos().GetCount());
    EXPECT_EQ(2, copy.GetProcessInfo().GetInputs().GetCount());
}

} // namespace
