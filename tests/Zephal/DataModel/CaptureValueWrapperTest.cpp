/*
 * Drives bindings that expose a plain object's getter, setter, capture members and events as a
 * captured value object. The tests write through the binding or change the object directly, then
 * compare three things: the writes the object logged, the value read back and the counts of the
 * binding's own notifications. Which constructor arguments are null decides the outcome, since a
 * binding notifies by itself where it has no object event and relays the event where it has one.
 * Bindings hold pointers to the object and its events, so the object is declared first and
 * destroyed last.
 */
#include "Zephal/DataModel/CaptureValueWrapper.h"

#include "Support/FunctionCommand.h"
#include "Zephal/Containers/Vector.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/DataModel/Objects/Capture.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"
#include "Zephal/System/MTEventProvider.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Zephal;
using Core::CEventProvider;
using Core::IEventProvider;
using DataModel::TCaptureValueWrapper;
using DataModel::TConstCaptureValueWrapper;
using DataModel::TICaptureObjectWrapper;
using DataModel::TIConstCaptureObjectWrapper;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CStringInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::IConstStringInfo;
using Testing::CCountingCommand;

namespace
{

// The third enumerator is 3, not 2, so a binding that converted by position instead of by numeric
// value would fail the tests that read or write kAlignRight.
enum EAlign
{
    kAlignLeft = 0,
    kAlignCenter = 1,
    kAlignRight = 3
};

// A plain object with properties of every kind, a change event that fires only on an effective
// change, and a gesture of its own.
class CThing
{
public:
    bool GetFlag() const { return m_Flag; }
    void SetFlag(bool flag)
    {
        // Logged before Store compares, so a write of the value already held still leaves an
        // entry. That is how the tests tell a setter that was called without effect from one that
        // was not called.
        flagWrites.push_back(flag);
        Store(m_Flag, flag);
    }
    int GetInt() const { return m_Int; }
    void SetInt(int value)
    {
        intWrites.push_back(value);
        Store(m_Int, value);
    }
    EAlign GetAlign() const { return m_Align; }
    // Takes an int while GetAlign returns the enumeration, which is the mismatch CAlignBinding
    // describes with its separate getter and setter types. The log keeps the raw number received.
    void SetAlign(int value)
    {
        intWrites.push_back(value);
        Store(m_Align, static_cast<EAlign>(value));
    }
    // The same property with a setter that takes the enumeration itself.
    void SetAlignEnum(EAlign value)
    {
        intWrites.push_back(static_cast<int>(value));
        Store(m_Align, value);
    }
    double GetDouble() const { return m_Double; }
    void SetDouble(double value)
    {
        doubleWrites.push_back(value);
        Store(m_Double, value);
    }
    float GetFloat() const { return m_Float; }
    // A setter with a result: the binding ignores it.
    bool SetFloat(float value)
    {
        Store(m_Float, value);
        return true;
    }
    // Hands out the stored pointer itself, null included, so a test can check both the fallback
    // for a null text and that the binding makes no copy.
    char const* GetText() const { return text; }

    void Begin() { capture.BeginCapture(); }
    void End() { capture.EndCapture(); }

    // Public so that a test can attach it to a binding, count its listeners, or fire it by hand
    // without any property changing. One event serves all the properties, so a write to one of
    // them also notifies bindings of the others that listen to it.
    CEventProvider changed;
    Core::CCapture capture;
    char const* text = nullptr;
    std::vector<bool> flagWrites;
    std::vector<int> intWrites;
    std::vector<double> doubleWrites;

private:
    // Both parameters deduce T, so the argument must already have the field's exact type; SetAlign
    // therefore casts its int before calling.
    template <class T> void Store(T& field, T value)
    {
        if (field == value)
        {
            return;
        }
        // Assigned before the notification, so a listener that reads the property back during the
        // event gets the new value.
        field = value;
        changed.Notify();
    }

