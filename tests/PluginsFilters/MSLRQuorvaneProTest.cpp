/*
 * Tests a filter wrapper that turns a left-right pair into a mid-side pair before an inner stereo
 * filter and turns that filter's outputs back, with the coefficient t equal to the mode minus one.
 * The matrix is tested through a small recording filter, whose notes show what each inner channel
 * was handed, and again through the real spectrum analyzers, whose curves show what was heard. The
 * sequence in the analyzer tests is frame phase, Initialize, parameters, Process and
 * UpdateOutputs, and the curves are read after that. Several tests compare bits instead of values,
 * because the way a block is cut or computed must not alter the result.
 */
#include "PluginsFilters/MSLRQuorvanePro.h"

#include "PluginsFilters/QuorvaneProTestSupport.h"
#include "Support/AllocationCount.h"

#include "Zephal/Audio/DSP/BaseCoreDSPFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <limits>
#include <vector>

namespace
{

using PluginsFilters::CMSLRQuorvanePro;
using PluginsFilters::CQuorvanePro;
using PluginsFilters::CStereoQuorvanePro;
using QuorvaneProTests::Loudest;
using QuorvaneProTests::SPeak;
using QuorvaneProTests::Text;
using QuorvaneProTests::Tone;
using Zephal::Audio::DSP::CAudioStream;
using Zephal::Audio::DSP::CAudioStreams;
using Zephal::Audio::DSP::CBaseCoreDSPFilter;
using Zephal::Audio::DSP::CDynamicParamsVariations;
using Zephal::Audio::DSP::CParamsValues;
using Zephal::Audio::DSP::CProcessBlock;
using Zephal::Audio::DSP::IAudioStreams;
using Zephal::Audio::DSP::IFilter;
using Zephal::Audio::DSP::IParamsVariations;
using Zephal::Audio::DSP::TMSLRFromStereoFilter;
using Zephal::Audio::DSP::TStereoFromMonoFilter;
using Zephal::Audio::DSP::TStereoToMidSideInfo;
using Zephal::DataModel::Objects::CParamInfo;
using Zephal::DataModel::Objects::IConstParamInfo;

// A one-channel filter with one parameter ("Gain"), one input and one output. It passes its
// input to its output unchanged and records what it received.
class CProbeFilter : public CBaseCoreDSPFilter
{
public:
    // The single input means that the wrapped filter has two parameters, the gain and the mode, so
    // tests built with the mode last pass {gain, mode}. The output parameter is there to be
    // declared; no value for it is computed here.
    CProbeFilter()
    {
        m_InputParamInfos.GetItems().SetSize(1, true);
        m_InputParamInfos.GetItems()[0] =
            CParamInfo(IConstParamInfo::kReal, 0.0f, 10.0f, 1.0f, "Gain", "", "");
        m_OutputParamInfos.GetItems().SetSize(1, true);
        m_OutputParamInfos.GetItems()[0] =
            CParamInfo(IConstParamInfo::kReal, 0.0f, 10.0f, 1.0f, "Level", "", "");
    }
    // IFilter can be named here only because it is a virtual base, which the most derived class
    // has to construct itself. The records are deliberately not in the list, so a clone starts
    // with empty vectors and a block count of zero, whatever its source has heard.
    CProbeFilter(const CProbeFilter& other) : IFilter(), CBaseCoreDSPFilter(other) {}

    IFilter* Clone() const override { return new CProbeFilter(*this); }
    const Zephal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override
    {
        static const Zephal::DataModel::Objects::CProductInfo info("Probe", "1", "", "");
        return info;
    }
    const Zephal::Audio::DSP::IProcessInfo& GetProcessInfo() const override
    {
        static const Zephal::Audio::DSP::CProcessInfo info(1, 1);
        return info;
    }
    // The vector takes the size of what arrives instead of a fixed count, so a mode value that
    // slipped through the wrapper would show up as a second entry.
    void UpdateParameters(const Zephal::Audio::DSP::IConstParamsValues& values) override
    {
        parameters.assign(values.GetCount(), 0.0f);
        for (int i = 0; i < values.GetCount(); ++i)
            parameters[i] = values.Get(i);
    }

    std::vector<float> received;
    std::vector<std::vector<float>> terms;
    std::vector<float> parameters;
    int blocks = 0;

protected:
    // Variations are noted first and samples second, so the terms are recorded even for a block
    // that has no input stream. The two vectors describe the latest block alone, while the block
    // count keeps growing; a test that needs the whole signal has to collect it after each Process
    // call.
    void ProcessBlock(const IAudioStreams* inputs, IAudioStreams* outputs, int32_t n,
                      const IParamsVariations* variations) override
    {
        ++blocks;
        received.clear();
        terms.clear();
        if (variations != nullptr)
            for (int k = 0; k < variations->GetCount(); ++k)
            {
                terms.emplace_back();
                for (int i = 0; i < variations->Get(k).GetCount(); ++i)
                    terms.back().push_back(variations->Get(k).Get(i));
            }
        if (inputs->GetCount() < 1)
            return;
        const Zephal::Audio::DSP::IAudioStream& in = *inputs->Get(0);
        // All the samples are copied before any output is written, and the outputs are then fed
        // from that copy. Output buffers that share memory with the input therefore cannot change
        // what gets recorded.
        for (int s = 0; s < n; ++s)
            received.push_back(in.GetBuffer()[s * in.GetStride()]);
        // A missing output stream or one without a buffer ends the call here, with the input
        // already recorded.
        if (outputs->GetCount() < 1 || outputs->Get(0)->GetBuffer() == nullptr)
            return;
        for (int s = 0; s < n; ++s)
            outputs->Get(0)->GetBuffer()[s * outputs->Get(0)->GetStride()] = received[s];
    }
};

// The layers nest: the wrapper holds a stereo filter, which holds one probe for each channel.
// GetInner().GetLeft() therefore sees the wrapper's inner channel 0 and GetInner().GetRight()
// inner channel 1, after the matrix.
typedef TStereoFromMonoFilter<CProbeFilter> CProbeStereo;
typedef TMSLRFromStereoFilter<CProbeStereo> CProbeWrapper;

// A two-channel block over the given samples (outputs written in place of out).
struct SBlock
{
    // The order of these members matters, since they are initialised as declared: the streams take
    // pointers into the vectors, and the stream lists take the stream arrays. Moving the vectors
    // below the streams would hand out pointers from vectors not yet built.
    std::vector<float> in[2];
    std::vector<float> out[2];
    CAudioStream inStreams[2];
    CAudioStream outStreams[2];
    CAudioStreams inputs;
    CAudioStreams outputs;
    CProcessBlock block;

