#pragma once
// CParamTextControl: a parameter text viewer over a mutable parameter that also takes text.
//
// Entered text is read by the one rule for a parameter's value as text (Objects::ReadTypedValue:
// a number in the C locale followed by nothing but blanks and the parameter's unit), clamped to
// the parameter's range and written to the parameter; the shown text is then rendered again from
// the parameter's actual value, so an unreadable entry reverts to the parameter's text. A native
// edit box opens the parameter's gesture with BeginCapture when editing starts, and calls SetValue
// then EndCapture when it ends. A gesture opened on one parameter ends on that parameter
// (TOpenGesture): when Connect moves the control to another one while its gesture is open (the
// text it took removed the control's own item), the gesture ends on the parameter it leaves at
// once, and the EndCapture that follows ends nothing; a control destroyed mid-gesture ends it too.
// An EndCapture without a BeginCapture goes to the parameter followed.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/Connect.h"
#include "Zephal/DataModel/Controls/OpenGesture.h"
#include "Zephal/DataModel/Controls/ParamTextViewer.h"
#include "Zephal/DataModel/Objects/CaptureObject.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

class IParamTextControl : public virtual IParamTextViewer,
                          public virtual TICaptureValue<const char*>
{
public:
    ~IParamTextControl() override {}

    virtual IParamObject& GetWritableParam() const = 0;
};

class CParamTextControl : public CBaseParamTextViewer,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<IParamObject>
{
public:
    // The parameter must outlive the control or be replaced first.
    explicit CParamTextControl(IParamObject& param);
    ~CParamTextControl() override;

    // Ends a gesture still open on the parameter left (see above).
    void Connect(IParamObject& param) override;
    // The parameter's own gesture.
    void BeginCapture() override;
    // Text entry: the number text stands for (Objects::ReadTypedValue), clamped to the range,
    // is written to the parameter; any other text ("abc", "nan", "12 34", two pasted lines)
    // leaves the parameter alone. The entered text is shown and notified, then replaced by the
    // parameter's own text (notified again when it differs).
    void SetValue(const char* text) override;
    void EndCapture() override;
    IParamObject& GetWritableParam() const override;

private:
    IParamObject* m_WritableParam;
    TOpenGesture<IParamObject> m_Gesture;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
