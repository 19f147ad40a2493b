#pragma once
// CIsolationWidget: the plain native view that the plug-in editor puts between the view the host
// gives it and the skin window. The skin window is made inside it, so the whole editor moves
// from one host view to another by moving this one view (NativeView::SetParent).
//
// - CreateSystemObject(parent): a plain view inside the parent widget's view.
// - CreateInSystemView(view): a plain view directly inside a native view that belongs to no
//   framework widget (the host's). The view takes the cached position, size, shown and enabled
//   state: a caller that first sets (0, 0) and Show(false) gets a hidden view at the corner.
//   Calling it again while a view exists destroys that view first and makes a new one; to move
//   the existing view into another host view, re-parent it instead.
// Both answer whether the widget has a view afterwards (false for a null view).
//
// Ownership: held by value by the editor; its view belongs to the host view it lives in.
//
// Threads: the UI thread.

#include "Zephal/GUI/OSX/OSXWidget.h"

namespace Zephal
{
namespace GUI
{

class CIsolationWidget : public CWidget
{
public:
    CIsolationWidget() {}

    bool CreateSystemObject(IWidget& parent) override;
    bool CreateInSystemView(NativeViewHandle view);
};

} // namespace GUI
} // namespace Zephal