    // The length of the left vector sets the sample count for everything, so the right one must be
    // at least as long. Outputs start as zeros. Passing 1 for channels shortens only the two
    // stream lists; both buffers still exist and can be inspected.
    SBlock(std::vector<float> left, std::vector<float> right, int channels = 2)
        : in{left, right}, out{std::vector<float>(left.size()), std::vector<float>(left.size())},
          inStreams{CAudioStream(in[0].data(), static_cast<int>(left.size())),
                    CAudioStream(in[1].data(), static_cast<int>(left.size()))},
          outStreams{CAudioStream(out[0].data(), static_cast<int>(left.size())),
                     CAudioStream(out[1].data(), static_cast<int>(left.size()))},
          inputs(channels, inStreams), outputs(channels, outStreams)
    {
        // The block points at members of this same object, so it has to outlive every call that
        // uses the block, and a copied SBlock would still point at the original.
        block.inputs = &inputs;
        block.outputs = &outputs;
        block.samplesCount = static_cast<int>(left.size());
    }
};

// Replaces the full parameter set in input order, so the mode has to stand at the index the
// wrapper gave it: after the inner values when the mode is last, before them otherwise.
void SetValues(IFilter& filter, std::vector<float> values)
{
    filter.UpdateParameters(CParamsValues(static_cast<int>(values.size()), values.data()));
}

// Just one label is replaced in a name, and (L) is looked for ahead of (R). "A (L) (L)" thus keeps
// its second label, and "(R) and (L)" becomes "(R) and (1)" although (R) stands first. Names
// without a label, the empty one included, pass through, as do the maximum and the unit.
TEST(StereoToMidSideInfoTest, RelabelsTheFirstChannelLabel)
{
    CBaseCoreDSPFilter::CParamInfos source;
    const char* const names[] = {"Center Freq (L)", "Center Freq (R)",      "A (L) (L)",
                                 "(R) and (L)",     "Max Instant Spectrum", ""};
    const char* const expected[] = {"Center Freq (1)", "Center Freq (2)",      "A (1) (L)",
                                    "(R) and (1)",     "Max Instant Spectrum", ""};
    source.GetItems().SetSize(6, true);
    for (int i = 0; i < 6; ++i)
        source.GetItems()[i] =
            CParamInfo(IConstParamInfo::kReal, 1.0f, 5.0f, 2.0f, names[i], "Hz", "d");
    TStereoToMidSideInfo<CParamInfo, IConstParamInfo> infos(source, "(1)", "(2)");
    ASSERT_EQ(6, infos.GetCount());
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_STREQ(expected[i], infos.Get(i)->GetName());
        EXPECT_EQ(5.0f, infos.Get(i)->GetMax());
        EXPECT_STREQ("Hz", infos.Get(i)->GetUnit());
    }
}

TEST(MSLRQuorvaneProTest, DeclaresTwentyOneInputsWithTheModeLast)
{
    CMSLRQuorvanePro filter;
    const IFilter::IConstParamInfos& inputs = filter.GetInputParamInfos();
    // The stereo analyzer brings 20 inputs, at 0 to 19, and the mode is appended as number 20.
    // Other tests in this document rely on that index when they fill 21 values and write the mode
    // into the last one.
    ASSERT_EQ(21, inputs.GetCount());
    EXPECT_EQ(20, filter.GetModeIndex());
    EXPECT_STREQ("Precision", inputs.Get(0)->GetName());
    const IConstParamInfo& mode = *inputs.Get(20);
    EXPECT_STREQ("Stereo Mode", mode.GetName());
    EXPECT_STREQ("", mode.GetUnit());
    EXPECT_STREQ("Left-Right or Mid-Side", mode.GetDescription());
    EXPECT_EQ(IConstParamInfo::kBoolean, mode.GetType());
    EXPECT_EQ(0.0f, mode.GetMin());
    EXPECT_EQ(1.0f, mode.GetMax());
    EXPECT_EQ(0.0f, mode.GetDefault());
    EXPECT_EQ("Stereo", Text(mode, 0.0f));
    EXPECT_EQ("Mid-Side", Text(mode, 1.0f));

    const IFilter::IConstParamInfos& outputs = filter.GetOutputParamInfos();
    // Of the 27 outputs, the nine at 0 to 8 belong to the first channel, the nine at 9 to 17 to
    // the second, and from 18 on the names carry no channel label. The curves follow the same
    // scheme with three a channel: 0 to 2, then 3 to 5, then unlabelled ones.
    ASSERT_EQ(27, outputs.GetCount());
    EXPECT_STREQ("Center Freq (1)", outputs.Get(0)->GetName());
    EXPECT_STREQ("Center Freq (2)", outputs.Get(9)->GetName());
    EXPECT_STREQ("Trans. Max Pitch (2)", outputs.Get(17)->GetName());
    EXPECT_STREQ("Center Freq ", outputs.Get(18)->GetName());
    const IFilter::IConstCurveInfos& curves = filter.GetOutputCurveInfos();
    ASSERT_EQ(12, curves.GetCount());
    EXPECT_STREQ("Instant Spectrum (1)", curves.Get(0)->GetName());
    EXPECT_STREQ("Average Spectrum (2)", curves.Get(5)->GetName());
    EXPECT_STREQ("Max Instant Spectrum", curves.Get(9)->GetName());
    EXPECT_STREQ("Frequency", curves.Get(0)->GetXInfo().GetName());
    EXPECT_EQ(0, filter.GetOutputStringInfos().GetCount());
    EXPECT_EQ(0, filter.GetOutputSurfaceInfos().GetCount());
    EXPECT_EQ(27, filter.GetOutputParamValues().GetCount());
    EXPECT_EQ(12, filter.GetOutputCurves().GetCount());
    EXPECT_EQ(nullptr, filter.GetOutputDataSync());
    EXPECT_STREQ("Stereo Quorvane Pro", filter.GetProductInfo().GetName());
    EXPECT_EQ(2, filter.GetProcessInfo().GetInputs().GetCount());

    // Placed first, the mode is input 0.
    TMSLRFromStereoFilter<CStereoQuorvanePro> first(false);
    EXPECT_EQ(0, first.GetModeIndex());
    EXPECT_STREQ("Stereo Mode", first.GetInputParamInfos().Get(0)->GetName());
    EXPECT_STREQ("Precision", first.GetInputParamInfos().Get(1)->GetName());
}

