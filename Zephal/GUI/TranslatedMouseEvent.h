#pragma once
// Private::CTranslatedMouseEvent: a mouse event whose position is moved by an offset, used to
// hand a host's mouse event to a light widget in the widget's own coordinates. The position is
// the wrapped event's plus the offset; the native event, modifiers, buttons and the cancelled
// flag are the wrapped event's.
//
// Lifetime: lives on the caller's stack for one call; the wrapped event is not owned and must
// outlive it.
//
// Threads: the UI thread that received the event.

#include "Zephal/Core/IntConversion.h"
#include "Zephal/GUI/Event.h"

namespace Zephal
{
namespace GUI
{
namespace Private
{

class CTranslatedMouseEvent : public virtual IMouseEvent
{
public:
    explicit CTranslatedMouseEvent(const IMouseEvent& wrapped) : m_Wrapped(&wrapped) {}
    // The wrapped event seen from origin (in the wrapped event's coordinates): a widget's own
    // coordinates when origin is the widget's position.
    CTranslatedMouseEvent(const IMouseEvent& wrapped, const Core::C2DPoint& origin)
        : m_Offset(Core::ClampToInt(-int64_t(origin.x)), Core::ClampToInt(-int64_t(origin.y))),
          m_Wrapped(&wrapped)
    {
    }
    CTranslatedMouseEvent(const CTranslatedMouseEvent&) = delete;
    CTranslatedMouseEvent& operator=(const CTranslatedMouseEvent&) = delete;

    void SetOffset(const Core::C2DPoint& offset) { m_Offset = offset; }
    const Core::C2DPoint& GetOffset() const { return m_Offset; }

    INativeEvent& GetNativeEvent() const override;
    Core::C2DPoint GetPosition() const override;
    bool IsModifierPressed(int modifier) const override;
    bool IsButtonPressed(int button) const override;
    bool IsAnyButtonPressed() const override;
    bool IsCancelled() const override { return m_Wrapped->IsCancelled(); }

private:
    Core::C2DPoint m_Offset;
    const IMouseEvent* m_Wrapped; // not owned
};

} // namespace Private
} // namespace GUI
} // namespace Zephal
