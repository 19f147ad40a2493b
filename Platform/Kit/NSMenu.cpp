#include "Platform/Kit/NSMenu.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/KitPresenter.h"
#include "Platform/Kit/NSApplication.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Kit/NSRunLoop.h"
#include "Platform/Kit/NSScreen.h"
#include "Platform/Kit/NSString.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Kit/NSWindow.h"
#include "Platform/Quartz/QuartzContext.h"

#include <algorithm>
#include <cmath>

namespace Platform
{
namespace Kit
{
namespace
{

constexpr double kRowHeight = 20;
constexpr double kSeparatorHeight = 9;
constexpr double kSideMargin = 18;

void NoteMenu(const char* selector)
{
    NoteOperation(CNSMenu::GetNSMenuClass(), RegisterSelector(selector), true);
}

void NoteItem(const char* selector)
{
    NoteOperation(CNSMenuItem::GetNSMenuItemClass(), RegisterSelector(selector), true);
}

std::string DescribePath(const std::vector<int>& path)
{
    std::string text;
    for (int index : path)
        text += (text.empty() ? "" : ".") + std::to_string(index);
    return text.empty() ? "(empty)" : text;
}

// --- The Kit's own menu window, shown under a presenter ---------------------------------------

// One tracked menu and the sub-menus cascaded from it: their windows from the root outwards,
// the item chosen, and how the gesture went (a press inside a menu window, or a drag from the
// press that opened the menu, lets a release choose).
struct SMenuTracking
{
    std::vector<CNSWindow*> Windows;
    CNSMenuItem* Chosen = nullptr;
    bool Pressed = false;
    bool Dragged = false;
};

// The view of a menu window: the rows of one menu, flipped (y downwards), with the row under
// the pointer highlighted. Resting on an item with a sub-menu cascades the sub-menu beside it
// (a window of its own); a click on an enabled item chooses it, and so does a release after a
// press-drag from the skin. Escape, a click outside the menus, or a release outside them after
// a drag dismisses.
class CKitMenuView : public CNSView
{
public:
    static Class GetClass()
    {
        static const Class cls = []
        {
            Class c =
                DefineBuiltInClass("KitMenuView", CNSView::GetNSViewClass(), &CKitMenuView::Make);
            const CNSResponder::SSelectors& s = CNSResponder::Selectors();
            AddMethod(c, RegisterSelector("isFlipped"), &CKitMenuView::Yes);
            AddMethod(c, RegisterSelector("isOpaque"), &CKitMenuView::Yes);
            AddMethod(c, s.AcceptsFirstResponder, &CKitMenuView::Yes);
            AddMethod(c, RegisterSelector("drawRect:"), &CKitMenuView::DrawRectMethod);
            AddMethod(c, s.MouseDown, &CKitMenuView::MouseMethod);
            AddMethod(c, s.MouseDragged, &CKitMenuView::MouseMethod);
            AddMethod(c, s.MouseMoved, &CKitMenuView::MouseMethod);
            AddMethod(c, s.MouseUp, &CKitMenuView::MouseMethod);
            for (const char* name :
                 {"mouseEntered:", "rightMouseDown:", "rightMouseDragged:", "rightMouseUp:",
                  "otherMouseDown:", "otherMouseDragged:", "otherMouseUp:"})
                AddMethod(c, RegisterSelector(name), &CKitMenuView::MouseMethod);
            AddMethod(c, s.KeyDown, &CKitMenuView::KeyMethod);
            return c;
        }();
        return cls;
    }

    static NSSize SizeFor(CNSMenu* menu)
    {
        double width = 120, height = 4;
        for (CNSMenuItem* item : menu->GetItems())
        {
            width = std::max(width, Drawing::TextWidth(item->GetTitleText(), nullptr) +
                                        2 * kSideMargin + 4);
            height += item->IsSeparatorItem() ? kSeparatorHeight : kRowHeight;
        }
        return NSMakeSize(std::ceil(width), height);
    }

    static double RowTop(CNSMenu* menu, long index)
    {
        double y = 2;
        for (long i = 0; i < index && i < menu->NumberOfItems(); ++i)
            y += menu->GetItems()[static_cast<size_t>(i)]->IsSeparatorItem() ? kSeparatorHeight
                                                                             : kRowHeight;
        return y;
    }

