#include "Zephal/GUI/Widgets/ScrollablePane.h"

#include "Platform/Kit/NSScrollView.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"

namespace Zephal
{
namespace GUI
{
namespace Widgets
{

namespace Kit = ::Platform::Kit;
using Kit::id;

namespace
{
Kit::CNSScrollView* AsScrollView(void* view)
{
    id object = static_cast<id>(view);
    if (!object || !Kit::IsKindOfClass(object, Kit::CNSScrollView::GetNSScrollViewClass()))
        return nullptr;
    return static_cast<Kit::CNSScrollView*>(Kit::AsKitObject(object));
}
} // namespace

CScrollablePane::CScrollablePane()
    : CMouseTarget(nullptr), CKeyboardTarget(nullptr), m_HorizontalLineScroll(1),
      m_VerticalLineScroll(1), m_Content(nullptr, 0)
{
}

CScrollablePane::~CScrollablePane()
{
    // An owned content goes first, while the document view it shows is still in place.
    m_Content.Reset();
}

bool CScrollablePane::CreateSystemObject(IWidget& parent)
{
    if (!CreateNSView(parent.GetSystemHandle(), Kit::CNSScrollView::GetNSScrollViewClass(),
                      "CScrollablePane"))
        return false;
    Kit::CNSScrollView* scrollView = AsScrollView(m_View);
    if (!scrollView)
        return true;
    // The document is dropped with the old clip view: keep it across the swap.
    Kit::CNSView* document = scrollView->GetDocumentView();
    if (document)
        Kit::Retain(document);
    if (Kit::CNSClipView* clip = scrollView->GetContentView())
    {
        Kit::Class flipped = OSXGUIUtils::GetFlippedClass(Kit::GetObjectClass(clip));
        Kit::CNSView* newClip = flipped ? Kit::CNSView::New(flipped, clip->GetFrame()) : nullptr;
        if (newClip)
        {
            scrollView->SetContentView(newClip);
            Kit::Release(newClip);
        }
    }
    if (document)
    {
        scrollView->SetDocumentView(document);
        Kit::Release(document);
    }
    scrollView->SetAutohidesScrollers(true);
    scrollView->SetVerticalLineScroll(static_cast<float>(m_VerticalLineScroll));
    scrollView->SetHorizontalLineScroll(static_cast<float>(m_HorizontalLineScroll));
    return true;
}

void CScrollablePane::SetContent(IWidget* content, int ownership)
{
    // Set keeps the object when the same one comes again: an owned content given twice stays.
    m_Content.Set(content, ownership);
    if (Kit::CNSScrollView* scrollView = AsScrollView(m_View))
    {
        Kit::CNSView* document =
            content ? OSXGUIUtils::AsNSView(static_cast<id>(content->GetSystemHandle())) : nullptr;
        scrollView->SetDocumentView(document);
        // The view keeps the frame it had in its creation parent, where (0, 0) of an unflipped
        // view is not the top: the document belongs at the top-left of the flipped clip view.
        if (document)
            content->SetPosition(Core::C2DPoint(0, 0));
    }
}

void CScrollablePane::SetHorizontalLineScroll(int pixels)
{
    m_HorizontalLineScroll = pixels;
    if (Kit::CNSScrollView* scrollView = AsScrollView(m_View))
        scrollView->SetHorizontalLineScroll(static_cast<float>(pixels));
}

void CScrollablePane::SetVerticalLineScroll(int pixels)
{
    m_VerticalLineScroll = pixels;
    if (Kit::CNSScrollView* scrollView = AsScrollView(m_View))
        scrollView->SetVerticalLineScroll(static_cast<float>(pixels));
}

void CScrollablePane::SetHasHorizontalScroller(bool has)
{
    if (Kit::CNSScrollView* scrollView = AsScrollView(m_View))
        scrollView->SetHasHorizontalScroller(has);
}

void CScrollablePane::SetHasVerticalScroller(bool has)
{
    if (Kit::CNSScrollView* scrollView = AsScrollView(m_View))
        scrollView->SetHasVerticalScroller(has);
}

} // namespace Widgets
} // namespace GUI
} // namespace Zephal
