#pragma once
// CCustomWidget: the base of native widgets that draw themselves. Its view is a plain view of
// the run-time class named after "CWidget", made inside the parent widget's view; the widget
// adds no state of its own to CWidget. The skin window derives from it; it is only made as part
// of a derived class.
//
// CreateSystemObject answers whether the widget has a view afterwards (false when the parent
// has no view).
//
// Threads: the UI thread.

#include "Zephal/GUI/OSX/OSXWidget.h"

namespace Zephal
{
namespace GUI
{

class CCustomWidget : public CWidget
{
public:
    bool CreateSystemObject(IWidget& parent) override;

protected:
    CCustomWidget() {}
};

} // namespace GUI
} // namespace Zephal