    void SetMenu(CNSMenu* menu)
    {
        Kit::Retain(menu);
        Kit::Release(m_Menu);
        m_Menu = menu;
        m_Highlighted = -1;
        SetNeedsDisplay(true);
    }

    CNSMenuItem* GetChosen() const { return m_Tracking ? m_Tracking->Chosen : m_Chosen; }
    CNSMenu* GetMenu() const { return m_Menu; }
    void SetTracking(SMenuTracking* tracking, size_t level)
    {
        m_Tracking = tracking;
        m_Level = level;
    }

    // Closes the cascaded windows above a level (0: every sub-menu).
    static void CloseAbove(SMenuTracking& tracking, size_t level)
    {
        while (tracking.Windows.size() > level + 1)
        {
            CNSWindow* window = tracking.Windows.back();
            tracking.Windows.pop_back();
            window->Close();
            Kit::Release(window);
        }
    }

protected:
    ~CKitMenuView() override { Kit::Release(m_Menu); }

private:
    explicit CKitMenuView(Class cls)
        : CNSView(cls), m_Menu(nullptr), m_Highlighted(-1), m_Chosen(nullptr), m_Tracking(nullptr),
          m_Level(0)
    {
    }
    static CNSObject* Make(Class cls) { return new CKitMenuView(cls); }
    static BOOL Yes(id, SEL) { return YES; }
    static CKitMenuView* From(id self)
    {
        return Kit::IsKindOfClass(self, GetClass()) ? static_cast<CKitMenuView*>(AsKitObject(self))
                                                    : nullptr;
    }

    long RowAt(NSPoint point) const
    {
        if (!m_Menu || point.x < 0 || point.x >= GetFrame().size.width)
            return -1;
        double y = 2;
        const std::vector<CNSMenuItem*>& items = m_Menu->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
        {
            const double h = items[i]->IsSeparatorItem() ? kSeparatorHeight : kRowHeight;
            if (point.y >= y && point.y < y + h)
                return static_cast<long>(i);
            y += h;
        }
        return -1;
    }

    static bool CanChoose(CNSMenuItem* item)
    {
        return item && !item->IsSeparatorItem() && item->IsEffectivelyEnabled();
    }

    // Shows the sub-menu of a row beside it (closing deeper ones); false when it has none.
    bool Cascade(long row)
    {
        if (!m_Tracking)
            return false;
        CloseAbove(*m_Tracking, m_Level);
        CNSMenuItem* item = row >= 0 ? m_Menu->GetItems()[static_cast<size_t>(row)] : nullptr;
        CNSMenu* sub = CanChoose(item) ? item->GetSubmenu() : nullptr;
        CNSWindow* window = GetWindow();
        if (!sub || !window)
            return false;
        const NSRect frame = window->GetFrame();
        // Beside the item, overlapping the menu by 2 pixels, its first row level with the
        // item (or its last one, flipped up); flipped to the left without room on the right.
        const double rowTop = frame.origin.y + frame.size.height - RowTop(m_Menu, row);
        const NSRect beside = NSMakeRect(frame.origin.x + 2, rowTop - kRowHeight - 2,
                                         std::max(0.0, frame.size.width - 4), kRowHeight + 4);
        CNSWindow* child =
            OpenMenuWindow(sub, CNSScreen::PlacePopup(beside, SizeFor(sub), kPopupSubmenu),
                           m_Tracking, m_Level + 1);
        if (child)
            m_Tracking->Windows.push_back(child);
        return child != nullptr;
    }

    void Choose(long row)
    {
        CNSMenuItem* item = row >= 0 ? m_Menu->ItemAtIndex(row) : nullptr;
        if (!CanChoose(item))
            return;
        if (CNSMenu* sub = item->GetSubmenu())
        {
            if (m_Tracking)
            {
                Cascade(row);
                return;
            }
            SetMenu(sub);
            if (CNSWindow* window = GetWindow())
            {
                const NSSize size = SizeFor(sub);
                NSRect frame = window->GetFrame();
                frame.origin.y += frame.size.height - size.height;
                frame.size = size;
                window->SetFrame(frame, true);
            }
            return;
        }
        m_Chosen = item;
        if (m_Tracking)
            m_Tracking->Chosen = item;
        NSApp()->StopModal();
    }