TEST(MSLRQuorvaneProTest, CloneHasItsOwnInnerFilterAndRecords)
{
    CMSLRQuorvanePro filter;
    bool reset = true;
    filter.Initialize(44100.0, reset);
    // The stored term is the matrix coefficient and not the mode value: the default mode 0 gives 0
    // - 1 = -1, and mode 1 gives 0.
    EXPECT_EQ(-1.0f, filter.GetModeTerm(0));
    std::unique_ptr<IFilter> clone(filter.Clone());
    // A cast to a reference throws when the type does not match, so a clone of the wrong class
    // fails the test here instead of yielding a null pointer that the next lines would use.
    auto& copy = dynamic_cast<TMSLRFromStereoFilter<CStereoQuorvanePro>&>(*clone);
    EXPECT_EQ(20, copy.GetModeIndex());
    EXPECT_TRUE(copy.IsModeLast());
    EXPECT_STREQ("Stereo Mode", copy.GetInputParamInfos().Get(20)->GetName());
    EXPECT_EQ("Mid-Side", Text(*copy.GetInputParamInfos().Get(20), 1.0f));
    EXPECT_STREQ("Max Spectrum (2)", copy.GetOutputCurveInfos().Get(4)->GetName());
    // These compare addresses, not contents. The clone must own its parameter and curve
    // descriptions, and its curve list must lead to its own engines; a list copied as plain
    // pointers would still show the spectra of the source and would dangle once the source is
    // destroyed.
    EXPECT_NE(filter.GetOutputCurveInfos().Get(4), copy.GetOutputCurveInfos().Get(4));
    EXPECT_EQ(&copy.GetInner().GetLeft().GetEngine().GetInstant(), &copy.GetOutputCurves().Get(0));
    EXPECT_EQ(&copy.GetInner().GetRight().GetEngine().GetInstant(), &copy.GetOutputCurves().Get(3));
    EXPECT_EQ(&copy.GetInner().GetOutputCurvesDirty(), &copy.GetOutputCurvesDirty());
}

// Whether anyone shows the curves reaches the engine of every channel, through each wrapper.
TEST(MSLRQuorvaneProTest, WhetherTheCurvesAreShownReachesEveryEngine)
{
    CQuorvanePro mono;
    CStereoQuorvanePro stereo;
    CMSLRQuorvanePro mslr;
    const struct
    {
        const char* name;
        IFilter* filter;
        std::vector<const CQuorvanePro::CEngine*> engines;
    } cases[] = {
        {"mono", &mono, {&mono.GetEngine()}},
        {"stereo", &stereo, {&stereo.GetLeft().GetEngine(), &stereo.GetRight().GetEngine()}},
        {"mid-side or left-right",
         &mslr,
         {&mslr.GetInner().GetLeft().GetEngine(), &mslr.GetInner().GetRight().GetEngine()}},
    };
    // Ending on false after true shows that the setting can be withdrawn again, which a single
    // pass over both values would not.
    for (const bool wanted : {false, true, false})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            c.filter->SetOutputCurvesWanted(wanted);
            for (const CQuorvanePro::CEngine* engine : c.engines)
                EXPECT_EQ(wanted, engine->IsCurvesWanted());
        }
    }
}

// Each case is followed in both directions. With mode 1, t is 0, so left 1 and right 0.5 reach the
// probes as 0.75 and -0.25. The probes pass these on, and the decode gives 0.75 - (-0.25) = 1 and
// 0.75 + (-0.25) = 0.5, the samples that went in.
TEST(MSLRFromStereoFilterTest, MatrixOfTheMode)
{
    struct SCase
    {
        float mode;
        float left;
        float right;
        float inner0;
        float inner1;
    };
    const SCase cases[] = {
        {0.0f, 1.0f, 0.5f, 1.0f, 0.5f},    // left-right: unchanged
        {1.0f, 1.0f, 0.5f, 0.75f, -0.25f}, // mid-side: (L + R) / 2, (R - L) / 2
        {0.5f, 1.0f, 0.0f, 0.5f, -0.5f},   // halfway: mid-side, as the mode's button says
        {0.4f, 1.0f, 0.5f, 1.0f, 0.5f},    // nearer left-right: left-right
        {7.0f, 1.0f, 0.5f, 0.75f, -0.25f}, // held to the range
        {NAN, -2.0f, 3.0f, -2.0f, 3.0f},   // not a number: the default (left-right)
    };
    for (const SCase& c : cases)
    {
        CProbeWrapper wrapper(true);
        bool reset = true;
        wrapper.Initialize(44100.0, reset);
        SetValues(wrapper, {2.0f, c.mode});
        SBlock b({c.left, c.left, c.left}, {c.right, c.right, c.right});
        wrapper.Process(b.block);
        auto& inner = wrapper.GetInner();
        // The count is asserted before the loop because the loop indexes the record directly and
        // would read past its end if fewer samples had arrived.
        ASSERT_EQ(3u, inner.GetLeft().received.size());
        for (int s = 0; s < 3; ++s)
        {
            EXPECT_FLOAT_EQ(c.inner0, inner.GetLeft().received[s]) << c.mode;
            EXPECT_FLOAT_EQ(c.inner1, inner.GetRight().received[s]) << c.mode;
            // The inner filter's outputs leave as left and right again.
            EXPECT_NEAR(c.left, b.out[0][s], 1e-6f) << c.mode;
            EXPECT_NEAR(c.right, b.out[1][s], 1e-6f) << c.mode;
        }
        // Both channels got the parameters without the mode.
        EXPECT_EQ(std::vector<float>{2.0f}, inner.GetLeft().parameters);
        EXPECT_EQ(std::vector<float>{2.0f}, inner.GetRight().parameters);
    }
}

