// The cross-thread proxies between two real threads: the source objects live on one message
// loop, the proxies on another. Each proxy is built on its reader thread and destroyed after
// the reader's loop has stopped (its queued posts are then never run).
#include "Zephal/DataModel/CaptureValueMTProxy.h"
#include "Zephal/DataModel/ObjectMTProxy.h"

#include "Support/FunctionCommand.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/ParamFloatValueHolder.h"
#include "Zephal/DataModel/Objects/StringValueHolder.h"
#include "Zephal/Math/Constant.h"
#include "Zephal/System/Event.h"
#include "Zephal/System/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

using namespace Zephal;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CParamFloatValueHolder;
using DataModel::Objects::CStringValueHolder;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using Math::CConstantFunction;
using Testing::CFunctionCommand;

namespace
{
// For each kind of value there is a read-only interface, which the source offers, and a writable
// one, which the proxy shows to its reader.
typedef DataModel::TIConstCaptureObject<float, IConstParamInfo> ConstParam;
typedef DataModel::TICaptureObject<float, IConstParamInfo> Param;
typedef DataModel::TCaptureValueMTProxy<Param, ConstParam, IConstParamInfo, float,
                                        CParamFloatValueHolder>
    CParamProxy;
typedef DataModel::TIConstCaptureObject<const char*, IConstStringInfo> ConstString;
typedef DataModel::TICaptureObject<const char*, IConstStringInfo> String;
typedef DataModel::TCaptureValueMTProxy<String, ConstString, IConstStringInfo, const char*,
                                        CStringValueHolder>
    CStringProxy;
typedef DataModel::TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> ConstCurve;
typedef DataModel::TICaptureObject<const Math::IFunction&, IConstCurveInfo> Curve;
// A curve's value is a function object passed by reference, so its proxy is the object variant and
// has no value holder as the two above do.
typedef DataModel::TObjectMTProxy<Curve, ConstCurve, IConstCurveInfo, Math::IFunction> CCurveProxy;

#if defined(__SANITIZE_THREAD__)
// Fewer rounds under the thread sanitizer, which slows memory access down a lot. Keep both counts
// multiples of the burst size, 100, as the stress test divides by it.
const int kStressChanges = 10000;
#else
const int kStressChanges = 100000;
#endif

// Runs work on the loop's thread and waits for it.
void RunOn(System::CMessageLoop& loop, std::function<void()> work)
{
    // The work may capture locals by reference because the call returns after it has run. The 1
    // passes ownership of the command. A failed ASSERT leaves this function but not the calling
    // test, so callers preset their results to values that the checks would reject.
    ASSERT_TRUE(loop.Invoke(new CFunctionCommand(std::move(work)), 1));
}

// Waits until everything posted to the loop so far has run (posts run in order; a synchronous
// Invoke would overtake them).
void Drain(System::CMessageLoop& loop)
{
    // The posted command refers to this local event, so the function must not return before the
    // wait ends. Called on the loop's own thread it would block the very command it waits for.
    System::CEvent done;
    loop.InvokeAsync(new CFunctionCommand([&done] { done.Set(); }), 1);
    done.Wait(-1);
}

// Forwards to the reader's loop and counts the posts.
class CCountingInvoker : public virtual System::IThreadInvoker
{
public:
    // Keeps a reference, so the loop has to outlive the invoker; the tests declare the loop first.
    explicit CCountingInvoker(System::IThreadInvoker& target) : m_Target(target) {}
    bool Invoke(Core::ICommand* command, int ownership) override
    {
        return m_Target.Invoke(command, ownership);
    }
    bool InvokeAsync(Core::ICommand* command, int ownership) override
    {
        // Counts before forwarding, so a post that the target refuses is counted as well.
        ++posts;
        return m_Target.InvokeAsync(command, ownership);
    }
    // Atomic because the source's thread increments it while the test's thread reads it.
    std::atomic<int> posts{0};

private:
    System::IThreadInvoker& m_Target;
};

// Adds up the listeners of the value, begin and end events. The tests pass one object for both
// parameters, as it offers both interfaces, and call this on the source's thread. A sum of 0 after
// a proxy is deleted shows that it left all three events.
int AllListenersOf(Core::IConstCapture& capture, Core::IValueChangedEventProvider& value)
{
    auto count = [](Core::IEventProvider& provider)
    { return dynamic_cast<Core::CEventProvider&>(provider).GetListenersCount(); };
    return count(value.GetValueChangedEvent()) + count(capture.GetBeginCaptureEvent()) +
           count(capture.GetEndCaptureEvent());
}

// Counts what a proxy fires; added and removed on the reader thread.
struct CCounters
{
    // The commands capture this object's address, so it must not be copied or moved once built.
    CCounters()
        : onValue([this] { ++values; }), onBegin([this] { ++begins; }), onEnd([this] { ++ends; })
    {
    }
    template <class P> void Attach(P& proxy)
    {
        proxy.GetValueChangedEvent().AddListener(onValue);
        proxy.GetBeginCaptureEvent().AddListener(onBegin);
        proxy.GetEndCaptureEvent().AddListener(onEnd);
    }
    // Plain ints: the reader thread changes them, and the tests read them on that thread or after
    // draining its loop.
    int values = 0;
    int begins = 0;
    int ends = 0;
    CFunctionCommand onValue;
    CFunctionCommand onBegin;
    CFunctionCommand onEnd;
};

} // namespace

