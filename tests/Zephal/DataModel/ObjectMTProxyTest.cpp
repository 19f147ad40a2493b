// The cross-thread function proxies driven on one thread: the source's invoker runs at once,
// the reader's queue runs when the test says so.
#include "Zephal/DataModel/ObjectMTProxy.h"

#include "Support/FunctionCommand.h"
#include "Support/InlineThreadInvoker.h"
#include "Support/QueueThreadInvoker.h"
#include "Zephal/DataModel/Objects/CaptureCurve.h"
#include "Zephal/DataModel/Objects/CaptureSurface.h"
#include "Zephal/Math/Constant.h"

#include <gtest/gtest.h>

using namespace Zephal;
using DataModel::Objects::CCaptureCurve;
using DataModel::Objects::CCaptureSurface;
using DataModel::Objects::CConstCaptureCurve;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstSurfaceInfo;
using Math::CConstantBinaryFunction;
using Math::CConstantFunction;
using Testing::CFunctionCommand;

namespace
{
// The proxies are written against these interfaces, not the concrete curve and surface. The last
// template argument names the function type whose clones a proxy holds.
typedef DataModel::TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo> ConstCurve;
typedef DataModel::TICaptureObject<const Math::IFunction&, IConstCurveInfo> Curve;
typedef DataModel::TConstObjectMTProxy<ConstCurve, IConstCurveInfo, Math::IFunction>
    CConstCurveProxy;
typedef DataModel::TObjectMTProxy<Curve, ConstCurve, IConstCurveInfo, Math::IFunction> CCurveProxy;
typedef DataModel::TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>
    ConstSurface;
typedef DataModel::TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo> Surface;
typedef DataModel::TObjectMTProxy<Surface, ConstSurface, IConstSurfaceInfo, Math::IBinaryFunction>
    CSurfaceProxy;

// A function whose copies fail.
class CUncloneableFunction : public CConstantFunction
{
public:
    // Evaluates like a normal constant, but its null clone forces the proxies onto their fallback
    // paths.
    explicit CUncloneableFunction(float value) : CConstantFunction(value) {}
    Math::IFunction* Clone() const override { return nullptr; }
};

// Adds up the listeners on the three events a proxy attaches to. The cast is to a reference, so an
// event of another provider type throws instead of being counted as zero.
int AllListenersOf(ConstCurve& source)
{
    auto count = [](Core::IEventProvider& provider)
    { return dynamic_cast<Core::CEventProvider&>(provider).GetListenersCount(); };
    return count(source.GetValueChangedEvent()) + count(source.GetBeginCaptureEvent()) +
           count(source.GetEndCaptureEvent());
}

// The two invokers make the timing visible: work for the source's thread runs within the call,
// while work for the reader waits in the queue until RunPending. Proxies are locals of the tests,
// so they are gone before these members are.
struct CObjectProxyFixture : public ::testing::Test
{
    CCaptureCurve source;
    Testing::CQueueThreadInvoker reader;
    Testing::CInlineThreadInvoker sourceThread;
};

} // namespace

// Gives the tests the suite name ObjectMTProxy while they share the fixture.
typedef CObjectProxyFixture ObjectMTProxy;

TEST_F(ObjectMTProxy, AttachHoldsAClone)
{
    source.SetValue(CConstantFunction(2.0f));
    CConstCurveProxy proxy(&source, &reader, &sourceThread);
    // Different addresses show that the reader never evaluates the source's own function object,
    // which the source may replace.
    EXPECT_NE(&source.GetValue(), &proxy.GetValue());
    EXPECT_EQ(2.0f, proxy.GetValue().Evaluate(0.0f));
    // The record shown is the proxy's own copy of the source's.
    EXPECT_NE(&source.GetInfo(), &proxy.GetInfo());
    EXPECT_STREQ(source.GetInfo().GetName(), proxy.GetInfo().GetName());
    // Attaching takes the first clone directly and leaves no post behind.
    EXPECT_EQ(0, reader.GetPendingCount());
}

TEST_F(ObjectMTProxy, TwoChangesGiveOnePostAndTheReaderSeesTheSecond)
{
    CConstCurveProxy proxy(&source, &reader, &sourceThread);
    int changes = 0;
    CFunctionCommand onChange([&] { ++changes; });
    proxy.GetValueChangedEvent().AddListener(onChange);
    source.SetValue(CConstantFunction(1.0f));
    source.SetValue(CConstantFunction(2.0f));
    // The second change finds a post already waiting and only replaces what it will deliver, so
    // the reader gets one event and the newest function, 2.
    EXPECT_EQ(1, reader.GetPendingCount());
    EXPECT_EQ(1.0f, proxy.GetValue().Evaluate(1.0f)) << "still the identity of the new curve";
    reader.RunPending();
    EXPECT_EQ(2.0f, proxy.GetValue().Evaluate(1.0f));
    EXPECT_EQ(1, changes);
    proxy.Update();
    EXPECT_EQ(1, changes) << "nothing pending, nothing fired";
    proxy.GetValueChangedEvent().RemoveListener(&onChange);
}

