#pragma once
// An undo history of one serializable object's states.
//
// Threads: an interface; each implementation states its own. The history runs synchronously on the
// calling thread and is used by one thread at a time.

#include "Zephal/Core/EventProvider.h"

namespace Zephal
{
namespace Serialization
{

class IHistoryManager
{
public:
    // A step follows the current step.
    virtual bool CanRedo() = 0;
    // The current step exists and is not the first step.
    virtual bool CanUndo() = 0;
    // Moves to the next step and makes the target read it.
    virtual void Redo() = 0;
    // Moves to the previous step and makes the target read it.
    virtual void Undo() = 0;
    // Records the target's state as a new step after the current one (nothing when unchanged).
    // After BeginStep: judged against the state BeginStep took, and only when it records a step
    // is the current step first rewritten to that state.
    virtual void PushState() = 0;
    // Takes the target's state as where the user's next step starts, for the PushState that
    // ends it: what moved since the current step was recorded (a host's change) is what that
    // step's undo returns to, and a step that puts such a value back is a step. A step that
    // records nothing leaves the current step as it was recorded. Undo, Redo,
    // UpdateCurrentState, Clear, AbandonStep and a new BeginStep forget the taken state.
    virtual void BeginStep() = 0;
    // Forgets the state BeginStep took: the step it began records nothing.
    virtual void AbandonStep() = 0;
    // Rewrites the current step from the target's state.
    virtual void UpdateCurrentState() = 0;
    // Deletes every step.
    virtual void Clear() = 0;
    virtual Core::IEventProvider& GetCanRedoChangedEvent() = 0;
    virtual Core::IEventProvider& GetCanUndoChangedEvent() = 0;
    virtual ~IHistoryManager() {}
};

} // namespace Serialization
} // namespace Zephal