TEST(CaptureValueMTProxyMT, ChangeAwayAndBackBeforeTheReaderRunsFiresNothing)
{
    System::CMessageLoopThread sourceLoop;
    System::CMessageLoopThread readerLoop;
    CCaptureParam param;
    // Raises the maximum so that the 5 and 7 used below lie under it.
    RunOn(sourceLoop, [&] { param.GetInfo().SetMax(10.0f); });
    CCountingInvoker reader(readerLoop);
    CParamProxy* proxy = nullptr;
    // Outlives the proxy that holds its commands as listeners, because the proxy is deleted
    // explicitly before the scope ends.
    CCounters counters;
    RunOn(readerLoop,
          [&]
          {
              // The arguments are the source, the reader's invoker and the source's invoker.
              // Change notices travel through the reader's invoker, which here counts them.
              proxy = new CParamProxy(&param, &reader, &sourceLoop);
              counters.Attach(*proxy);
          });

    System::CEvent gate;
    // Holds the reader's thread at the gate, so whatever the source posts waits behind this
    // command. Without it the reader might publish 5 before the value went back to 0, and the
    // counts below would depend on timing.
    readerLoop.InvokeAsync(new CFunctionCommand([&gate] { gate.Wait(-1); }), 1);
    RunOn(sourceLoop,
          [&]
          {
              param.SetValue(5.0f);
              param.SetValue(0.0f);
          });
    // The second change finds a notice still waiting and adds no other, so two changes give one
    // post.
    EXPECT_EQ(1, reader.posts.load());
    gate.Set();
    // The gate has to be open before this call, or the drain would wait behind the blocked command
    // for good.
    Drain(readerLoop);
    // Starts at a value that the source never takes, so a read that did not run cannot pass for
    // the expected 0.
    float shown = -1.0f;
    RunOn(readerLoop, [&] { shown = proxy->GetValue(); });
    EXPECT_EQ(0.0f, shown);
    // The one post finds 0, the value already shown, and so fires no event although the source
    // changed twice.
    EXPECT_EQ(0, counters.values);

    // A write through the proxy reaches the source before the call returns.
    RunOn(readerLoop, [&] { proxy->SetValue(7.0f); });
    float held = -1.0f;
    // Read on the source's own thread, since the source object is used there.
    RunOn(sourceLoop, [&] { held = param.GetValue(); });
    EXPECT_EQ(7.0f, held);

    // Stopping comes first: once the loop has ended, no queued post can run on a deleted proxy.
    readerLoop.Stop();
    delete proxy;
    int listeners = -1;
    // The source's loop is still running, so the count can be taken on its thread.
    RunOn(sourceLoop, [&] { listeners = AllListenersOf(param, param); });
    EXPECT_EQ(0, listeners);
}

