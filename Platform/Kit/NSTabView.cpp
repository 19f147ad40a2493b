/*
 * Keeps an ordered list of retained items, of which at most one is selected, and shows that item's
 * view under a strip of labels. Clicks, the public select calls and the removal of the selected
 * item all end in Select, which swaps the subviews, marks the strip for redrawing and then tells
 * the delegate. Items point back at their tab view without retaining it, and use that link to
 * report a new label or view. The strip, content and label rectangles are computed afresh from the
 * bounds, so drawing and hit testing share one geometry.
 */
#include "Platform/Kit/NSTabView.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitDrawing.h"
#include "Platform/Kit/KitInternal.h"
#include "Platform/Kit/NSEvent.h"
#include "Platform/Kit/NSGraphicsContext.h"
#include "Platform/Quartz/QuartzDictionary.h"
#include "Platform/Quartz/QuartzFont.h"
#include "Platform/Quartz/QuartzLine.h"

#include <algorithm>

namespace Platform
{
namespace Kit
{
namespace
{

namespace Q = Platform::Quartz;

// Room around a label's text.
constexpr double kLabelPadding = 20;
constexpr double kLabelFontSize = 13;

void NoteItem(const char* selector)
{
    NoteOperation(CNSTabViewItem::GetNSTabViewItemClass(), RegisterSelector(selector), true);
}

void NoteTab(const char* selector)
{
    NoteOperation(CNSTabView::GetNSTabViewClass(), RegisterSelector(selector), true);
}

SEL DidSelectSelector()
{
    static const SEL s = RegisterSelector("tabView:didSelectTabViewItem:");
    return s;
}

// The method functions receive a bare object from the runtime; this checks its class before the
// cast and answers null for anything else.
CNSTabView* AsTabView(id object)
{
    if (!object || !Kit::IsKindOfClass(object, CNSTabView::GetNSTabViewClass()))
        return nullptr;
    return static_cast<CNSTabView*>(AsKitObject(object));
}

// A line of text in the system font (the caller releases it).
Q::LineRef MakeLabelLine(const std::string& text)
{
    Q::FontRef font = Q::FontCreateUIFontForLanguage(Q::kUIFontSystem, kLabelFontSize, nullptr);
    Q::StringRef string = Q::StringCreateWithCString(text.c_str(), Q::kStringEncodingUTF8);
    const Q::CObject* keys[] = {Q::kFontAttributeName};
    const Q::CObject* values[] = {font};
    // Each step runs only if the one it depends on gave an object. Without a font the string still
    // goes on, with null attributes.
    Q::DictionaryRef attributes = font ? Q::DictionaryCreate(keys, values, 1, true) : nullptr;
    Q::AttributedStringRef attributed =
        string ? Q::AttributedStringCreate(string, attributes) : nullptr;
    Q::LineRef line = attributed ? Q::LineCreateWithAttributedString(attributed) : nullptr;
    Q::Release(attributed);
    Q::Release(attributes);
    Q::Release(string);
    Q::Release(font);
    return line;
}

// The tab view's greys, opaque.
Drawing::SColor Grey(double grey)
{
    return {grey, grey, grey, 1};
}

} // namespace

// --- Items -------------------------------------------------------------------------------------

Class CNSTabViewItem::GetNSTabViewItemClass()
{
    static const Class cls =
        DefineBuiltInClass("NSTabViewItem", CNSObject::GetNSObjectClass(), &CNSTabViewItem::Create);
    return cls;
}

CNSObject* CNSTabViewItem::Create(Class cls)
{
    return new CNSTabViewItem(cls);
}

// Balances the retains made in New and SetView. The tab view is not released, because the item
// does not own it.
CNSTabViewItem::~CNSTabViewItem()
{
    Kit::Release(m_View);
    Kit::Release(m_Identifier);
}

CNSTabViewItem* CNSTabViewItem::New(id identifier)
{
    NoteItem("initWithIdentifier:");
    CNSTabViewItem* item = static_cast<CNSTabViewItem*>(CNSObject::Alloc(GetNSTabViewItemClass()));
    if (!item)
        return nullptr;
    item->m_Identifier = Kit::Retain(identifier);
    return item;
}

void CNSTabViewItem::SetLabel(id label)
{
    NoteItem("setLabel:");
    std::string text;
    if (!Internal::GetStringText(label, &text))
    {
        RecordFault("Kit: setLabel: nil string");
        return;
    }
    // The text is copied, so later changes to the label object do not reach the item. Setting the
    // width to -1 forces a new measurement, and since the labels are centred as a group, the whole
    // strip is redrawn.
    m_Label = text;
    m_LabelWidth = -1;
    if (m_TabView)
        m_TabView->SetNeedsDisplayInRect(m_TabView->GetStripRect());
}

double CNSTabViewItem::GetLabelWidth()
{
    // Negative means not measured yet. A line that could not be made is stored as 0, so it is not
    // tried again until the label changes.
    if (m_LabelWidth < 0)
    {
        Q::LineRef line = MakeLabelLine(m_Label);
        m_LabelWidth = line ? Q::LineGetTypographicBounds(line, nullptr, nullptr, nullptr) : 0;
        Q::Release(line);
    }
    return m_LabelWidth;
}

void CNSTabViewItem::SetView(CNSView* view)
{
    NoteItem("setView:");
    if (view == m_View)
        return;
    // The old view is released last: ItemViewChanged still has to ask for its superview and remove
    // it. The new view is already stored by then, because ShowSelectedView reads it from the item.
    CNSView* old = m_View;
    m_View = view;
    Kit::Retain(view);
    if (m_TabView)
        m_TabView->ItemViewChanged(this, old);
    Kit::Release(old);
}

CNSView* CNSTabViewItem::GetView() const
{
    NoteItem("view");
    return m_View;
}

// --- Tab views ---------------------------------------------------------------------------------

Class CNSTabView::GetNSTabViewClass()
{
    // The static's initialiser runs once, so the class is defined and its two methods are added a
    // single time, on first use.
    static const Class cls = []
    {
        Class c = DefineBuiltInClass("NSTabView", CNSView::GetNSViewClass(), &CNSTabView::Create);
        AddMethod(c, CNSResponder::Selectors().MouseDown, &CNSTabView::MouseDownMethod);
        AddMethod(c, RegisterSelector("drawRect:"), &CNSTabView::DrawRectMethod);
        return c;
    }();
    return cls;
}

CNSObject* CNSTabView::Create(Class cls)
{
    return new CNSTabView(cls);
}

CNSTabView::~CNSTabView()
{
    for (CNSTabViewItem* item : m_Items)
    {
        // An item may outlive the tab view if someone else retains it. Clearing the back pointer
        // keeps its later SetLabel or SetView from reaching a destroyed object.
        item->m_TabView = nullptr;
        Kit::Release(item);
    }
    m_Items.clear();
    m_Selected = nullptr;
}

void CNSTabView::SetDelegate(id delegate)
{
    NoteTab("setDelegate:");
    // Stored without a retain, so whoever owns the delegate must set this to null before the
    // delegate goes away.
    m_Delegate = delegate;
}

long CNSTabView::GetNumberOfTabViewItems() const
{
    NoteTab("numberOfTabViewItems");
    return static_cast<long>(m_Items.size());
}

CNSTabViewItem* CNSTabView::GetSelectedTabViewItem() const
{
    NoteTab("selectedTabViewItem");
    return m_Selected;
}

long CNSTabView::IndexOfTabViewItem(CNSTabViewItem* item) const
{
    NoteTab("indexOfTabViewItem:");
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    return it == m_Items.end() ? -1 : static_cast<long>(it - m_Items.begin());
}

CNSTabViewItem* CNSTabView::TabViewItemAtIndex(long index) const
{
    NoteTab("tabViewItemAtIndex:");
    if (index < 0 || index >= static_cast<long>(m_Items.size()))
    {
        RecordFault("Kit: tabViewItemAtIndex: index " + std::to_string(index) +
                    " out of range (count " + std::to_string(m_Items.size()) + ")");
        return nullptr;
    }
    return m_Items[static_cast<size_t>(index)];
}

void CNSTabView::AddTabViewItem(CNSTabViewItem* item)
{
    NoteTab("addTabViewItem:");
    if (!item)
    {
        RecordFault("Kit: addTabViewItem: nil item");
        return;
    }
    // Adding an item that is already here neither moves it nor retains it a second time.
    if (item->m_TabView == this)
        return;
    // Retained before the move, because the other tab view's RemoveTabViewItem releases the item
    // and that could be its last reference. This retain is the one the list then holds until
    // removal or destruction.
    Kit::Retain(item);
    if (item->m_TabView)
        item->m_TabView->RemoveTabViewItem(item);
    item->m_TabView = this;
    m_Items.push_back(item);
    SetNeedsDisplayInRect(GetStripRect());
}

void CNSTabView::SelectTabViewItemAtIndex(long index)
{
    NoteTab("selectTabViewItemAtIndex:");
    if (index < 0 || index >= static_cast<long>(m_Items.size()))
    {
        RecordFault("Kit: selectTabViewItemAtIndex: index " + std::to_string(index) +
                    " out of range (count " + std::to_string(m_Items.size()) + ")");
        return;
    }
    Select(m_Items[static_cast<size_t>(index)]);
}

void CNSTabView::SelectTabViewItem(CNSTabViewItem* item)
{
    NoteTab("selectTabViewItem:");
    // The back pointer is enough to prove membership, since it is set and cleared together with
    // the item's place in the list.
    if (!item || item->m_TabView != this)
    {
        RecordFault("Kit: selectTabViewItem: item not in the tab view");
        return;
    }
    Select(item);
}

// The one place where a new selection takes effect. The item must be in m_Items; callers check
// that first.
void CNSTabView::Select(CNSTabViewItem* item)
{
    if (item == m_Selected)
        return;
    // The delegate may remove the item or release the tab view while it is being told, so both are
    // held until the end.
    Kit::Retain(this);
    Kit::Retain(item);
    // The superview is checked because the view may have been moved into another parent since it
    // was shown; in that case it is left there.
    if (m_Selected && m_Selected->m_View && m_Selected->m_View->GetSuperview() == this)
        m_Selected->m_View->RemoveFromSuperview();
    // Set before ShowSelectedView, which works from m_Selected. The delegate comes last, so it
    // sees the finished state and may itself select another item.
    m_Selected = item;
    ShowSelectedView();
    SetNeedsDisplayInRect(GetStripRect());
    if (item && m_Delegate && Kit::RespondsToSelector(m_Delegate, DidSelectSelector()))
        SendVoidObjectObject(m_Delegate, DidSelectSelector(), this, item);
    Kit::Release(item);
    Kit::Release(this);
}

void CNSTabView::ShowSelectedView()
{
    CNSView* view = m_Selected ? m_Selected->m_View : nullptr;
    if (!view)
        return;
    // Framed before it is added, so the view enters the hierarchy at its final size. An item
    // without a view leaves the content area empty.
    view->SetFrame(GetContentRect());
    if (view->GetSuperview() != this)
        AddSubview(view);
}

// Called by the item after it has stored its new view; old is the one it replaced. A change to an
// item that is not selected needs nothing here, as its view is framed when the item is selected.
void CNSTabView::ItemViewChanged(CNSTabViewItem* item, CNSView* old)
{
    if (item != m_Selected)
        return;
    if (old && old->GetSuperview() == this)
        old->RemoveFromSuperview();
    ShowSelectedView();
}

void CNSTabView::RemoveTabViewItem(CNSTabViewItem* item)
{
    NoteTab("removeTabViewItem:");
    auto it = std::find(m_Items.begin(), m_Items.end(), item);
    if (it == m_Items.end())
        return;
    const size_t index = static_cast<size_t>(it - m_Items.begin());
    Kit::Retain(this);
    m_Items.erase(it);
    // The item is already out of the list but the list's retain is still held, so it stays valid
    // down to the release below.
    item->m_TabView = nullptr;
    if (item == m_Selected)
    {
        if (item->m_View && item->m_View->GetSuperview() == this)
            item->m_View->RemoveFromSuperview();
        // Cleared first so that Select does not treat the removed item as the one to take down.
        m_Selected = nullptr;
        // After the erase the same index names the item that followed. Removing index 0 of three
        // selects the new index 0; removing index 2 leaves two items, so min(2, 1) selects index
        // 1.
        if (!m_Items.empty())
            Select(m_Items[std::min(index, m_Items.size() - 1)]);
    }
    // The whole view is marked, since the remaining labels are centred anew and the content area
    // may have become empty.
    SetNeedsDisplay(true);
    Kit::Release(item);
    Kit::Release(this);
}

void CNSTabView::FrameDidChange()
{
    // Only the view on show is resized; the others get the current content rectangle when they are
    // selected.
    if (m_Selected && m_Selected->m_View && m_Selected->m_View->GetSuperview() == this)
        m_Selected->m_View->SetFrame(GetContentRect());
}

// In unflipped coordinates the top edge has the largest y: bounds 200 high put the strip at y 176,
// while flipped ones put it at 0. A view lower than the strip gives it all its height.
NSRect CNSTabView::GetStripRect()
{
    const NSRect bounds = GetBounds();
    const double height = std::min(kTabStripHeight, bounds.size.height);
    const double y = IsFlipped() ? bounds.origin.y : bounds.origin.y + bounds.size.height - height;
    return NSMakeRect(bounds.origin.x, y, bounds.size.width, height);
}

// The complement of the strip: for a height of 200 it is 176 high, starting at y 0 unflipped or 24
// flipped. At a height of 24 or less it is empty.
NSRect CNSTabView::GetContentRect()
{
    const NSRect bounds = GetBounds();
    const double strip = std::min(kTabStripHeight, bounds.size.height);
    const double y = IsFlipped() ? bounds.origin.y + strip : bounds.origin.y;
    return NSMakeRect(bounds.origin.x, y, bounds.size.width, bounds.size.height - strip);
}

NSRect CNSTabView::GetLabelRect(long index)
{
    if (index < 0 || index >= static_cast<long>(m_Items.size()))
        return NSMakeRect(0, 0, 0, 0);
    const NSRect strip = GetStripRect();
    double total = 0;
    for (CNSTabViewItem* item : m_Items)
        total += item->GetLabelWidth() + kLabelPadding;
    // Text widths of 40 and 60 make labels of 60 and 80. In a strip 300 wide they start at (300 -
    // 140) / 2 = 80, so the second label starts at 140. Labels wider than the strip start at its
    // left edge and run past the right one.
    double x = strip.origin.x + std::max(0.0, (strip.size.width - total) / 2);
    for (long i = 0; i < index; ++i)
        x += m_Items[static_cast<size_t>(i)]->GetLabelWidth() + kLabelPadding;
    const double width = m_Items[static_cast<size_t>(index)]->GetLabelWidth() + kLabelPadding;
    return NSMakeRect(x, strip.origin.y, width, strip.size.height);
}

void CNSTabView::MouseDownMethod(id self, SEL selector, id event)
{
    CNSTabView* view = AsTabView(self);
    if (!view || !event || !Kit::IsKindOfClass(event, CNSEvent::GetNSEventClass()))
        return;
    const CNSEvent* e = static_cast<CNSEvent*>(AsKitObject(event));
    // The event carries a window position, while the label rectangles are in view coordinates.
    const NSPoint point = view->ConvertFromBase(e->GetLocationInWindow());
    for (long i = 0; i < static_cast<long>(view->m_Items.size()); ++i)
    {
        if (NSPointInRect(point, view->GetLabelRect(i)))
        {
            view->Select(view->m_Items[static_cast<size_t>(i)]);
            return;
        }
    }
    // Sent to the superclass by name, so a click that hits no label is treated as in a plain view.
    SendSuperVoidObject(CNSView::GetNSViewClass(), self, selector, event);
}

void CNSTabView::DrawRectMethod(id self, SEL, NSRect)
{
    CNSTabView* view = AsTabView(self);
    CNSGraphicsContext* context = CNSGraphicsContext::CurrentContext();
    // Drawing goes ahead only when the current context is focused on this view, because the
    // rectangles below are in its own coordinates.
    if (!view || !context || context->GetFocusView() != view)
        return;
    Q::ContextRef port = context->GetGraphicsPort();
    const bool flipped = view->IsFlipped();
    // The pane fills the whole content area in the selected label's colour, so the selected
    // label and its page read as one sheet; the other labels stand back, darker.
    const double pane = 0.98;
    const NSRect content = view->GetContentRect();
    Drawing::FillRect(port, content, Grey(pane));
    Drawing::FrameRect(port, content, Grey(0.6));
    Q::FontRef font = Drawing::SystemFont();
    for (long i = 0; i < static_cast<long>(view->m_Items.size()); ++i)
    {
        CNSTabViewItem* item = view->m_Items[static_cast<size_t>(i)];
        const bool selected = item == view->m_Selected;
        const NSRect label = view->GetLabelRect(i);
        Drawing::FillRect(port, label, Grey(selected ? pane : 0.85));
        Drawing::FrameRect(port, label, Grey(0.6));
        if (selected)
        {
            // Open towards the pane, with a highlight along the outer edge.
            const double edge = flipped ? label.origin.y + label.size.height - 1 : label.origin.y;
            // Paints over the frame line where the label meets the pane. One pixel is left at each
            // end so that the side lines of the frame stay.
            Drawing::FillRect(port, NSMakeRect(label.origin.x + 1, edge, label.size.width - 2, 1),
                              Grey(pane));
            // The highlight is two pixels thick and lies just inside the outer frame line: in an
            // unflipped label 24 high it covers rows 21 and 22, and row 23 keeps the frame.
            const double outer =
                flipped ? label.origin.y + 1 : label.origin.y + label.size.height - 3;
            Drawing::FillRect(port, NSMakeRect(label.origin.x + 1, outer, label.size.width - 2, 2),
                              Drawing::kHighlight);
        }
        // The text matrix is set for every label whatever the port holds (a view drawn before
        // may have left a flipped one behind), so the labels stand upright in the strip.
        const double width = Drawing::TextWidth(item->m_Label, font);
        const double x = label.origin.x + (label.size.width - width) / 2;
        Drawing::DrawText(port, item->m_Label, font, Drawing::kTextBlack, x,
                          Drawing::CenteredBaseline(label, font, flipped), flipped);
    }
}

} // namespace Kit
} // namespace Platform
