#pragma once
// CParamControl: a parameter viewer that edits a mutable parameter through positions.
//
// Widgets bracket user actions in the control's edit gesture (BeginEdit ... EndEdit, which
// also opens the parameter's own gesture) and write positions in between; a disabled control
// ignores positions and resets but still opens and closes gestures. Fine mode multiplies the
// positions count by the fine ratio while a modifier key is held, so that a drag moves in
// smaller steps.
//
// The parameter's gesture ends on the parameter it began on (TOpenGesture): when Connect moves
// the control while its gesture is open (its own change removed its item, or the skin unloads
// mid-gesture), that gesture ends there at once, and the control's own gesture stays open until
// EndEdit, which then ends nothing on the parameter followed; a control destroyed mid-gesture
// ends it too.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/Connect.h"
#include "Zephal/Core/EnableInterface.h"
#include "Zephal/DataModel/Controls/Enable.h"
#include "Zephal/DataModel/Controls/OpenGesture.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

class IParamControl : public virtual IParamViewer,
                      public virtual Core::ICapture,
                      public virtual Core::IEnable
{
public:
    ~IParamControl() override {}

    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    virtual void SetPosition(float position) = 0;
    virtual void ResetToDefault() = 0;
    virtual void BeginPositionCapture() = 0;
    virtual void EndPositionCapture() = 0;
    virtual void SetFineMode(bool fineMode) = 0;
    virtual bool IsFineMode() const = 0;
    virtual void SetFineRatio(int ratio) = 0;
    virtual int GetFineRatio() const = 0;
    virtual IParamObject& GetWritableParam() const = 0;
    // How many key steps one page key moves.
    virtual float GetKeyStepRatio() const = 0;
};

class CParamControl : public CBaseParamViewer,
                      public virtual IParamControl,
                      public virtual Core::TIConnect<IParamObject>
{
public:
    // The largest fine ratio accepted; larger ones are stored as this.
    static const int kMaxFineRatio = 1000;

    // Enabled, fine ratio 10, fine mode off. The parameter must outlive the control or be
    // replaced first.
    explicit CParamControl(IParamObject& param);
    // A parameter gesture still open ends on its parameter.
    ~CParamControl() override;

    void Enable(bool enable) override;
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() override;
    // Follows another parameter; a parameter gesture open on the old one ends there (the
    // control's own gesture stays open until EndEdit).
    void Connect(IParamObject& param) override;
    // Transitions only: the flag changes, the edit-begin event fires, then the parameter's
    // gesture begins. EndEdit mirrors it, ending the parameter's gesture on the parameter it
    // began on (nothing when Connect ended it already).
    void BeginEdit() override;
    // Clamps to [0, 1] (a NaN reads as 1) and writes the mapped value; nothing when disabled.
    void SetPosition(float position) override;
    // Writes the record's default; nothing when disabled.
    void ResetToDefault() override;
    void EndEdit() override;
    IParamObject& GetWritableParam() const override;
    float GetKeyStepRatio() const override;
    // Works on a discrete count only: on, the count n becomes (n - 1) x ratio + 1, or fine
    // mode is refused when the parameter's type caps that count; off divides it back without
    // notifying. A continuous count keeps fine mode without effect.
    void SetFineMode(bool fineMode) override;
    bool IsFineMode() const override;
    // Below 1 gives 1, above kMaxFineRatio gives kMaxFineRatio; in fine mode the count is
    // rebuilt with the new ratio.
    void SetFineRatio(int ratio) override;
    int GetFineRatio() const override;
    // The mirror's gesture, for the model value that publishes the control's position.
    void BeginPositionCapture() override;
    void EndPositionCapture() override;

    // The ICapture face is the edit gesture.
    void BeginCapture() override;
    void EndCapture() override;

private:
    Core::CEnable m_Enable;
    IParamObject* m_WritableParam;
    TOpenGesture<IParamObject> m_Gesture;
    float m_KeyStepRatio;
    int m_FineRatio;
    bool m_FineMode;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
