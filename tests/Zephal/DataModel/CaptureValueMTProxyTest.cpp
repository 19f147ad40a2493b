// The cross-thread value proxies driven on one thread: the source's invoker runs at once, the
// reader's queue runs when the test says so.
#include "Zephal/DataModel/CaptureValueMTProxy.h"

#include "Support/FunctionCommand.h"
#include "Support/InlineThreadInvoker.h"
#include "Support/QueueThreadInvoker.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/ParamFloatValueHolder.h"
#include "Zephal/DataModel/Objects/StringValueHolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>

using namespace Zephal;
using DataModel::Objects::CCaptureParam;
using DataModel::Objects::CCaptureString;
using DataModel::Objects::CParamFloatValueHolder;
using DataModel::Objects::CStringValueHolder;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using Testing::CFunctionCommand;

namespace
{
typedef DataModel::TIConstCaptureObject<float, IConstParamInfo> ConstParam;
typedef DataModel::TICaptureObject<float, IConstParamInfo> Param;
typedef DataModel::TConstCaptureValueMTProxy<ConstParam, IConstParamInfo, float,
                                             CParamFloatValueHolder>
    CConstParamProxy;
typedef DataModel::TCaptureValueMTProxy<Param, ConstParam, IConstParamInfo, float,
                                        CParamFloatValueHolder>
    CParamProxy;
typedef DataModel::TIConstCaptureObject<const char*, IConstStringInfo> ConstString;
typedef DataModel::TICaptureObject<const char*, IConstStringInfo> String;
typedef DataModel::TCaptureValueMTProxy<String, ConstString, IConstStringInfo, const char*,
                                        CStringValueHolder>
    CStringProxy;

// Records what a capture object fires, in order.
class CRecorder
{
public:
    explicit CRecorder(Core::IConstCapture& object, Core::IValueChangedEventProvider& value)
        : m_Capture(object), m_Value(value), m_OnValue([this] { log += "v"; }),
          m_OnBegin([this] { log += "b"; }), m_OnEnd([this] { log += "e"; })
    {
        m_Value.GetValueChangedEvent().AddListener(m_OnValue);
        m_Capture.GetBeginCaptureEvent().AddListener(m_OnBegin);
        m_Capture.GetEndCaptureEvent().AddListener(m_OnEnd);
    }
    ~CRecorder()
    {
        m_Value.GetValueChangedEvent().RemoveListener(&m_OnValue);
        m_Capture.GetBeginCaptureEvent().RemoveListener(&m_OnBegin);
        m_Capture.GetEndCaptureEvent().RemoveListener(&m_OnEnd);
    }
    std::string log;

private:
    Core::IConstCapture& m_Capture;
    Core::IValueChangedEventProvider& m_Value;
    CFunctionCommand m_OnValue;
    CFunctionCommand m_OnBegin;
    CFunctionCommand m_OnEnd;
};

int ListenersOf(Core::IEventProvider& provider)
{
    return dynamic_cast<Core::CEventProvider&>(provider).GetListenersCount();
}

int AllListenersOf(ConstParam& source)
{
    return ListenersOf(source.GetValueChangedEvent()) + ListenersOf(source.GetBeginCaptureEvent()) +
           ListenersOf(source.GetEndCaptureEvent());
}

// An invoker whose thread is gone: it runs nothing and deletes owned commands.
class CStoppedInvoker : public virtual System::IThreadInvoker
{
public:
    bool Invoke(Core::ICommand* command, int ownership) override
    {
        return Drop(command, ownership);
    }
    bool InvokeAsync(Core::ICommand* command, int ownership) override
    {
        return Drop(command, ownership);
    }

private:
    static bool Drop(Core::ICommand* command, int ownership)
    {
        if (ownership != 0)
        {
            delete command;
        }
        return false;
    }
};

// A parameter that holds whatever it is given, NaN included, and can refuse writes silently.
class CRawParam : public virtual Param
{
public:
    Core::IEventProvider& GetValueChangedEvent() override { return m_Changed; }
    float GetValue() const override { return value; }
    const IConstParamInfo& GetInfo() const override { return m_Param.GetInfo(); }
    IConstParamInfo& GetInfo() override { return m_Param.GetInfo(); }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_Param.GetBeginCaptureEvent(); }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_Param.GetEndCaptureEvent(); }
    bool IsCaptured() const override { return m_Param.IsCaptured(); }
    void SetValue(float v) override
    {
        ++sets;
        if (!readOnly)
        {
            value = v;
            m_Changed.Notify();
        }
    }
    void BeginCapture() override { m_Param.BeginCapture(); }
    void EndCapture() override { m_Param.EndCapture(); }

    float value = 0.0f;
    bool readOnly = false;
    int sets = 0;

