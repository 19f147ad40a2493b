/*
 * Provides a button that shows a menu, either as a pop-up list with a current item or as a
 * pull-down list under a heading. The cell owns the menu, the selection and the shown title, while
 * the button forwards calls to it, takes the mouse and draws. A press runs the cell's
 * PerformClickWithFrame, which tracks the menu, selects the chosen item and then sends an action.
 * The selection is a plain item pointer, checked against the menu on each read because items can
 * be removed without the cell being told.
 */
#include "Platform/Kit/NSPopUpButton.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSMenu.h"
#include "Platform/Kit/NSNumber.h"
#include "Platform/Kit/NSWindow.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace Kit
{
namespace
{

// The call is noted against the built-in class, even when the object belongs to a subclass.
void NoteButton(const char* selector)
{
    NoteOperation(CNSPopUpButton::GetNSPopUpButtonClass(), RegisterSelector(selector), true);
}

void NoteCell(const char* selector)
{
    NoteOperation(CNSPopUpButtonCell::GetNSPopUpButtonCellClass(), RegisterSelector(selector),
                  true);
}

// Compares addresses and does not read the item, so the caller may pass a pointer whose item has
// left the menu. The answer is -1 for a null menu, a null item or one not found.
long IndexIn(CNSMenu* menu, const CNSMenuItem* item)
{
    if (!menu || !item)
        return -1;
    const std::vector<CNSMenuItem*>& items = menu->GetItems();
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : static_cast<long>(it - items.begin());
}

} // namespace

// --- The cell ----------------------------------------------------------------------------------

Class CNSPopUpButtonCell::GetNSPopUpButtonCellClass()
{
    // The runtime parent is the button cell class although the C++ base is CNSCell; isKindOfClass:
    // follows the runtime chain.
    static const Class cls = DefineBuiltInClass(
        "NSPopUpButtonCell", CNSButton::GetNSButtonCellClass(), &CNSPopUpButtonCell::Create);
    return cls;
}

CNSObject* CNSPopUpButtonCell::Create(Class cls)
{
    return new CNSPopUpButtonCell(cls);
}

CNSPopUpButtonCell::CNSPopUpButtonCell(Class cls)
    : CNSCell(cls), m_Menu(CNSMenu::New()), m_PullsDown(false), m_AltersState(true),
      m_Selected(nullptr), m_Cleared(false)
{
}

CNSPopUpButtonCell::~CNSPopUpButtonCell()
{
    Kit::Release(m_Menu);
}

CNSPopUpButtonCell* CNSPopUpButtonCell::New(id title, bool pullsDown)
{
    NoteCell("initTextCell:pullsDown:");
    CNSPopUpButtonCell* cell =
        static_cast<CNSPopUpButtonCell*>(CNSObject::Alloc(GetNSPopUpButtonCellClass()));
    if (!cell)
        return nullptr;
    // A title without text is no fault here, unlike in addItemWithTitle:. GetShownTitle falls back
    // on this text only for a pull-down list whose menu is empty.
    Internal::GetStringText(title, &cell->m_Title);
    cell->m_PullsDown = pullsDown;
    return cell;
}

void CNSPopUpButtonCell::Changed()
{
    // A cell that is not in a control has nothing to redraw.
    if (CNSControl* control = GetControlView())
        control->SetNeedsDisplay(true);
}

void CNSPopUpButtonCell::SetPullsDown(bool pullsDown)
{
    NoteCell("setPullsDown:");
    m_PullsDown = pullsDown;
    Changed();
}

void CNSPopUpButtonCell::SetAltersStateOfSelectedItem(bool alters)
{
    NoteCell("setAltersStateOfSelectedItem:");
    // Takes effect from the next selection; marks already set on items stay as they are.
    m_AltersState = alters;
}

void CNSPopUpButtonCell::SetAutoenablesItems(bool autoenables)
{
    NoteCell("setAutoenablesItems:");
    if (m_Menu)
        m_Menu->SetAutoenablesItems(autoenables);
}

void CNSPopUpButtonCell::SetMenu(CNSMenu* menu)
{
    NoteCell("setMenu:");
    if (!menu)
    {
        RecordFault("Kit: setMenu: nil menu");
        return;
    }
    // Retained before the old one is released: if both are the same menu, releasing first could
    // free it.
    Kit::Retain(menu);
    Kit::Release(m_Menu);
    m_Menu = menu;
    // The old pointer belongs to the old menu. With both fields reset, a pop-up list starts again
    // at the new menu's first item, even when the same menu is set twice.
    m_Selected = nullptr;
    m_Cleared = false;
    Changed();
}

// Reading can also update the selection. With items A, B, C and B selected, removing B makes the
// next read find no index for it, and a pop-up list then settles on A. A pull-down list or a
// cleared selection answers null instead.
CNSMenuItem* CNSPopUpButtonCell::GetSelectedItem() const
{
    const long index = IndexIn(m_Menu, m_Selected);
    if (index >= 0)
        return m_Selected;
    m_Selected = nullptr;
    // m_PullsDown blocks only this default; an item selected by index in a pull-down list was
    // already returned above. m_Cleared tells a selection emptied on purpose from one not made
    // yet.
    if (m_PullsDown || m_Cleared || !m_Menu || m_Menu->GetItems().empty())
        return nullptr;
    // A pop-up list always shows an item: the first until another is chosen.
    m_Selected = m_Menu->GetItems().front();
    return m_Selected;
}

long CNSPopUpButtonCell::GetIndexOfSelectedItem() const
{
    return IndexIn(m_Menu, GetSelectedItem());
}

// The item must be in the menu or null; one from elsewhere would be dropped at the next read.
void CNSPopUpButtonCell::Select(CNSMenuItem* item)
{
    // Read through GetSelectedItem rather than m_Selected, so that SetState below is not called on
    // an item that has left the menu.
    CNSMenuItem* old = GetSelectedItem();
    if (m_AltersState && !m_PullsDown)
    {
        if (old && old != item)
            old->SetState(0);
        if (item)
            item->SetState(1);
    }
    m_Selected = item;
    m_Cleared = item == nullptr;
    Changed();
}

void CNSPopUpButtonCell::SelectItemAtIndex(long index)
{
    NoteCell("selectItemAtIndex:");
    // Only -1 clears the selection. With three items, 0 to 2 select, while 3 or -2 records a fault
    // and leaves the selection alone.
    if (index == -1)
    {
        Select(nullptr);
        return;
    }
    // Without a menu the count is 0, so every index is refused before the menu is used.
    const long count = m_Menu ? static_cast<long>(m_Menu->GetItems().size()) : 0;
    if (index < 0 || index >= count)
    {
        RecordFault("Kit: selectItemAtIndex: index " + std::to_string(index) +
                    " out of range (count " + std::to_string(count) + ")");
        return;
    }
    Select(m_Menu->GetItems()[static_cast<size_t>(index)]);
}

std::string CNSPopUpButtonCell::GetShownTitle() const
{
    if (m_PullsDown)
    {
        // A pull-down list shows its first item's title, as its heading.
        if (m_Menu && !m_Menu->GetItems().empty())
            return m_Menu->GetItems().front()->GetTitleText();
        return m_Title;
    }
    CNSMenuItem* item = GetSelectedItem();
    return item ? item->GetTitleText() : std::string();
}

void CNSPopUpButtonCell::PerformClickWithFrame(NSRect frame, CNSView* view)
{
    NoteCell("performClickWithFrame:inView:");
    if (!m_Menu)
        return;
    // The action sent below can run code that drops this cell or sets another menu, so both are
    // kept alive until the end.
    Kit::Retain(this);
    CNSMenu* menu = m_Menu;
    Kit::Retain(menu);
    // Without a view the frame is passed on unchanged. With one it is converted to the window's
    // base coordinates, and its origin then to the screen if the view is in a window.
    NSRect screen = frame;
    if (view)
    {
        screen = view->ConvertRectToBase(frame);
        if (CNSWindow* window = view->GetWindow())
            screen.origin = window->ConvertBaseToScreen(screen.origin);
    }
    const long selected = m_PullsDown ? -1 : GetIndexOfSelectedItem();
    CNSMenuItem* chosen = menu->Track(screen, selected, "performClickWithFrame:inView:");
    if (chosen)
    {
        // The action may remove the chosen item from its menu, so it needs a reference of its own.
        Kit::Retain(chosen);
        // The selection moves only if the item sits directly in this menu and the cell still uses
        // the menu. Otherwise the action is still sent but the selection stays.
        if (!m_PullsDown && IndexIn(menu, chosen) >= 0 && menu == m_Menu)
            Select(chosen);
        CNSControl* control = GetControlView();
        // Sent after the selection, so a handler that asks for the selected index gets the new
        // one. The item's own action takes precedence and the control's is used only without it;
        // closing the menu with no choice sends neither.
        if (chosen->GetAction())
            CNSMenu::SendItemAction(chosen);
        else if (control)
            control->SendAction();
        Kit::Release(chosen);
    }
    Kit::Release(menu);
    // Must come last, as this may be the reference that keeps the cell alive.
    Kit::Release(this);
}

// --- The button --------------------------------------------------------------------------------

Class CNSPopUpButton::GetNSPopUpButtonClass()
{
    static const Class cls = []
    {
        Class c = DefineBuiltInClass("NSPopUpButton", CNSButton::GetNSButtonClass(),
                                     &CNSPopUpButton::Create);
        // Registered with the runtime, so a subclass can replace the mouse and drawing methods by
        // adding its own under the same selectors.
        AddMethod(c, CNSResponder::Selectors().MouseDown, &CNSPopUpButton::MouseDownMethod);
        AddMethod(c, RegisterSelector("drawRect:"), &CNSPopUpButton::DrawRectMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSPopUpButton::Create(Class cls)
{
    return new CNSPopUpButton(cls);
}

CNSPopUpButton::CNSPopUpButton(Class cls) : CNSButton(cls) {}

Class CNSPopUpButton::GetCellClass() const
{
    return CNSPopUpButtonCell::GetNSPopUpButtonCellClass();
}

CNSPopUpButtonCell* CNSPopUpButton::GetPopUpCell() const
{
    // The cast is unchecked: it relies on the cell being of the class that GetCellClass answers,
    // and callers use the result without a null test.
    return static_cast<CNSPopUpButtonCell*>(GetCell());
}

void CNSPopUpButton::SetPullsDown(bool pullsDown)
{
    NoteButton("setPullsDown:");
    GetPopUpCell()->SetPullsDown(pullsDown);
}

void CNSPopUpButton::SetAutoenablesItems(bool autoenables)
{
    NoteButton("setAutoenablesItems:");
    GetPopUpCell()->SetAutoenablesItems(autoenables);
}

CNSMenu* CNSPopUpButton::Menu() const
{
    NoteButton("menu");
    return GetPopUpCell()->GetMenu();
}

long CNSPopUpButton::NumberOfItems() const
{
    NoteButton("numberOfItems");
    CNSMenu* menu = GetPopUpCell()->GetMenu();
    return menu ? static_cast<long>(menu->GetItems().size()) : 0;
}

void CNSPopUpButton::AddItemWithTitle(id title)
{
    NoteButton("addItemWithTitle:");
    std::string text;
    if (!Internal::GetStringText(title, &text))
    {
        RecordFault("Kit: addItemWithTitle: nil title");
        return;
    }
    AddItemWithTitleText(text);
}

// The new item goes to the end, so indexes can shift: adding A to A, B, C gives B, C, A.
void CNSPopUpButton::AddItemWithTitleText(const std::string& title)
{
    CNSMenu* menu = GetPopUpCell()->GetMenu();
    if (!menu)
        return;
    // The platform keeps titles unique in a pop-up button: an earlier item of the title goes.
    const std::vector<CNSMenuItem*>& items = menu->GetItems();
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i]->GetTitleText() == title)
        {
            // The loop must stop here because the removal changes the vector it walks. If the menu
            // already holds a title twice, only the first goes.
            menu->RemoveItemAtIndex(static_cast<long>(i));
            break;
        }
    }
    menu->AddItemWithTitleText(title, nullptr, "");
    SetNeedsDisplay(true);
}

CNSMenuItem* CNSPopUpButton::ItemAtIndex(long index) const
{
    NoteButton("itemAtIndex:");
    CNSMenu* menu = GetPopUpCell()->GetMenu();
    const long count = menu ? static_cast<long>(menu->GetItems().size()) : 0;
    if (index < 0 || index >= count)
    {
        RecordFault("Kit: itemAtIndex: index " + std::to_string(index) + " out of range (count " +
                    std::to_string(count) + ")");
        return nullptr;
    }
    return menu->GetItems()[static_cast<size_t>(index)];
}

long CNSPopUpButton::IndexOfItem(CNSMenuItem* item) const
{
    NoteButton("indexOfItem:");
    return IndexIn(GetPopUpCell()->GetMenu(), item);
}

void CNSPopUpButton::SelectItemAtIndex(long index)
{
    NoteButton("selectItemAtIndex:");
    // The cell notes the selector as well, so one call is recorded for both classes.
    GetPopUpCell()->SelectItemAtIndex(index);
}

long CNSPopUpButton::GetIndexOfSelectedItem() const
{
    return GetPopUpCell()->GetIndexOfSelectedItem();
}

void CNSPopUpButton::SynchronizeTitleAndSelectedItem()
{
    NoteButton("synchronizeTitleAndSelectedItem");
    // The title is worked out from the selection at each drawing, so a redraw is all it takes to
    // bring them together.
    SetNeedsDisplay(true);
}

void CNSPopUpButton::SetObjectValue(id value)
{
    NoteButton("setObjectValue:");
    CNSObject* object = AsKitObject(value);
    if (!object || !object->IsKindOfClass(CNSNumber::GetNSNumberClass()))
    {
        RecordFault("Kit: setObjectValue: a pop-up button takes a number");
        return;
    }
    // The number is an index with the rules of selectItemAtIndex:, so -1 clears the selection and
    // a value out of range records a fault.
    GetPopUpCell()->SelectItemAtIndex(static_cast<CNSNumber*>(object)->GetIntValue());
}

std::string CNSPopUpButton::GetStringValueText() const
{
    return GetPopUpCell()->GetShownTitle();
}

void CNSPopUpButton::MouseDownMethod(id self, SEL, id event)
{
    // The runtime passes self as a plain id; the cast below is valid only after this test.
    if (!Kit::IsKindOfClass(self, GetNSPopUpButtonClass()))
        return;
    CNSPopUpButton* button = static_cast<CNSPopUpButton*>(AsKitObject(self));
    if (!button->IsEnabled() || !AsKitObject(event))
        return;
    // The menu takes the rest of the gesture: the view sees neither drags nor the up.
    Kit::Retain(button);
    if (CNSWindow* window = button->GetWindow())
        window->TrackGesture(button, [](CNSView*, CNSEvent*) {});
    // The button stays pressed for as long as the menu is up, since the call below returns only
    // after tracking has ended and the action was sent.
    button->SetHighlighted(true);
    button->GetPopUpCell()->PerformClickWithFrame(button->GetBounds(), button);
    button->SetHighlighted(false);
    // The action may have removed the button from its window; the retain above kept it valid up to
    // here.
    Kit::Release(button);
}

void CNSPopUpButton::DrawRectMethod(id self, SEL, NSRect)
{
    if (!Kit::IsKindOfClass(self, GetNSPopUpButtonClass()))
        return;
    CNSPopUpButton* button = static_cast<CNSPopUpButton*>(AsKitObject(self));
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    if (!context)
        return;
    Platform::Quartz::ContextRef port = context->GetGraphicsPort();
    const NSRect bounds = button->GetBounds();
    const bool flipped = button->IsFlipped();
    // Inset by one unit on each side: bounds of 100 by 24 give 98 by 22. The clamp turns a width
    // of 1 into 0 rather than -1.
    const NSRect inner =
        NSMakeRect(bounds.origin.x + 1, bounds.origin.y + 1, std::max(0.0, bounds.size.width - 2),
                   std::max(0.0, bounds.size.height - 2));
    Drawing::FillRect(port, inner,
                      button->IsHighlighted() ? Drawing::kFacePressed : Drawing::kFaceLight);
    // Drawn after the fill, which would otherwise cover it.
    Drawing::FrameRect(port, inner, Drawing::kFrameGrey);
    const Drawing::SColor text = button->IsEnabled() ? Drawing::kTextBlack : Drawing::kDisabledText;
    Platform::Quartz::FontRef font = button->GetFont();
    Drawing::DrawText(port, button->GetStringValueText(), font, text, bounds.origin.x + 8,
                      Drawing::CenteredBaseline(bounds, font, flipped), flipped);
    // Two small arrows, up and down, at the right.
    const double cx = bounds.origin.x + bounds.size.width - 11.5;
    // The half units put the centre in the middle of a pixel row. For a height of 24 or 25 at
    // origin 0 this is 12.5, and a width of 100 gives cx 88.5.
    const double cy = bounds.origin.y + std::floor(bounds.size.height / 2) + 0.5;
    // With cy at 12.5, side -1 runs from base 11 to tip 7.5 and side 1 from base 14 to tip 17.5.
    // The pair mirrors itself about cy, so it looks the same in a flipped view.
    for (int side = -1; side <= 1; side += 2)
    {
        const double tip = cy + side * 5;
        const double base = cy + side * 1.5;
        Drawing::StrokeLine(port, cx - 3, base, cx, tip, text);
        Drawing::StrokeLine(port, cx, tip, cx + 3, base, text);
    }
}

} // namespace Kit
} // namespace Platform
