#include "Zephal/DataModel/GUIWidgets/GUISysFineEditPanel.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzContext.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

#include <cmath>

namespace Zephal
{
namespace DataModel
{
namespace GUIWidgets
{

namespace
{
namespace Kit = ::Platform::Kit;
using GUI::OSXGUIUtils::TopRow;

const int kFieldRowSpacing = 2;

// Where a panel with its top-left corner asked at a screen point goes: there, shifted onto the
// screen the point lies on, as every pop-up is.
Core::C2DPoint PlaceOnScreen(GUI::NativeWindowHandle window, const Core::C2DPoint& point)
{
    Kit::CNSWindow* panel = GUI::OSXGUIUtils::AsNSWindow(static_cast<Kit::id>(window));
    if (!panel)
        return point;
    const double screenTop = TopRow(GUI::OSXGUIUtils::GetMainScreenFrame().size.height);
    const Kit::NSSize size = panel->GetFrame().size;
    const Kit::NSRect frame = Kit::CNSScreen::PlacePopup(
        Kit::NSMakeRect(point.x, screenTop - point.y + 1, 0, 0), size, Kit::kPopupPanel);
    return Core::C2DPoint(
        static_cast<int>(std::lround(frame.origin.x)),
        static_cast<int>(std::lround(screenTop - frame.origin.y - TopRow(size.height))));
}
} // namespace

CGUISysFineEditPanel::CGUISysFineEditPanel(GUI::Widgets::CTextEditBoxBase& field)
    : GUI::CWidgetEventsTarget(m_EventsHandler), m_Field(field),
      m_FocusLostCommand(this, &CGUISysFineEditPanel::OnFocusLost),
      m_CloseCommand(this, &CGUISysFineEditPanel::OnClose), m_Editing(false), m_Closing(false)
{
}

CGUISysFineEditPanel::~CGUISysFineEditPanel() = default;

void CGUISysFineEditPanel::ClosePanel()
{
    // The native window goes first, while every part of the dialog is alive: the gesture ends
    // here, and a close still queued on the invoker is dropped.
    DestroySystemObject();
    RemoveListeners();
    m_Row.reset();
}

void CGUISysFineEditPanel::Open(GUI::NativeWindowHandle parent, const Core::C2DPoint& screenPoint)
{
    // The panel takes the keys: a key or a button held on a control ends (without acting)
    // before the panel's own gesture begins, so that each is an undo step of its own.
    Kit::NSApp()->EndHeldInputForModal();
    Show(false);
    GUI::CWindow::Create(parent);
    SetPosition(PlaceOnScreen(GetSystemHandle(), screenPoint));
    BringToFront();
    Show(true);
}

bool CGUISysFineEditPanel::CreateNativeWindow(GUI::NativeWindowHandle)
{
    // A borderless pop-up at the menus' level, on its own: no title bar covers the control,
    // and a window manager neither frames it nor moves it from where it was asked. It is made
    // without a parent, which would order it in at once, before it is a pop-up.
    if (!CreateSystemWindow(nullptr, Kit::CNSWindow::GetNSPanelClass(), "CWindow",
                            Kit::kNSBorderlessWindowMask))
        return false;
    if (Kit::CNSWindow* panel =
            GUI::OSXGUIUtils::AsNSWindow(static_cast<Kit::id>(GetSystemHandle())))
        panel->SetLevel(
            ::Platform::Quartz::WindowLevelForKey(::Platform::Quartz::kPopUpMenuWindowLevelKey));
    return true;
}

void CGUISysFineEditPanel::DestroySystemObject()
{
    // Closing ends the field's edit, whose focus loss would ask for the close again.
    if (m_Closing)
        return;
    m_Closing = true;
    // The gesture's end may reach an owner that deletes this panel.
    const System::LivenessTokenPtr alive = GetLiveness();
    GUI::CWindow::DestroySystemObject();
    if (alive->IsAlive())
        m_Closing = false;
}

bool CGUISysFineEditPanel::OnCreate(const GUI::IWindowCreateEvent& event)
{
    m_Editing = true;
    BeginGesture();
    EnableDefaultButton(true);
    GUI::CWidgetEventsTarget::OnCreate(event);
    RemoveListeners();
    SetTitle(GetPanelTitle());

    GUI::IWidget* content = GetContent();
    if (!content)
        return false;
    m_Row.reset(
        new GUI::CWidgetLayoutCell(content, 0, 0, kFieldRowSpacing, Layout::kHorizontalLayout));
    m_Row->SetAutoWidth(true);
    m_Row->SetAutoHeight(true);
    BuildRow(*content);
    m_Row->UpdateLayout();
    m_Field.SetFocus(true);

    // Added only now: the field's own focus gain above closes nothing.
    m_Field.GetFocusEvents().AddListener(m_CloseCommand);
    GetFocusEvents().AddListener(m_FocusLostCommand);
    m_Field.GetReturnEvent().AddListener(m_CloseCommand);
    return true;
}

void CGUISysFineEditPanel::OnDestroy(const GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    m_Row.reset();
    if (m_Editing)
    {
        m_Editing = false;
        EndGesture();
    }
}

GUI::CWidgetLayoutCell* CGUISysFineEditPanel::MakeCell(GUI::IWidget& widget)
{
    GUI::CWidgetLayoutCell* cell =
        new GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kVerticalLayout);
    cell->Layout();
    return cell;
}

void CGUISysFineEditPanel::AddCentredCell(GUI::CWidgetLayoutCell* cell)
{
    Layout::CLayoutOptions options;
    options.SetVAlign(Core::Align::kVCenter);
    options.SetHAlign(Core::Align::kHCenter);
    options.SetWidth(-1.0f);
    options.SetHeight(-1.0f);
    options.SetFlex(0.0f);
    m_Row->AddCell(cell, options, 1);
}

void CGUISysFineEditPanel::OnFocusLost()
{
    if (HasFocus())
        return;
    // Closed once the key-window change has been handled, not inside it.
    GetThreadInvoker().InvokeAsync(
        new Core::TCommand<CGUISysFineEditPanel>(this, &CGUISysFineEditPanel::CloseUnlessKey), 1);
}

void CGUISysFineEditPanel::CloseUnlessKey()
{
    // The panel may have become key again meanwhile (its own creation hides it and shows it
    // again): then it stays.
    if (!HasFocus())
        DestroySystemObject();
}

void CGUISysFineEditPanel::OnClose()
{
    DestroySystemObject();
}

void CGUISysFineEditPanel::RemoveListeners()
{
    m_Field.GetFocusEvents().RemoveListener(&m_CloseCommand);
    GetFocusEvents().RemoveListener(&m_FocusLostCommand);
    m_Field.GetReturnEvent().RemoveListener(&m_CloseCommand);
}

} // namespace GUIWidgets
} // namespace DataModel
} // namespace Zephal
