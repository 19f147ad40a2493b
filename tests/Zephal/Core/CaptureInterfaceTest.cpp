/*
 * Checks that small state interfaces for value, capture, enabling, refresh time, connection and
 * idling can be combined on one object. CValueObject implements them all, keeping its value in a
 * TValue and its other events in separate providers; capture and enable notify only when the state
 * really changes. The test reaches the object through different base references and verifies that
 * they lead to the same state.
 */
#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/Disconnect.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/RefreshTime.h"
#include "Zephal/Core/Update.h"
#include "Zephal/Core/Value.h"
#include "Zephal/System/IdleListener.h"

#include <gtest/gtest.h>

using namespace Zephal::Core;

namespace
{
// One object with every small state face, as data-model objects and widgets combine them: the
// shared bases must appear once whatever the path to them.
class CValueObject : public virtual TIValue<float>,
                     public virtual ICapture,
                     public virtual IEnable,
                     public virtual IRefreshTime,
                     public virtual IUpdate,
                     public virtual IDisconnect,
                     public virtual TIConnect<TIConstValue<float>>,
                     public virtual Zephal::System::IIdleListener
{
public:
    // Value and event both come from m_Value, so the event handed out belongs to the object whose
    // value changes.
    IEventProvider& GetValueChangedEvent() override { return m_Value.GetValueChangedEvent(); }
    float GetValue() const override { return m_Value.GetValue(); }
    void SetValue(float value) override { m_Value.SetValue(value); }

    IEventProvider& GetBeginCaptureEvent() override { return m_Begin; }
    IEventProvider& GetEndCaptureEvent() override { return m_End; }
    bool IsCaptured() const override { return m_Captured; }
    void BeginCapture() override
    {
        // Only the step from free to captured notifies. The flag is set first, so a listener that
        // asks IsCaptured() during the event already sees the new state.
        if (!m_Captured)
        {
            m_Captured = true;
            m_Begin.Notify();
        }
    }
    void EndCapture() override
    {
        // Captures are not counted: one EndCapture() ends the gesture after two begins, and a
        // further one is silent.
        if (m_Captured)
        {
            m_Captured = false;
            m_End.Notify();
        }
    }

    bool IsEnabled() const override { return m_Enabled; }
    IEventProvider& GetEnableChangedEvent() override { return m_EnableChanged; }
    void Enable(bool enable) override
    {
        if (enable != m_Enabled)
        {
            m_Enabled = enable;
            m_EnableChanged.Notify();
        }
    }

    void SetRefreshTime(int milliseconds) override { m_RefreshTime = milliseconds; }
    int GetRefreshTime() const override { return m_RefreshTime; }
    void Update() override { ++m_Updates; }
    void Disconnect() override { m_Source = nullptr; }
    // Only the address is kept, so the source must outlive the connection or be disconnected
    // first.
    void Connect(TIConstValue<float>& source) override { m_Source = &source; }
    void OnIdle() override { ++m_Idles; }

    TValue<float> m_Value;
    CEventProvider m_Begin, m_End, m_EnableChanged;
    bool m_Captured = false;
    // The object starts enabled, so an initial Enable(true) notifies nobody while Enable(false)
    // does.
    bool m_Enabled = true;
    int m_RefreshTime = 0;
    int m_Updates = 0;
    int m_Idles = 0;
    TIConstValue<float>* m_Source = nullptr;
};
} // namespace

TEST(CaptureTest, StateFacesCombineOnOneObject)
{
    CValueObject object;
    // An implicit conversion to a base compiles only if that base is unambiguous, which is why the
    // interfaces are inherited virtually.
    IValueChangedEventProvider& viaValue = static_cast<TIConstValue<float>&>(object);
    EXPECT_EQ(&object.m_Value.GetValueChangedEvent(), &viaValue.GetValueChangedEvent());

    IConstCapture& capture = object;
    ICapture& editable = object;
    editable.BeginCapture();
    editable.BeginCapture(); // gestures do not nest
    EXPECT_TRUE(capture.IsCaptured());
    editable.EndCapture();
    EXPECT_FALSE(capture.IsCaptured());

    TValue<float> source(2.0f);
    // The command binds an object to a member function of its interface. Execute passes the source
    // on as a reference, so the address stored must be that of source itself.
    TArgCommand<TIConnect<TIConstValue<float>>, TIConstValue<float>&> connect(
        &object, &TIConnect<TIConstValue<float>>::Connect);
    connect.Execute(source);
    EXPECT_EQ(&source, object.m_Source);
    static_cast<IDisconnect&>(object).Disconnect();
    EXPECT_EQ(nullptr, object.m_Source);

    static_cast<IRefreshTime&>(object).SetRefreshTime(40);
    EXPECT_EQ(40, static_cast<IRefreshTime const&>(object).GetRefreshTime());
    static_cast<IEnable&>(object).Enable(false);
    EXPECT_FALSE(static_cast<IConstEnable const&>(object).IsEnabled());
}