TEST(MSLRFromStereoFilterTest, DecodeUndoesEncodeForEveryMode)
{
    CProbeWrapper wrapper(true);
    std::vector<float> x0 = {1.0f, -0.3f, 0.7f, 0.0f, 0.25f, -1.0f};
    std::vector<float> x1 = {0.5f, 0.9f, -0.6f, 1.0f, 0.0f, -0.125f};
    // The mode acts as a switch when set as a value, so 0.1 and 0.25 run the left-right matrix and
    // 0.5, 0.8 and 1 the mid-side one. Coefficients between the two are reached by the ramp below.
    for (float mode : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f})
    {
        SetValues(wrapper, {1.0f, mode});
        SBlock b(x0, x1);
        // The matrix is called directly here, without an inner filter. Null variations mean that
        // the coefficient of the last SetValues holds for all the samples. The decode reads and
        // writes the same buffers, so it must fetch both channels of a sample before it stores
        // either.
        wrapper.EncodeMidSide(&b.inputs, &b.outputs, 6, nullptr);
        wrapper.DecodeMidSide(&b.outputs, &b.outputs, 6, nullptr);
        for (int s = 0; s < 6; ++s)
        {
            EXPECT_NEAR(x0[s], b.out[0][s], 1e-6f) << mode;
            EXPECT_NEAR(x1[s], b.out[1][s], 1e-6f) << mode;
        }
    }
    // With a ramp the decode follows the same coefficients.
    CDynamicParamsVariations ramp(2, 2);
    // Term 0 holds the starting values and term 1 the change per sample, with the mode in column
    // 1. The coefficient runs -1, -0.8, -0.6 and so on up to 0. At sample 1 the encode gives 0.5 *
    // (-0.3 * 1.8 + 0.9 * 0.2) = -0.18, which is why it must differ from the -0.3 that went in.
    ramp.GetTerm(0).SetValue(0, 1.0f);
    ramp.GetTerm(0).SetValue(1, 0.0f);
    ramp.GetTerm(1).SetValue(0, 0.0f);
    ramp.GetTerm(1).SetValue(1, 0.2f);
    SBlock b(x0, x1);
    wrapper.EncodeMidSide(&b.inputs, &b.outputs, 6, &ramp);
    EXPECT_NE(x0[1], b.out[0][1]);
    // The encode has already moved the mode to the end of the ramp. Handing over the same ramp
    // again puts the coefficient back at -1, so each sample is decoded with the t it was encoded
    // with; a decode without it would use one coefficient throughout.
    wrapper.DecodeMidSide(&b.outputs, &b.outputs, 6, &ramp);
    for (int s = 0; s < 6; ++s)
        EXPECT_NEAR(x0[s], b.out[0][s], 1e-6f);
}

// A wrapper whose mode value is the matrix coefficient itself (not held to a switch), so that
// the matrix can be tried at any coefficient.
class CFreeModeWrapper : public Zephal::Audio::DSP::TMidSideFromStereoFilterBase<CProbeStereo>
{
public:
    CFreeModeWrapper() : TMidSideFromStereoFilterBase("(1)", "(2)", true) {}
    IFilter* Clone() const override { return new CFreeModeWrapper(*this); }
    // Stores the raw value as coefficient term k, without the limits, the rounding to a switch and
    // the shift by one that the ordinary wrapper's modes show. When the set is too short to hold a
    // mode, the term becomes 0, which is the mid-side matrix.
    void SetMidSideTerm(const Zephal::Audio::DSP::IConstParamsValues& values, int k) override
    {
        const int index = GetModeIndex();
        SetModeTerm(k, index < values.GetCount() ? values.Get(index) : 0.0f);
    }
};

// The reference is worked out by a plain loop on a copy of the memory, and the whole memory is
// then compared bit by bit. This fixes both the rounding, so the order of the arithmetic counts,
// and the reach, since a stray write anywhere in the 800 samples fails too.
TEST(MSLRFromStereoFilterTest, RunsOfOneCoefficientGiveTheBitsOfTheSamplesOneByOne)
{
    // Where the four channels lie in one buffer (in samples) and at which stride the inputs
    // are read: apart, in place, swapped in place, strided inputs, and outputs one sample
    // after the inputs (read and written in turn, sample by sample).
    struct SLayout
    {
        const char* name;
        int x0;
        int x1;
        int y0;
        int y1;
        int stride;
    };
    // With at most 64 samples, the regions starting at 0, 200, 400 and 600 cannot meet by
    // accident; the strided pair ends at 1 + 63 * 2 = 127. In the overlapping layout output s is
    // stored where input s + 1 lies, so each result feeds the next sample, and code that loads
    // several inputs before storing would give other bits.
    const SLayout layouts[] = {
        {"apart", 0, 200, 400, 600, 1},     {"in place", 0, 200, 0, 200, 1},
        {"swapped", 0, 200, 200, 0, 1},     {"strided", 0, 1, 400, 600, 2},
        {"overlapping", 0, 200, 1, 201, 1},
    };
    // Here -1 is plain left-right and 0 is mid-side, while -0.3, 0.7 and 2.5 lie outside what the
    // switch can set. At -1 the factors are 2 and 0, so the encode yields 0.5 * a0 * 2 = a0.
    const float coefficients[] = {-1.0f, 0.0f, -0.3f, 0.7f, 2.5f};
    // The lengths lie below, at and above eight, and 37 is 4 * 8 + 5, so a loop that works in
    // groups also has to handle a remainder correctly.
    const int lengths[] = {1, 7, 8, 9, 37, 64};
    for (const SLayout& layout : layouts)
        for (float t : coefficients)
            for (int n : lengths)
                for (bool decode : {false, true})
                {
                    std::vector<float> memory(800);
                    for (size_t i = 0; i < memory.size(); ++i)
                        memory[i] = std::sin(0.37f * static_cast<float>(i)) * 3.0f - 0.25f;
                    // The matrix of MatrixSample, one sample after the other, on a copy.
                    std::vector<float> expected = memory;
                    const float minus = 1.0f - t;
                    const float plus = 1.0f + t;
                    // The decode divides by t * t + 1 because the encode, multiplied by the
                    // unscaled decode, leaves ((1 - t)^2 + (1 + t)^2) / 2 = 1 + t^2 on the
                    // diagonal. This is at least 1 for any real t, so the division never meets
                    // zero.
                    const float d = 1.0f / (t * t + 1.0f);
                    for (int s = 0; s < n; ++s)
                    {
                        // Both inputs are read before either output is written. In the swapped
                        // layout the first store lands on the second input, and reading a1 after
                        // it would pick up a result instead of a sample.
                        const float a0 = expected[layout.x0 + s * layout.stride];
                        const float a1 = expected[layout.x1 + s * layout.stride];
                        expected[layout.y0 + s] =
                            decode ? (a0 * minus - a1 * plus) * d : 0.5f * (a0 * minus + a1 * plus);
                        expected[layout.y1 + s] =
                            decode ? (a0 * plus + a1 * minus) * d : 0.5f * (a1 * minus - a0 * plus);
                    }

                    CFreeModeWrapper wrapper;
                    SetValues(wrapper, {1.0f, t});
                    CAudioStream inStreams[2] = {
                        CAudioStream(memory.data() + layout.x0, n * layout.stride, layout.stride),
                        CAudioStream(memory.data() + layout.x1, n * layout.stride, layout.stride)};
                    CAudioStream outStreams[2] = {CAudioStream(memory.data() + layout.y0, n),
                                                  CAudioStream(memory.data() + layout.y1, n)};
                    CAudioStreams inputs(2, inStreams);
                    CAudioStreams outputs(2, outStreams);
                    if (decode)
                        wrapper.DecodeMidSide(&inputs, &outputs, n, nullptr);
                    else
                        wrapper.EncodeMidSide(&inputs, &outputs, n, nullptr);
                    EXPECT_EQ(0, std::memcmp(expected.data(), memory.data(),
                                             memory.size() * sizeof(float)))
                        << layout.name << " t " << t << " n " << n << " decode " << decode;
                }
}

