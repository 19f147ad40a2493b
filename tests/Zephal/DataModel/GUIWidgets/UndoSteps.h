// The undo steps the parameters' gestures make, as the skin's data gathers them: shared by the
// tests that drive gestures through a Kit window.
#pragma once

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Objects/CaptureParam.h"

#include <utility>
#include <vector>

namespace GUIWidgetsTest
{

// The steps an undo history makes of the parameters' gestures, as the skin's data gathers them:
// a step runs from a gesture opening while none is open to the last one closing, and counts
// when a value changed in it.
class CUndoSteps
{
public:
    explicit CUndoSteps(std::vector<Zephal::DataModel::Objects::CCaptureParam*> params)
        : m_Params(std::move(params)), m_Begin(this, &CUndoSteps::OnBegin),
          m_End(this, &CUndoSteps::OnEnd), m_Value(this, &CUndoSteps::OnValue)
    {
        for (Zephal::DataModel::Objects::CCaptureParam* p : m_Params)
        {
            p->GetBeginCaptureEvent().AddListener(m_Begin);
            p->GetEndCaptureEvent().AddListener(m_End);
            p->GetValueChangedEvent().AddListener(m_Value);
        }
    }
    ~CUndoSteps()
    {
        for (Zephal::DataModel::Objects::CCaptureParam* p : m_Params)
        {
            p->GetBeginCaptureEvent().RemoveListener(&m_Begin);
            p->GetEndCaptureEvent().RemoveListener(&m_End);
            p->GetValueChangedEvent().RemoveListener(&m_Value);
        }
    }
    CUndoSteps(const CUndoSteps&) = delete;
    CUndoSteps& operator=(const CUndoSteps&) = delete;

    int steps = 0;
    int open = 0;

private:
    void OnBegin() { ++open; }
    void OnEnd()
    {
        if (--open == 0 && m_Changed)
            ++steps;
        if (open == 0)
            m_Changed = false;
    }
    void OnValue() { m_Changed = m_Changed || open > 0; }

    std::vector<Zephal::DataModel::Objects::CCaptureParam*> m_Params;
    Zephal::Core::TCommand<CUndoSteps> m_Begin;
    Zephal::Core::TCommand<CUndoSteps> m_End;
    Zephal::Core::TCommand<CUndoSteps> m_Value;
    bool m_Changed = false;
};

} // namespace GUIWidgetsTest
