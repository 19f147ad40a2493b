/*
 * Keeps a native text field and a text value in step, in both directions. Editing notifications
 * enter through the functions of STextEditBoxMethods, which find the box by a pointer bound to the
 * view and pass control to OnBeginEditing, OnTextChanged and OnEndEditing; these write to the
 * value. Changes of the value come back through its listener to Invalidate, which sets the field.
 * Two flags hold this together: m_Updating stops a write from echoing into the field, and
 * m_Capturing pairs each begun capture with one end.
 */
#include "Zephal/GUI/Widgets/TextEditBoxBase.h"

#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSColor.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSTextField.h"
#include "Zephal/GUI/Cursor.h"
#include "Zephal/GUI/Event.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/OSXKeyEvent.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

#include <cstring>
#include <memory>

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

namespace Kit = ::Platform::Kit;

namespace
{
// CreateClass adds the variable under this name, and each later binding call must use the same
// name to find it.
const char* const kBoxMember = "m_GUISysTextEditBoxBaseMember";

Kit::CNSTextField* AsField(Kit::id view)
{
    return dynamic_cast<Kit::CNSTextField*>(Kit::AsKitObject(view));
}

// The new colour object belongs to this function; the field keeps its own reference, so it is
// released after the setter.
void SetFieldColor(Kit::CNSTextField* field, const Graphics::CColor& color, bool background)
{
    if (!field)
        return;
    Kit::CNSColor* native = OSXGUIUtils::NewNSColor(color);
    if (!native)
        return;
    if (background)
        field->SetBackgroundColor(native);
    else
        field->SetTextColor(native);
    Kit::Release(native);
}

const Kit::SEL g_TextDidBeginEditing = Kit::RegisterSelector("textDidBeginEditing:");
const Kit::SEL g_TextDidChange = Kit::RegisterSelector("textDidChange:");
const Kit::SEL g_TextDidEndEditing = Kit::RegisterSelector("textDidEndEditing:");
const Kit::SEL g_PerformKeyEquivalent = Kit::RegisterSelector("performKeyEquivalent:");
} // namespace

// The method implementations of the box's run-time class.
struct STextEditBoxMethods
{
    // The superclass is named outright. Starting the lookup from the class of self would find the
    // box's own override again and recurse without end.
    static void SuperVoid(Kit::id self, Kit::SEL selector, Kit::id argument)
    {
        Kit::SendSuperVoidObject(Kit::CNSTextField::GetNSTextFieldClass(), self, selector,
                                 argument);
    }
    static void TextDidBeginEditing(Kit::id self, Kit::SEL selector, Kit::id notification)
    {
        SuperVoid(self, selector, notification);
        if (CTextEditBoxBase* box = CTextEditBoxBase::FromView(self))
            box->OnBeginEditing();
    }
    static void TextDidChange(Kit::id self, Kit::SEL selector, Kit::id notification)
    {
        SuperVoid(self, selector, notification);
        if (CTextEditBoxBase* box = CTextEditBoxBase::FromView(self))
            box->OnTextChanged();
    }
    static void TextDidEndEditing(Kit::id self, Kit::SEL selector, Kit::id notification)
    {
        // The box is looked up only after the native handling, so a box unbound in the course of
        // it is seen as null and not called.
        SuperVoid(self, selector, notification);
        if (CTextEditBoxBase* box = CTextEditBoxBase::FromView(self))
            box->OnEndEditing();
    }
    // A window offers key equivalents to its views in turn, not just to the focused one. Without
    // the HasFocus test, a box elsewhere in the window could answer a shortcut meant for another.
    // The null target sends the action to the first responder, and the result tells the window
    // whether the key was used.
    static Kit::BOOL PerformKeyEquivalent(Kit::id self, Kit::SEL selector, Kit::id eventObject)
    {
        CTextEditBoxBase* box = CTextEditBoxBase::FromView(self);
        if (!box)
            return false;
        Kit::CNSEvent* event = OSXGUIUtils::AsNSEvent(eventObject);
        // The desktop's editing keys: the box answers them itself, no Edit menu sends them.
        Kit::SEL action =
            box->HasFocus() ? Kit::CNSTextField::GetEditingShortcutAction(event) : nullptr;
        if (action)
            return Kit::CNSApplication::SharedApplication()->SendAction(action, nullptr, nullptr);
        return Kit::SendSuperBOOLObject(Kit::CNSTextField::GetNSTextFieldClass(), self, selector,
                                        eventObject);
    }
};

