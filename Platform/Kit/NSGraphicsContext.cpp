/*
 * Keeps a stack of focused drawing contexts, the innermost at the back, and balances the Quartz
 * states each one saves on its port. PushFocus saves the port's state before placing the view's
 * transform, clip and alpha on it; PopFocus takes the view's entry off and releases it, and the
 * destructor undoes the saves still open. Focuses on the same port must end in reverse order,
 * since its saved states form a single stack.
 */
#include "Platform/Kit/NSGraphicsContext.h"

#include "Platform/Kit/Diagnostics.h"
#include "Platform/Kit/KitInternal.h"

#include <vector>

namespace Platform
{
namespace Kit
{
namespace
{
// Each entry holds the reference its context got from Alloc; PopFocus gives it up.
std::vector<CNSGraphicsContext*>& Stack()
{
    static std::vector<CNSGraphicsContext*> s_Stack;
    return s_Stack;
}

void NoteGraphicsContext(const char* selector)
{
    NoteOperation(CNSGraphicsContext::GetNSGraphicsContextClass(), RegisterSelector(selector),
                  true);
}
} // namespace

Class CNSGraphicsContext::GetNSGraphicsContextClass()
{
    static const Class cls = DefineBuiltInClass("NSGraphicsContext", CNSObject::GetNSObjectClass(),
                                                &CNSGraphicsContext::Create);
    return cls;
}

CNSObject* CNSGraphicsContext::Create(Class cls)
{
    return new CNSGraphicsContext(cls);
}

void* CNSGraphicsContext::operator new(size_t size)
{
    return Internal::NewRecycledBlock(Internal::kRecycledGraphicsContext, size);
}

void CNSGraphicsContext::operator delete(void* block, size_t size)
{
    Internal::DeleteRecycledBlock(Internal::kRecycledGraphicsContext, block, size);
}

CNSGraphicsContext::~CNSGraphicsContext()
{
    // After PushFocus and two unmatched SaveGraphicsState calls m_Saves is 3, so three restores
    // bring back the state from before the focus. The port is released last because the restores
    // still need it.
    while (m_Saves-- > 0)
        Platform::Quartz::ContextRestoreGState(m_Port);
    Platform::Quartz::Release(m_Port);
}

CNSGraphicsContext* CNSGraphicsContext::CurrentContext()
{
    NoteGraphicsContext("currentContext");
    return Stack().empty() ? nullptr : Stack().back();
}

Platform::Quartz::ContextRef CNSGraphicsContext::GetGraphicsPort() const
{
    NoteGraphicsContext("graphicsPort");
    return m_Port;
}

void CNSGraphicsContext::SaveGraphicsState()
{
    NoteGraphicsContext("saveGraphicsState");
    Platform::Quartz::ContextSaveGState(m_Port);
    ++m_Saves;
}

void CNSGraphicsContext::RestoreGraphicsState()
{
    NoteGraphicsContext("restoreGraphicsState");
    // The base state pushed by lockFocus stays.
    if (m_Saves <= 1)
        return;
    Platform::Quartz::ContextRestoreGState(m_Port);
    --m_Saves;
}

void CNSGraphicsContext::PushFocus(CNSView* view, Platform::Quartz::ContextRef port,
                                   const SBaseTransform& transform, NSRect clip, double alpha)
{
    CNSGraphicsContext* context =
        static_cast<CNSGraphicsContext*>(CNSObject::Alloc(GetNSGraphicsContextClass()));
    if (!context)
        return;
    context->m_View = view;
    context->m_Port = port;
    Platform::Quartz::Retain(port);
    // Saved before any change, so that one restore removes transform, clip and alpha together.
    Platform::Quartz::ContextSaveGState(port);
    context->m_Saves = 1;
    // The offset is applied before the flip and so is not flipped itself: with OffsetY 300 and
    // ScaleY -1, y 20 in the view lands at 280.
    Platform::Quartz::ContextTranslateCTM(port, transform.OffsetX, transform.OffsetY);
    if (transform.ScaleY != 1)
        Platform::Quartz::ContextScaleCTM(port, 1, transform.ScaleY);
    // Comes after the transform because clip is in the view's coordinates.
    Platform::Quartz::ContextClipToRect(
        port, Platform::Quartz::RectMake(clip.origin.x, clip.origin.y, clip.size.width,
                                         clip.size.height));
    Platform::Quartz::ContextSetAlpha(port, alpha);
    Stack().push_back(context);
}

void CNSGraphicsContext::PopFocus(CNSView* view)
{
    std::vector<CNSGraphicsContext*>& stack = Stack();
    // Searches from the innermost entry, so a view focused twice loses its latest focus first; a
    // view without an entry changes nothing.
    for (size_t i = stack.size(); i-- > 0;)
    {
        if (stack[i]->m_View == view)
        {
            CNSGraphicsContext* context = stack[i];
            stack.erase(stack.begin() + static_cast<long>(i));
            Kit::Release(context);
            return;
        }
    }
}

void CNSGraphicsContext::ForgetView(CNSView* view)
{
    PopFocus(view);
}

} // namespace Kit
} // namespace Platform
