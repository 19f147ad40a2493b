#include "ZephalExt/RTASPlugin/RTASEffectProcess.h"

#include "Platform/HostSDK/HostServices.h"
#include "PluginsFilters/QuorvanePro.h"
#include "Support/FunctionCommand.h"
#include "Support/WaitUntil.h"
#include "Zephal/Audio/Plugin/NullPluginGUI.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ZephalExt::RTASPlugin;

namespace
{

// The render path against the threads that read the instance's outputs: whatever such a thread
// holds, a render completes; what it could not publish then comes with a later block.
class RTASEffectProcessMTTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The global settings of the test program live in a folder of their own.
        const std::string folder = testing::TempDir() + "rtas_mt_prefs_" + std::to_string(getpid());
        mkdir(folder.c_str(), 0700);
        setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        PlugSDK_HostServices services = {};
        services.version = PLUGSDK_INTERFACE_VERSION;
        Platform::HostSDK::SetHostServices(&services);
    }
    void TearDown() override
    {
        m_Process.reset();
        Platform::HostSDK::SetHostServices(nullptr);
    }

    // A new mono analyzer instance, set up as the SDK does it.
    void MakeInstance()
    {
        m_Time = 0;
        static const Zephal::DataModel::Objects::CProductInfo product(
            "Velmora's Quorvane Pro (Mono)", "1.95", "", "");
        m_Process.reset(dynamic_cast<CRTASEffectProcess*>(
            NewRTASEffectProcess(new PluginsFilters::CQuorvanePro(), 50.0,
                                 new Zephal::Audio::Plugin::CNullPluginGUI(), &product)));
        PlugSDK_InstanceSetup setup = {7, 44100, 1, 1, 1};
        m_Process->HostSetup(nullptr, 0, setup);
        m_Process->BuildHostControls();
        m_Process->SyncInitialParameters();
    }

    // frames of a 1 kHz tone, in blocks of 256 (the analyzer's curves change with each
    // publication, every 20 ms).
    void Render(int frames)
    {
        std::vector<float> in(256), out(256);
        float* inputs[1] = {in.data()};
        float* outputs[1] = {out.data()};
        for (int done = 0; done < frames; done += 256)
        {
            for (int i = 0; i < 256; ++i)
                in[static_cast<size_t>(i)] =
                    0.5f *
                    static_cast<float>(std::sin(6.283185307 * 1000.0 * (m_Time + i) / 44100.0));
            m_Time += 256;
            m_Process->HostRender(inputs, outputs, 256);
        }
    }

    std::unique_ptr<CRTASEffectProcess> m_Process;
    long m_Time = 0;
};

TEST_F(RTASEffectProcessMTTest, RenderCompletesWhileAnotherThreadHoldsWhatTheOutputsNeed)
{
    enum EHeld
    {
        kOutputsLock,   // a reader copying a curve (the editor's graph as it draws)
        kCurveEventLock // a notification of the curve under way on another thread
    };
    const struct
    {
        const char* name;
        EHeld held;
    } cases[] = {
        {"outputs lock", kOutputsLock},
        {"curve's event lock", kCurveEventLock},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeInstance();
        auto& curve = m_Process->GetCore().GetOutputCurves().GetHolder(0);
        std::atomic<int> notified{0};
        std::atomic<bool> block{false}, blocking{false}, release{false};
        Zephal::Testing::CFunctionCommand listener(
            [&]()
            {
                if (block.exchange(false))
                {
                    blocking = true;
                    Zephal::Testing::WaitUntil([&]() { return release.load(); });
                    return;
                }
                ++notified;
            });
        curve.GetValueChangedEvent().AddListener(listener);
        Render(4096);
        ASSERT_GT(notified.load(), 0) << "the tone's curve is never published";

        // The other thread takes what it holds and keeps it until the render is over.
        std::thread holder;
        Zephal::Core::ILock& outputsLock = m_Process->GetCore().GetOutputsLock();
        if (c.held == kOutputsLock)
        {
            outputsLock.Lock();
        }
        else
        {
            block = true;
            holder = std::thread(
                [&curve]()
                { dynamic_cast<Zephal::Core::INotify&>(curve.GetValueChangedEvent()).Notify(); });
            ASSERT_TRUE(Zephal::Testing::WaitUntil([&]() { return blocking.load(); }));
        }
        const int before = notified.load();
        std::atomic<bool> rendered{false};
        std::thread audio(
            [&]()
            {
                Render(8192); // several publications due
                rendered = true;
            });
        const bool completed = Zephal::Testing::WaitUntil([&]() { return rendered.load(); });
        if (c.held == kOutputsLock)
            outputsLock.Unlock();
        release = true;
        audio.join();
        if (holder.joinable())
            holder.join();
        EXPECT_TRUE(completed) << "the render waited for the other thread";
        if (c.held == kOutputsLock)
        {
            EXPECT_EQ(before, notified.load()) << "published while a reader held the lock";
        }

        // Nothing is lost: the next blocks publish what was held back.
        Render(2048);
        EXPECT_GT(notified.load(), before);
        curve.GetValueChangedEvent().RemoveListener(&listener);
        m_Process.reset();
    }
}

// The output settings (the editor's, or a state load's) and the editor's listeners change while
// the audio thread publishes: each publication takes the settings as they are, and once the
// changes stop, the last of them holds: the controller message goes out and the listener hears
// the next change.
TEST_F(RTASEffectProcessMTTest, OutputSettingsAndListenersChangeWhilePublishing)
{
    MakeInstance();
    ASSERT_NE(nullptr, m_Process->GetMIDIOutputNode());
    auto& controller = m_Process->GetCore().GetMIDIController();
    auto& automation = controller.GetAutomationSettings();
    auto& settings = controller.GetOutputCCSettings();
    for (int j = 0; j < settings.GetCount(); ++j)
        settings.Get(j)->Enable(false);
    settings.Get(0)->SetChannel(1); // "Center Freq"
    settings.Get(0)->SetNumber(20);
    CRTASParamAdapter& centre = m_Process->GetOutputAdapters().GetAdapter(0);
    std::atomic<int> heard{0};
    Zephal::Testing::CFunctionCommand listener([&]() { ++heard; });

    std::atomic<bool> rendered{false};
    std::thread audio(
        [&]()
        {
            Render(44100);
            rendered = true;
        });
    for (int round = 0; !rendered.load(); ++round)
    {
        automation.Get(0)->Enable(round % 2 == 0);
        settings.Get(0)->Enable(round % 3 == 0);
        centre.GetValueChangedEvent().AddListener(listener);
        centre.GetValueChangedEvent().RemoveListener(&listener);
        std::this_thread::yield();
    }
    audio.join();

    settings.Get(0)->Enable(true);
    centre.GetValueChangedEvent().AddListener(listener);
    PlugSDK_MIDIEventRecord events[64];
    while (m_Process->HostReadMIDIOutput(events, 64) > 0)
    {
    }
    // A value no publication leaves: the next one changes it.
    centre.SetValueWithoutAutomation(-1.0f);
    heard = 0;
    Render(8192);
    EXPECT_GT(m_Process->HostReadMIDIOutput(events, 64), 0);
    EXPECT_NE(-1.0f, centre.GetValue());
    EXPECT_GT(heard.load(), 0);
    centre.GetValueChangedEvent().RemoveListener(&listener);
}

} // namespace
