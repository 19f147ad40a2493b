#pragma once
// TOpenGesture: the edit gesture a control opened on one value object, which ends on that
// object whatever the control does in between.
//
// A control follows one object at a time and may be moved to another while its gesture is open:
// the object its own change removed (a count lowered by the control's drag takes the control's
// item away, and the item's unload puts the control on its fallback object), its editor closed
// mid-gesture (the unload moves every control the same way), or any Connect. The gesture it
// began must end on the object it began on, never on the one it follows at the end: otherwise
// that object's gesture (and everything following it: the skin's merged gesture that the undo
// history waits for, the host's touch of a parameter) stays open for good, and the object the
// control moved to gets an end it never began.
//
// - Begin(object): the gesture begins on object (one that is open on another object ends there
//   first). Begin on the object already held does nothing. When the object fails to begin it
//   (BeginCapture throws), no gesture is open.
// - Leave(next): the control now follows next: a gesture open on another object ends there at
//   once, while that object is still alive. The end the control's user sends later is then its
//   own (End answers true and ends nothing).
// - End(): ends the gesture on the object it began on. Answers false only when there was
//   no gesture of the control's own to end (never begun, or ended already by an End): the
//   caller may then pass the end on as it always did.
// - The destructor ends a gesture still open, on its object (a control destroyed mid-gesture:
//   the object it began on is still alive, as the object a control follows must outlive it or
//   be replaced first, and a replacement has ended the gesture already).
//
// Threads: the thread of the control and the object (the UI thread in the editor); nothing is
// locked.

namespace Zephal
{
namespace DataModel
{
namespace Controls
{

template <class Object> class TOpenGesture
{
public:
    TOpenGesture() : m_Object(nullptr), m_Left(false) {}
    TOpenGesture(const TOpenGesture&) = delete;
    TOpenGesture& operator=(const TOpenGesture&) = delete;
    ~TOpenGesture() { End(); }

    void Begin(Object& object)
    {
        if (m_Object == &object)
        {
            return;
        }
        End();
        m_Left = false;
        // Held once begun: an object that fails to begin it (throws) has no gesture to end.
        object.BeginCapture();
        m_Object = &object;
    }

    void Leave(Object& next)
    {
        if (m_Object != nullptr && m_Object != &next)
        {
            End();
            m_Left = true;
        }
    }

    bool End()
    {
        Object* const object = m_Object;
        if (object == nullptr)
        {
            // Ended on the object it left, or never begun.
            const bool left = m_Left;
            m_Left = false;
            return left;
        }
        m_Object = nullptr;
        object->EndCapture();
        return true;
    }

    // Whether a gesture is open, and on which object (null: none).
    bool IsOpen() const { return m_Object != nullptr; }
    Object* GetObject() const { return m_Object; }

private:
    Object* m_Object; // not owned; the object the open gesture began on
    bool m_Left;      // the open gesture ended when the control left its object
};

} // namespace Controls
} // namespace DataModel
} // namespace Zephal
