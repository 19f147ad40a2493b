/*
 * Keeps undo steps as a list of snapshots with an iterator on the current one. PushState
 * serializes the target into a new snapshot, throws it away when nothing changed, and otherwise
 * drops the redo steps, appends it and trims the oldest. Undo and Redo move the iterator and let
 * the target read the snapshot found there. BeginStep may come before a change, so that PushState
 * compares with the state taken at that moment.
 */
#include "Zephal/Serialization/IncrementalHistoryManager.h"

#include <iterator>
#include <memory>

namespace Zephal
{
namespace Serialization
{

// m_Current can take end() here because m_Steps is declared before it and already built; end()
// stands for no current step.
CIncrementalHistoryManager::CIncrementalHistoryManager(ISerializable* target)
    : m_Current(m_Steps.end()), m_Start(nullptr), m_Target(target), m_Count(0), m_Maximum(-1)
{
}

CIncrementalHistoryManager::~CIncrementalHistoryManager()
{
    Clear();
}

bool CIncrementalHistoryManager::CanRedo()
{
    // The end() test must come first, as std::next of end() is undefined.
    return m_Current != m_Steps.end() && std::next(m_Current) != m_Steps.end();
}

bool CIncrementalHistoryManager::CanUndo()
{
    return m_Current != m_Steps.end() && m_Current != m_Steps.begin();
}

int CIncrementalHistoryManager::GetCurrentPosition() const
{
    if (m_Steps.empty())
    {
        return 0;
    }
    // std::distance needs two iterators of one type, and begin() is const here, hence the
    // conversion.
    return static_cast<int>(std::distance(m_Steps.begin(), Steps::const_iterator(m_Current))) + 1;
}

const CIncrementalMemDataObject* CIncrementalHistoryManager::GetStep(int index) const
{
    if (index < 0 || index >= m_Count)
    {
        return nullptr;
    }
    auto it = m_Steps.begin();
    std::advance(it, index);
    return *it;
}

void CIncrementalHistoryManager::DropRedoSteps()
{
    if (m_Current == m_Steps.end())
    {
        return;
    }
    // Erasing from a std::list leaves other iterators valid, so m_Current still points to its step
    // afterwards.
    auto it = std::next(m_Current);
    while (it != m_Steps.end())
    {
        delete *it;
        it = m_Steps.erase(it);
        --m_Count;
    }
}

void CIncrementalHistoryManager::PushState()
{
    const bool wasRedo = CanRedo();
    const bool wasUndo = CanUndo();
    // Ownership moves into this call, so the early returns below free the begun state and no later
    // push can use it.
    std::unique_ptr<CIncrementalMemDataObject> start(m_Start);
    m_Start = nullptr;
    if (m_Target == nullptr)
    {
        return;
    }
    // A begun step is judged against where it started, any other against the current step.
    CIncrementalMemDataObject* reference = start.get();
    if (reference == nullptr && m_Current != m_Steps.end())
    {
        reference = *m_Current;
    }
    CIncrementalMemDataObject* snapshot = new CIncrementalMemDataObject(reference);
    m_Target->Serialize(*snapshot);
    // With neither a begun nor a current step there is no reference and the flag starts false, so
    // a first push is recorded whatever the target writes.
    if (snapshot->IsUnchanged())
    {
        // Nothing recorded: the current step stays as it was recorded, whatever moved since.
        delete snapshot;
        return;
    }
    // Done only once a change is certain: a push that records nothing keeps the redo steps.
    DropRedoSteps();
    int added = 1;
    if (start)
    {
        // The step's start becomes the current step (the first one of an empty history), so
        // that undoing the new step returns to it.
        if (m_Current == m_Steps.end())
        {
            m_Steps.push_back(start.release());
            m_Current = m_Steps.begin();
            ++m_Count;
            ++added;
        }
        else if (!start->IsUnchanged())
        {
            (*m_Current)->SwapValues(*start);
        }
        // After a swap, start is freed on return, so the snapshot must refer to the listed step
        // instead.
        snapshot->SetReference(*m_Current);
    }
    m_Steps.push_back(snapshot);
    m_Current = std::prev(m_Steps.end());
    ++m_Count;

    // With a maximum of 3 and 3 steps, a push makes 4 and one pass returns to 3. With the maximum
    // lowered to 2 while 5 steps exist, a push at the last step makes 6 and one pass stops at 5.
    for (; added > 0 && m_Maximum != -1 && m_Count > m_Maximum; --added)
    {
        const bool droppedCurrent = m_Current == m_Steps.begin();
        delete m_Steps.front();
        m_Steps.pop_front();
        --m_Count;
        if (!m_Steps.empty())
        {
            // The new oldest step lost the step it was written against.
            m_Steps.front()->SetReference(nullptr);
        }
        if (droppedCurrent)
        {
            // Reached when the new step was the only one left, as with a maximum of 0; begin()
            // then equals end().
            m_Current = m_Steps.begin();
        }
    }

    if (!wasUndo && CanUndo())
    {
        m_CanUndoChangedEvent.Notify();
    }
    if (wasRedo)
    {
        m_CanRedoChangedEvent.Notify();
    }
}

void CIncrementalHistoryManager::UpdateCurrentState()
{
    AbandonStep();
    if (m_Target == nullptr)
    {
        return;
    }
    if (m_Steps.empty())
    {
        PushState();
        return;
    }
    CIncrementalMemDataObject* current = *m_Current;
    // The snapshot is refilled in place, keeping its reference and any redo steps. Clear leaves
    // the flag false, so ResetUnchanged has to follow it.
    current->Clear();
    current->ResetUnchanged();
    m_Target->Serialize(*current);
}

void CIncrementalHistoryManager::BeginStep()
{
    AbandonStep();
    if (m_Target == nullptr)
    {
        return;
    }
    // Its unchanged flag later tells PushState whether the target had moved since the current step
    // was recorded.
    m_Start = new CIncrementalMemDataObject(m_Current != m_Steps.end() ? *m_Current : nullptr);
    m_Target->Serialize(*m_Start);
}

void CIncrementalHistoryManager::AbandonStep()
{
    delete m_Start;
    m_Start = nullptr;
}

void CIncrementalHistoryManager::Undo()
{
    AbandonStep();
    if (!CanUndo() || m_Target == nullptr)
    {
        return;
    }
    const bool wasRedo = CanRedo();
    --m_Current;
    m_Target->DeSerialize(**m_Current);
    // Undo was possible on entry, so false means the first step was reached. From the last of 3
    // steps, the first Undo notifies can-redo only and the second can-undo only.
    if (!CanUndo())
    {
        m_CanUndoChangedEvent.Notify();
    }
    if (!wasRedo)
    {
        m_CanRedoChangedEvent.Notify();
    }
}

void CIncrementalHistoryManager::Redo()
{
    AbandonStep();
    if (!CanRedo() || m_Target == nullptr)
    {
        return;
    }
    const bool wasUndo = CanUndo();
    ++m_Current;
    m_Target->DeSerialize(**m_Current);
    if (!CanRedo())
    {
        m_CanRedoChangedEvent.Notify();
    }
    if (!wasUndo)
    {
        m_CanUndoChangedEvent.Notify();
    }
}

void CIncrementalHistoryManager::Clear()
{
    AbandonStep();
    const bool wasRedo = CanRedo();
    const bool wasUndo = CanUndo();
    for (CIncrementalMemDataObject* step : m_Steps)
    {
        delete step;
    }
    m_Steps.clear();
    // Clearing the list invalidates an iterator to a deleted step, so m_Current is set again.
    m_Current = m_Steps.end();
    m_Count = 0;
    if (wasRedo)
    {
        m_CanRedoChangedEvent.Notify();
    }
    if (wasUndo)
    {
        m_CanUndoChangedEvent.Notify();
    }
}

} // namespace Serialization
} // namespace Zephal
