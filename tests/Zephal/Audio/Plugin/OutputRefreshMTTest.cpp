#include "Zephal/Audio/Plugin/AudioPluginInternalsBase.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "PluginCoreTestSupport.h"
#include "Zephal/Audio/DSP/AudioStream.h"

using namespace Zephal;
using namespace Zephal::Audio::Plugin;
namespace DSP = Zephal::Audio::DSP;

// The settings dialog changes the output refresh rate on its thread while the audio thread
// counts blocks on the core's clock and refreshes when it is due. Every rate the clock sees
// gives a period it can reach, so refreshes keep coming while the rate changes.
TEST(OutputRefreshMTTest, RefreshRateChangesWhileBlocksRun)
{
    Testing::CTempPluginFolder folder;
    Testing::CTestPluginConfig config(folder.GetPath(), (folder.GetPath() + "/data").c_str());
    std::unique_ptr<CAudioPluginInternalsBase> core(new CAudioPluginInternalsBase(
        new Testing::CTestFilter(), 50.0, new CNullPluginGUI(), nullptr, &config));
    bool reset = true;
    core->SetSampleRate(44100.0, reset);
    CAudioPluginDefaultSettings& settings = config.GetDefaultSettings();

    const int blocks = 4000;
    const int frames = 64;
    int refreshes = 0;
    std::thread audio(
        [&]
        {
            std::vector<float> samples(frames, 0.25f);
            DSP::CAudioStream stream(samples.data(), frames);
            DSP::CAudioStreams inputs(1, &stream);
            DSP::CProcessBlock block;
            block.inputs = &inputs;
            block.samplesCount = frames;
            for (int b = 0; b < blocks; ++b)
            {
                core->Process(block);
                core->AddProcessedSamples(frames);
                DSP::IOutputDataSync& clock = core->GetOutputDataSync();
                if (clock.IsDue())
                {
                    clock.Restart();
                    ++refreshes;
                }
            }
        });
    const double rates[] = {25.0, 50.0, 100.0, 1000.0, 7.0};
    for (int i = 0; i < 2000; ++i)
        settings.SetOutputRefreshRate(rates[i % 5]);
    settings.SetOutputRefreshRate(1000.0);
    audio.join();

    // 4000 blocks of 64 samples are 5.8 s at 44.1 kHz: even at the slowest rate (7 per
    // second) the outputs refreshed many times.
    EXPECT_GT(refreshes, 30);
    EXPECT_EQ(1000.0, core->GetOutputDataSync().GetRefreshRate());
    EXPECT_EQ(44, dynamic_cast<DSP::COutputDataSync&>(core->GetOutputDataSync()).GetPeriod());
}