// The analysed channels of a wrapped stereo filter are those of the matrix however the host
// cuts the audio into blocks.
TEST(MSLRFromStereoFilterTest, EveryBlockLengthEncodesTheSameSamples)
{
    std::vector<float> left(300);
    std::vector<float> right(300);
    for (int s = 0; s < 300; ++s)
    {
        left[s] = std::sin(0.05f * static_cast<float>(s));
        right[s] = std::cos(0.11f * static_cast<float>(s)) * 0.5f;
    }
    std::vector<float> whole[2];
    // The length 300 has to stay first, since that pass fills the reference the others are
    // compared with. Most of the others leave a short last block: 7 goes in 42 times with 6 left
    // over, and 299 leaves a single sample.
    for (int length : {300, 1, 7, 32, 64, 299})
    {
        CProbeWrapper wrapper(true);
        bool reset = true;
        wrapper.Initialize(44100.0, reset);
        SetValues(wrapper, {1.0f, 1.0f});
        std::vector<float> heard[2];
        for (int from = 0; from < 300; from += length)
        {
            const int n = std::min(length, 300 - from);
            SBlock b(std::vector<float>(left.begin() + from, left.begin() + from + n),
                     std::vector<float>(right.begin() + from, right.begin() + from + n));
            wrapper.Process(b.block);
            // The probes forget a block when the next one starts, so their records are appended
            // here, between two Process calls.
            const auto& l = wrapper.GetInner().GetLeft().received;
            const auto& r = wrapper.GetInner().GetRight().received;
            heard[0].insert(heard[0].end(), l.begin(), l.end());
            heard[1].insert(heard[1].end(), r.begin(), r.end());
        }
        if (length == 300)
        {
            whole[0] = heard[0];
            whole[1] = heard[1];
            ASSERT_EQ(300u, whole[0].size());
            // Mid-side: the mid is half the sum.
            EXPECT_EQ(0.5f * (left[10] + right[10]), whole[0][10]);
            continue;
        }
        EXPECT_EQ(whole[0], heard[0]) << length;
        EXPECT_EQ(whole[1], heard[1]) << length;
    }
}

TEST(MSLRFromStereoFilterTest, ARampOfTheModeIsSmooth)
{
    CProbeWrapper wrapper(true);
    bool reset = true;
    wrapper.Initialize(44100.0, reset);
    // Left 1, right 0: inner channel 0 is (1 - t) / 2.
    SBlock first(std::vector<float>(100, 1.0f), std::vector<float>(100, 0.0f));
    // The coefficient climbs by 0.01 a sample from -1. At sample 50 it is -0.5, so with left 1 and
    // right 0 the inner channels hold 0.75 and -0.25, and the decode still has to return 1 and 0.
    CDynamicParamsVariations ramp(2, 2);
    ramp.GetTerm(0).SetValue(0, 1.0f);
    ramp.GetTerm(0).SetValue(1, 0.0f);
    ramp.GetTerm(1).SetValue(0, 0.0f);
    ramp.GetTerm(1).SetValue(1, 0.01f);
    first.block.variations = &ramp;
    wrapper.Process(first.block);
    const CProbeFilter& left = wrapper.GetInner().GetLeft();
    ASSERT_EQ(100u, left.received.size());
    for (int s = 0; s < 100; ++s)
    {
        const float t = -1.0f + 0.01f * s;
        ASSERT_NEAR(0.5f * (1.0f - t), left.received[s], 1e-5f) << s;
        ASSERT_NEAR(-0.5f * (1.0f + t), wrapper.GetInner().GetRight().received[s], 1e-5f) << s;
        ASSERT_NEAR(1.0f, first.out[0][s], 1e-5f) << s;
        ASSERT_NEAR(0.0f, first.out[1][s], 1e-5f) << s;
    }
    // The term that only ramped the mode is gone; the gain term stays.
    EXPECT_EQ((std::vector<std::vector<float>>{{1.0f}}), left.terms);

    SBlock second(std::vector<float>(100, 1.0f), std::vector<float>(100, 0.0f));
    // The single term sets the mode to exactly 1, so rounding gathered along the ramp is not
    // carried on, and the closer float comparison below can hold for the whole block.
    CDynamicParamsVariations after(1, 2);
    after.GetTerm(0).SetValue(0, 1.0f);
    after.GetTerm(0).SetValue(1, 1.0f);
    second.block.variations = &after;
    wrapper.Process(second.block);
    for (int s = 0; s < 100; ++s)
        ASSERT_FLOAT_EQ(0.5f, left.received[s]) << s;
    // Without variations the mode stays where the last block left it.
    SBlock third(std::vector<float>(4, 1.0f), std::vector<float>(4, 0.0f));
    wrapper.Process(third.block);
    EXPECT_FLOAT_EQ(0.5f, left.received[3]);
    EXPECT_TRUE(left.terms.empty());
}