CTextEditBoxBase::CTextEditBoxBase(TextValue* value)
    : m_Value(value), m_Updating(false), m_ChangeOnType(true),
      m_ValueListener(this, &CTextEditBoxBase::Invalidate),
      m_TextColor(Platform::GetSystemColor(Platform::kSystemTextColor)),
      m_BackgroundColor(Platform::GetSystemColor(Platform::kSystemTextFieldBackgroundColor)),
      m_EditBackgroundColor(Platform::GetSystemColor(Platform::kSystemTextFieldBackgroundColor)),
      m_Font(nullptr), m_Bordered(true), m_Capturing(false)
{
    if (m_Value)
        m_Value->GetValueChangedEvent().AddListener(m_ValueListener);
    std::unique_ptr<CCursor> beam(CCursor::CreateSystemCursor(12));
    SetCursor(beam.get());
    SetSize(Core::C2DSize(75, 23));
    SetFocusable(true);
}

// The order matters: OnEndEditing still needs the value, the view and the listener, so it runs
// before any of them is let go.
CTextEditBoxBase::~CTextEditBoxBase()
{
    // The view's own end of editing can no longer reach the box once it is unbound: an edit
    // still open (the box deleted while it has the focus) is committed and its capture ended
    // here, as losing the focus would.
    OnEndEditing();
    // The value outlives the box and would otherwise go on calling a listener that died with it.
    if (m_Value)
        m_Value->GetValueChangedEvent().RemoveListener(&m_ValueListener);
    // Base destructors no longer reach this class's UnbindView, so the pointer in the view has to
    // be cleared here.
    if (m_View)
        Private::SetBinding(static_cast<Kit::id>(m_View), kBoxMember, nullptr);
    delete m_Font;
    m_Font = nullptr;
}

CTextEditBoxBase* CTextEditBoxBase::FromView(Kit::id view)
{
    return static_cast<CTextEditBoxBase*>(Private::GetBinding(view, kBoxMember));
}

void CTextEditBoxBase::UnbindView(Kit::id view)
{
    Private::SetBinding(view, kBoxMember, nullptr);
    CWidget::UnbindView(view);
}

// The binding variable has to be added here, while the class is still being built: Objective-C
// accepts no new instance variables once a class is registered.
void CTextEditBoxBase::CreateClass(Kit::Class cls)
{
    CWidget::CreateClass(cls);
    Private::AddVoidObjectMethod(cls, g_TextDidBeginEditing,
                                 &STextEditBoxMethods::TextDidBeginEditing);
    Private::AddVoidObjectMethod(cls, g_TextDidChange, &STextEditBoxMethods::TextDidChange);
    Private::AddVoidObjectMethod(cls, g_TextDidEndEditing, &STextEditBoxMethods::TextDidEndEditing);
    Private::AddBOOLObjectMethod(cls, g_PerformKeyEquivalent,
                                 &STextEditBoxMethods::PerformKeyEquivalent);
    Private::AddBindingVariable(cls, kBoxMember, "^v");
}

bool CTextEditBoxBase::CreateSystemObject(IWidget& parent)
{
    if (!CreateNSView(parent.GetSystemHandle(), Kit::CNSTextField::GetNSTextFieldClass(),
                      "CTextEditBoxBase"))
        return false;
    Kit::id view = static_cast<Kit::id>(m_View);
    // Bound before the field is set up, so that a notification sent during the setup already finds
    // its box.
    Private::SetBinding(view, kBoxMember, this);
    Kit::CNSTextField* field = AsField(view);
    if (!field)
        return true;
    if (m_Bordered)
        field->SetBordered(true);
    ApplyFont();
    SetFieldColor(field, m_TextColor, false);
    SetFieldColor(field, m_BackgroundColor, true);
    field->SetBordered(m_Bordered);
    // A scrollable cell moves long text sideways on its one line instead of wrapping it.
    if (Kit::CNSCell* cell = field->GetCell())
        cell->SetScrollable(true);
    field->SetStringValueText(
        OSXGUIUtils::WellFormedUTF8(m_Value ? m_Value->GetValue() : nullptr).GetString());
    return true;
}

// m_Updating has two users: this method, against nested refreshes, and OnTextChanged, to hold
// refreshes off while it writes.
void CTextEditBoxBase::Invalidate()
{
    CWidget::Invalidate();
    if (m_Updating)
        return;
    m_Updating = true;
    if (Kit::CNSTextField* field = AsField(static_cast<Kit::id>(m_View)))
    {
        const std::string shown = field->GetStringValueText();
        // The comparison uses the repaired text, the same form that is put into the field.
        // Comparing raw bytes would find a malformed value different at each refresh and set the
        // field again and again.
        const Core::CCharString text =
            OSXGUIUtils::WellFormedUTF8(m_Value ? m_Value->GetValue() : nullptr);
        if (m_Value == nullptr || std::strcmp(text.GetString(), shown.c_str()) != 0)
            field->SetStringValueText(text.GetString());
    }
    m_Updating = false;
}

