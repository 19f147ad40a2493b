/*
 * Checks the capture object interfaces themselves, using two small implementations instead of the
 * library's own classes. One is a writable object that stores a value, a record and a capture
 * flag; the other is a read-only wrapper that counts its disconnects. The tests view a single
 * object through several base interfaces and confirm that they all lead to the same events, value
 * and record. Part of the checking happens at compile time, so a broken hierarchy stops the build
 * before a test runs.
 */
#include "Zephal/DataModel/Objects/CaptureObject.h"

#include "Support/FunctionCommand.h"

#include <gtest/gtest.h>

#include <type_traits>

using namespace Zephal;
using Zephal::Testing::CCountingCommand;

namespace
{
// Read-only view of the record, and the info type given to the interface templates. Code that
// works through those templates can reach GetTag but not the writable field.
class IConstTestInfo
{
public:
    virtual int GetTag() const = 0;
    virtual ~IConstTestInfo() {}
};

class CTestInfo : public virtual IConstTestInfo
{
public:
    int GetTag() const override { return tag; }
    // The wrapper test relies on this initial 7, which it reads back through the interface.
    int tag = 7;
};

// The smallest writable value object: it combines every interface of the family, and narrows
// GetInfo to its own record class.
class CTestObject : public virtual DataModel::TICaptureObject<float, IConstTestInfo>
{
public:
    Core::IEventProvider& GetValueChangedEvent() override { return m_Changed; }
    float GetValue() const override { return m_Value; }
    // Both overrides return CTestInfo where the interface names IConstTestInfo. Such a covariant
    // return needs the derived class to be complete here, so CTestInfo has to be defined before
    // this class.
    const CTestInfo& GetInfo() const override { return m_Info; }
    CTestInfo& GetInfo() override { return m_Info; }
    void SetValue(float value) override
    {
        m_Value = value;
        // Notifies after storing, so a listener reads the new value. There is no comparison with
        // the old value, so an equal write notifies too.
        m_Changed.Notify();
    }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_Begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_End; }
    bool IsCaptured() const override { return m_Captured; }
    // Only the flag changes. The begin and end providers are not notified, so the tests check the
    // gesture through IsCaptured and not by counting events.
    void BeginCapture() override { m_Captured = true; }
    void EndCapture() override { m_Captured = false; }

private:
    CTestInfo m_Info;
    float m_Value = 0;
    bool m_Captured = false;
    Core::CEventProvider m_Changed;
    Core::CEventProvider m_Begin;
    Core::CEventProvider m_End;
};

// Read-only counterpart with a fixed value of 1.5 and no gesture of its own. It exists to show
// that Disconnect can be reached through the wrapper interface.
class CTestWrapper : public virtual DataModel::TIConstCaptureObjectWrapper<float, IConstTestInfo>
{
public:
    Core::IEventProvider& GetValueChangedEvent() override { return m_Changed; }
    float GetValue() const override { return 1.5f; }
    const IConstTestInfo& GetInfo() const override { return m_Info; }
    IConstTestInfo& GetInfo() override { return m_Info; }
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_Begin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_End; }
    bool IsCaptured() const override { return false; }
    void Disconnect() override { ++disconnects; }

    int disconnects = 0;

private:
    CTestInfo m_Info;
    Core::CEventProvider m_Changed;
    Core::CEventProvider m_Begin;
    Core::CEventProvider m_End;
};
} // namespace

TEST(CaptureObjectInterfacesTest, WritableObjectIsEveryFaceOfTheFamily)
{
    typedef DataModel::TICaptureObject<float, IConstTestInfo> Object;
    // is_base_of also holds for an ambiguous base, so these assertions prove only that each
    // interface is present. The reference conversions further down prove that each is present
    // once.
    static_assert(
        std::is_base_of<DataModel::TIConstCaptureObject<float, IConstTestInfo>, Object>::value, "");
    static_assert(std::is_base_of<DataModel::TICaptureValue<float>, Object>::value, "");
    static_assert(std::is_base_of<DataModel::TIConstCaptureValue<float>, Object>::value, "");
    static_assert(std::is_base_of<Core::TIValue<float>, Object>::value, "");
    static_assert(std::is_base_of<Core::ICapture, Object>::value, "");
    // The combined interface implements nothing completely, so a concrete class has to supply the
    // remaining functions, as CTestObject does.
    static_assert(std::is_abstract<Object>::value, "");

    CTestObject object;
    Object& writable = object;
    // Each common base exists once: these conversions would not compile if a base were
    // duplicated along two paths.
    Core::IValueChangedEventProvider& events = writable;
    Core::IConstCapture& gesture = writable;
    DataModel::TIConstCaptureValue<float>& constValue = writable;
    EXPECT_EQ(&events.GetValueChangedEvent(), &object.GetValueChangedEvent());
    EXPECT_EQ(&gesture.GetBeginCaptureEvent(), &object.GetBeginCaptureEvent());

    CCountingCommand changed;
    // The listener is added through the read-only face while the write goes through the writable
    // one. A count of 1 shows that both faces share one provider.
    constValue.GetValueChangedEvent().AddListener(changed);
    writable.SetValue(3);
    EXPECT_EQ(3.0f, constValue.GetValue());
    EXPECT_EQ(1, changed.GetCount());
    constValue.GetValueChangedEvent().RemoveListener(&changed);

    writable.BeginCapture();
    EXPECT_TRUE(gesture.IsCaptured());
    writable.EndCapture();
    EXPECT_FALSE(gesture.IsCaptured());
}

TEST(CaptureObjectInterfacesTest, BothInfoAccessorsGiveTheSameRecord)
{
    CTestObject object;
    DataModel::TIConstCaptureObject<float, IConstTestInfo>& face = object;
    const DataModel::TIConstCaptureObject<float, IConstTestInfo>& constFace = object;
    // The const and non-const accessors must return the same record, or a change made through one
    // would not show through the other.
    EXPECT_EQ(&face.GetInfo(), &constFace.GetInfo());
    // Through the object itself the record is writable in place.
    object.GetInfo().tag = 9;
    EXPECT_EQ(9, constFace.GetInfo().GetTag());
}

TEST(CaptureObjectInterfacesTest, WrapperDisconnectsThroughItsInterface)
{
    CTestWrapper wrapper;
    DataModel::TIConstCaptureObjectWrapper<float, IConstTestInfo>& face = wrapper;
    // The wrapper face converts to the plain read-only object, so code that knows nothing of
    // Disconnect can still read the value and the record.
    DataModel::TIConstCaptureObject<float, IConstTestInfo>& object = face;
    face.Disconnect();
    EXPECT_EQ(1, wrapper.disconnects);
    EXPECT_EQ(1.5f, object.GetValue());
    EXPECT_EQ(7, object.GetInfo().GetTag());
}