TEST(ObjectMTProxyMT, TwoCurveChangesGiveOnePostAndTheReaderSeesTheSecond)
{
    System::CMessageLoopThread sourceLoop;
    System::CMessageLoopThread readerLoop;
    CCaptureCurve curve;
    CCountingInvoker reader(readerLoop);
    CCurveProxy* proxy = nullptr;
    CCounters counters;
    RunOn(readerLoop,
          [&]
          {
              proxy = new CCurveProxy(&curve, &reader, &sourceLoop);
              counters.Attach(*proxy);
          });

    System::CEvent gate;
    readerLoop.InvokeAsync(new CFunctionCommand([&gate] { gate.Wait(-1); }), 1);
    RunOn(sourceLoop,
          [&]
          {
              curve.SetValue(CConstantFunction(1.0f));
              // The reader is held at the gate during both changes, so the function with value 1
              // is replaced before it was ever shown.
              curve.SetValue(CConstantFunction(2.0f));
          });
    EXPECT_EQ(1, reader.posts.load());
    gate.Set();
    Drain(readerLoop);
    float shown = -1.0f;
    // A constant function gives the same result everywhere, so the argument 10 has no influence.
    RunOn(readerLoop, [&] { shown = proxy->GetValue().Evaluate(10.0f); });
    EXPECT_EQ(2.0f, shown);
    // One event for two changes, because the reader handled a single post.
    EXPECT_EQ(1, counters.values);

    // Posts still queued when the reader stops are never run.
    gate.Reset();
    // The Reset closed the gate again, so the reader waits here while the source makes its next
    // changes.
    readerLoop.InvokeAsync(new CFunctionCommand([&gate] { gate.Wait(-1); }), 1);
    RunOn(sourceLoop,
          [&]
          {
              curve.SetValue(CConstantFunction(3.0f));
              // The gesture is left open, so the proxy is later deleted while its source is still
              // captured.
              curve.BeginCapture();
          });
    gate.Set();
    // The gate is already open, so the reader may run some posts before it stops. The counters are
    // therefore not checked after this point.
    readerLoop.Stop();
    // Deleted on the test's thread, which is possible because the reader's loop no longer runs
    // anything that could use the proxy.
    delete proxy;
    int listeners = -1;
    RunOn(sourceLoop, [&] { listeners = AllListenersOf(curve, curve); });
    EXPECT_EQ(0, listeners);
}