void CTextEditBoxBase::OnNativeEvent(Private::COSXNativeNSEvent& event)
{
    // The base handling may run code that deletes the box. The token is held locally and outlives
    // it, so it can be asked before a member is touched.
    const System::LivenessTokenPtr alive = GetLiveness();
    CWidget::OnNativeEvent(event);
    if (!alive->IsAlive())
        return;
    Kit::CNSEvent* native = OSXGUIUtils::AsNSEvent(event.GetNSEvent());
    // Waiting for the key's release gives one notification per press, since a held key repeats
    // only its key-down events.
    if (native && native->GetType() == Kit::kNSKeyUp &&
        Private::GetNSEventKeyCode(event.GetNSEvent()) == KeyCode::kReturn)
        m_ReturnEvent.Notify();
}

// AppKit sends this at the first change of the text, not when the field gains focus, so a capture
// stands for a real edit.
void CTextEditBoxBase::OnBeginEditing()
{
    if (!m_Value)
        return;
    m_Capturing = true;
    m_Value->BeginCapture();
}

void CTextEditBoxBase::OnTextChanged()
{
    if (!m_Value || !m_ChangeOnType)
        return;
    Kit::CNSTextField* field = AsField(static_cast<Kit::id>(m_View));
    if (!field)
        return;
    // The value may answer the write with a text of its own (a number reformatted): the field
    // keeps what the user is typing until the edit ends.
    const bool updating = m_Updating;
    // For example, the user types 5 and the value turns it into 5.00: its listener calls
    // Invalidate, which returns early, and the field still shows 5. OnEndEditing writes without
    // this flag, so a change reported then does reach the field.
    m_Updating = true;
    m_Value->SetValue(field->GetStringValueText().c_str());
    // Restored rather than cleared, so that a refresh already running around this call keeps its
    // guard.
    m_Updating = updating;
}

// The text is written before EndCapture, so the final write belongs to the same capture as the
// typing. With change-on-type off this is the only write: typing abc reaches the value once, here.
void CTextEditBoxBase::OnEndEditing()
{
    // An edit that never began (focus passing through) writes nothing and ends no gesture.
    if (!m_Value || !m_Capturing)
        return;
    if (Kit::CNSTextField* field = AsField(static_cast<Kit::id>(m_View)))
    {
        const std::string text = field->GetStringValueText();
        m_Value->SetValue(text.c_str());
    }
    // Cleared before EndCapture, so a call that comes back here from it returns early and cannot
    // end the capture twice.
    m_Capturing = false;
    m_Value->EndCapture();
}

// With m_Capturing cleared, the later end of the edit returns early in OnEndEditing. Text that
// OnTextChanged has already written is not put back here; Invalidate shows whatever the value
// holds now.
void CTextEditBoxBase::CancelEdit()
{
    if (!m_Value || !m_Capturing)
        return;
    m_Capturing = false;
    m_Value->EndCapture();
    Invalidate();
}

void CTextEditBoxBase::SetTextColor(const Graphics::CColor& color)
{
    if (color == m_TextColor)
        return;
    m_TextColor = color;
    SetFieldColor(AsField(static_cast<Kit::id>(m_View)), m_TextColor, false);
}

void CTextEditBoxBase::SetBackgroundColor(const Graphics::CColor& color)
{
    if (color == m_BackgroundColor)
        return;
    m_BackgroundColor = color;
    SetFieldColor(AsField(static_cast<Kit::id>(m_View)), m_BackgroundColor, true);
}

void CTextEditBoxBase::SetEditBackgroundColor(const Graphics::CColor& color)
{
    m_EditBackgroundColor = color;
}

void CTextEditBoxBase::SetBordered(bool bordered)
{
    m_Bordered = bordered;
    if (Kit::CNSTextField* field = AsField(static_cast<Kit::id>(m_View)))
        field->SetBordered(bordered);
}

// Before creation only the clone is kept, and CreateSystemObject applies it through ApplyFont.
void CTextEditBoxBase::SetFont(const Graphics::IFont& font)
{
    delete m_Font;
    m_Font = font.Clone();
    ApplyFont();
}

// Without a field, a font or a native font object this does nothing, and the field stays with the
// font it has.
void CTextEditBoxBase::ApplyFont()
{
    Kit::CNSTextField* field = AsField(static_cast<Kit::id>(m_View));
    if (!field || !m_Font)
        return;
    if (Kit::id native = static_cast<Kit::id>(m_Font->GetNativeFont()))
        field->SetFont(native);
}

// The text is repaired in the same way as the shown text, so the width matches what the field
// would display.
int CTextEditBoxBase::GetWidthToShow(const char* text) const
{
    Kit::CNSTextField* field = AsField(static_cast<Kit::id>(m_View));
    if (!field)
        return 0;
    return static_cast<int>(field->GetWidthToShow(OSXGUIUtils::WellFormedUTF8(text).GetString()));
}

// On a field in a window, the native call also moves the keyboard focus to it.
void CTextEditBoxBase::SelectAll()
{
    if (Kit::CNSTextField* field = AsField(static_cast<Kit::id>(m_View)))
        field->SelectText(nullptr);
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