// The mode's column is cut from every term, and a later term left with nothing but zeros is
// dropped. In the third case term 1 is {0.25, 0} with the mode first: without the 0.25 only a zero
// gain slope remains, so the inner filter receives {{3}} and sees a constant gain.
TEST(MSLRFromStereoFilterTest, InnerVariationsLoseTheModeWhereverItIs)
{
    struct SCase
    {
        bool modeLast;
        std::vector<float> term0;
        std::vector<float> term1;
        std::vector<std::vector<float>> inner;
    };
    const SCase cases[] = {
        {true, {3.0f, 1.0f}, {0.5f, 0.0f}, {{3.0f}, {0.5f}}},
        {false, {1.0f, 3.0f}, {0.0f, 0.5f}, {{3.0f}, {0.5f}}},
        {false, {1.0f, 3.0f}, {0.25f, 0.0f}, {{3.0f}}},
        // Terms without values: nothing to strip and no terms for the inner filter.
        {true, {}, {}, {}},
    };
    for (const SCase& c : cases)
    {
        // The wrapper gets neither Initialize nor parameter values here, so the result rests on
        // its starting state and the block's variations. The check for a finite output covers the
        // case whose terms carry no values and so bring no mode.
        CProbeWrapper wrapper(c.modeLast);
        CDynamicParamsVariations variations(2, static_cast<int>(c.term0.size()));
        for (size_t i = 0; i < c.term0.size(); ++i)
        {
            variations.GetTerm(0).SetValue(static_cast<int>(i), c.term0[i]);
            variations.GetTerm(1).SetValue(static_cast<int>(i), c.term1[i]);
        }
        SBlock b({0.5f, 0.5f}, {0.5f, 0.5f});
        b.block.variations = &variations;
        wrapper.Process(b.block);
        EXPECT_EQ(c.inner, wrapper.GetInner().GetLeft().terms) << c.modeLast;
        EXPECT_TRUE(std::isfinite(b.out[0][1]));
    }
}

TEST(MSLRFromStereoFilterTest, BlocksThatDoNotFit)
{
    CProbeWrapper wrapper(true);
    bool reset = true;
    wrapper.Initialize(44100.0, reset);
    // One input stream: nothing runs.
    SBlock one({1.0f, 1.0f}, {1.0f, 1.0f}, 1);
    wrapper.Process(one.block);
    EXPECT_EQ(0, wrapper.GetInner().GetLeft().blocks);
    EXPECT_EQ(0.0f, one.out[0][0]);
    // No outputs: ProcessSilence answers false and runs nothing.
    CProcessBlock silent;
    silent.samplesCount = 2;
    EXPECT_FALSE(wrapper.ProcessSilence(silent));
    // Silence with outputs: decoded in place (zeros stay zeros).
    SBlock two({0.0f, 0.0f}, {0.0f, 0.0f});
    // The output starts at a value other than zero, so the zero expected below proves that the
    // call wrote to the buffer.
    two.out[0][0] = 5.0f;
    two.block.inputs = nullptr;
    wrapper.ProcessSilence(two.block);
    EXPECT_EQ(0.0f, two.out[0][0]);
    wrapper.ReleaseResources();
}

// The stereo build end to end: a 1 kHz tone on the left only.
void RunToneOnTheLeft(CMSLRQuorvanePro& filter, float mode)
{
    filter.GetInner().GetLeft().SetFramePhase(0.0f);
    filter.GetInner().GetRight().SetFramePhase(0.0f);
    bool reset = true;
    filter.Initialize(44100.0, reset);
    std::vector<float> values(21);
    for (int i = 0; i < 21; ++i)
        values[i] = filter.GetInputParamInfos().Get(i)->GetDefault();
    values[CQuorvanePro::kPrecision] = 5.0f; // 512-point frames
    values[20] = mode;
    SetValues(filter, values);
    filter.GetInner().GetLeft().GetEngine().Reset();
    filter.GetInner().GetRight().GetEngine().Reset();

    SBlock b(Tone(2048, 1000.0), std::vector<float>(2048, 0.0f));
    filter.Process(b.block);
    filter.UpdateOutputs();
}

TEST(MSLRQuorvaneProTest, ToneOnTheLeftInBothModes)
{
    CMSLRQuorvanePro leftRight;
    RunToneOnTheLeft(leftRight, 0.0f);
    const SPeak left = Loudest(leftRight.GetInner().GetLeft());
    // At 512 points the frequencies lie 44100 / 512 = 86.1 Hz apart, so the peak can miss 1000 Hz
    // by part of a step; 100 Hz leaves room for that.
    EXPECT_NEAR(1000.0f, left.frequency, 100.0f);
    const auto& right = leftRight.GetInner().GetRight().GetEngine();
    for (int i = 0; i < right.GetPointsCount(); ++i)
        ASSERT_EQ(right.GetFloor(), right.GetInstant().GetTable().GetValue(i)) << i;
    const IFilter::ICurves& curves = leftRight.GetOutputCurves();
    // Curve 0 is the first analyzer's instant spectrum and curve 3 the second's. The silent right
    // channel has to read exactly the floor, so nothing of the left tone has leaked across.
    EXPECT_NEAR(left.level, curves.Get(0).Evaluate(left.frequency), 1e-3f);
    EXPECT_EQ(right.GetFloor(), curves.Get(3).Evaluate(left.frequency));

    CMSLRQuorvanePro midSide;
    RunToneOnTheLeft(midSide, 1.0f);
    const SPeak mid = Loudest(midSide.GetInner().GetLeft());
    const SPeak side = Loudest(midSide.GetInner().GetRight());
    EXPECT_EQ(left.frequency, mid.frequency);
    EXPECT_EQ(left.frequency, side.frequency);
    // With the right silent, mid is L / 2 and side is -L / 2. Half the amplitude is 20 *
    // log10(0.5) = -6.02 dB, and the sign does not affect the level, so both peaks drop by the
    // same amount at the same frequency.
    EXPECT_NEAR(left.level - 6.02f, mid.level, 0.1f);
    EXPECT_NEAR(left.level - 6.02f, side.level, 0.1f);
}

// In left-right mode each analyzer hears its own channel as it came: what the other channel
// carries (an infinite or undefined sample) reaches no other analysis.
TEST(MSLRQuorvaneProTest, LeftRightAnalysesEachChannelAsItCame)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct SCase
    {
        const char* what;
        float right;
    };
    const SCase cases[] = {
        {"an infinite right", inf},
        {"an undefined right", NAN},
    };
    for (const SCase& c : cases)
    {
        CMSLRQuorvanePro clean;
        CMSLRQuorvanePro spoilt;
        const std::vector<float> left = Tone(2048, 1000.0);
        std::vector<float> right(2048, 0.0f);
        std::vector<float> spoiltRight = right;
        spoiltRight[700] = c.right;
        for (CMSLRQuorvanePro* filter : {&clean, &spoilt})
        {
            filter->GetInner().GetLeft().SetFramePhase(0.0f);
            filter->GetInner().GetRight().SetFramePhase(0.0f);
            bool reset = true;
            filter->Initialize(44100.0, reset);
            std::vector<float> values(21);
            for (int i = 0; i < 21; ++i)
                values[i] = filter->GetInputParamInfos().Get(i)->GetDefault();
            values[CQuorvanePro::kPrecision] = 5.0f;
            values[20] = 0.0f;
            SetValues(*filter, values);
            SBlock b(left, filter == &clean ? right : spoiltRight);
            filter->Process(b.block);
            filter->UpdateOutputs();
        }
        const auto& want = clean.GetInner().GetLeft().GetEngine();
        const auto& got = spoilt.GetInner().GetLeft().GetEngine();
        ASSERT_EQ(want.GetPointsCount(), got.GetPointsCount()) << c.what;
        for (int i = 0; i < want.GetPointsCount(); ++i)
        {
            const float a = want.GetInstant().GetTable().GetValue(i);
            const float b = got.GetInstant().GetTable().GetValue(i);
            ASSERT_EQ(0, std::memcmp(&a, &b, sizeof(float))) << c.what << ", point " << i;
        }
    }
}

