#pragma once
// CWidgetAdapter: a full native widget over a view that the toolkit did not make (a window's
// content view, a host's view). It adopts the view (CWidgetBase::AdoptView): the view's class
// becomes a run-time subclass (prefix + "GUIWidgetAdapter_" + its class name) whose methods
// route the view's events into the adapter and pass everything else on to the former class,
// and the registry of adopted views maps the view to the adapter.
//
// - GetOrCreate(view): null for null (or a handle that is not a view); the widget already bound
//   to the view (its own widget for a view the toolkit made, the same adapter for an adopted
//   one); else a new adapter. Callers do not own the result.
// - Detach: stops observing, gives the view its former class back, leaves the registry and
//   forgets the view (also leaves the list of live adapters).
// - The view's dealloc: the former class back, out of the registry, the widget base's dealloc
//   handling (destroy events, observation stopped, the former class's dealloc), then the
//   adapter leaves the list of live adapters and deletes itself.
// - An adapter never draws: SetDrawingMode does nothing.
// - Destruction while the adapter still holds its view detaches it first, so that the view
//   keeps working with its own class and no registry entry points to a deleted adapter.
// - Every adapter is on the module's list of live adapters (CObjectAdapterList) while it holds
//   its view; the module's unload detaches and deletes those still listed.
//
// Threads: the UI thread; the registry and the list are locked.

#include "Zephal/GUI/OSX/ObjectAdapterList.h"
#include "Zephal/GUI/OSX/OSXWidgetBase.h"

namespace Zephal
{
namespace GUI
{

class CWidgetAdapter : public CWidgetBase, public IObjectAdapter
{
public:
    explicit CWidgetAdapter(NativeViewHandle view);
    ~CWidgetAdapter() override;

    static IWidget* GetOrCreate(NativeViewHandle view);

    void SetDrawingMode(int) override {}
    void OnViewDealloc(Private::COSXNativeEvent& event) override;
    void Detach() override;
};

} // namespace GUI
} // namespace Zephal
