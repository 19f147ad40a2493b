/*
 * Lets a test drive the base class and then read what reached the hooks. The constructor sets up
 * two parameters, the tail and the choice of a clock; the overridden hooks then add to public
 * counters or store their last arguments. SetSilenceCounter and flipReset push the base into a
 * chosen state, and SetWet picks the value that marks processed samples.
 */
#pragma once
// A small filter over the base for the DSP tests: it records the hooks it receives and writes a
// constant "wet" value into every output sample of the blocks it processes.
//
// Threads: the test's own thread only.

#include "Zephal/Audio/DSP/BaseCoreDSPFilter.h"
#include "Zephal/CoreUtilities/ProductInfo.h"

namespace ZephalTests
{

class CTestFilter : public Zephal::Audio::DSP::CBaseCoreDSPFilter
{
public:
    typedef Zephal::Audio::DSP::CProcessBlock CProcessBlock;

    // m_LastValues is built with 0 and then replaced by a set of 2, because UpdateParameters loops
    // over its count and would otherwise record nothing.
    CTestFilter(int inputs, int outputs, int tail = 0, bool ownClock = false)
        : m_ProcessInfo(inputs, outputs), m_LastValues(0), m_HasClock(ownClock)
    {
        m_TailSamples = tail;
        CParamInfos::ItemVector& items = GetInputParamInfosCollection().GetItems();
        items.SetSize(2, true);
        items[0].SetDefault(0.25f);
        items[1].SetDefault(0.75f);
        m_LastValues = Zephal::Audio::DSP::CParamsValues(2);
    }

    // The public counters, the last-seen values, flipReset and the clock are not copied, so a
    // clone of a filter with blocks at 5 starts with blocks at 0. IFilter is a virtual base, which
    // the most derived class has to initialise itself.
    CTestFilter(const CTestFilter& other)
        : IFilter(), CBaseCoreDSPFilter(other), m_ProcessInfo(other.m_ProcessInfo),
          m_LastValues(other.m_LastValues), m_HasClock(other.m_HasClock), m_Wet(other.m_Wet)
    {
    }

    IFilter* Clone() const override { return new CTestFilter(*this); }

    const Zephal::DataModel::Objects::IConstProductInfo& GetProductInfo() const override
    {
        // Being static, the info outlives the filter whose reference was handed out.
        static const Zephal::DataModel::Objects::CProductInfo info("Test filter", "1.0", "", "");
        return info;
    }

    const Zephal::Audio::DSP::IProcessInfo& GetProcessInfo() const override
    {
        return m_ProcessInfo;
    }

    void UpdateParameters(const Zephal::Audio::DSP::IConstParamsValues& values) override
    {
        // The loop runs over the recorded count, so values beyond the first two are ignored.
        ++updates;
        for (int i = 0; i < m_LastValues.GetCount(); ++i)
            m_LastValues.SetValue(i, values.Get(i));
    }

    Zephal::Audio::DSP::IOutputDataSync* GetOutputDataSync() override
    {
        return m_HasClock ? &clock : nullptr;
    }

    const Zephal::Audio::DSP::CParamsValues& GetLastValues() const { return m_LastValues; }
    void SetSilenceCounter(int64_t samples) { m_SilenceCounter = samples; }
    void SetWet(float wet) { m_Wet = wet; }

    // What the filter saw.
    int updates = 0;
    int blocks = 0;
    int afterProcess = 0;
    int resets = 0;
    int outputUpdates = 0;
    int skipped = 0;
    // -1 means that no block has come yet or that the last one had null inputs; 0 means an empty
    // set of streams.
    int lastInputsCount = -1;
    bool lastInputsSilent = false;
    const Zephal::Audio::DSP::IAudioStreams* lastInputs = nullptr;
    const Zephal::Audio::DSP::IAudioStreams* lastOutputs = nullptr;
    uint32_t lastPassThrough = 0;
    bool flipReset = false;
    Zephal::Audio::DSP::COutputDataSync clock;

protected:
    void SkipSamples(int32_t samplesCount) override { skipped += samplesCount; }
    void UpdateOutputParams() override { ++outputUpdates; }
    void OnInitialize(bool& reset) override
    {
        if (flipReset)
            reset = !reset;
    }
    void Reset() override { ++resets; }
    void AfterProcess(const CProcessBlock& block) override
    {
        ++afterProcess;
        lastPassThrough = block.passThrough;
    }
    void ProcessBlock(const Zephal::Audio::DSP::IAudioStreams* inputs,
                      Zephal::Audio::DSP::IAudioStreams* outputs, int32_t samplesCount,
                      const Zephal::Audio::DSP::IParamsVariations*) override
    {
        ++blocks;
        lastInputs = inputs;
        lastOutputs = outputs;
        lastInputsCount = inputs != nullptr ? inputs->GetCount() : -1;
        // With stride 0 each index lands on the first sample, so a zero there means silence for
        // the whole block.
        lastInputsSilent = inputs != nullptr && inputs->GetCount() > 0 &&
                           inputs->Get(0)->GetStride() == 0 &&
                           inputs->Get(0)->GetBuffer()[0] == 0.0f;
        for (int c = 0; c < outputs->GetCount(); ++c)
        {
            float* buffer = outputs->Get(c)->GetBuffer();
            int stride = outputs->Get(c)->GetStride();
            // An output without a buffer is skipped. With stride 2 the samples written are 0, 2, 4
            // and so on.
            for (int k = 0; k < samplesCount && buffer != nullptr; ++k)
                buffer[k * stride] = m_Wet;
        }
    }

private:
    Zephal::Audio::DSP::CProcessInfo m_ProcessInfo;
    Zephal::Audio::DSP::CParamsValues m_LastValues;
    bool m_HasClock;
    float m_Wet = 1.0f;
};

} // namespace ZephalTests
