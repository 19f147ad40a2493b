#pragma once
// Graphics contexts ("NSGraphicsContext"): the drawing destination of the view that has the
// focus. A view's lockFocus makes one current over its window's display context (a
// Platform::Quartz context over the window's backing store), with the CTM at the view, the clip
// at the rectangles being drawn (or the visible rectangle) and the alpha of the view and its
// ancestors multiplied; unlockFocus puts the previous one back.
//
// Contract:
// - CurrentContext answers the innermost focused context or nil; GetGraphicsPort its Quartz
//   context (not retained for the caller).
// - Save/RestoreGraphicsState save and restore the port's state; a restore without a save does
//   nothing.
//
// Threads: the UI thread's.
#include "Platform/Kit/NSObject.h"
#include "Platform/Kit/NSView.h"
#include "Platform/Quartz/QuartzContext.h"

namespace Platform
{
namespace Kit
{

class CNSGraphicsContext : public CNSObject
{
public:
    static Class GetNSGraphicsContextClass();
    static CNSGraphicsContext* CurrentContext();
    Platform::Quartz::ContextRef GetGraphicsPort() const;
    void SaveGraphicsState();
    void RestoreGraphicsState();
    CNSView* GetFocusView() const { return m_View; }

    // lockFocus/unlockFocus of views.
    static void PushFocus(CNSView* view, Platform::Quartz::ContextRef port,
                          const SBaseTransform& transform, NSRect clip, double alpha);
    static void PopFocus(CNSView* view);
    // A view that dies while focused leaves the stack.
    static void ForgetView(CNSView* view);

    static CNSObject* Create(Class cls);

    // Every view drawn makes and frees a context: their memory is recycled per thread
    // (KitInternal.h), each context still constructed and destroyed afresh.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);

protected:
    ~CNSGraphicsContext() override;

private:
    explicit CNSGraphicsContext(Class cls)
        : CNSObject(cls), m_View(nullptr), m_Port(nullptr), m_Saves(0)
    {
    }
    CNSView* m_View;
    Platform::Quartz::ContextRef m_Port;
    int m_Saves;
};

} // namespace Kit
} // namespace Platform
