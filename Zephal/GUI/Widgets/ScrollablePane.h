#pragma once
// CScrollablePane: a native scroll view showing one content widget that may be larger than the
// pane. Its view is an instance of the run-time subclass of NSScrollView made for
// "CScrollablePane"; creation swaps the scroll view's clip view for a flipped one, so the
// content is laid out from the top-left corner with y downwards and a content shorter than the
// pane sits at its top. Scrollers hide themselves while the content fits.
//
// Contract:
// - Line scrolls (horizontal, vertical) are 1 pixel at first; they are stored and, once the
//   scroll view exists, applied as floats. Creation applies them; it applies nothing else.
// - SetContent(widget, ownership) keeps the widget (flag 1: the pane deletes it) and, when the
//   scroll view exists, makes the widget's view the document view (nil for no content). The
//   previous content is deleted when it was owned, unless it is the very widget given again
//   (then only the flag changes). A shown content is placed at (0, 0), the top-left corner of
//   the document area, whatever its frame was in the parent it was created under. A content
//   set before creation is not put into the scroll view
//   by creation: set it again afterwards. The content's view must exist when it is set.
// - SetHasHorizontalScroller / SetHasVerticalScroller act on an existing scroll view only (not
//   stored).
// - The pane is a mouse and keyboard target whose next target is none, for derived panes; its
//   own view keeps the widget's default targets, so wheel and scroller input reach the scroll
//   view.
//
// Ownership: an owned content is deleted with the pane (before its view goes).
//
// Threads: the UI thread.

#include "Zephal/Core/Ownership.h"
#include "Zephal/GUI/KeyboardTarget.h"
#include "Zephal/GUI/MouseTarget.h"
#include "Zephal/GUI/OSX/OSXWidget.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

class CScrollablePane : public CWidget, public CMouseTarget, public CKeyboardTarget
{
public:
    CScrollablePane();
    ~CScrollablePane() override;

    bool CreateSystemObject(IWidget& parent) override;

    void SetContent(IWidget* content, int ownership);
    IWidget* GetContent() { return m_Content.Get(); }
    void SetHorizontalLineScroll(int pixels);
    void SetVerticalLineScroll(int pixels);
    int GetHorizontalLineScroll() const { return m_HorizontalLineScroll; }
    int GetVerticalLineScroll() const { return m_VerticalLineScroll; }
    void SetHasHorizontalScroller(bool has);
    void SetHasVerticalScroller(bool has);

private:
    int m_HorizontalLineScroll;
    int m_VerticalLineScroll;
    Core::TOwnership<IWidget> m_Content;
};

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
