#pragma once
// CGUIStringEditableViewer: a window-less text field showing a string object of the data model
// (the skin's TEXT_FIELD element) and editing it through the string fine-edit panel.
//
// Contract:
// - The text drawer shows the string control's text; the transparent flag of the constructor
//   goes to the drawer. The widget is mouse-sensitive.
// - A left click opens a string panel (CGUISysStringFineEditDialog) over the string control at
//   the click's screen point, replacing the panel the widget opened before (one at a time);
//   the click then goes on to the light widget's own target.
// - The right button going down sets the string to its record's default text inside one
//   gesture of the control (BeginCapture ... EndCapture), also while a panel is open; that
//   event goes no further.
// - The string control is the connection point (Connect follows another string).
//
// Ownership: the string is borrowed and must outlive the widget or be replaced first; the mouse
// controller owns the panel it opened last and deletes it when it goes.
//
// Threads: UI thread only.

#include "Zephal/DataModel/Controls/StringControl.h"
#include "Zephal/DataModel/GUIWidgets/FineEditDialog.h"
#include "Zephal/GUI/LightWidget.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/Graphics/TextDrawer.h"

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

class CGUIStringEditableViewer : public GUI::CLightWidget
{
public:
    class CMouseEvents : public GUI::CMouseTarget
    {
    public:
        CMouseEvents(GUI::IMouseTarget* next, CGUIStringEditableViewer& widget);
        CMouseEvents(const CMouseEvents&) = delete;
        CMouseEvents& operator=(const CMouseEvents&) = delete;
        ~CMouseEvents() override;

        void OnLeftClick(const GUI::IMouseEvent& event) override;
        void OnRightButtonDown(const GUI::IMouseEvent& event) override;

        // The panel opened last (null when none).
        IFineEditDialog* GetDialog() const { return m_Dialog.GetDialog(); }

    private:
        CGUIStringEditableViewer& m_Widget;
        CFineEditOpener m_Dialog;
    };

    CGUIStringEditableViewer(Controls::IStringObject& string, bool transparent);
    ~CGUIStringEditableViewer() override;

    Graphics::I2DGraphics& GetGraphics() override { return m_TextDrawer; }
    using GUI::CLightWidget::GetGraphics;
    GUI::IMouseTarget& GetMouseController() override { return m_MouseEvents; }

    Controls::CStringControl& GetStringControl() { return m_StringControl; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_TextDrawer; }
    CMouseEvents& GetMouseEvents() { return m_MouseEvents; }

private:
    Controls::CStringControl m_StringControl;
    Graphics::CTextDrawer m_TextDrawer;
    CMouseEvents m_MouseEvents;
};

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
