#pragma once
// The undo history: a list of snapshots of the target's state, each written against the one
// before it so that a step costs memory only for the values that changed. A state equal to the
// current step records nothing. A step begun with BeginStep rewrites the current step only when
// it records. The can-undo and can-redo events run synchronously on the calling thread; the
// history takes no lock and is used by one thread at a time.
//
// Threads: as above: one thread at a time, events on the calling thread; nothing is locked.

#include <list>

#include "Zephal/Serialization/HistoryManager.h"
#include "Zephal/Serialization/IncrementalMemDataObject.h"
#include "Zephal/Serialization/Serialize.h"

namespace Zephal
{
namespace Serialization
{

class CIncrementalHistoryManager : public virtual IHistoryManager
{
public:
    // The target is not owned and may be null (then nothing is recorded or restored).
    explicit CIncrementalHistoryManager(ISerializable* target);
    // Clears (which may notify both events) before the events go.
    ~CIncrementalHistoryManager() override;
    CIncrementalHistoryManager(const CIncrementalHistoryManager&) = delete;
    CIncrementalHistoryManager& operator=(const CIncrementalHistoryManager&) = delete;

    bool CanRedo() override;
    bool CanUndo() override;
    void Redo() override;
    void Undo() override;
    void PushState() override;
    void UpdateCurrentState() override;
    void BeginStep() override;
    void AbandonStep() override;
    void Clear() override;
    Core::IEventProvider& GetCanRedoChangedEvent() override { return m_CanRedoChangedEvent; }
    Core::IEventProvider& GetCanUndoChangedEvent() override { return m_CanUndoChangedEvent; }

    // -1: no limit. Trims nothing by itself: each later changed PushState drops at most as many
    // oldest steps as it adds (one, or two when a begun step starts an empty history).
    void SetMaxSteps(int maximum) { m_Maximum = maximum; }
    int GetMaxSteps() const { return m_Maximum; }
    int GetCount() const { return m_Count; }
    // 1-based position of the current step, 0 when the history is empty.
    int GetCurrentPosition() const;
    // The snapshot of the step at a 0-based position (oldest first), null outside the list.
    const CIncrementalMemDataObject* GetStep(int index) const;

private:
    typedef std::list<CIncrementalMemDataObject*> Steps;

    void DropRedoSteps();

    Steps m_Steps;
    Steps::iterator m_Current;
    // The state BeginStep took (written against the current step, or alone in an empty
    // history), until the step it began records or is forgotten.
    CIncrementalMemDataObject* m_Start;
    ISerializable* m_Target;
    Core::CEventProvider m_CanUndoChangedEvent;
    Core::CEventProvider m_CanRedoChangedEvent;
    int m_Count;
    int m_Maximum;
};

} // namespace Serialization
} // namespace Zephal
