/*
 * Puts a widget over an existing view by taking over the view's class, and undoes that when either
 * of the two goes. If the adapter goes first, its destructor runs Detach; if the view goes first,
 * OnViewDealloc restores the class and deletes the adapter. m_View is non-null only while there is
 * a view to give back.
 */
#include "Zephal/GUI/OSX/WidgetAdapter.h"

#include "Platform/Kit/NSView.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/OSX/OSXGUIUtils.h"
#include "Zephal/GUI/OSX/RuntimeClassRegistry.h"

namespace Zephal
{
namespace GUI
{

namespace Kit = ::Platform::Kit;

CWidgetAdapter::CWidgetAdapter(NativeViewHandle view)
{
    AdoptView(view);
    if (m_View)
        m_Size = NativeView::GetSize(m_View);
    CObjectAdapterList::GetInstance().Add(this);
}

CWidgetAdapter::~CWidgetAdapter()
{
    if (m_View)
    {
        CObjectAdapterList::GetInstance().Remove(this);
        Detach();
    }
}

IWidget* CWidgetAdapter::GetOrCreate(NativeViewHandle view)
{
    Kit::CNSView* nsView = OSXGUIUtils::AsNSView(static_cast<Kit::id>(view));
    if (!nsView)
        return nullptr;
    if (CWidgetBase* widget = CWidgetBase::FromSystemView(nsView))
        return widget;
    return new CWidgetAdapter(nsView);
}

void CWidgetAdapter::Detach()
{
    StopObservingView();
    Kit::id view = static_cast<Kit::id>(m_View);
    if (OSXGUIUtils::AsNSView(view) && m_Superclass)
        Private::SetObjectClass(view, m_Superclass);
    if (view)
        EraseAdoptedView(view);
    m_View = nullptr;
    m_Superclass = nullptr;
    CObjectAdapterList::GetInstance().Remove(this);
}

void CWidgetAdapter::OnViewDealloc(Private::COSXNativeEvent& event)
{
    Kit::id view = static_cast<Kit::id>(m_View);
    if (OSXGUIUtils::AsNSView(view) && m_Superclass)
        Private::SetObjectClass(view, m_Superclass);
    EraseAdoptedView(view);
    // The token is fetched before the base call because that call may delete this object;
    // afterwards the local token must be checked before any member is touched.
    const System::LivenessTokenPtr alive = GetLiveness();
    CWidgetBase::OnViewDealloc(event);
    if (!alive->IsAlive())
        return; // a listener deleted the adapter already
    // With the view forgotten, the destructor skips Detach and leaves the dying view alone.
    m_View = nullptr;
    CObjectAdapterList::GetInstance().Remove(this);
    delete this;
}

} // namespace GUI
} // namespace Zephal
