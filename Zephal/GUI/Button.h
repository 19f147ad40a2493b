#pragma once
// IButton: a native push button. SetDefault shows it as its window's default button (the one
// the platform activates with Return) or not; Click clicks it as the user would.
//
// Threads: the UI thread of the button only.

#include "Zephal/GUI/Widget.h"

namespace Zephal
{
namespace GUI
{

class IButton : public virtual IWidget
{
public:
    virtual void SetDefault(bool isDefault) = 0;
    virtual void Click() = 0;
};

} // namespace GUI
} // namespace Zephal