private:
    CCaptureParam m_Param;
    Core::CEventProvider m_Changed;
};

// A parameter holder that lets a test act on the source while the proxy copies the pending
// value, between the copy and the publication.
class CHookedHolder : public CParamFloatValueHolder
{
public:
    CHookedHolder() {}
    CHookedHolder(const CHookedHolder& other) : CParamFloatValueHolder(other)
    {
        if (onCopy)
        {
            std::function<void()> hook = std::move(onCopy);
            onCopy = nullptr;
            hook();
        }
    }
    CHookedHolder& operator=(const CHookedHolder&) = default;
    static std::function<void()> onCopy;
};
std::function<void()> CHookedHolder::onCopy;

typedef DataModel::TConstCaptureValueMTProxy<ConstParam, IConstParamInfo, float, CHookedHolder>
    CHookedParamProxy;

struct CFixture : public ::testing::Test
{
    CFixture() { source.GetInfo().SetMax(10.0f); }
    CCaptureParam source;
    Testing::CQueueThreadInvoker reader;
    Testing::CInlineThreadInvoker sourceThread;
};

} // namespace

typedef CFixture CaptureValueMTProxy;

TEST_F(CaptureValueMTProxy, AttachCopiesValueAndGestureWithoutPosting)
{
    source.SetValue(3.0f);
    source.BeginCapture();
    CParamProxy proxy(&source, &reader, &sourceThread);
    EXPECT_EQ(3.0f, proxy.GetValue());
    EXPECT_TRUE(proxy.IsCaptured());
    // The record shown is the proxy's own copy of the source's.
    EXPECT_NE(&source.GetInfo(), &proxy.GetInfo());
    EXPECT_EQ(10.0f, proxy.GetInfo().GetMax());
    EXPECT_EQ(0, reader.GetPendingCount());
    EXPECT_EQ(1, sourceThread.GetInvokeCount());
}

TEST_F(CaptureValueMTProxy, ChangeIsPublishedOnTheReaderThread)
{
    CConstParamProxy proxy(&source, &reader, &sourceThread);
    CRecorder recorder(proxy, proxy);
    source.SetValue(4.0f);
    source.SetValue(5.0f);
    EXPECT_EQ(0.0f, proxy.GetValue()) << "nothing is shown before the reader runs";
    EXPECT_EQ(1, reader.GetPendingCount()) << "one post stands for the burst";
    reader.RunPending();
    EXPECT_EQ(5.0f, proxy.GetValue());
    EXPECT_EQ("v", recorder.log);
}

TEST_F(CaptureValueMTProxy, ChangeAwayAndBackFiresNothing)
{
    source.SetValue(2.0f);
    CConstParamProxy proxy(&source, &reader, &sourceThread);
    CRecorder recorder(proxy, proxy);
    source.SetValue(7.0f);
    source.SetValue(2.0f);
    EXPECT_EQ(1, reader.GetPendingCount());
    reader.RunPending();
    EXPECT_EQ(2.0f, proxy.GetValue());
    EXPECT_EQ("", recorder.log);
}

