#include "Zephal/DataModel/CaptureValueWrapper.h"

#include "Support/FunctionCommand.h"
#include "Zephal/System/MTEventProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zephal;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using Testing::CCountingCommand;

namespace
{
// A setting whose events are notified from another thread than the one that reads it.
class CSetting
{
public:
    int GetChannel() const { return m_Channel; }
    void SetChannel(int channel)
    {
        m_Channel = channel;
        changed.Notify();
    }
    System::CMTEventProvider changed;
    System::CMTEventProvider begun;
    System::CMTEventProvider ended;

private:
    std::atomic<int> m_Channel{0};
};
} // namespace

// The worker notifies the setting's events (and through them the binding's own events) while
// this thread subscribes to and unsubscribes from the binding's events and reads its flag.
TEST(CaptureValueWrapperMT, RelaysFromAnotherThreadWhileListenersChange)
{
    CSetting setting;
    typedef DataModel::TCaptureValueWrapper<CSetting, IConstParamInfo, CParamInfo, int, int,
                                            System::CMTEventProvider>
        CBinding;
    CBinding binding(&setting, &CSetting::GetChannel, &CSetting::SetChannel, nullptr, nullptr,
                     &setting.changed, &setting.begun, &setting.ended);
    CCountingCommand steady;
    binding.GetValueChangedEvent().AddListener(&steady);

    int const rounds = 2000;
    std::thread worker(
        [&setting]
        {
            for (int i = 0; i < rounds; ++i)
            {
                setting.begun.Notify();
                setting.SetChannel(i);
                setting.ended.Notify();
            }
        });
    CCountingCommand transient;
    int captured = 0;
    for (int i = 0; i < rounds; ++i)
    {
        binding.GetValueChangedEvent().AddListener(&transient);
        binding.GetBeginCaptureEvent().AddListener(&transient);
        captured += binding.IsCaptured() ? 1 : 0;
        binding.GetBeginCaptureEvent().RemoveListener(&transient);
        binding.GetValueChangedEvent().RemoveListener(&transient);
    }
    worker.join();
    EXPECT_EQ(steady.GetCount(), rounds);
    EXPECT_FALSE(binding.IsCaptured());
    EXPECT_LE(captured, rounds);
    binding.GetValueChangedEvent().RemoveListener(&steady);
}
