/*
 * Logs a parameter's gesture begins, gesture ends and value changes through three commands,
 * attached for the recorder's whole lifetime. The three write to one list, so entries keep the
 * order of the events.
 */
#include "ParamRecorder.h"

#include <charconv>

namespace GUIWidgetsTest
{

CParamRecorder::CParamRecorder(Zephal::DataModel::Controls::IParamObject& param)
    : m_Param(param), m_BeginCommand(this, &CParamRecorder::OnBegin),
      m_EndCommand(this, &CParamRecorder::OnEnd), m_ValueCommand(this, &CParamRecorder::OnValue)
{
    m_Param.GetBeginCaptureEvent().AddListener(m_BeginCommand);
    m_Param.GetEndCaptureEvent().AddListener(m_EndCommand);
    m_Param.GetValueChangedEvent().AddListener(m_ValueCommand);
}

CParamRecorder::~CParamRecorder()
{
    // The commands are members, so they must be detached before they die; the parameter must
    // therefore outlive the recorder.
    m_Param.GetBeginCaptureEvent().RemoveListener(&m_BeginCommand);
    m_Param.GetEndCaptureEvent().RemoveListener(&m_EndCommand);
    m_Param.GetValueChangedEvent().RemoveListener(&m_ValueCommand);
}

std::string CParamRecorder::Format(float value)
{
    char buffer[64];
    // to_chars writes no terminating zero, so the string is built up to result.ptr.
    std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

void CParamRecorder::OnValue()
{
    // Reads the value at the time of the event, so later changes do not alter the entry.
    m_Entries.push_back(Format(m_Param.GetValue()));
}

std::string CParamRecorder::Text() const
{
    std::string text;
    for (const std::string& entry : m_Entries)
    {
        if (!text.empty())
            text += ' ';
        text += entry;
    }
    return text;
}

int CParamRecorder::Count(const std::string& entry) const
{
    int count = 0;
    for (const std::string& e : m_Entries)
        count += e == entry ? 1 : 0;
    return count;
}

} // namespace GUIWidgetsTest
