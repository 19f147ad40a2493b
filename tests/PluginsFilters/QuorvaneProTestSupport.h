#pragma once
// What the analyzer tests share: test signals, the analyzer's default parameters, the text of a
// parameter value and the loudest point of an analyzer's instant spectrum.
//
// Threads: the test's own thread only.

#include "PluginsFilters/QuorvanePro.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace QuorvaneProTests
{

const double kPi = 3.14159265358979323846;

// A sine of the given amplitude centred on FFT bin `bin` of an n-point frame.
inline std::vector<float> Sine(int samples, int bin, int n, float amplitude = 1.0f)
{
    std::vector<float> x(samples);
    for (int j = 0; j < samples; ++j)
        x[j] = amplitude * static_cast<float>(std::sin(2.0 * kPi * bin * j / n));
    return x;
}

// A sine of the given frequency (Hz) and amplitude at 44100 Hz.
inline std::vector<float> Tone(int samples, double frequency, float amplitude = 1.0f)
{
    std::vector<float> x(samples);
    for (int j = 0; j < samples; ++j)
        x[j] = amplitude * static_cast<float>(std::sin(2.0 * kPi * frequency * j / 44100.0));
    return x;
}

// The text a parameter record shows for a value.
inline std::string Text(const Zephal::DataModel::Objects::IConstParamInfo& info, float value)
{
    char* text = nullptr;
    info.GetValueToText()->ValueToText(value, &text);
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// Every input parameter of the mono analyzer at its default.
inline Zephal::Audio::DSP::CParamsValues Defaults()
{
    const PluginsFilters::CQuorvanePro::CParamInfos& infos =
        PluginsFilters::CQuorvanePro::GetInputParamInfosTable();
    Zephal::Audio::DSP::CParamsValues values(infos.GetCount());
    for (int i = 0; i < infos.GetCount(); ++i)
        values.SetValue(i, infos.Get(i)->GetDefault());
    return values;
}

// The loudest point of an analyzer's instant spectrum (the first of equals).
struct SPeak
{
    float frequency;
    float level;
};

inline SPeak Loudest(const PluginsFilters::CQuorvanePro& analyzer)
{
    const auto& engine = analyzer.GetEngine();
    const auto& table = engine.GetInstant().GetTable();
    int loudest = 0;
    for (int i = 0; i < table.GetCount(); ++i)
        if (table.GetValue(i) > table.GetValue(loudest))
            loudest = i;
    return {engine.PositionToFrequency(loudest), table.GetValue(loudest)};
}

// The analyzer's frequency axis at a sample rate: its three tables hold `points` points over
// [0, points x rate / (N - 1)], N its frame length.
inline void ExpectAxis(const PluginsFilters::CQuorvanePro& analyzer, double rate, int points,
                       const char* where)
{
    const auto& engine = analyzer.GetEngine();
    const int n = engine.GetFFTSize();
    const float xmax =
        static_cast<float>(points) * (static_cast<float>(rate) / static_cast<float>(n - 1));
    EXPECT_EQ(points, engine.GetPointsCount()) << where;
    EXPECT_EQ(xmax, engine.GetInstant().GetTable().GetMax()) << where;
    EXPECT_EQ(xmax, engine.GetPeak().GetTable().GetMax()) << where;
    EXPECT_EQ(xmax, engine.GetAverage().GetTable().GetMax()) << where;
    EXPECT_EQ(0.0f, engine.GetInstant().GetTable().GetMin()) << where;
}

} // namespace QuorvaneProTests
