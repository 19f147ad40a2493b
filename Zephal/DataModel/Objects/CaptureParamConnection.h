#pragma once
// CCaptureParamConnection: two parameters kept in step both ways. A change of the first is
// mapped into the second through the response curve's direct function, a change of the second
// into the first through its inverse (normalization, reverse and difference mode as for the
// parameter link), and an edit gesture on either is repeated on the other. With the
// constraint rule, a value that the second parameter's range clamps flows back into the
// first, so both show the same limit.
//
// Setters synchronise (first to second) only while the connection is enabled. Enabling pushes
// the first parameter's value into the second: the first wins at start-up.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/Command.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/CaptureParamLink.h"
#include "Zephal/DataModel/Objects/DisconnectAndPause.h"
#include "Zephal/DataModel/Objects/Reverse.h"
#include "Zephal/Math/Function.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CCaptureParamConnection : public virtual Core::IEnable,
                                public virtual IReverse,
                                public virtual IDisconnectAndPause
{
public:
    // Note the order: the first argument becomes the second parameter. Either may be null.
    CCaptureParamConnection(TICaptureParamObject* second = nullptr,
                            TICaptureParamObject* first = nullptr);
    CCaptureParamConnection(const CCaptureParamConnection&) = delete;
    CCaptureParamConnection& operator=(const CCaptureParamConnection&) = delete;
    ~CCaptureParamConnection() override;

    // Each disables the connection around the change and restores its enabled state.
    void SetFirst(TICaptureParamObject* param);
    void SetSecond(TICaptureParamObject* param);
    TICaptureParamObject* GetFirst() const { return m_First; }
    TICaptureParamObject* GetSecond() const { return m_Second; }

    bool IsEnabled() const override { return m_Enabled; }
    Core::IEventProvider& GetEnableChangedEvent() override { return m_EnableChangedEvent; }
    void Enable(bool enable) override;

    // While paused no value is synchronised (gestures still are); resuming an enabled
    // connection disables and enables it again.
    void Pause(bool pause) override;
    bool IsPaused() const { return m_Paused; }
    void Disconnect() override;

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_Reverse; }
    Core::IEventProvider& GetReverseChangedEvent() override { return m_ReverseChangedEvent; }

    // A response curve code (0 to 12; any other code is linear).
    void SetResponseCurve(int code);
    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_Normalized; }
    void SetDiffMode(bool diffMode);
    bool IsDiffMode() const { return m_DiffMode; }
    void SetConstraint(bool constraint) { m_Constraint = constraint; }
    bool IsConstraint() const { return m_Constraint; }

    // The mapping of x from one parameter into the other (both must be set): from the first
    // into the second through the direct function, the other way through its inverse.
    float MapValue(TICaptureParamObject* from, TICaptureParamObject* to, float x) const;

protected:
    virtual void OnFirstBeginCapture();
    virtual void OnFirstValueChanged();
    virtual void OnFirstEndCapture();
    virtual void OnSecondBeginCapture();
    virtual void OnSecondValueChanged();
    virtual void OnSecondEndCapture();

private:
    void Synchronize(TICaptureParamObject* from, TICaptureParamObject* to, float last);
    void AddListeners(TICaptureParamObject& param, Core::ICommand& value, Core::ICommand& begin,
                      Core::ICommand& end);
    void RemoveListeners(TICaptureParamObject* param, Core::ICommand& value, Core::ICommand& begin,
                         Core::ICommand& end);

    TICaptureParamObject* m_First;
    TICaptureParamObject* m_Second;
    Core::TCommand<CCaptureParamConnection> m_FirstValueListener;
    Core::TCommand<CCaptureParamConnection> m_FirstBeginListener;
    Core::TCommand<CCaptureParamConnection> m_FirstEndListener;
    Core::TCommand<CCaptureParamConnection> m_SecondValueListener;
    Core::TCommand<CCaptureParamConnection> m_SecondBeginListener;
    Core::TCommand<CCaptureParamConnection> m_SecondEndListener;
    bool m_Enabled;
    const Math::IFunction* m_ResponseFunction;
    const Math::IFunction* m_InverseFunction;
    bool m_Reverse;
    Core::CEventProvider m_ReverseChangedEvent;
    bool m_Normalized;
    bool m_Constraint;
    int m_Depth;
    bool m_DiffMode;
    float m_LastFirst;
    float m_LastSecond;
    Core::CEventProvider m_EnableChangedEvent;
    bool m_Paused;
    bool m_BeganSecond;
    bool m_BeganFirst;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