    bool m_Flag = false;
    int m_Int = 0;
    EAlign m_Align = kAlignLeft;
    double m_Double = 0.0;
    float m_Float = 0.0f;
};

// The last template argument is the event type the binding accepts and offers. IEventProvider is
// needed here because CCapture returns its begin and end events as that interface, and one test
// passes them to this binding.
typedef TCaptureValueWrapper<CThing, IConstParamInfo, CParamInfo, bool, bool, IEventProvider>
    CFlagBinding;
typedef TCaptureValueWrapper<CThing, IConstParamInfo, CParamInfo, int, int> CIntBinding;
// The getter yields EAlign and the setter side is int: a written float is first cut to an int,
// then passed to the setter, whichever of the two parameter types that setter has.
typedef TCaptureValueWrapper<CThing, IConstParamInfo, CParamInfo, EAlign, int> CAlignBinding;
typedef TCaptureValueWrapper<CThing, IConstParamInfo, CParamInfo, double, double> CDoubleBinding;
// Capture events come as IEventProvider (the CCapture interface), so this one takes any provider.
typedef TCaptureValueWrapper<CThing, IConstParamInfo, CParamInfo, float, float, IEventProvider>
    CFloatBinding;
typedef TConstCaptureValueWrapper<CThing, IConstParamInfo, CParamInfo, float> CConstFloatBinding;
typedef TConstCaptureValueWrapper<CThing, IConstStringInfo, CStringInfo, char const*> CTextBinding;

// Counts the wrapper's own notifications.
struct CWatch
{
    // Registers the addresses of its own members, so the watch must be destroyed before the
    // binding. Declaring it after the binding in the same scope ensures that, as locals go in
    // reverse order.
    explicit CWatch(DataModel::TIConstCaptureObject<float, IConstParamInfo>& object)
        : m_Object(&object)
    {
        object.GetValueChangedEvent().AddListener(&value);
        object.GetBeginCaptureEvent().AddListener(&begin);
        object.GetEndCaptureEvent().AddListener(&end);
    }
    ~CWatch()
    {
        m_Object->GetValueChangedEvent().RemoveListener(&value);
        m_Object->GetBeginCaptureEvent().RemoveListener(&begin);
        m_Object->GetEndCaptureEvent().RemoveListener(&end);
    }
    CCountingCommand value;
    CCountingCommand begin;
    CCountingCommand end;

private:
    DataModel::TIConstCaptureObject<float, IConstParamInfo>* m_Object;
};

} // namespace