TEST_F(CaptureValueMTProxy, ChangeDuringUpdateIsNotLost)
{
    CConstParamProxy proxy(&source, &reader, &sourceThread);
    source.SetValue(4.0f);
    // The update starts (clearing its mark), then the source changes again before the reader
    // has published: the second change must get a post of its own.
    CFunctionCommand racing([&] { source.SetValue(6.0f); });
    proxy.GetValueChangedEvent().AddListener(racing);
    reader.RunOne();
    proxy.GetValueChangedEvent().RemoveListener(&racing);
    EXPECT_EQ(4.0f, proxy.GetValue());
    EXPECT_EQ(1, reader.GetPendingCount());
    reader.RunPending();
    EXPECT_EQ(6.0f, proxy.GetValue());
}

TEST_F(CaptureValueMTProxy, ChangeBackWhileTheUpdateCopiesIsNotLost)
{
    source.SetValue(2.0f);
    CHookedParamProxy proxy(&source, &reader, &sourceThread);
    source.SetValue(7.0f);
    // The source goes back to the shown value after the update took 7 but before it shows it.
    CHookedHolder::onCopy = [&] { source.SetValue(2.0f); };
    reader.RunPending();
    EXPECT_EQ(nullptr, CHookedHolder::onCopy);
    EXPECT_EQ(2.0f, proxy.GetValue());
}

TEST_F(CaptureValueMTProxy, GestureOrderAndShortGestures)
{
    CConstParamProxy proxy(&source, &reader, &sourceThread);
    CRecorder recorder(proxy, proxy);
    source.BeginCapture();
    source.EndCapture();
    reader.RunPending();
    EXPECT_EQ("", recorder.log) << "a gesture over before the reader runs is not seen";
    EXPECT_FALSE(proxy.IsCaptured());

    source.BeginCapture();
    reader.RunPending();
    EXPECT_TRUE(proxy.IsCaptured());
    source.EndCapture();
    reader.RunPending();
    EXPECT_FALSE(proxy.IsCaptured());
    EXPECT_EQ("be", recorder.log);
}

TEST_F(CaptureValueMTProxy, SetValueWritesTheSourceAndShowsAtOnce)
{
    int valueSets = 0;
    CFunctionCommand onSet([&] { ++valueSets; });
    source.GetValueSetEvent().AddListener(onSet);
    CParamProxy proxy(&source, &reader, &sourceThread);
    CRecorder recorder(proxy, proxy);

    proxy.SetValue(0.0f);
    EXPECT_EQ(1, valueSets) << "the source is written also with the value shown";
    EXPECT_EQ("", recorder.log);

    proxy.SetValue(4.0f);
    EXPECT_EQ(4.0f, source.GetValue());
    EXPECT_EQ(4.0f, proxy.GetValue());
    EXPECT_EQ("v", recorder.log);
    reader.RunPending();
    EXPECT_EQ("v", recorder.log) << "the echo of the own write publishes nothing";

    // The source holds values to its range: the proxy shows at once what the source holds.
    proxy.SetValue(20.0f);
    EXPECT_EQ(10.0f, proxy.GetValue());
    reader.RunPending();
    EXPECT_EQ(10.0f, proxy.GetValue());
    EXPECT_EQ("vv", recorder.log);

    // Already at the maximum, the source changes nothing and says nothing: the proxy still
    // ends showing what the source holds.
    proxy.SetValue(30.0f);
    reader.RunPending();
    EXPECT_EQ(10.0f, proxy.GetValue());
    source.GetValueSetEvent().RemoveListener(&onSet);
}

// A write shows at once the value the source will hold (its record's domain: range, then
// step), so that what is read back right after a write is what the update later confirms, with
// one value-changed and no passing value outside the domain. A real parameter shows the value
// written.
TEST_F(CaptureValueMTProxy, WriteShowsAtOnceTheValueTheSourceWillHold)
{
    struct SCase
    {
        int type;
        float min, max, written, held;
    };
    const SCase cases[] = {
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.5f, 1.0f},
        {IConstParamInfo::kBoolean, 0.0f, 1.0f, 0.2f, 0.0f},
        {IConstParamInfo::kBoolean, -1.0f, 1.0f, 0.25f, 1.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 7.5f, 8.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, 12.0f, 10.0f},
        {IConstParamInfo::kInteger, 1.0f, 10.0f, -3.0f, 1.0f},
        {IConstParamInfo::kReal, 0.0f, 10.0f, 2.25f, 2.25f},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " " << c.min << ".." << c.max
                                        << " written " << c.written);
        CCaptureParam param;
        param.GetInfo() =
            DataModel::Objects::CParamInfo(c.type, c.min, c.max, c.min, "p", nullptr, nullptr);
        param.SetValue(c.held == c.min ? c.max : c.min); // a write that changes the value
        CParamProxy proxy(&param, &reader, &sourceThread);
        CRecorder recorder(proxy, proxy);
        proxy.SetValue(c.written);
        EXPECT_EQ(c.held, param.GetValue());
        EXPECT_EQ(c.held, proxy.GetValue());
        reader.RunPending();
        EXPECT_EQ(c.held, proxy.GetValue());
        EXPECT_EQ("v", recorder.log);
    }
}

