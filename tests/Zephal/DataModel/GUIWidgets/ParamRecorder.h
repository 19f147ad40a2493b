#pragma once
// CParamRecorder: writes down what a widget does to a parameter, in order: "B" when its edit
// gesture begins, the new value at every change (shortest round-trip form: "1", "0.5"), "E"
// when the gesture ends. Text() joins them with spaces ("B 1 0 E").
//
// Threads: test thread only.

#include "Zephal/Core/Command.h"
#include "Zephal/DataModel/Controls/ParamViewer.h"

#include <string>
#include <vector>

namespace GUIWidgetsTest
{

class CParamRecorder
{
public:
    explicit CParamRecorder(Zephal::DataModel::Controls::IParamObject& param);
    CParamRecorder(const CParamRecorder&) = delete;
    CParamRecorder& operator=(const CParamRecorder&) = delete;
    ~CParamRecorder();

    std::string Text() const;
    void Clear() { m_Entries.clear(); }
    const std::vector<std::string>& Entries() const { return m_Entries; }
    int Count(const std::string& entry) const;
    // The number of gestures begun and ended.
    int Begins() const { return Count("B"); }
    int Ends() const { return Count("E"); }

    static std::string Format(float value);

private:
    void OnBegin() { m_Entries.push_back("B"); }
    void OnEnd() { m_Entries.push_back("E"); }
    void OnValue();

    Zephal::DataModel::Controls::IParamObject& m_Param;
    std::vector<std::string> m_Entries;
    Zephal::Core::TCommand<CParamRecorder> m_BeginCommand;
    Zephal::Core::TCommand<CParamRecorder> m_EndCommand;
    Zephal::Core::TCommand<CParamRecorder> m_ValueCommand;
};

} // namespace GUIWidgetsTest