TEST_F(ObjectMTProxy, SetValueOfTheShownFunctionIsSafe)
{
    CCurveProxy proxy(&source, &reader, &sourceThread);
    int changes = 0;
    CFunctionCommand onChange([&] { ++changes; });
    proxy.GetValueChangedEvent().AddListener(onChange);

    // The argument is a temporary that dies with this statement, so the later checks rest on
    // clones.
    proxy.SetValue(CConstantFunction(3.0f));
    EXPECT_EQ(3.0f, proxy.GetValue().Evaluate(0.0f)) << "the clone is shown at once";
    EXPECT_EQ(3.0f, source.GetValue().Evaluate(0.0f));
    EXPECT_EQ(0, changes) << "the event comes back through the source";
    // The write reached the source at once, and the source's change event queued the post that now
    // fires the proxy's own event.
    reader.RunPending();
    EXPECT_EQ(1, changes);

    // The argument refers to the function the proxy is holding, so it must be cloned before the
    // held one is let go.
    proxy.SetValue(proxy.GetValue());
    EXPECT_EQ(3.0f, proxy.GetValue().Evaluate(0.0f));
    EXPECT_EQ(3.0f, source.GetValue().Evaluate(0.0f));
    reader.RunPending();
    EXPECT_EQ(2, changes);
    proxy.GetValueChangedEvent().RemoveListener(&onChange);
}

TEST_F(ObjectMTProxy, FailedCopiesLeaveAFunctionShown)
{
    CUncloneableFunction uncloneable(7.0f);
    CConstCaptureCurve stubborn(&uncloneable, 0);
    CConstCurveProxy proxy(&stubborn, &reader, &sourceThread);
    // The source evaluates to 7, but its clone is null, so the proxy shows the default function,
    // which gives 0.
    EXPECT_EQ(0.0f, proxy.GetValue().Evaluate(5.0f));

    // A write whose clone fails hands the caller's object to the source and shows the old one.
    CCurveProxy writer(&source, &reader, &sourceThread);
    writer.SetValue(uncloneable);
    // The identity gives 1 at 1; a result of 7 would mean that the uncloned object was shown.
    EXPECT_EQ(1.0f, writer.GetValue().Evaluate(1.0f));
}

TEST_F(ObjectMTProxy, NoAttachGivesTheDefaultFunction)
{
    // Without an invoker for the source's thread the proxy does not attach: it starts from the
    // default function, shows what is set on it, and adds no listeners to the source.
    CCurveProxy proxy(&source, &reader, nullptr);
    EXPECT_EQ(0.0f, proxy.GetValue().Evaluate(3.0f));
    proxy.SetValue(CConstantFunction(2.0f));
    EXPECT_EQ(2.0f, proxy.GetValue().Evaluate(3.0f));
    EXPECT_EQ(0, AllListenersOf(source));
}

TEST_F(ObjectMTProxy, GesturesAndDestruction)
{
    const int before = AllListenersOf(source);
    // The gesture is open before the proxy exists, so the proxy has to pick up the state while
    // attaching.
    source.BeginCapture();
    {
        CCurveProxy proxy(&source, &reader, &sourceThread);
        EXPECT_TRUE(proxy.IsCaptured());
        // One listener each for value change, begin and end of capture.
        EXPECT_EQ(before + 3, AllListenersOf(source));
        source.EndCapture();
        source.BeginCapture();
        reader.RunPending();
        EXPECT_TRUE(proxy.IsCaptured()) << "an end and a begin before the reader ran";
        proxy.EndCapture();
        EXPECT_FALSE(source.IsCaptured());
        // Leave posts queued: a value change and a gesture.
        source.SetValue(CConstantFunction(4.0f));
        source.BeginCapture();
        // One post for the value and one for the gesture: the end made through the proxy and this
        // new begin share a post.
        EXPECT_EQ(2, reader.GetPendingCount());
    }
    // The destructor has to remove its three listeners even though posts are still queued.
    EXPECT_EQ(before, AllListenersOf(source));
    // What is left in the queue is dropped, not run, since the proxy it was meant for is gone.
    reader.Clear();
}

TEST_F(ObjectMTProxy, SurfaceProxy)
{
    CCaptureSurface surface;
    CSurfaceProxy proxy(&surface, &reader, &sourceThread);
    EXPECT_EQ(2.0f, proxy.GetValue().Evaluate(1.0f, 3.0f));
    surface.SetValue(CConstantBinaryFunction(5.0f));
    reader.RunPending();
    EXPECT_EQ(5.0f, proxy.GetValue().Evaluate(1.0f, 3.0f));
    // The same self-assignment as for curves: the held function must survive until it has been
    // cloned.
    proxy.SetValue(proxy.GetValue());
    EXPECT_EQ(5.0f, surface.GetValue().Evaluate(0.0f, 0.0f));
}