// The record shown is the proxy's own copy: a change of the source's record reaches it on the
// reader thread (its change event firing once), and the copy stays valid while the source's
// record changes or goes. Destroying the proxy removes its listener from the source's record.
TEST_F(CaptureValueMTProxy, RecordIsACopyThatReachesTheReaderLikeTheValue)
{
    auto recordListeners = [this] { return ListenersOf(source.GetInfo().GetChangedEvent()); };
    const int before = recordListeners();
    {
        CConstParamProxy proxy(&source, &reader, &sourceThread);
        const IConstParamInfo& shown = proxy.GetInfo();
        int recordChanges = 0;
        CFunctionCommand onRecord([&] { ++recordChanges; });
        shown.GetChangedEvent().AddListener(onRecord);
        source.GetInfo().SetMax(20.0f);
        source.GetInfo().SetName("Gain");
        EXPECT_EQ(10.0f, shown.GetMax()) << "nothing is shown before the reader runs";
        EXPECT_EQ(1, reader.GetPendingCount());
        reader.RunPending();
        EXPECT_EQ(20.0f, shown.GetMax());
        EXPECT_STREQ("Gain", shown.GetName());
        EXPECT_EQ(1, recordChanges);
        EXPECT_EQ(&shown, &proxy.GetInfo());
        shown.GetChangedEvent().RemoveListener(&onRecord);
    }
    EXPECT_EQ(before, recordListeners());
}

// FollowSource (an item of the source's model goes): the proxy detaches from the source, which
// may then be destroyed at once (ASan), and shows the new source's value and record through the
// same record object that its readers already hold.
TEST_F(CaptureValueMTProxy, FollowSourceCarriesValueAndRecordOver)
{
    CCaptureParam fallback;
    fallback.GetInfo() = DataModel::Objects::CParamInfo(IConstParamInfo::kReal, 0.0f, 0.0f, 0.0f,
                                                        "?", nullptr, nullptr);
    std::unique_ptr<CCaptureParam> item(new CCaptureParam());
    item->GetInfo() = DataModel::Objects::CParamInfo(IConstParamInfo::kInteger, 1.0f, 4.0f, 3.0f,
                                                     "Q", nullptr, nullptr);
    item->SetValue(4.0f);
    CParamProxy proxy(item.get(), &reader, &sourceThread);
    const IConstParamInfo& shown = proxy.GetInfo();
    EXPECT_STREQ("Q", shown.GetName());
    proxy.FollowSource(&fallback);
    item.reset();
    reader.RunPending();
    EXPECT_STREQ("?", shown.GetName());
    EXPECT_EQ(0.0f, shown.GetMax());
    EXPECT_EQ(0.0f, proxy.GetValue());
    // Writes go to the new source and show its domain.
    proxy.SetValue(3.0f);
    EXPECT_EQ(0.0f, proxy.GetValue());
    EXPECT_EQ(0.0f, fallback.GetValue());
}

TEST_F(CaptureValueMTProxy, SourceThatIgnoresWritesEndsShown)
{
    CRawParam raw;
    raw.value = 1.0f;
    CParamProxy proxy(&raw, &reader, &sourceThread);
    raw.readOnly = true;
    proxy.SetValue(5.0f);
    EXPECT_EQ(1, raw.sets);
    reader.RunPending();
    EXPECT_EQ(1.0f, proxy.GetValue());
}