// With no value event to listen to, the binding itself notifies after a write and does not compare
// values. For example 0.5 is nonzero, so the setter gets true and the value reads back as 1.
TEST(CaptureValueWrapper, BoolWithoutObjectEventNotifiesEveryWrite)
{
    CThing thing;
    CFlagBinding binding(&thing, &CThing::GetFlag, &CThing::SetFlag, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
    CWatch watch(binding);

    binding.SetValue(0.5f);
    EXPECT_EQ(thing.flagWrites, std::vector<bool>{true});
    EXPECT_EQ(watch.value.GetCount(), 1);
    EXPECT_EQ(binding.GetValue(), 1.0f);

    // Unchanged: the setter is called again and the binding notifies again.
    binding.SetValue(0.5f);
    EXPECT_EQ(thing.flagWrites, (std::vector<bool>{true, true}));
    EXPECT_EQ(watch.value.GetCount(), 2);

    // A change made by someone else is seen only by reading.
    thing.SetFlag(false);
    EXPECT_EQ(watch.value.GetCount(), 2);
    EXPECT_EQ(binding.GetValue(), 0.0f);
}

// Given a value event, the binding leaves notifying to the object. A write that changes the flag
// is counted once, not twice, and a write that changes nothing is not counted at all.
TEST(CaptureValueWrapper, BoolWithObjectEventFiresOnlyWhenTheObjectFires)
{
    CThing thing;
    CFlagBinding binding(&thing, &CThing::GetFlag, &CThing::SetFlag, nullptr, nullptr,
                         &thing.changed, nullptr, nullptr);
    CWatch watch(binding);

    binding.SetValue(1.0f);
    EXPECT_EQ(watch.value.GetCount(), 1);
    binding.SetValue(1.0f); // the object does not fire for an unchanged value
    EXPECT_EQ(thing.flagWrites, (std::vector<bool>{true, true}));
    EXPECT_EQ(watch.value.GetCount(), 1);

    thing.SetFlag(false); // someone else's change reaches the binding
    EXPECT_EQ(watch.value.GetCount(), 2);
    // Fired with no change behind it, yet relayed: the binding passes the event on without
    // checking whether the value differs.
    thing.changed.Notify();
    EXPECT_EQ(watch.value.GetCount(), 3);
}

// Bool means nonzero and int means truncation toward zero, so -0.25 gives true but 0. NaN gives
// false and 0, although a plain C++ conversion of NaN to bool would be true. Values beyond the int
// range stop at its ends, where a plain cast would be undefined behaviour.
TEST(CaptureValueWrapper, SetterConversions)
{
    struct Case
    {
        float in;
        bool flag;
        int integer;
    };
    float const nan = std::numeric_limits<float>::quiet_NaN();
    Case const cases[] = {
        {2.9f, true, 2}, {-2.9f, true, -2}, {0.0f, false, 0},       {-0.25f, true, 0},
        {1.7f, true, 1}, {nan, false, 0},   {1e12f, true, INT_MAX}, {-1e12f, true, INT_MIN},
    };
    CThing thing;
    CFlagBinding flag(&thing, &CThing::GetFlag, &CThing::SetFlag, nullptr, nullptr, nullptr,
                      nullptr, nullptr);
    CIntBinding integer(&thing, &CThing::GetInt, &CThing::SetInt, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    for (Case const& c : cases)
    {
        // Both bindings write to the same object, whose logs outlive a pass of the loop; clearing
        // them makes entry 0 the write of the current case.
        thing.flagWrites.clear();
        thing.intWrites.clear();
        flag.SetValue(c.in);
        integer.SetValue(c.in);
        // An ASSERT rather than an EXPECT, because the next line indexes the log and must not run
        // on an empty one.
        ASSERT_EQ(thing.flagWrites.size(), 1u);
        EXPECT_EQ(thing.flagWrites[0], c.flag) << c.in;
        ASSERT_EQ(thing.intWrites.size(), 1u);
        EXPECT_EQ(thing.intWrites[0], c.integer) << c.in;
        // INT_MAX has no exact float and rounds up to 2147483648, so the expected value goes
        // through the same int to float conversion as the value read.
        EXPECT_EQ(integer.GetValue(), static_cast<float>(c.integer));
    }
}

TEST(CaptureValueWrapper, EnumReadsAsNumberAndIsWrittenThroughInt)
{
    CThing thing;
    CAlignBinding align(&thing, &CThing::GetAlign, &CThing::SetAlign, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    align.SetValue(1.7f);
    EXPECT_EQ(thing.intWrites, std::vector<int>{1});
    EXPECT_EQ(thing.GetAlign(), kAlignCenter);
    thing.SetAlign(kAlignRight);
    EXPECT_EQ(align.GetValue(), 3.0f);
}

TEST(CaptureValueWrapper, EnumSetterTakesTheTruncatedIntAsItsEnumerator)
{
    CThing thing;
    CAlignBinding align(&thing, &CThing::GetAlign, &CThing::SetAlignEnum, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    // Traced: 3.9 is cut to 3, 3 becomes kAlignRight, and the getter's enumerator reads back as 3.
    align.SetValue(3.9f);
    EXPECT_EQ(thing.intWrites, std::vector<int>{3});
    EXPECT_EQ(thing.GetAlign(), kAlignRight);
    EXPECT_EQ(align.GetValue(), 3.0f);
}

TEST(CaptureValueWrapper, DoubleRoundTripsAndFloatPassesThrough)
{
    CThing thing;
    CDoubleBinding rate(&thing, &CThing::GetDouble, &CThing::SetDouble, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    rate.SetValue(20.5f);
    // 20.5 is exact in both float and double, so the comparisons need no tolerance.
    EXPECT_EQ(thing.doubleWrites, std::vector<double>{20.5});
    EXPECT_EQ(rate.GetValue(), 20.5f);
    thing.SetDouble(0.1);
    EXPECT_EQ(rate.GetValue(), 0.1f); // the nearest float

    CFloatBinding opacity(&thing, &CThing::GetFloat, &CThing::SetFloat, nullptr, nullptr,
                          &thing.changed, nullptr, nullptr);
    opacity.SetValue(0.3f);
    EXPECT_EQ(opacity.GetValue(), 0.3f);
}

TEST(CaptureValueWrapper, ReadOnlyBindingWithoutEventsNeverNotifies)
{
    CThing thing;
    CConstFloatBinding extra(&thing, &CThing::GetFloat, nullptr, nullptr, nullptr);
    CWatch watch(extra);
    thing.SetFloat(4.5f);
    EXPECT_EQ(extra.GetValue(), 4.5f);
    EXPECT_EQ(watch.value.GetCount(), 0);
    EXPECT_FALSE(extra.IsCaptured());
}

// The binding has neither capture members nor capture events here, so its own flag is the whole
// gesture state. A second begin or end finds the flag already in place and fires nothing; captures
// do not nest.
TEST(CaptureValueWrapper, OwnGestureActsOnTransitionsOnly)
{
    CThing thing;
    CFloatBinding binding(&thing, &CThing::GetFloat, &CThing::SetFloat, nullptr, nullptr, nullptr,
                          nullptr, nullptr);
    CWatch watch(binding);
    binding.BeginCapture();
    binding.BeginCapture();
    EXPECT_TRUE(binding.IsCaptured());
    EXPECT_EQ(watch.begin.GetCount(), 1);
    binding.EndCapture();
    binding.EndCapture();
    EXPECT_FALSE(binding.IsCaptured());
    EXPECT_EQ(watch.end.GetCount(), 1);
}

// The settings panes' binding of a parameter: capture members and capture events.
TEST(CaptureValueWrapper, WithMembersAndEventsTheObjectReportsTheGesture)
{
    DataModel::Objects::CCaptureParam param;
    param.GetInfo().SetMax(10.0f);
    typedef TCaptureValueWrapper<DataModel::Objects::CCaptureParam, IConstParamInfo, CParamInfo,
                                 float, float, IEventProvider>
        CParamBinding;
    // The value-set event is connected instead of the value-changed one, so the binding also
    // reports writes that leave the parameter as it was.
    CParamBinding binding(&param, &DataModel::Objects::CCaptureParam::GetValue,
                          &DataModel::Objects::CCaptureParam::SetValue,
                          &DataModel::Objects::CCaptureParam::BeginCapture,
                          &DataModel::Objects::CCaptureParam::EndCapture, &param.GetValueSetEvent(),
                          &param.GetBeginCaptureEvent(), &param.GetEndCaptureEvent());
    CWatch watch(binding);

    // The call goes to the parameter, whose begin event comes back and sets the binding's flag.
    // The count of 1 shows that the binding adds no notification of its own on top of the relayed
    // one.
    binding.BeginCapture();
    EXPECT_TRUE(param.IsCaptured());
    EXPECT_TRUE(binding.IsCaptured());
    EXPECT_EQ(watch.begin.GetCount(), 1);
    binding.BeginCapture(); // the parameter is already capturing and fires nothing
    EXPECT_EQ(watch.begin.GetCount(), 1);

    binding.SetValue(12.0f); // clamped by the parameter; its value-set event fires
    EXPECT_EQ(param.GetValue(), 10.0f);
    EXPECT_EQ(binding.GetValue(), 10.0f);
    EXPECT_EQ(watch.value.GetCount(), 1);
    binding.SetValue(10.0f); // value-set fires on every write
    EXPECT_EQ(watch.value.GetCount(), 2);

    param.EndCapture(); // a gesture ended by someone else reaches the binding
    EXPECT_FALSE(binding.IsCaptured());
    EXPECT_EQ(watch.end.GetCount(), 1);
    // The parameter's gesture is already over, so it fires no end event and there is nothing to
    // relay.
    binding.EndCapture();
    EXPECT_EQ(watch.end.GetCount(), 1);
}

// The binding calls the object's members but cannot hear the result, so it keeps its own flag and
// fires begin and end itself.
TEST(CaptureValueWrapper, WithMembersButNoEventsTheWrapperNotifies)
{
    CThing thing;
    CFloatBinding binding(&thing, &CThing::GetFloat, &CThing::SetFloat, &CThing::Begin,
                          &CThing::End, nullptr, nullptr, nullptr);
    CWatch watch(binding);
    binding.BeginCapture();
    EXPECT_TRUE(thing.capture.IsCaptured());
    EXPECT_TRUE(binding.IsCaptured());
    EXPECT_EQ(watch.begin.GetCount(), 1);
    binding.EndCapture();
    EXPECT_FALSE(thing.capture.IsCaptured());
    EXPECT_EQ(watch.end.GetCount(), 1);
}

// The 3D view's transform bindings: capture events, no capture members.
TEST(CaptureValueWrapper, WithEventsButNoMembersBothPathsNotify)
{
    CThing thing;
    CFloatBinding binding(&thing, &CThing::GetFloat, &CThing::SetFloat, nullptr, nullptr,
                          &thing.changed, &thing.capture.GetBeginCaptureEvent(),
                          &thing.capture.GetEndCaptureEvent());
    CWatch watch(binding);
    binding.BeginCapture();
    EXPECT_TRUE(binding.IsCaptured());
    EXPECT_FALSE(thing.capture.IsCaptured());
    EXPECT_EQ(watch.begin.GetCount(), 1);
    thing.Begin(); // the view's own drag
    // The object's begin is relayed although the binding was already captured by its own gesture.
    // The test ends with two begins and one end, so a listener must not rely on the two being
    // paired.
    EXPECT_EQ(watch.begin.GetCount(), 2);
    thing.End();
    EXPECT_FALSE(binding.IsCaptured());
    EXPECT_EQ(watch.end.GetCount(), 1);
    binding.EndCapture(); // flag already clear: nothing
    EXPECT_EQ(watch.end.GetCount(), 1);
}

// The events here are bare providers with no capture state behind them, so nothing filters the
// second begin before it reaches the binding, and the binding does not filter it either.
TEST(CaptureValueWrapper, ObjectBeginEventRelayedEveryTime)
{
    CThing thing;
    CEventProvider begun;
    CEventProvider ended;
    CConstFloatBinding binding(&thing, &CThing::GetFloat, nullptr, &begun, &ended);
    CWatch watch(binding);
    begun.Notify();
    begun.Notify();
    EXPECT_EQ(watch.begin.GetCount(), 2);
    EXPECT_TRUE(binding.IsCaptured());
}

TEST(CaptureValueWrapper, DisconnectWhileCapturing)
{
    CThing thing;
    thing.SetFloat(7.0f);
    CFloatBinding binding(&thing, &CThing::GetFloat, &CThing::SetFloat, nullptr, nullptr,
                          &thing.changed, &thing.capture.GetBeginCaptureEvent(),
                          &thing.capture.GetEndCaptureEvent());
    // The third number, 4, is the default that GetValue returns once the object is gone. It
    // differs from the object's 7, so the test can tell the default from a remembered last value.
    binding.GetInfo().CopyFrom(
        CParamInfo(IConstParamInfo::kReal, 0.0f, 10.0f, 4.0f, "gain", "dB", nullptr));
    CWatch watch(binding);
    EXPECT_EQ(binding.GetValue(), 7.0f);

    thing.Begin();
    ASSERT_TRUE(binding.IsCaptured());
    binding.Disconnect();
    // Disconnect clears the flag silently: no end event follows, so a listener that saw the begin
    // must not wait for one.
    EXPECT_FALSE(binding.IsCaptured());
    EXPECT_EQ(watch.end.GetCount(), 0);
    EXPECT_FALSE(binding.IsConnected());
    EXPECT_EQ(binding.GetValue(), 4.0f); // the copied-in default

    // The object's events no longer reach the binding; its listeners are gone from them.
    EXPECT_EQ(thing.changed.GetListenersCount(), 0);
    // The object is still in its gesture and does fire its end event here; the unchanged count
    // shows that the binding no longer listens.
    thing.End();
    thing.SetFloat(2.0f);
    EXPECT_EQ(watch.end.GetCount(), 0);
    EXPECT_EQ(watch.value.GetCount(), 0);

    // A disconnected binding still answers: writes touch no object and notify.
    binding.SetValue(9.0f);
    EXPECT_EQ(thing.GetFloat(), 2.0f);
    EXPECT_EQ(watch.value.GetCount(), 1);
    binding.BeginCapture();
    // One begin was relayed from the object before the disconnect, the other is the binding's own
    // gesture just now.
    EXPECT_EQ(watch.begin.GetCount(), 2);
    binding.Disconnect(); // twice: only clears the flag again
    EXPECT_FALSE(binding.IsCaptured());
    EXPECT_EQ(watch.end.GetCount(), 0);
}

TEST(CaptureValueWrapper, DisconnectedWithoutCopiedInfoReadsZero)
{
    CThing thing;
    thing.SetInt(5);
    CIntBinding binding(&thing, &CThing::GetInt, &CThing::SetInt, nullptr, nullptr, nullptr,
                        nullptr, nullptr);
    binding.Disconnect();
    // The object still holds 5. The result is the default of a record nobody filled in, not the
    // last value read.
    EXPECT_EQ(binding.GetValue(), 0.0f);
}

TEST(CaptureValueWrapper, DestructionLeavesOtherListenersInPlace)
{
    CThing thing;
    CCountingCommand other;
    thing.changed.AddListener(&other);
    thing.capture.GetBeginCaptureEvent().AddListener(&other);
    {
        CFlagBinding binding(&thing, &CThing::GetFlag, &CThing::SetFlag, nullptr, nullptr,
                             &thing.changed, &thing.capture.GetBeginCaptureEvent(),
                             &thing.capture.GetEndCaptureEvent());
        EXPECT_EQ(thing.changed.GetListenersCount(), 2);
    }
    EXPECT_EQ(thing.changed.GetListenersCount(), 1);
    thing.SetFlag(true);
    thing.Begin();
    thing.End();
    // One call comes from the flag change and one from the begin of the gesture; the end adds
    // none, as this listener is not attached to that event.
    EXPECT_EQ(other.GetCount(), 2);
    thing.changed.RemoveListener(&other);
    thing.capture.GetBeginCaptureEvent().RemoveListener(&other);
}

namespace
{
// Objects whose members come from virtual bases.
class CEnableThing : public virtual Core::IEnable
{
public:
    bool IsEnabled() const override { return m_Enabled; }
    IEventProvider& GetEnableChangedEvent() override { return m_Changed; }
    void Enable(bool enable) override
    {
        if (enable != m_Enabled)
        {
            m_Enabled = enable;
            m_Changed.Notify();
        }
    }

private:
    bool m_Enabled = false;
    CEventProvider m_Changed;
};

// Has no change event, so its binding gets null events. The count starts at 3 so that a first read
// differs from a zero default.
class CCountThing : public virtual Containers::ICount
{
public:
    int GetCount() const override { return m_Count; }
    void SetCount(int count) override { m_Count = count; }

private:
    int m_Count = 3;
};

class CBase
{
public:
    virtual ~CBase() {}
    virtual float Get() const { return 1.0f; }
};
// C++ does not convert a pointer to a member of a virtual base into one of the derived class, so a
// binding to CDerived has to take &CBase::Get in the base's own type.
class CDerived : public virtual CBase
{
public:
    float Get() const override { return 2.0f; }
};
} // namespace

TEST(CaptureValueWrapper, MembersOfVirtualBases)
{
    CEnableThing enableThing;
    typedef TCaptureValueWrapper<Core::IEnable, IConstParamInfo, CParamInfo, bool, bool,
                                 IEventProvider>
        CEnableBinding;
    CEnableBinding enabled(&enableThing, &Core::IConstEnable::IsEnabled, &Core::IEnable::Enable,
                           nullptr, nullptr, &enableThing.GetEnableChangedEvent(), nullptr,
                           nullptr);
    CWatch watch(enabled);
    // Nonzero becomes Enable(true), which changes the state and fires the event; the binding
    // relays it, hence a single notification.
    enabled.SetValue(1.0f);
    EXPECT_TRUE(enableThing.IsEnabled());
    EXPECT_EQ(enabled.GetValue(), 1.0f);
    EXPECT_EQ(watch.value.GetCount(), 1);

    CCountThing countThing;
    typedef TCaptureValueWrapper<Containers::ICount, IConstParamInfo, CParamInfo, int, int>
        CCountBinding;
    CCountBinding count(&countThing, &Containers::IConstCount::GetCount,
                        &Containers::ICount::SetCount, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(count.GetValue(), 3.0f);
    count.SetValue(8.9f);
    EXPECT_EQ(countThing.GetCount(), 8);

    typedef TConstCaptureValueWrapper<Containers::IConstCount, IConstParamInfo, CParamInfo, int>
        CConstCount;
    // Binds the same object through its read-only interface and sees the 8 written by the other
    // binding, since a connected binding asks the object at each read.
    CConstCount constCount(&countThing, &Containers::IConstCount::GetCount, nullptr, nullptr,
                           nullptr);
    EXPECT_EQ(constCount.GetValue(), 8.0f);

    // A virtual getter named through its base dispatches to the object's override.
    CDerived derived;
    TConstCaptureValueWrapper<CDerived, IConstParamInfo, CParamInfo, float> virtualGetter(
        &derived, &CBase::Get, nullptr, nullptr, nullptr);
    EXPECT_EQ(virtualGetter.GetValue(), 2.0f);
}

TEST(CaptureValueWrapper, StringForm)
{
    CThing thing;
    CTextBinding text(&thing, &CThing::GetText, nullptr, nullptr, nullptr);
    EXPECT_STREQ(text.GetValue(), ""); // a null text reads as the record's default
    text.GetInfo().CopyFrom(CStringInfo("vendor", nullptr, "unknown"));
    EXPECT_STREQ(text.GetValue(), "unknown");
    thing.text = "Velmora GL";
    // Compares the two pointers, not the characters, so a copy with equal text would fail. The
    // caller therefore reads the object's own storage.
    EXPECT_EQ(text.GetValue(), thing.text); // passed through, not copied
    text.Disconnect();
    // The object's text is still set, but after the disconnect the record's default is returned
    // again.
    EXPECT_STREQ(text.GetValue(), "unknown");

    TIConstCaptureObjectWrapper<char const*, IConstStringInfo>& face = text;
    EXPECT_STREQ(face.GetInfo().GetName(), "vendor");
}

TEST(CaptureValueWrapper, WorksThroughItsInterfaces)
{
    CThing thing;
    std::unique_ptr<TICaptureObjectWrapper<float, IConstParamInfo>> binding(
        new CIntBinding(&thing, &CThing::GetInt, &CThing::SetInt, nullptr, nullptr, &thing.changed,
                        nullptr, nullptr));
    CParamInfo description(IConstParamInfo::kInteger, 0.0f, 16.0f, 2.0f, "margin", "px", nullptr);
    // The interface shows the record through its const type, so the concrete binding type is
    // needed to fill it in.
    dynamic_cast<CIntBinding&>(*binding).GetInfo().CopyFrom(description);
    EXPECT_EQ(binding->GetInfo().GetMax(), 16.0f);

    Core::TIValue<float>& value = *binding;
    value.SetValue(6.0f);
    EXPECT_EQ(thing.GetInt(), 6);
    Core::ICapture& capture = *binding;
    capture.BeginCapture();
    EXPECT_TRUE(capture.IsCaptured());
    Core::IDisconnect& disconnect = *binding;
    disconnect.Disconnect();
    // The default from the copied description, not the 6 that the object still holds.
    EXPECT_EQ(binding->GetValue(), 2.0f);
    EXPECT_EQ(thing.changed.GetListenersCount(), 0);
}

TEST(CaptureValueWrapper, ThreadSafeObjectsGiveThreadSafeEvents)
{
    CThing thing;
    System::CMTEventProvider settingChanged;
    typedef TCaptureValueWrapper<CThing, IConstParamInfo, CParamInfo, int, int,
                                 System::CMTEventProvider>
        CMTBinding;
    CMTBinding channel(&thing, &CThing::GetInt, &CThing::SetInt, nullptr, nullptr, &settingChanged,
                       nullptr, nullptr);
    // The casts look at the provider's dynamic type. The last template argument decides it for all
    // three events, even for begin and end, which have no object event connected here.
    EXPECT_NE(dynamic_cast<System::CMTEventProvider*>(&channel.GetValueChangedEvent()), nullptr);
    EXPECT_NE(dynamic_cast<System::CMTEventProvider*>(&channel.GetBeginCaptureEvent()), nullptr);
    EXPECT_NE(dynamic_cast<System::CMTEventProvider*>(&channel.GetEndCaptureEvent()), nullptr);
    CWatch watch(channel);
    // The thing itself does not change; the event alone is enough for the binding to notify.
    settingChanged.Notify();
    EXPECT_EQ(watch.value.GetCount(), 1);

    CFlagBinding plain(&thing, &CThing::GetFlag, &CThing::SetFlag, nullptr, nullptr, nullptr,
                       nullptr, nullptr);
    EXPECT_EQ(dynamic_cast<System::CMTEventProvider*>(&plain.GetValueChangedEvent()), nullptr);
}
