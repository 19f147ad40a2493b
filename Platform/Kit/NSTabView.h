#pragma once
// Tab views ("NSTabView") and their items ("NSTabViewItem").
//
// A tab view shows a strip of labels, 24 pixels high along its top edge, and below it the view of
// its selected item. Only the selected item's view is a subview of the tab view; it is framed to
// the content area (the bounds without the strip) when it is selected and whenever the tab
// view's frame changes.
//
// Contract:
// - Items: New (alloc + initWithIdentifier:; the identifier is retained), SetLabel (setLabel:, a
//   Kit or Quartz string; nil is refused with "Kit: setLabel: nil string"), SetView (setView:,
//   retained; for the selected item the tab view shows the new view at once). An item belongs to
//   one tab view at a time (adding it to another removes it from the first).
// - AddTabViewItem (addTabViewItem:) retains the item and appends it; it does not select it, so a
//   tab view has no selected item until one is selected. nil is refused with "Kit:
//   addTabViewItem: nil item".
// - SelectTabViewItem (selectTabViewItem:) / SelectTabViewItemAtIndex
//   (selectTabViewItemAtIndex:): when the selection changes, the old view leaves, the new one is
//   framed and added, and the delegate (not retained) gets tabView:didSelectTabViewItem: ("v@:@@",
//   through the runtime, when it answers it). Selecting the selected item again changes nothing
//   and tells nobody. An item of another tab view (or nil) records "Kit: selectTabViewItem: item
//   not in the tab view"; an index out of range records "Kit: selectTabViewItemAtIndex: index
//   <i> out of range (count <n>)"; neither changes anything.
// - RemoveTabViewItem (removeTabViewItem:) releases the item; when it was selected, its view
//   leaves and the item that took its place (or, for the last item, the one before it) is
//   selected, with the delegate told; removing the only item leaves no selection (the delegate is
//   not told). An item that is not in the tab view changes nothing.
// - IndexOfTabViewItem (indexOfTabViewItem:) answers -1 for an item that is not there;
//   TabViewItemAtIndex (tabViewItemAtIndex:) out of range answers nil and records "Kit:
//   tabViewItemAtIndex: index <i> out of range (count <n>)".
// - mouseDown: (a method of the class, overridable) on a label selects its item; elsewhere it
//   goes up the responder chain. The labels sit side by side, centred in the strip, each as wide
//   as its text in the system font (13 pt) plus 20 pixels (GetLabelRect).
// - drawRect: draws the plain look: the strip, the labels (the selected one lighter) with their
//   text, and a frame around the content area.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSView.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{

class CNSTabView;

constexpr double kTabStripHeight = 24;

class CNSTabViewItem : public CNSObject
{
public:
    static Class GetNSTabViewItemClass();
    // alloc + initWithIdentifier:
    static CNSTabViewItem* New(id identifier);

    id GetIdentifier() const { return m_Identifier; }
    void SetLabel(id label);
    const std::string& GetLabelText() const { return m_Label; }
    void SetView(CNSView* view);
    CNSView* GetView() const;
    CNSTabView* GetTabView() const { return m_TabView; }

    static CNSObject* Create(Class cls);

protected:
    ~CNSTabViewItem() override;

private:
    friend class CNSTabView;
    explicit CNSTabViewItem(Class cls)
        : CNSObject(cls), m_Identifier(nullptr), m_View(nullptr), m_TabView(nullptr),
          m_LabelWidth(-1)
    {
    }
    // The label's text width in the system font (measured once per label).
    double GetLabelWidth();

    id m_Identifier;
    std::string m_Label;
    CNSView* m_View;
    CNSTabView* m_TabView;
    double m_LabelWidth;
};

class CNSTabView : public CNSView
{
public:
    static Class GetNSTabViewClass();

    void SetDelegate(id delegate);
    id GetDelegate() const { return m_Delegate; }
    long GetNumberOfTabViewItems() const;
    void SelectTabViewItemAtIndex(long index);
    void SelectTabViewItem(CNSTabViewItem* item);
    CNSTabViewItem* GetSelectedTabViewItem() const;
    long IndexOfTabViewItem(CNSTabViewItem* item) const;
    void AddTabViewItem(CNSTabViewItem* item);
    CNSTabViewItem* TabViewItemAtIndex(long index) const;
    void RemoveTabViewItem(CNSTabViewItem* item);

    // The area the selected item's view fills, and the label of an item (view coordinates;
    // empty for an index out of range).
    NSRect GetContentRect();
    NSRect GetLabelRect(long index);

    static CNSObject* Create(Class cls);

protected:
    explicit CNSTabView(Class cls) : CNSView(cls), m_Selected(nullptr), m_Delegate(nullptr) {}
    ~CNSTabView() override;
    void FrameDidChange() override;

private:
    friend class CNSTabViewItem;
    void Select(CNSTabViewItem* item);
    void ShowSelectedView();
    void ItemViewChanged(CNSTabViewItem* item, CNSView* old);
    NSRect GetStripRect();
    static void MouseDownMethod(id self, SEL selector, id event);
    static void DrawRectMethod(id self, SEL selector, NSRect rect);

    std::vector<CNSTabViewItem*> m_Items;
    CNSTabViewItem* m_Selected;
    id m_Delegate;
};

} // namespace Kit
} // namespace Platform