TEST_F(CaptureValueMTProxy, NaNIsNeverShown)
{
    CRawParam raw;
    raw.value = std::numeric_limits<float>::quiet_NaN();
    CParamProxy proxy(&raw, &reader, &sourceThread);
    EXPECT_EQ(0.0f, proxy.GetValue()) << "a NaN at attach leaves the default";
    CRecorder recorder(proxy, proxy);
    proxy.SetValue(std::nanf(""));
    EXPECT_EQ(1, raw.sets) << "the NaN still reaches the source";
    reader.RunPending();
    EXPECT_EQ(0.0f, proxy.GetValue());
    EXPECT_EQ("", recorder.log);
}

TEST_F(CaptureValueMTProxy, FailedAttachLeavesAWorkingProxy)
{
    CStoppedInvoker stopped;
    {
        CParamProxy proxy(&source, &reader, &stopped);
        EXPECT_EQ(0.0f, proxy.GetValue());
        EXPECT_FALSE(proxy.IsCaptured());
        proxy.Update();
        proxy.SetValue(3.0f);
        proxy.BeginCapture();
        EXPECT_TRUE(proxy.IsCaptured());
        proxy.EndCapture();
        EXPECT_EQ(0, AllListenersOf(source));
    }
    CParamProxy nullSource(nullptr, &reader, &sourceThread);
    EXPECT_EQ(0.0f, nullSource.GetValue());
}

TEST_F(CaptureValueMTProxy, OwnGesturesFireOnTransitionsOnly)
{
    CParamProxy proxy(&source, &reader, &sourceThread);
    CRecorder recorder(proxy, proxy);
    proxy.BeginCapture();
    proxy.BeginCapture();
    EXPECT_TRUE(source.IsCaptured());
    proxy.EndCapture();
    EXPECT_FALSE(source.IsCaptured());
    reader.RunPending();
    EXPECT_EQ("be", recorder.log) << "the source's echoes publish nothing";
}

TEST_F(CaptureValueMTProxy, DestructionDetachesAndQueuedPostsStayHarmless)
{
    const int before = AllListenersOf(source);
    {
        CConstParamProxy proxy(&source, &reader, &sourceThread);
        EXPECT_EQ(before + 3, AllListenersOf(source));
        source.SetValue(5.0f);
        source.BeginCapture();
        EXPECT_EQ(2, reader.GetPendingCount());
    }
    EXPECT_EQ(before, AllListenersOf(source));
    // The reader's invoker is stopped and its queue cleared: the posts of the gone proxy are
    // discarded unrun (they are not owned, so nothing is deleted either).
    reader.Clear();
    source.SetValue(6.0f);
    EXPECT_EQ(0, reader.GetPendingCount());
}

TEST_F(CaptureValueMTProxy, StringProxyPublishesTextChanges)
{
    CCaptureString text;
    text.SetValue("abc");
    CStringProxy proxy(&text, &reader, &sourceThread);
    EXPECT_STREQ("abc", proxy.GetValue());
    CRecorder recorder(proxy, proxy);

    text.SetValue("x");
    text.SetValue("abc");
    reader.RunPending();
    EXPECT_EQ("", recorder.log);

    text.SetValue("one");
    text.SetValue("two");
    EXPECT_EQ(1, reader.GetPendingCount());
    reader.RunPending();
    EXPECT_STREQ("two", proxy.GetValue());
    EXPECT_EQ("v", recorder.log);

    // Writing the shown text, or a part of it, is safe.
    proxy.SetValue(proxy.GetValue());
    EXPECT_EQ("v", recorder.log);
    proxy.SetValue(proxy.GetValue() + 1);
    EXPECT_STREQ("wo", proxy.GetValue());
    EXPECT_STREQ("wo", text.GetValue());
    reader.RunPending();
    EXPECT_EQ("vv", recorder.log);

    proxy.SetValue(nullptr);
    EXPECT_STREQ("", proxy.GetValue());
}
