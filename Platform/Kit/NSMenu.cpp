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
// the item chosen, how the gesture went (a press inside a menu window, or a drag from the
// press that opened the menu, lets a release choose), and the level of the menu that has the
// keys (the root's window receives them and hands them on).
struct SMenuTracking
{
    std::vector<CNSWindow*> Windows;
    CNSMenuItem* Chosen = nullptr;
    bool Pressed = false;
    bool Dragged = false;
    size_t KeyLevel = 0;
};

// The height of the scroll areas at both ends of a menu taller than its screen.
constexpr double kScrollAreaHeight = 16;
// How often the pointer resting on a scroll area moves the menu by a row.
constexpr double kAutoScrollSeconds = 0.05;

// The view of a menu window: the rows of one menu, flipped (y downwards), with the row under
// the pointer highlighted. Resting on an item with a sub-menu cascades the sub-menu beside it
// (a window of its own); a click on an enabled item chooses it, and so does a release after a
// press-drag from the skin. Escape, a click outside the menus, or a release outside them after
// a drag dismisses. A menu taller than its window scrolls: a scroll area at each end (the
// pointer resting on it or a press moves the rows), the wheel, and the keys keeping the
// highlighted row in view.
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
                 {"mouseEntered:", "mouseExited:", "rightMouseDown:", "rightMouseDragged:",
                  "rightMouseUp:", "otherMouseDown:", "otherMouseDragged:", "otherMouseUp:"})
                AddMethod(c, RegisterSelector(name), &CKitMenuView::MouseMethod);
            AddMethod(c, s.ScrollWheel, &CKitMenuView::ScrollWheelMethod);
            AddMethod(c, s.KeyDown, &CKitMenuView::KeyMethod);
            return c;
        }();
        return cls;
    }

    // The size that shows every row.
    static NSSize SizeFor(CNSMenu* menu) { return menu->GetRowsSize(); }

    // The size of the window of a menu shown beside an anchor: every row, or no taller than
    // the visible frame of the anchor's screen (the menu then scrolls), yet tall enough for its
    // scroll areas and a row between them.
    static NSSize ShownSizeFor(CNSMenu* menu, NSRect anchor)
    {
        NSSize size = SizeFor(menu);
        const NSRect screen = CNSScreen::VisibleFrameOfScreenHolding(
            NSMakeRect(anchor.origin.x, anchor.origin.y, std::max(1.0, anchor.size.width),
                       std::max(1.0, anchor.size.height)));
        const double room =
            std::max(std::floor(screen.size.height), 2 * kScrollAreaHeight + kRowHeight);
        size.height = std::min(size.height, room);
        return size;
    }

    static double RowTop(CNSMenu* menu, long index) { return menu->GetRowTop(index); }

    void SetMenu(CNSMenu* menu)
    {
        Kit::Retain(menu);
        Kit::Release(m_Menu);
        m_Menu = menu;
        m_Highlighted = -1;
        m_Scroll = 0;
        SetNeedsDisplay(true);
    }

    CNSMenuItem* GetChosen() const { return m_Tracking ? m_Tracking->Chosen : m_Chosen; }
    CNSMenu* GetMenu() const { return m_Menu; }
    void SetTracking(SMenuTracking* tracking, size_t level)
    {
        m_Tracking = tracking;
        m_Level = level;
    }

    // Closes the cascaded windows above a level (0: every sub-menu); the keys stay at most at
    // that level.
    static void CloseAbove(SMenuTracking& tracking, size_t level)
    {
        while (tracking.Windows.size() > level + 1)
        {
            CNSWindow* window = tracking.Windows.back();
            tracking.Windows.pop_back();
            if (CKitMenuView* view = From(window->GetContentView()))
                view->EndTracking();
            window->Close();
            Kit::Release(window);
        }
        tracking.KeyLevel = std::min(tracking.KeyLevel, level);
    }

    // The tracking is over (or this window left it): the view no longer scrolls by itself nor
    // reaches the tracking's state.
    void EndTracking()
    {
        StopAutoScroll();
        m_Tracking = nullptr;
    }

    // Scrolls the rows so that one shows whole between the scroll areas.
    void ScrollToShow(long row)
    {
        if (!m_Menu || row < 0 || row >= m_Menu->NumberOfItems() || !Scrolls())
            return;
        const double top = RowY(row);
        const double bottom = top + RowHeight(m_Menu->GetItems()[static_cast<size_t>(row)]);
        const double height = GetBounds().size.height;
        if (top < kScrollAreaHeight)
            ScrollBy(top - kScrollAreaHeight);
        else if (bottom > height - kScrollAreaHeight)
            ScrollBy(bottom - (height - kScrollAreaHeight));
    }