    // The menu view of the tracked window under a screen point (front-most first), or null.
    CKitMenuView* ViewAt(NSPoint screen) const
    {
        if (!m_Tracking)
            return nullptr;
        for (auto it = m_Tracking->Windows.rbegin(); it != m_Tracking->Windows.rend(); ++it)
        {
            if (NSPointInRect(screen, (*it)->GetFrame()))
                return From((*it)->GetContentView());
        }
        return nullptr;
    }

    void Highlight(long row)
    {
        if (row != m_Highlighted)
        {
            m_Highlighted = row;
            SetNeedsDisplay(true);
            // Resting on an item cascades its sub-menu, or closes the deeper ones.
            if (m_Tracking)
                Cascade(row);
        }
    }

    void Handle(int type, NSPoint point)
    {
        const long row = RowAt(point);
        const bool down =
            type == kNSLeftMouseDown || type == kNSRightMouseDown || type == kNSOtherMouseDown;
        const bool up =
            type == kNSLeftMouseUp || type == kNSRightMouseUp || type == kNSOtherMouseUp;
        const bool dragged = type == kNSLeftMouseDragged || type == kNSRightMouseDragged ||
                             type == kNSOtherMouseDragged;
        if (m_Tracking && dragged && row >= 0)
            m_Tracking->Dragged = true;
        if (row >= 0 || !m_Tracking || m_Level + 1 == m_Tracking->Windows.size())
            Highlight(row);
        if (down)
        {
            if (m_Tracking)
                m_Tracking->Pressed = true;
            if (row < 0)
                NSApp()->AbortModal();
        }
        else if (up)
        {
            if (!m_Tracking)
                Choose(row);
            else if (m_Tracking->Pressed || m_Tracking->Dragged)
            {
                if (row >= 0)
                    Choose(row);
                else if (m_Tracking->Dragged)
                    NSApp()->AbortModal(); // released outside the menus after a drag
            }
        }
    }