// The source's thread changes values and gestures in bursts while the reader thread publishes
// and writes through the proxies; at the end every proxy shows its source's state.
TEST(CaptureValueMTProxyMT, StressEndsWithTheSourcesState)
{
    System::CMessageLoopThread sourceLoop;
    System::CMessageLoopThread readerLoop;
    CCaptureParam param;
    CCaptureString text;
    CCaptureCurve curve;
    // The source writes i % 101, which is 0 to 100, so the maximum of 100 admits every value.
    RunOn(sourceLoop, [&] { param.GetInfo().SetMax(100.0f); });
    CParamProxy* paramProxy = nullptr;
    CStringProxy* textProxy = nullptr;
    CCurveProxy* curveProxy = nullptr;
    CCounters paramCounters;
    CCounters curveCounters;
    RunOn(readerLoop,
          [&]
          {
              paramProxy = new CParamProxy(&param, &readerLoop, &sourceLoop);
              textProxy = new CStringProxy(&text, &readerLoop, &sourceLoop);
              curveProxy = new CCurveProxy(&curve, &readerLoop, &sourceLoop);
              paramCounters.Attach(*paramProxy);
              curveCounters.Attach(*curveProxy);
          });

    // One posted command makes 100 changes, so the full run posts 1000 commands, or 100 under the
    // sanitizer.
    const int burst = 100;
    // This thread just posts; the changes run on the source's loop, at the same time as the
    // reader's work.
    std::thread sourceDriver(
        [&]
        {
            for (int start = 0; start < kStressChanges; start += burst)
            {
                // Takes start by value, because the loop moves on, and the variable may be gone,
                // before the command runs. The rest is captured by reference and lives until the
                // loops have been drained.
                sourceLoop.InvokeAsync(new CFunctionCommand(
                                           [&, start]
                                           {
                                               for (int i = start; i < start + burst; ++i)
                                               {
                                                   // The gestures overlap: the parameter begins at 0
                                                   // and ends at 2, the curve begins at 1 and ends at
                                                   // 3. As 100 is a multiple of 4, a burst closes both
                                                   // gestures it opened.
                                                   switch (i % 4)
                                                   {
                                                   case 0:
                                                       param.BeginCapture();
                                                       break;
                                                   case 1:
                                                       curve.BeginCapture();
                                                       break;
                                                   case 2:
                                                       param.EndCapture();
                                                       break;
                                                   default:
                                                       curve.EndCapture();
                                                       break;
                                                   }
                                                   param.SetValue(float(i % 101));
                                                   // The temporary string dies at the end of this
                                                   // statement, so the text object has to keep a copy.
                                                   text.SetValue(std::to_string(i % 13).c_str());
                                                   // The largest value, 99999, is below 2^24 =
                                                   // 16777216, so the conversion to float is exact.
                                                   curve.SetValue(CConstantFunction(float(i)));
                                               }
                                           }),
                                       1);
            }
        });
    std::thread readerDriver(
        [&]
        {
            for (int i = 0; i < kStressChanges / burst; ++i)
            {
                readerLoop.InvokeAsync(new CFunctionCommand(
                                           [&, i]
                                           {
                                               // These writes compete with the source's bursts, so
                                               // the final values depend on timing. The checks at
                                               // the end therefore compare a proxy with its source
                                               // and not with fixed numbers.
                                               paramProxy->SetValue(float(i % 50));
                                               textProxy->SetValue(i % 2 == 0 ? "r" : "");
                                               curveProxy->SetValue(CConstantFunction(-1.0f));
                                               // Even rounds begin the parameter's gesture and end
                                               // the curve's, odd rounds do the reverse, so both
                                               // kinds of request mix with the source's own
                                               // gestures.
                                               if (i % 2 == 0)
                                               {
                                                   paramProxy->BeginCapture();
                                                   curveProxy->EndCapture();
                                               }
                                               else
                                               {
                                                   paramProxy->EndCapture();
                                                   curveProxy->BeginCapture();
                                               }
                                           }),
                                       1);
            }
        });
    // After both joins every command has been posted, but not necessarily run. Joining later could
    // let a drain finish ahead of a late post.
    sourceDriver.join();
    readerDriver.join();
    // The order matters. The first drain finishes the reader's writes, which may still reach the
    // source; the second finishes the source's bursts, which may post new notices; the third lets
    // the reader handle those notices. With fewer, a proxy could still show an older state.
    Drain(readerLoop);
    Drain(sourceLoop);
    Drain(readerLoop);

    float sourceValue = 0.0f;
    // A string of its own, since the pointer from GetValue belongs to the text object and is
    // compared later on another thread.
    std::string sourceText;
    float sourceCurve = 0.0f;
    bool sourceParamCaptured = false;
    bool sourceCurveCaptured = false;
    RunOn(sourceLoop,
          [&]
          {
              sourceValue = param.GetValue();
              sourceText = text.GetValue();
              sourceCurve = curve.GetValue().Evaluate(0.0f);
              sourceParamCaptured = param.IsCaptured();
              sourceCurveCaptured = curve.IsCaptured();
          });
    // Proxies and counters belong to the reader's thread, so they are checked there against the
    // values just copied from the source.
    RunOn(
        readerLoop,
        [&]
        {
            EXPECT_EQ(sourceValue, paramProxy->GetValue());
            // One side is a std::string, so this compares the characters and not the pointers.
            EXPECT_EQ(sourceText, textProxy->GetValue());
            EXPECT_EQ(sourceCurve, curveProxy->GetValue().Evaluate(0.0f));
            EXPECT_EQ(sourceParamCaptured, paramProxy->IsCaptured());
            EXPECT_EQ(sourceCurveCaptured, curveProxy->IsCaptured());
            // Begin and end alternate, so their counts differ by the state shown.
            EXPECT_EQ(paramCounters.begins - paramCounters.ends, paramProxy->IsCaptured() ? 1 : 0);
            EXPECT_EQ(curveCounters.begins - curveCounters.ends, curveProxy->IsCaptured() ? 1 : 0);
        });

    // The same order as in the tests above: stop the reader, then delete, so that no leftover post
    // meets a deleted proxy.
    readerLoop.Stop();
    delete paramProxy;
    delete textProxy;
    delete curveProxy;
    int listeners = -1;
    RunOn(sourceLoop,
          [&]
          {
              // Covers three events on each of three sources, so 0 means that none of the nine
              // still has a listener.
              listeners = AllListenersOf(param, param) + AllListenersOf(text, text) +
                          AllListenersOf(curve, curve);
          });
    EXPECT_EQ(0, listeners);
}
