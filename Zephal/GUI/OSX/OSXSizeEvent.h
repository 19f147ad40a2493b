#pragma once
// The widget records that carry no platform event of their own: size, position, creation and
// enabled state.
//
// - COSXSizeEvent: the new size (OnSize); its native event is a CDummyEvent.
// - COSXPositionEvent: a position given by its maker; the frame-change translation gives the
//   widget's position in its parent after the change (OnMove); native event: a CDummyEvent.
// - COSXOpenEvent: the rectangle of a view or window just made (OnCreate); GetRect answers it;
//   native event: a CDummyEvent.
// - COSXEnableEvent: the BOOL argument of setEnabled:, wrapping its native call event (owned by
//   the method implementation), which is also its native event.
//
// Threads: the UI thread.

#include "Zephal/GUI/OSX/OSXNativeEvent.h"

namespace Zephal
{
namespace GUI
{
namespace Private
{

class COSXSizeEvent : public virtual ISizeEvent
{
public:
    explicit COSXSizeEvent(const Core::C2DSize& size) : m_Size(size) {}
    INativeEvent& GetNativeEvent() const override { return m_Dummy.GetNativeEvent(); }
    Core::C2DSize GetSize() const override { return m_Size; }

private:
    CDummyEvent m_Dummy;
    Core::C2DSize m_Size;
};

class COSXPositionEvent : public virtual IPositionEvent
{
public:
    explicit COSXPositionEvent(const Core::C2DPoint& positionInParent)
        : m_Position(positionInParent)
    {
    }
    INativeEvent& GetNativeEvent() const override { return m_Dummy.GetNativeEvent(); }
    Core::C2DPoint GetPosition() const override { return m_Position; }

private:
    CDummyEvent m_Dummy;
    Core::C2DPoint m_Position;
};

class COSXOpenEvent : public virtual IWindowCreateEvent
{
public:
    explicit COSXOpenEvent(const Core::C2DRectangle& rect) : m_Rect(rect) {}
    INativeEvent& GetNativeEvent() const override { return m_Dummy.GetNativeEvent(); }
    Core::C2DRectangle GetRect() const { return m_Rect; }

private:
    CDummyEvent m_Dummy;
    Core::C2DRectangle m_Rect;
};

class COSXEnableEvent : public virtual IEnableEvent
{
public:
    explicit COSXEnableEvent(COSXNativeBoolEvent& native) : m_Native(&native) {}
    INativeEvent& GetNativeEvent() const override { return *m_Native; }
    bool IsEnabled() const override { return m_Native->GetValue() != ::Platform::Kit::NO; }

private:
    COSXNativeBoolEvent* m_Native;
};

} // namespace Private
} // namespace GUI
} // namespace Zephal
