#pragma once
// CStringControl: a string viewer over a mutable string that also writes it. Editing is
// bracketed in the control's own gesture, which also opens the string's (a native edit box
// calls BeginCapture when editing starts, SetValue then EndCapture when it ends). The string's
// gesture ends on the string it began on (TOpenGesture): Connect during an open gesture ends it
// there at once, and a control destroyed mid-gesture ends it too.
//
// Threads: the thread of the objects they view and control (the UI thread in the editor); nothing
// is locked.

#include "Zephal/Core/Connect.h"
#include "Zephal/DataModel/Controls/OpenGesture.h"
#include "Zephal/DataModel/Controls/StringViewer.h"

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

class CStringControl : public CBaseStringViewer,
                       public virtual IStringObject,
                       public virtual Core::TIConnect<IStringObject>
{
public:
    // The string must outlive the control or be replaced first.
    explicit CStringControl(IStringObject& string);
    ~CStringControl() override;

    // Writes the string; its own value-changed rule applies, relayed to the control's event.
    void SetValue(const char* text) override;
    // Transitions only: the control's flag and event first, then the string's gesture.
    void BeginCapture() override;
    void EndCapture() override;
    // Follows another string; a string gesture open on the old one ends there (the control's
    // own gesture stays open until EndCapture).
    void Connect(IStringObject& string) override;

    IStringObject& GetWritableString() const { return *m_WritableString; }

private:
    IStringObject* m_WritableString;
    TOpenGesture<IStringObject> m_Gesture;
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
