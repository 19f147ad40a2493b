// The timer proxy between two threads: a writer thread drives the source (whose value and
// events are thread-safe) while a timer thread ticks the proxy and reads through it.

#include "Zephal/DataModel/Objects/CaptureParamTimerProxy.h"

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "Support/FunctionCommand.h"
#include "Support/ManualTimerProvider.h"
#include "Zephal/System/MTEventProvider.h"

using namespace Zephal;
using namespace Zephal::DataModel::Objects;

namespace
{

// A parameter written on one thread and read on others: an atomic value and thread-safe
// events.
class CSharedParam : public virtual TICaptureParamObject
{
public:
    // SetValue below does not clamp, so the record's range is descriptive. The upper bound lies
    // far above the 2000 values written.
    CSharedParam()
        : m_Info(IConstParamInfo::kReal, 0.0f, 1000000.0f, 0.0f, "shared", nullptr, nullptr)
    {
    }

    Core::IEventProvider& GetValueChangedEvent() override { return m_ValueChanged; }
    float GetValue() const override { return m_Value.load(); }
    const IConstParamInfo& GetInfo() const override { return m_Info; }
    IConstParamInfo& GetInfo() override { return m_Info; }
    void SetValue(float value) override
    {
        // The exchange stores the new value and returns the old one in a single atomic step.
        // Notifying afterwards means that a listener which reads the value gets this one or a
        // later one.
        if (m_Value.exchange(value) != value)
        {
            m_ValueChanged.Notify();
        }
    }
    void BeginCapture() override
    {
        // Notifies just for the call that turns the flag from false to true, so repeated or
        // competing calls give one event.
        if (!m_Captured.exchange(true))
        {
            m_Begin.Notify();
        }
    }
    void EndCapture() override
    {
        if (m_Captured.exchange(false))
        {
            m_End.Notify();
        }
    }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_Begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_End; }
    bool IsCaptured() const override { return m_Captured.load(); }

private:
    CParamInfo m_Info;
    std::atomic<float> m_Value{0.0f};
    std::atomic<bool> m_Captured{false};
    System::CMTEventProvider m_ValueChanged;
    System::CMTEventProvider m_Begin;
    System::CMTEventProvider m_End;
};

TEST(CaptureParamTimerProxyMTTest, WriterAndTimerThreads)
{
    const int kWrites = 2000;
    CSharedParam source;
    Testing::CManualTimerProvider timer;
    std::atomic<bool> writerDone{false};
    // These counters need no atomics: the listeners run inside timer.Tick on the ticker thread,
    // and the main thread reads the results after joining it.
    int begins = 0;
    int ends = 0;
    int values = 0;
    float lastSeen = -1.0f;
    bool orderKept = true;
    {
        CConstCaptureParamTimerProxy proxy(source, timer);
        Testing::CFunctionCommand onBegin([&] { ++begins; });
        Testing::CFunctionCommand onEnd([&] { ++ends; });
        Testing::CFunctionCommand onValue(
            [&]
            {
                ++values;
                const float seen = proxy.GetValue();
                // The writer counts upwards, so a value read later may skip numbers but must not
                // be smaller than the one before. Whole numbers up to 2000 are exact in a float,
                // which allows the plain comparisons.
                orderKept = orderKept && seen >= lastSeen;
                lastSeen = seen;
            });
        proxy.GetBeginCaptureEvent().AddListener(onBegin);
        proxy.GetEndCaptureEvent().AddListener(onEnd);
        proxy.GetValueChangedEvent().AddListener(onValue);

        std::thread writer(
            [&]
            {
                source.BeginCapture();
                for (int i = 1; i <= kWrites; ++i)
                {
                    source.SetValue(static_cast<float>(i));
                }
                source.EndCapture();
                // Set after the last write and the end of the gesture, so a ticker that sees the
                // flag also sees all of the writer's changes.
                writerDone = true;
            });
        std::thread ticker(
            [&]
            {
                while (!writerDone.load())
                {
                    timer.Tick();
                    std::this_thread::yield();
                }
                // The writer may finish after the last tick in the loop has run. This extra tick
                // delivers what is still pending; without it the value 2000 or the end of the
                // gesture could go unreported.
                timer.Tick();
            });
        writer.join();
        ticker.join();

        // The commands are declared after the proxy and destroyed before it, so they have to be
        // detached first. Both threads have been joined, so no tick can be calling them.
        proxy.GetBeginCaptureEvent().RemoveListener(&onBegin);
        proxy.GetEndCaptureEvent().RemoveListener(&onEnd);
        proxy.GetValueChangedEvent().RemoveListener(&onValue);
        EXPECT_FALSE(proxy.IsCaptured());
    }
    EXPECT_TRUE(orderKept);
    EXPECT_GE(values, 1);
    // Several writes between two ticks give one notification, so the count depends on scheduling:
    // at least one, at most one for each write.
    EXPECT_LE(values, kWrites);
    EXPECT_EQ(static_cast<float>(kWrites), lastSeen);
    EXPECT_EQ(begins, ends);
    // The whole gesture may fall between two ticks and go unseen, which gives 0 begins and 0 ends.
    // If it is seen, there is one of each.
    EXPECT_LE(begins, 1);
}

} // namespace
