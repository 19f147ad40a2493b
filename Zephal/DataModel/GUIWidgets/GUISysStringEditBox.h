#pragma once
// CGUISysStringEditBox: the native one-line text field showing and editing a string object.
// Change on type is on: every keystroke writes the string through the embedded CStringControl,
// inside the control's gesture (BeginCapture at the first change, EndCapture when the edit
// ends). Changes made elsewhere show at once, except while the field itself writes.
//
// The control is held in the first base, so it is built before the text field and outlives it.
// The owner rebinds the control (Connect) and creates the native view.
//
// Ownership: the string is borrowed and must outlive the box or be replaced first.
//
// Threads: the UI thread only; the string's events must fire on it.

#include "Zephal/Core/Holder.h"
#include "Zephal/DataModel/Controls/StringControl.h"
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUISysStringEditBox : public Core::TRefHolder<Controls::CStringControl, 0>,
                             public GUI::Widgets::CTextEditBoxBase
{
public:
    explicit CGUISysStringEditBox(Controls::IStringObject& string);
    ~CGUISysStringEditBox() override;

    Controls::CStringControl& GetControl() { return GetHeld(); }
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