    static void MouseMethod(id self, SEL, id event)
    {
        CKitMenuView* view = From(self);
        CNSObject* object = AsKitObject(event);
        if (!view || !view->m_Menu || !object ||
            !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
            return;
        const CNSEvent* e = static_cast<CNSEvent*>(object);
        const NSPoint base = e->GetData().Location;
        CKitMenuView* target = view;
        NSPoint point = view->ConvertFromBase(base);
        if (CNSWindow* window = view->GetWindow())
        {
            // A gesture that began in one menu window goes on over the others.
            const NSPoint screen = window->ConvertBaseToScreen(base);
            if (CKitMenuView* other = view->ViewAt(screen))
            {
                if (other != view && other->GetWindow())
                {
                    target = other;
                    point = other->ConvertFromBase(other->GetWindow()->ConvertScreenToBase(screen));
                }
            }
        }
        Kit::Retain(target);
        target->Handle(e->GetData().Type, point);
        Kit::Release(target);
    }

    static void KeyMethod(id self, SEL, id event)
    {
        CKitMenuView* view = From(self);
        CNSObject* object = AsKitObject(event);
        if (!view || !view->m_Menu || !object ||
            !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
            return;
        const std::string& chars = static_cast<CNSEvent*>(object)->GetData().Characters;
        const long count = view->m_Menu->NumberOfItems();
        if (chars == "\x1b")
            NSApp()->AbortModal();
        else if (chars == "\r" || chars == "\x03")
        {
            // Keys go to the root menu; they work the deepest one shown.
            if (view->m_Tracking && view->m_Tracking->Windows.size() > 1)
            {
                CKitMenuView* deepest = From(view->m_Tracking->Windows.back()->GetContentView());
                if (deepest)
                    view = deepest;
            }
            view->Choose(view->m_Highlighted);
        }
        else if ((IsFunctionKeyText(chars, kNSUpArrowFunctionKey) ||
                  IsFunctionKeyText(chars, kNSDownArrowFunctionKey)) &&
                 count > 0)
        {
            // The up and down arrows move over the items that can be chosen.
            const long step = IsFunctionKeyText(chars, kNSUpArrowFunctionKey) ? -1 : 1;
            // Nothing highlighted: Up starts past the end (the last item), Down before the
            // start (the first).
            long row = view->m_Highlighted >= 0 && view->m_Highlighted < count
                           ? view->m_Highlighted
                           : (step < 0 ? count : -1);
            for (long n = 0; n < count; ++n)
            {
                row = (row + step + count) % count;
                if (CanChoose(view->m_Menu->GetItems()[static_cast<size_t>(row)]))
                {
                    view->m_Highlighted = row;
                    view->SetNeedsDisplay(true);
                    break;
                }
            }
        }
    }

    static void DrawRectMethod(id self, SEL, NSRect)
    {
        CKitMenuView* view = From(self);
        CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
        if (!view || !view->m_Menu || !context)
            return;
        Platform::Quartz::ContextRef port = context->GetGraphicsPort();
        const NSRect bounds = view->GetBounds();
        Drawing::FillRect(port, bounds, Drawing::kWhite);
        Drawing::FrameRect(port, bounds, Drawing::kFrameGrey);
        double y = 2;
        const std::vector<CNSMenuItem*>& items = view->m_Menu->GetItems();
        for (size_t i = 0; i < items.size(); ++i)
        {
            CNSMenuItem* item = items[i];
            if (item->IsSeparatorItem())
            {
                Drawing::StrokeLine(port, 4, y + 4.5, bounds.size.width - 4, y + 4.5,
                                    Drawing::kFrameGrey);
                y += kSeparatorHeight;
                continue;
            }
            const bool enabled = item->IsEffectivelyEnabled();
            const bool lit = enabled && static_cast<long>(i) == view->m_Highlighted;
            if (lit)
                Drawing::FillRect(port, NSMakeRect(1, y, bounds.size.width - 2, kRowHeight),
                                  Drawing::kHighlight);
            const Drawing::SColor text = lit       ? Drawing::kWhite
                                         : enabled ? Drawing::kTextBlack
                                                   : Drawing::kDisabledText;
            const double baseline = Drawing::CenteredBaseline(
                NSMakeRect(0, y, bounds.size.width, kRowHeight), nullptr, true);
            if (item->GetState() == 1)
                Drawing::DrawText(port, "\xe2\x9c\x93", nullptr, text, 4, baseline, true);
            else if (item->GetState() == -1)
                Drawing::DrawText(port, "-", nullptr, text, 6, baseline, true);
            Drawing::DrawText(port, item->GetTitleText(), nullptr, text, kSideMargin, baseline,
                              true);
            if (item->GetSubmenu())
                Drawing::DrawText(port, "\xe2\x96\xb8", nullptr, text, bounds.size.width - 14,
                                  baseline, true);
            y += kRowHeight;
        }
    }

public:
    static CNSWindow* OpenMenuWindow(CNSMenu* menu, NSRect frame, SMenuTracking* tracking,
                                     size_t level);

private:
    CNSMenu* m_Menu;
    long m_Highlighted;
    CNSMenuItem* m_Chosen;
    SMenuTracking* m_Tracking;
    size_t m_Level;
};

// A borderless window at the pop-up menu level showing one menu (retain count 1).
CNSWindow* CKitMenuView::OpenMenuWindow(CNSMenu* menu, NSRect frame, SMenuTracking* tracking,
                                        size_t level)
{
    CNSWindow* window =
        CNSWindow::New(CNSWindow::GetNSPanelClass(), frame, kNSBorderlessWindowMask);
    if (!window)
        return nullptr;
    window->SetReleasedWhenClosed(false);
    window->SetLevel(
        Platform::Quartz::WindowLevelForKey(Platform::Quartz::kPopUpMenuWindowLevelKey));
    CKitMenuView* view = static_cast<CKitMenuView*>(
        CNSView::New(GetClass(), NSMakeRect(0, 0, frame.size.width, frame.size.height)));
    view->SetMenu(menu);
    view->SetTracking(tracking, level);
    // The pointer resting on a row highlights it (and cascades its sub-menu).
    CNSTrackingArea* area = CNSTrackingArea::New(
        NSMakeRect(0, 0, 0, 0),
        kNSTrackingMouseEnteredAndExited | kNSTrackingMouseMoved | kNSTrackingInVisibleRect, view,
        nullptr);
    view->AddTrackingArea(area);
    Kit::Release(area);
    window->SetContentView(view);
    Kit::Release(view);
    if (level > 0)
        window->OrderFront(nullptr);
    return window;
}

} // namespace

// --- Items -------------------------------------------------------------------------------------

Class CNSMenuItem::GetNSMenuItemClass()
{
    static const Class cls =
        DefineBuiltInClass("NSMenuItem", CNSObject::GetNSObjectClass(), &CNSMenuItem::Create);
    return cls;
}

CNSObject* CNSMenuItem::Create(Class cls)
{
    return new CNSMenuItem(cls);
}

CNSMenuItem::CNSMenuItem(Class cls)
    : CNSObject(cls), m_Target(nullptr), m_Action(nullptr), m_Enabled(true), m_State(0),
      m_Separator(false), m_Submenu(nullptr), m_Menu(nullptr)
{
}

CNSMenuItem::~CNSMenuItem()
{
    if (m_Submenu)
    {
        m_Submenu->m_SupermenuItem = nullptr;
        Kit::Release(m_Submenu);
    }
}

CNSMenuItem* CNSMenuItem::New(const std::string& title, SEL action,
                              const std::string& keyEquivalent)
{
    NoteItem("initWithTitle:action:keyEquivalent:");
    CNSMenuItem* item = static_cast<CNSMenuItem*>(CNSObject::Alloc(GetNSMenuItemClass()));
    if (!item)
        return nullptr;
    item->m_Title = title;
    item->m_Action = action;
    item->m_KeyEquivalent = keyEquivalent;
    return item;
}

CNSMenuItem* CNSMenuItem::SeparatorItem()
{
    NoteItem("separatorItem");
    CNSMenuItem* item = static_cast<CNSMenuItem*>(CNSObject::Alloc(GetNSMenuItemClass()));
    if (!item)
        return nullptr;
    item->m_Separator = true;
    item->m_Enabled = false;
    Autorelease(item);
    return item;
}

void CNSMenuItem::SetTitle(id title)
{
    NoteItem("setTitle:");
    std::string text;
    if (!Internal::GetStringText(title, &text))
    {
        RecordFault("Kit: setTitle: nil string");
        return;
    }
    m_Title = text;
}

void CNSMenuItem::SetTarget(id target)
{
    NoteItem("setTarget:");
    m_Target = target;
}

void CNSMenuItem::SetAction(SEL action)
{
    NoteItem("setAction:");
    m_Action = action;
}

void CNSMenuItem::SetEnabled(bool enabled)
{
    NoteItem("setEnabled:");
    if (!m_Separator)
        m_Enabled = enabled;
}

void CNSMenuItem::SetState(long state)
{
    NoteItem("setState:");
    m_State = state > 0 ? 1 : state < 0 ? -1 : 0;
}

bool CNSMenuItem::IsEffectivelyEnabled() const
{
    if (m_Separator)
        return false;
    if (!m_Menu || !m_Menu->m_Autoenables)
        return m_Enabled;
    if (m_Submenu)
        return true;
    return m_Action && (!m_Target || Kit::RespondsToSelector(m_Target, m_Action));
}

// --- Menus -------------------------------------------------------------------------------------

Class CNSMenu::GetNSMenuClass()
{
    static const Class cls =
        DefineBuiltInClass("NSMenu", CNSObject::GetNSObjectClass(), &CNSMenu::Create);
    return cls;
}

CNSObject* CNSMenu::Create(Class cls)
{
    return new CNSMenu(cls);
}

CNSMenu::CNSMenu(Class cls) : CNSObject(cls), m_Autoenables(true), m_SupermenuItem(nullptr) {}

CNSMenu::~CNSMenu()
{
    for (CNSMenuItem* item : m_Items)
    {
        item->m_Menu = nullptr;
        Kit::Release(item);
    }
}

CNSMenu* CNSMenu::New()
{
    NoteMenu("init");
    return static_cast<CNSMenu*>(CNSObject::Alloc(GetNSMenuClass()));
}

void CNSMenu::SetTitle(id title)
{
    NoteMenu("setTitle:");
    std::string text;
    if (!Internal::GetStringText(title, &text))
    {
        RecordFault("Kit: setTitle: nil string");
        return;
    }
    m_Title = text;
}

CNSString* CNSMenu::Title() const
{
    NoteMenu("title");
    CNSString* title = CNSString::NewWithUTF8String(m_Title.c_str());
    Autorelease(title);
    return title;
}

void CNSMenu::SetAutoenablesItems(bool autoenables)
{
    NoteMenu("setAutoenablesItems:");
    m_Autoenables = autoenables;
}

CNSMenuItem* CNSMenu::AddItemWithTitle(id title, SEL action, id keyEquivalent)
{
    NoteMenu("addItemWithTitle:action:keyEquivalent:");
    std::string text, key;
    if (!Internal::GetStringText(title, &text))
    {
        RecordFault("Kit: addItemWithTitle:action:keyEquivalent: nil title");
        return nullptr;
    }
    if (!Internal::GetStringText(keyEquivalent, &key))
    {
        RecordFault("Kit: addItemWithTitle:action:keyEquivalent: nil key equivalent");
        return nullptr;
    }
    return AddItemWithTitleText(text, action, key);
}

CNSMenuItem* CNSMenu::AddItemWithTitleText(const std::string& title, SEL action,
                                           const std::string& keyEquivalent)
{
    CNSMenuItem* item = CNSMenuItem::New(title, action, keyEquivalent);
    if (!item)
        return nullptr;
    item->m_Menu = this;
    m_Items.push_back(item);
    return item;
}

void CNSMenu::AddItem(CNSMenuItem* item)
{
    NoteMenu("addItem:");
    if (!item)
    {
        RecordFault("Kit: addItem: nil item");
        return;
    }
    if (item->m_Menu)
    {
        RecordFault("Kit: addItem: the item is already in a menu");
        return;
    }
    Kit::Retain(item);
    item->m_Menu = this;
    m_Items.push_back(item);
}

void CNSMenu::RemoveItemAtIndex(long index)
{
    NoteMenu("removeItemAtIndex:");
    if (index < 0 || index >= NumberOfItems())
    {
        RecordFault("Kit: removeItemAtIndex: index " + std::to_string(index) +
                    " out of range (count " + std::to_string(m_Items.size()) + ")");
        return;
    }
    CNSMenuItem* item = m_Items[static_cast<size_t>(index)];
    m_Items.erase(m_Items.begin() + index);
    item->m_Menu = nullptr;
    Kit::Release(item);
}

CNSMenuItem* CNSMenu::ItemAtIndex(long index) const
{
    NoteMenu("itemAtIndex:");
    if (index < 0 || index >= static_cast<long>(m_Items.size()))
    {
        RecordFault("Kit: itemAtIndex: index " + std::to_string(index) + " out of range (count " +
                    std::to_string(m_Items.size()) + ")");
        return nullptr;
    }
    return m_Items[static_cast<size_t>(index)];
}

long CNSMenu::IndexOfItem(const CNSMenuItem* item) const
{
    NoteMenu("indexOfItem:");
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    return it == m_Items.end() ? -1 : static_cast<long>(it - m_Items.begin());
}

long CNSMenu::NumberOfItems() const
{
    NoteMenu("numberOfItems");
    return static_cast<long>(m_Items.size());
}

void CNSMenu::SetSubmenuForItem(CNSMenu* submenu, CNSMenuItem* item)
{
    NoteMenu("setSubmenu:forItem:");
    if (!item)
    {
        RecordFault("Kit: setSubmenu:forItem: nil item");
        return;
    }
    if (submenu == this ||
        (submenu && submenu->m_SupermenuItem && submenu->m_SupermenuItem != item))
    {
        RecordFault("Kit: setSubmenu:forItem: the menu already has a supermenu");
        return;
    }
    Kit::Retain(submenu);
    if (item->m_Submenu)
    {
        item->m_Submenu->m_SupermenuItem = nullptr;
        Kit::Release(item->m_Submenu);
    }
    item->m_Submenu = submenu;
    if (submenu)
        submenu->m_SupermenuItem = item;
}

SMenuRecord CNSMenu::MakeRecord(NSRect screenRect, long selectedIndex) const
{
    SMenuRecord record;
    record.Title = m_Title;
    record.Frame = screenRect;
    record.SelectedIndex = static_cast<int>(selectedIndex);
    for (CNSMenuItem* item : m_Items)
    {
        SMenuItemRecord entry;
        entry.Title = item->m_Title;
        entry.Enabled = item->IsEffectivelyEnabled();
        entry.State = static_cast<int>(item->m_State);
        entry.Separator = item->m_Separator;
        entry.HasSubmenu = item->m_Submenu != nullptr;
        record.Items.push_back(entry);
    }
    return record;
}

CNSMenuItem* CNSMenu::FollowPath(const std::vector<int>& path, const char* call)
{
    CNSMenu* menu = this;
    CNSMenuItem* item = nullptr;
    for (size_t i = 0; i < path.size() && menu; ++i)
    {
        const int index = path[i];
        item = index >= 0 && index < static_cast<int>(menu->m_Items.size())
                   ? menu->m_Items[static_cast<size_t>(index)]
                   : nullptr;
        if (!item)
            break;
        menu = i + 1 < path.size() ? item->m_Submenu : nullptr;
        if (i + 1 < path.size() && !menu)
            item = nullptr;
    }
    if (!item || path.empty() || item->m_Separator || item->m_Submenu ||
        !item->IsEffectivelyEnabled())
    {
        RecordFault("Kit: scripted menu path " + DescribePath(path) +
                    " does not name an enabled item of '" + m_Title + "' (" + call + ")");
        return nullptr;
    }
    return item;
}

CNSMenuItem* CNSMenu::Track(NSRect screenRect, long selectedIndex, const char* call)
{
    Scripts::RecordMenu(MakeRecord(screenRect, selectedIndex));
    Kit::Retain(this);
    CNSMenuItem* chosen = nullptr;
    SMenuScript script;
    if (Scripts::TakeMenuScript(&script))
    {
        // What happens while a person looks at the menu: the run loop turns in the tracking
        // mode, so performs run and default-mode timers wait.
        CNSRunLoop::GetCurrent()->RunPass(NSEventTrackingRunLoopMode, 0);
        if (!script.Dismiss)
            chosen = FollowPath(script.Path, call);
    }
    else if (GetPresenter())
        chosen = TrackWithWindow(screenRect, selectedIndex, call);
    else
        NSApp()->RunModalSession(nullptr, call, m_Title, NSEventTrackingRunLoopMode);
    Kit::Release(this);
    return chosen;
}

CNSMenuItem* CNSMenu::TrackWithWindow(NSRect screenRect, long selectedIndex, const char* call)
{
    // The selected item lies over the rectangle; without one the menu hangs below it. Where
    // the screen has no room it opens upwards (above that line) or leftwards.
    NSRect anchor = screenRect;
    if (selectedIndex >= 0)
    {
        anchor.origin.y += screenRect.size.height + CKitMenuView::RowTop(this, selectedIndex);
        anchor.size.height = 0;
    }
    SMenuTracking tracking;
    CNSWindow* window = CKitMenuView::OpenMenuWindow(
        this, CNSScreen::PlacePopup(anchor, CKitMenuView::SizeFor(this), kPopupMenu), &tracking, 0);
    if (!window)
        return nullptr;
    tracking.Windows.push_back(window);
    // Keys reach the menu (the session sends them to its window).
    window->MakeFirstResponder(window->GetContentView());
    const long result = NSApp()->RunModalSession(window, call, m_Title, NSEventTrackingRunLoopMode);
    // The items live as long as their menus, which this menu holds.
    CNSMenuItem* chosen = result == kNSRunStoppedResponse ? tracking.Chosen : nullptr;
    CKitMenuView::CloseAbove(tracking, 0);
    window->Close();
    Kit::Release(window);
    return chosen;
}

bool CNSMenu::SendItemAction(CNSMenuItem* item)
{
    if (!item || !item->GetAction())
        return false;
    Kit::Retain(item);
    const bool sent = NSApp()->SendAction(item->GetAction(), item->GetTarget(), item);
    Kit::Release(item);
    return sent;
}

} // namespace Kit
} // namespace Platform
