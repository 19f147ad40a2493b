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
    virtual void PushState() = 0;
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
