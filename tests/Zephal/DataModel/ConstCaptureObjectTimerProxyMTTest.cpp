// A curve timer proxy ticking on a message loop while another thread publishes the source.
#include "Zephal/DataModel/ConstCaptureObjectTimerProxy.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CurveInfo.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/System/MessageLoop.h"
#include "Zephal/System/MTEventProvider.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace Zephal;
using DataModel::Objects::CCurveInfo;
using DataModel::Objects::IConstCurveInfo;
using Testing::CFunctionCommand;

namespace
{

#if defined(__SANITIZE_THREAD__)
// The race detector slows the run a lot, so it gets a tenth of the publications. Both counts are
// multiples of ten with an even number of toggles (5000 / 10 = 500), so the source ends
// uncaptured, and both convert to float exactly, which the equality check at the end relies on.
const int kPublications = 5000;
#else
const int kPublications = 50000;
#endif

// A thread-safe value factory: the publisher stores under the lock, then notifies.
class CPublishedCurve
    : public virtual DataModel::TIConstCaptureObjectFactory<const Math::IFunction&, IConstCurveInfo>
{
public:
    Core::IEventProvider& GetValueChangedEvent() override { return changed; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return begun; }
    Core::IEventProvider& GetEndCaptureEvent() override { return ended; }
    bool IsCaptured() const override { return captured.load(); }
    const IConstCurveInfo* GetInfo() const override { return &info; }
    IConstCurveInfo* GetInfo() override { return &info; }
    // Builds a new function under the lock, so a read on the loop thread cannot meet a
    // half-finished store by the publisher. The caller owns the result.
    Math::IFunction* GetValue() const override
    {
        std::lock_guard<std::mutex> guard(m_Mutex);
        return new Math::CConstantFunction(m_Value);
    }

    void Publish(float value)
    {
        {
            std::lock_guard<std::mutex> guard(m_Mutex);
            m_Value = value;
        }
        // Notifies after the inner scope has released the mutex: a listener that answered by
        // calling GetValue would otherwise lock the same non-recursive mutex twice on one thread.
        changed.Notify();
    }
    void SetCaptured(bool state)
    {
        // The state is stored before the event, so a listener that asks IsCaptured in reply
        // already gets the new answer.
        captured = state;
        (state ? begun : ended).Notify();
    }

    System::CMTEventProvider changed;
    System::CMTEventProvider begun;
    System::CMTEventProvider ended;
    std::atomic<bool> captured{false};
    CCurveInfo info;

private:
    mutable std::mutex m_Mutex;
    float m_Value = 0.0f;
};

typedef DataModel::TConstCaptureObjectTimerProxy<const Math::IFunction&, IConstCurveInfo>
    CCurveTimerProxy;

void RunOnLoop(System::CMessageLoop& loop, std::function<void()> work)
{
    // The work captures locals of the test by reference, so it has to be finished before the test
    // leaves their scope. A failed ASSERT_TRUE returns from this helper alone; the test body
    // carries on.
    ASSERT_TRUE(loop.Invoke(new CFunctionCommand(std::move(work)), 1));
}

} // namespace

TEST(ConstCaptureObjectTimerProxyMT, FollowsAPublisherOnAnotherThread)
{
    CPublishedCurve source;
    System::CMessageLoopThread loop;
    CCurveTimerProxy* proxy = nullptr;
    // Plain ints are enough as long as the proxy fires its events on the loop thread, where they
    // are also checked.
    int changes = 0;
    int begins = 0;
    int ends = 0;
    CFunctionCommand onChange([&] { ++changes; });
    CFunctionCommand onBegin([&] { ++begins; });
    CFunctionCommand onEnd([&] { ++ends; });
    RunOnLoop(loop,
              [&]
              {
                  proxy = new CCurveTimerProxy(&source, &loop);
                  proxy->SetRefreshTime(1);
                  proxy->GetValueChangedEvent().AddListener(onChange);
                  proxy->GetBeginCaptureEvent().AddListener(onBegin);
                  proxy->GetEndCaptureEvent().AddListener(onEnd);
              });

    std::thread publisher(
        [&]
        {
            for (int i = 1; i <= kPublications; ++i)
            {
                if (i % 10 == 0)
                {
                    source.SetCaptured(!source.IsCaptured());
                }
                source.Publish(float(i));
            }
        });
    publisher.join();

    RunOnLoop(loop,
              [&]
              {
                  // A direct tick after the join picks up whatever the last timer tick left
                  // pending, so the checks do not depend on timing.
                  proxy->OnTimer();
                  EXPECT_EQ(float(kPublications), proxy->GetValue().Evaluate(0.0f));
                  EXPECT_EQ(source.IsCaptured(), proxy->IsCaptured());
                  // A gesture that begins and ends between two ticks may add to neither counter,
                  // so the difference is checked and not the totals.
                  EXPECT_EQ(begins - ends, proxy->IsCaptured() ? 1 : 0);
                  EXPECT_GE(changes, 1);
                  EXPECT_LE(changes, kPublications);
                  delete proxy;
              });
    EXPECT_EQ(0, source.changed.GetListenersCount());
    EXPECT_EQ(0, source.begun.GetListenersCount());
    EXPECT_EQ(0, source.ended.GetListenersCount());
}
