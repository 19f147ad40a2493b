#pragma once
// IWindow: a top-level native window, and ICreatableWindow, a window that can create its
// native window under a parent.
//
// Contract:
// - GetSystemHandle is the native window, null before creation.
// - ShowTopMost shows the window above normal windows and makes it key.
// - SetTitle copies the text (null is the empty title); GetTitle answers the window's own
//   copy, valid until the next title change.
// - SetContent(widget, ownership): the content widget; with ownership 1 the window deletes
//   it. The window's size follows the content widget's size.
// - EnableDefaultButton(true): the window closes itself on a key-down of Escape.
//
// Threads: the UI thread of the window only.

#include "Zephal/GUI/ChildCreate.h"
#include "Zephal/GUI/Object.h"
#include "Zephal/GUI/SystemObject.h"

namespace Zephal
{
namespace GUI
{

class CDefaultButtonManager;
class IWidget;

class IWindow : public virtual IObject, public virtual ISystemObject
{
public:
    virtual NativeWindowHandle GetSystemHandle() const = 0;
    virtual void ShowTopMost() = 0;
    virtual void SetTitle(const char* title) = 0;
    virtual const char* GetTitle() const = 0;
    virtual IWidget* GetContent() = 0;
    virtual void SetContent(IWidget* content, int ownership) = 0;
    virtual CDefaultButtonManager& GetDefaultButtonManager() = 0;
    virtual void EnableDefaultButton(bool enable) = 0;
};

class ICreatableWindow : public virtual IWindow, public virtual IChildCreate
{
};

} // namespace GUI
} // namespace Zephal