// Noise of the tests' own (a fixed generator), one value in [-0.5, 0.5) a sample.
std::vector<float> Noise(int samples, uint32_t seed)
{
    std::vector<float> x(static_cast<size_t>(samples));
    for (float& v : x)
    {
        // The multiplication wraps modulo 2^32, which unsigned arithmetic defines, so a seed gives
        // the same samples in each run. Read as signed and divided by 2^32, the state becomes a
        // value around zero.
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<float>(static_cast<int32_t>(seed)) / 4294967296.0f;
    }
    return x;
}

// Bit for bit: the same count of floats with the same bits (a NaN equals itself).
void ExpectSameBits(const float* a, int countA, const float* b, int countB, const std::string& what)
{
    // The counts are checked first, since the comparison reads countA floats from both arrays. A
    // failed assertion leaves only this helper, and the calling test goes on. Comparing bytes also
    // tells -0 from +0, which an ordinary comparison would not.
    ASSERT_EQ(countA, countB) << what;
    EXPECT_EQ(0, std::memcmp(a, b, sizeof(float) * static_cast<size_t>(countA))) << what;
}

void ExpectSameAnalysis(const CQuorvanePro& got, const CQuorvanePro& whole, const std::string& what)
{
    const auto& a = got.GetEngine();
    const auto& b = whole.GetEngine();
    const auto same = [&](const auto& x, const auto& y, const char* curve)
    {
        ExpectSameBits(x.GetTable().GetEntries(), x.GetTable().GetEntriesCount(),
                       y.GetTable().GetEntries(), y.GetTable().GetEntriesCount(), what + curve);
    };
    same(a.GetInstant(), b.GetInstant(), " instant");
    same(a.GetPeak(), b.GetPeak(), " peak");
    same(a.GetAverage(), b.GetAverage(), " average");
    const auto& va = got.GetOutputParamValues();
    const auto& vb = whole.GetOutputParamValues();
    ASSERT_EQ(va.GetCount(), vb.GetCount()) << what;
    for (int i = 0; i < va.GetCount(); ++i)
    {
        const float x = va.Get(i);
        const float y = vb.Get(i);
        EXPECT_EQ(0, std::memcmp(&x, &y, sizeof(float))) << what << " output " << i;
    }
}

// A block longer than the room the wrapper keeps for its mid-side inputs allocates nothing on
// the audio thread: it goes through the analyzers in pieces, and the curves, the output values
// and the mode come out bit for bit as from analyzers fed the same block whole (encoded by the
// wrapper's own matrix).
TEST(MSLRQuorvaneProTest, ALongBlockAllocatesNothingAndAnalysesAsOneWholeBlock)
{
    struct SCase
    {
        const char* name;
        int samples;
        float mode;
        int terms; // variations of the block: none, the values, or the values and a ramp
    };
    const int room = CMSLRQuorvanePro::kReservedBlock;
    // The lengths are built from the reserved size itself, so they stay longer than it if that
    // constant changes. They cover exact multiples, a single sample left over and an uneven
    // length.
    const SCase cases[] = {
        {"mid-side, the values", 2 * room, 1.0f, 1},
        {"left-right ramping to mid-side, attack ramping too", 2 * room + 3616, 0.0f, 2},
        {"mid-side, one past the room, no variations", room + 1, 1.0f, 0},
        {"left-right, three rooms", 3 * room, 0.0f, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int n = c.samples;
        // The same settings for the wrapper under test, for the wrapper whose matrix encodes
        // the reference block, and for the stereo analyzer fed that block whole.
        CMSLRQuorvanePro pieces;
        CMSLRQuorvanePro encoder;
        CStereoQuorvanePro whole;
        // All six analyzers get the same frame phase before Initialize; with different phases
        // their frames would not cover the same samples and the bits could not agree.
        CQuorvanePro* analyzers[] = {&pieces.GetInner().GetLeft(),
                                     &pieces.GetInner().GetRight(),
                                     &encoder.GetInner().GetLeft(),
                                     &encoder.GetInner().GetRight(),
                                     &whole.GetLeft(),
                                     &whole.GetRight()};
        for (CQuorvanePro* analyzer : analyzers)
            analyzer->SetFramePhase(0.0f);
        std::vector<float> values(21);
        for (int i = 0; i < 21; ++i)
            values[i] = pieces.GetInputParamInfos().Get(i)->GetDefault();
        values[20] = c.mode;
        IFilter* filters[] = {&pieces, &encoder, &whole};
        for (IFilter* filter : filters)
        {
            bool reset = true;
            filter->Initialize(44100.0, reset);
        }
        SetValues(pieces, values);
        SetValues(encoder, values);
        // The plain stereo analyzer has no mode, so it receives the first 20 values only. The
        // inner variations below are cut to 20 columns for the same reason.
        SetValues(whole, std::vector<float>(values.begin(), values.begin() + 20));

        CDynamicParamsVariations variations(c.terms, 21);
        CDynamicParamsVariations innerVariations(c.terms, 20);
        for (int k = 0; k < c.terms; ++k)
            for (int i = 0; i < 21; ++i)
            {
                // Term 0 repeats the set values and term 1 is zero except for two slopes. The mode
                // grows by 1 / n a sample and so covers the whole way from 0 to 1 in this one
                // block, across every cut into pieces, while the attack shows that the inner
                // parameters are carried over the cuts as well.
                float v = k == 0 ? values[i] : 0.0f;
                if (k == 1 && i == 20)
                    v = 1.0f / static_cast<float>(n);
                if (k == 1 && i == CQuorvanePro::kAttack)
                    v = 0.001f;
                variations.GetTerm(k).SetValue(i, v);
                if (i < 20)
                    innerVariations.GetTerm(k).SetValue(i, v);
            }

        SBlock block(Noise(n, 7), Noise(n, 11));
        block.block.variations = c.terms > 0 ? &variations : nullptr;
        // Counting starts once the buffers and variations exist and stops before UpdateOutputs, so
        // the zero applies to Process alone.
        TestSupport::CAllocationCount count;
        pieces.Process(block.block);
        EXPECT_EQ(0, count.Stop());
        pieces.UpdateOutputs();

        SBlock encoded{std::vector<float>(n), std::vector<float>(n)};
        // The second wrapper only lends its matrix, writing the encoded pair straight into the
        // input buffers of the reference block. It starts from the same mode state and sees the
        // same variations, so its mode terms must end up equal to those of the wrapper under test.
        encoder.EncodeMidSide(&block.inputs, &encoded.inputs, n, block.block.variations);
        encoded.block.variations = c.terms > 0 ? &innerVariations : nullptr;
        whole.Process(encoded.block);
        whole.UpdateOutputs();

        ExpectSameAnalysis(pieces.GetInner().GetLeft(), whole.GetLeft(), "left");
        ExpectSameAnalysis(pieces.GetInner().GetRight(), whole.GetRight(), "right");
        for (int k = 0; k < 3; ++k)
        {
            const float a = pieces.GetModeTerm(k);
            const float b = encoder.GetModeTerm(k);
            EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(float))) << "mode term " << k;
        }
    }
}
} // namespace