protected:
    ~CKitMenuView() override
    {
        StopAutoScroll();
        Kit::Release(m_Menu);
    }

private:
    explicit CKitMenuView(Class cls)
        : CNSView(cls), m_Menu(nullptr), m_Highlighted(-1), m_Chosen(nullptr), m_Tracking(nullptr),
          m_Level(0), m_Scroll(0), m_AutoScroll(nullptr), m_AutoScrollStep(0)
    {
    }
    static CNSObject* Make(Class cls) { return new CKitMenuView(cls); }
    static BOOL Yes(id, SEL) { return YES; }
    static CKitMenuView* From(id self)
    {
        return Kit::IsKindOfClass(self, GetClass()) ? static_cast<CKitMenuView*>(AsKitObject(self))
                                                    : nullptr;
    }
    static double RowHeight(const CNSMenuItem* item)
    {
        return item->IsSeparatorItem() ? kSeparatorHeight : kRowHeight;
    }

    // --- Scrolling: the rows move by m_Scroll between the two scroll areas ---

    bool Scrolls() const
    {
        return m_Menu && GetBounds().size.height + 0.5 < SizeFor(m_Menu).height;
    }
    // The distance the rows may move: the part of them the window does not show.
    double MaxScroll() const
    {
        if (!Scrolls())
            return 0;
        const double rows = SizeFor(m_Menu).height - 4;
        return std::max(0.0, rows - (GetBounds().size.height - 2 * kScrollAreaHeight));
    }
    // Where a row's top is drawn in the view.
    double RowY(long row) const
    {
        const double shift = Scrolls() ? kScrollAreaHeight - 2 - m_Scroll : 0;
        return RowTop(m_Menu, row) + shift;
    }
    // -1 over the upper scroll area, 1 over the lower one, else 0.
    int ScrollAreaAt(NSPoint point) const
    {
        if (!Scrolls() || point.x < 0 || point.x >= GetBounds().size.width)
            return 0;
        if (point.y < kScrollAreaHeight)
            return -1;
        return point.y >= GetBounds().size.height - kScrollAreaHeight ? 1 : 0;
    }
    // Moves the rows (positive: towards the end of the menu); false when they are at that end.
    // The sub-menus cascaded from this menu close (their items moved away).
    bool ScrollBy(double delta)
    {
        const double next = std::max(0.0, std::min(MaxScroll(), m_Scroll + delta));
        if (next == m_Scroll)
            return false;
        m_Scroll = next;
        SetNeedsDisplay(true);
        if (m_Tracking)
            CloseAbove(*m_Tracking, m_Level);
        return true;
    }

    void StartAutoScroll(int step)
    {
        if (m_AutoScroll && step == m_AutoScrollStep)
            return;
        StopAutoScroll();
        // A row at once, then one every tick while the pointer rests on the area.
        if (!ScrollBy(step * kRowHeight))
            return;
        m_AutoScrollStep = step;
        CFRunLoopTimerContext context = {0, this, nullptr, nullptr, nullptr};
        m_AutoScroll = CFRunLoopTimerCreate(
            nullptr, CFAbsoluteTimeGetCurrent() + kAutoScrollSeconds, kAutoScrollSeconds, 0, 0,
            [](CFRunLoopTimerRef, void* info)
            {
                CKitMenuView* view = static_cast<CKitMenuView*>(info);
                if (!view->ScrollBy(view->m_AutoScrollStep * kRowHeight))
                    view->StopAutoScroll();
            },
            &context);
        CFRunLoopAddTimer(CFRunLoopGetCurrent(), m_AutoScroll, NSEventTrackingRunLoopMode);
    }

    void StopAutoScroll()
    {
        if (CFRunLoopTimerRef timer = m_AutoScroll)
        {
            m_AutoScroll = nullptr;
            m_AutoScrollStep = 0;
            CFRunLoopTimerInvalidate(timer);
            CFRelease(timer);
        }
    }

    long RowAt(NSPoint point) const
    {
        if (!m_Menu || point.x < 0 || point.x >= GetFrame().size.width || ScrollAreaAt(point))
            return -1;
        return m_Menu->GetRowAt(point.y - RowY(0) + RowTop(m_Menu, 0));
    }

    static bool CanChoose(CNSMenuItem* item)
    {
        return item && !item->IsSeparatorItem() && item->IsEffectivelyEnabled();
    }

    // The menu view of a tracked window (null past the last one).
    CKitMenuView* ViewOfLevel(size_t level) const
    {
        if (!m_Tracking || level >= m_Tracking->Windows.size())
            return nullptr;
        return From(m_Tracking->Windows[level]->GetContentView());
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
        const double rowTop = frame.origin.y + frame.size.height - RowY(row);
        const NSRect beside = NSMakeRect(frame.origin.x + 2, rowTop - kRowHeight - 2,
                                         std::max(0.0, frame.size.width - 4), kRowHeight + 4);
        CNSWindow* child = OpenMenuWindow(
            sub, CNSScreen::PlacePopup(beside, ShownSizeFor(sub, beside), kPopupSubmenu),
            m_Tracking, m_Level + 1);
        if (child)
            m_Tracking->Windows.push_back(child);
        return child != nullptr;
    }

    // Moves the keys into the sub-menu of a row (cascaded unless it shows already), its first
    // item that can be chosen highlighted.
    void EnterSubmenu(long row)
    {
        CKitMenuView* sub = ViewOfLevel(m_Level + 1);
        CNSMenuItem* item = m_Menu->GetItems()[static_cast<size_t>(row)];
        if (!sub || sub->m_Menu != item->GetSubmenu())
        {
            if (!Cascade(row))
                return;
            sub = ViewOfLevel(m_Level + 1);
        }
        if (!sub)
            return;
        m_Tracking->KeyLevel = m_Level + 1;
        sub->MoveHighlight(1, true);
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

    // Up and Down: the previous or next item that can be chosen, wrapping; with none
    // highlighted (or fromStart) Up takes the last and Down the first. The sub-menus of the
    // item left close, and the row comes into view.
    void MoveHighlight(long step, bool fromStart = false)
    {
        const long count = m_Menu->NumberOfItems();
        long row = !fromStart && m_Highlighted >= 0 && m_Highlighted < count
                       ? m_Highlighted
                       : (step < 0 ? count : -1);
        for (long n = 0; n < count; ++n)
        {
            row = (row + step + count) % count;
            if (CanChoose(m_Menu->GetItems()[static_cast<size_t>(row)]))
            {
                if (m_Tracking && row != m_Highlighted)
                    CloseAbove(*m_Tracking, m_Level);
                m_Highlighted = row;
                SetNeedsDisplay(true);
                ScrollToShow(row);
                return;
            }
        }
    }

    void Handle(int type, NSPoint point)
    {
        const bool down =
            type == kNSLeftMouseDown || type == kNSRightMouseDown || type == kNSOtherMouseDown;
        const bool up =
            type == kNSLeftMouseUp || type == kNSRightMouseUp || type == kNSOtherMouseUp;
        const bool dragged = type == kNSLeftMouseDragged || type == kNSRightMouseDragged ||
                             type == kNSOtherMouseDragged;
        const bool moved = type == kNSMouseMoved || type == kNSMouseEntered || dragged;
        // A scroll area: resting on it moves the rows, and so does each press on it; it
        // neither chooses nor dismisses.
        if (const int area = ScrollAreaAt(point))
        {
            if (down)
            {
                if (m_Tracking)
                    m_Tracking->Pressed = true;
                ScrollBy(area * kRowHeight);
            }
            else if (moved)
                StartAutoScroll(area);
            return;
        }
        StopAutoScroll();
        const long row = RowAt(point);
        if (m_Tracking && dragged && row >= 0)
            m_Tracking->Dragged = true;
        if (row >= 0 || !m_Tracking || m_Level + 1 == m_Tracking->Windows.size())
            Highlight(row);
        // The menu under the pointer has the keys.
        if (m_Tracking && row >= 0)
            m_Tracking->KeyLevel = m_Level;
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
        if (e->GetData().Type == kNSMouseExited)
        {
            view->StopAutoScroll();
            return;
        }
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
                    view->StopAutoScroll();
                    target = other;
                    point = other->ConvertFromBase(other->GetWindow()->ConvertScreenToBase(screen));
                }
            }
        }
        Kit::Retain(target);
        target->Handle(e->GetData().Type, point);
        Kit::Release(target);
    }

    // The wheel moves the rows a row a step; the row then under the pointer is highlighted.
    static void ScrollWheelMethod(id self, SEL, id event)
    {
        CKitMenuView* view = From(self);
        CNSObject* object = AsKitObject(event);
        if (!view || !view->m_Menu || !object ||
            !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
            return;
        const CNSEvent* e = static_cast<CNSEvent*>(object);
        const double delta = e->GetDeltaY();
        if (!std::isfinite(delta) || delta == 0)
            return;
        Kit::Retain(view);
        if (view->ScrollBy(-delta * kRowHeight))
        {
            const long row = view->RowAt(view->ConvertFromBase(e->GetData().Location));
            if (row >= 0)
            {
                view->m_Highlighted = -1;
                view->Highlight(row);
                if (view->m_Tracking)
                    view->m_Tracking->KeyLevel = view->m_Level;
            }
        }
        Kit::Release(view);
    }

    // Keys come to the root menu's window and work the menu that has them: Up and Down move
    // over its items, Right and Return on an item with a sub-menu move the keys into it, Left
    // and Escape go back one level (Escape at the root dismisses), Return chooses.
    static void KeyMethod(id self, SEL, id event)
    {
        CKitMenuView* root = From(self);
        CNSObject* object = AsKitObject(event);
        if (!root || !root->m_Menu || !object ||
            !object->IsKindOfClass(CNSEvent::GetNSEventClass()))
            return;
        const std::string& chars = static_cast<CNSEvent*>(object)->GetData().Characters;
        CKitMenuView* view = root;
        if (root->m_Tracking)
        {
            SMenuTracking& tracking = *root->m_Tracking;
            tracking.KeyLevel = std::min(tracking.KeyLevel, tracking.Windows.size() - 1);
            if (CKitMenuView* keyed = root->ViewOfLevel(tracking.KeyLevel))
                view = keyed;
        }
        Kit::Retain(view);
        const bool back = chars == "\x1b" || IsFunctionKeyText(chars, kNSLeftArrowFunctionKey);
        const long row = view->m_Highlighted;
        CNSMenuItem* item = row >= 0 && row < view->m_Menu->NumberOfItems()
                                ? view->m_Menu->GetItems()[static_cast<size_t>(row)]
                                : nullptr;
        const bool hasSub = CanChoose(item) && item->GetSubmenu();
        if (back && view->m_Tracking && view->m_Level > 0)
            CloseAbove(*view->m_Tracking, view->m_Level - 1);
        else if (chars == "\x1b")
            NSApp()->AbortModal();
        else if (hasSub && view->m_Tracking &&
                 (chars == "\r" || chars == "\x03" ||
                  IsFunctionKeyText(chars, kNSRightArrowFunctionKey)))
            view->EnterSubmenu(row);
        else if (chars == "\r" || chars == "\x03")
            view->Choose(row);
        else if ((IsFunctionKeyText(chars, kNSUpArrowFunctionKey) ||
                  IsFunctionKeyText(chars, kNSDownArrowFunctionKey)) &&
                 view->m_Menu->NumberOfItems() > 0)
            view->MoveHighlight(IsFunctionKeyText(chars, kNSUpArrowFunctionKey) ? -1 : 1);
        Kit::Release(view);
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
        const std::vector<CNSMenuItem*>& items = view->m_Menu->GetItems();
        // Only the rows in view are drawn: from the one at the top down to the bottom.
        const double shift = view->RowY(0) - RowTop(view->m_Menu, 0);
        const long first = std::max(0L, view->m_Menu->GetRowAt(-shift));
        for (size_t i = static_cast<size_t>(first); i < items.size(); ++i)
        {
            CNSMenuItem* item = items[i];
            const double y = view->RowY(static_cast<long>(i));
            if (y >= bounds.size.height)
                break;
            if (y + RowHeight(item) <= 0)
                continue;
            if (item->IsSeparatorItem())
            {
                Drawing::StrokeLine(port, 4, y + 4.5, bounds.size.width - 4, y + 4.5,
                                    Drawing::kFrameGrey);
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
        }
        if (view->Scrolls())
        {
            // The scroll areas cover the rows that pass under them; an arrow points where
            // more rows are (grey at that end).
            const double width = bounds.size.width;
            const double lower = bounds.size.height - kScrollAreaHeight;
            Drawing::FillRect(port, NSMakeRect(0, 0, width, kScrollAreaHeight), Drawing::kWhite);
            Drawing::FillRect(port, NSMakeRect(0, lower, width, kScrollAreaHeight),
                              Drawing::kWhite);
            const bool more[2] = {view->m_Scroll > 0, view->m_Scroll < view->MaxScroll()};
            const double middle = std::floor(width / 2) + 0.5;
            for (int end = 0; end < 2; ++end)
            {
                // A triangle of five lines, its point towards the end of the menu.
                const double top = end == 0 ? 5 : lower + 6;
                const Drawing::SColor color =
                    more[end] ? Drawing::kTextBlack : Drawing::kDisabledText;
                for (int line = 0; line < 5; ++line)
                {
                    const double half = end == 0 ? line : 4 - line;
                    const double y = top + line + 0.5;
                    Drawing::StrokeLine(port, middle - half - 0.5, y, middle + half + 0.5, y,
                                        color);
                }
            }
        }
        Drawing::FrameRect(port, bounds, Drawing::kFrameGrey);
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
    // How far the rows moved up (0 at first, at most MaxScroll).
    double m_Scroll;
    // Repeats while the pointer rests on a scroll area; m_AutoScrollStep is -1 or 1.
    CFRunLoopTimerRef m_AutoScroll;
    int m_AutoScrollStep;
};

// The root window of the menu tracked in a Kit menu window now (GetTrackingWindow).
CNSWindow* g_TrackingWindow = nullptr;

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
    if (m_Menu)
        m_Menu->m_LayoutValid = false;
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
    m_LayoutValid = false;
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
    m_LayoutValid = false;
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
    m_LayoutValid = false;
    item->m_Menu = nullptr;
    Kit::Release(item);
}

void CNSMenu::Layout() const
{
    if (m_LayoutValid)
        return;
    // Each title is measured here and nowhere else: a pointer move, a scroll or a draw of the
    // menu's window reads these, so that their cost does not grow with the number of items.
    double width = 120, y = 2;
    m_RowTops.assign(1, y);
    m_RowTops.reserve(m_Items.size() + 1);
    for (CNSMenuItem* item : m_Items)
    {
        width = std::max(width,
                         Drawing::TextWidth(item->GetTitleText(), nullptr) + 2 * kSideMargin + 4);
        y += item->IsSeparatorItem() ? kSeparatorHeight : kRowHeight;
        m_RowTops.push_back(y);
    }
    m_RowsSize = NSMakeSize(std::ceil(width), y + 2);
    m_LayoutValid = true;
}

NSSize CNSMenu::GetRowsSize() const
{
    Layout();
    return m_RowsSize;
}

double CNSMenu::GetRowTop(long index) const
{
    Layout();
    const long last = static_cast<long>(m_RowTops.size()) - 1;
    return m_RowTops[static_cast<size_t>(std::max(0L, std::min(index, last)))];
}

long CNSMenu::GetRowAt(double y) const
{
    Layout();
    if (m_Items.empty() || y < m_RowTops.front() || y >= m_RowTops.back())
        return -1;
    // The last row whose top is at or above y.
    const auto after = std::upper_bound(m_RowTops.begin(), m_RowTops.end(), y);
    return static_cast<long>(after - m_RowTops.begin()) - 1;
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
        // What happens while a person looks at the menu: it takes the keys and the pointer as
        // its session would, and the run loop turns in the tracking mode, so performs run and
        // default-mode timers wait.
        NSApp()->EndHeldInputForModal();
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
        this, CNSScreen::PlacePopup(anchor, CKitMenuView::ShownSizeFor(this, anchor), kPopupMenu),
        &tracking, 0);
    if (!window)
        return nullptr;
    tracking.Windows.push_back(window);
    // A menu too tall for the screen starts with the selected item in view.
    if (CKitMenuView* view = static_cast<CKitMenuView*>(window->GetContentView()))
        view->ScrollToShow(selectedIndex);
    // Keys reach the menu (the session sends them to its window).
    window->MakeFirstResponder(window->GetContentView());
    // Known before it is ordered in: a presenter grabs the pointer and the keyboard for it as it
    // shows it.
    CNSWindow* const outer = g_TrackingWindow;
    g_TrackingWindow = window;
    const long result = NSApp()->RunModalSession(window, call, m_Title, NSEventTrackingRunLoopMode);
    // The items live as long as their menus, which this menu holds.
    CNSMenuItem* chosen = result == kNSRunStoppedResponse ? tracking.Chosen : nullptr;
    CKitMenuView::CloseAbove(tracking, 0);
    if (CKitMenuView* view = static_cast<CKitMenuView*>(window->GetContentView()))
        view->EndTracking();
    window->Close();
    g_TrackingWindow = outer;
    Kit::Release(window);
    return chosen;
}

CNSWindow* CNSMenu::GetTrackingWindow()
{
    return g_TrackingWindow;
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