// The stereo build's filter passes a new host rate, parameters kept, to both analyzers.
TEST(MSLRQuorvaneProTest, NewSampleRateReachesBothAnalyzers)
{
    CMSLRQuorvanePro filter;
    bool reset = true;
    filter.Initialize(44100.0, reset);
    std::vector<float> values(21);
    for (int i = 0; i < 21; ++i)
        values[i] = filter.GetInputParamInfos().Get(i)->GetDefault();
    values[CQuorvanePro::kPrecision] = 1.0f; // 32-point frames: 17 points at 44.1 and 45 kHz
    values[20] = 1.0f;
    SetValues(filter, values);
    QuorvaneProTests::ExpectAxis(filter.GetInner().GetLeft(), 44100.0, 17, "left before");
    // Clearing the flag asks Initialize to keep the parameters. The point count stays 32 / 2 + 1 =
    // 17 while the spacing grows from 44100 / 32 = 1378.125 Hz to 45000 / 32 = 1406.25 Hz, so an
    // analyzer that missed the new rate shows up in its axis.
    reset = false;
    filter.Initialize(45000.0, reset);
    QuorvaneProTests::ExpectAxis(filter.GetInner().GetLeft(), 45000.0, 17, "left");
    QuorvaneProTests::ExpectAxis(filter.GetInner().GetRight(), 45000.0, 17, "right");
    EXPECT_EQ(0.0f, filter.GetModeTerm(0)); // the mode was kept too
}

// The analyzer has no audio outputs, so a silent (or bypassed) block goes through no matrix;
// a mode switched during such blocks must hold for the audio after them.
TEST(MSLRQuorvaneProTest, ModeSwitchedDuringSilenceHolds)
{
    struct SCase
    {
        const char* name;
        bool withInputs; // silent input given, or none (the bypassed path)
        bool ramp;       // the switch ramps over a block, or arrives as one term
    };
    const SCase cases[] = {
        {"ramp, silent input", true, true},
        {"ramp, bypassed", false, true},
        {"one term, silent input", true, false},
    };
    for (const SCase& c : cases)
    {
        CMSLRQuorvanePro filter;
        filter.GetInner().GetLeft().SetFramePhase(0.0f);
        filter.GetInner().GetRight().SetFramePhase(0.0f);
        bool reset = true;
        filter.Initialize(44100.0, reset);
        std::vector<float> values(21);
        for (int i = 0; i < 21; ++i)
            values[i] = filter.GetInputParamInfos().Get(i)->GetDefault();
        values[CQuorvanePro::kPrecision] = 5.0f;
        SetValues(filter, values);
        ASSERT_EQ(-1.0f, filter.GetModeTerm(0)) << c.name;

        const int n = 512;
        CDynamicParamsVariations change(c.ramp ? 2 : 1, 21);
        for (int i = 0; i < 21; ++i)
        {
            change.GetTerm(0).SetValue(i, values[i]);
            if (c.ramp)
                change.GetTerm(1).SetValue(i, 0.0f);
        }
        if (c.ramp)
            change.GetTerm(1).SetValue(20, 1.0f / n);
        else
            change.GetTerm(0).SetValue(20, 1.0f);
        CDynamicParamsVariations settled(1, 21);
        for (int i = 0; i < 21; ++i)
            settled.GetTerm(0).SetValue(i, i == 20 ? 1.0f : values[i]);
        // The ramp is followed by a block that states the settled values and then by one without
        // variations. In the one-term case the last two blocks bring none, so the mode has to be
        // kept from the first block alone.
        const IParamsVariations* perBlock[] = {&change, c.ramp ? &settled : nullptr, nullptr};
        for (const IParamsVariations* variations : perBlock)
        {
            SBlock silent(std::vector<float>(n, 0.0f), std::vector<float>(n, 0.0f));
            if (!c.withInputs)
                silent.block.inputs = nullptr;
            silent.block.outputs = nullptr;
            silent.block.variations = variations;
            filter.ProcessSilence(silent.block);
        }
        EXPECT_NEAR(0.0f, filter.GetModeTerm(0), 1e-4f) << c.name;

        // Identical channels: mid is the tone, side is nothing.
        filter.GetInner().GetLeft().GetEngine().Reset();
        filter.GetInner().GetRight().GetEngine().Reset();
        // For equal channels x the second inner channel is 0.5 * (x * (1 - t) - x * (1 + t)) = -x
        // * t. With the switch kept, t is 0 and the side is silent; had it been lost, t would be
        // -1 and the full tone would stand there, well above the floor.
        SBlock tone(Tone(2048, 3000.0), Tone(2048, 3000.0));
        filter.Process(tone.block);
        filter.UpdateOutputs();
        EXPECT_NEAR(3000.0f, Loudest(filter.GetInner().GetLeft()).frequency, 100.0f) << c.name;
        const auto& side = filter.GetInner().GetRight().GetEngine();
        for (int i = 0; i < side.GetPointsCount(); ++i)
            ASSERT_EQ(side.GetFloor(), side.GetInstant().GetTable().GetValue(i)) << c.name << i;
    }
}
