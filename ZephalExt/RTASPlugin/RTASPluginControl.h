#pragma once
// A host control over one plug-in parameter: answers the host's description hooks (id,
// default, steps, name, value texts) from the parameter's info. Input controls carry the
// parameter's name, output controls "OUT:" followed by it. Values are 32-bit control units
// (the parameter's range mapped linearly; see CRTASParamAdapter). A typed number, and the text
// of a control value, are those of the value the parameter holds for it (Objects::ToDomain: a
// stepped parameter's step), so that the host shows what the parameter holds. An output
// control's text is that of the value measured, as it is: no step is put on it.
//
// Threads: the host's main thread; values are read and written as the base control's (any thread).

#include "Platform/HostSDK/PluginControl.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

#include <cstdint>

namespace ZephalExt
{
namespace RTASPlugin
{

class CRTASPluginControl : public Platform::HostSDK::CPluginControl
{
public:
    // The info is not owned and must outlive the control. The control's value starts at the
    // info's default.
    CRTASPluginControl(const Zephal::DataModel::Objects::IConstParamInfo* info,
                       int32_t controlNumber, bool output);
    ~CRTASPluginControl() override;

    uint32_t GetID() const override;
    int32_t GetDefaultValue() const override;
    void SetDefaultValue(int32_t value) override;
    int32_t GetNumSteps() const override;
    int32_t ConvertStringToValue(const char* text) const override;
    bool IsCharAccepted(char c) const override;
    void GetNameOfLength(char* buffer, int32_t length) const override;
    int32_t GetTaper() const override;
    int32_t GetOrientation() const override;
    bool IsContinuous() const override;
    void GetValueString(char* buffer, int32_t length, int32_t value) const override;
    bool IsAutomatable() const override;
    // A typed number is read by the rule the editor's boxes read a typed or pasted value by
    // (Objects::ReadTypedValue): a number followed by nothing but blanks and the parameter's
    // unit, in any case: "12 ms" reads for a control in ms, "0x5", "12 s" and "12\n34" do not.
    // The control value is that of the step the parameter takes for it.
    bool ReadNumberText(const char* text, int32_t* value) const override;

    bool IsOutput() const { return m_Output; }
    int32_t GetControlNumber() const { return m_ControlNumber; }

private:
    const Zephal::DataModel::Objects::IConstParamInfo* m_Info;
    int32_t m_ControlNumber;
    bool m_Output;
};

// The number at the start of a typed text, as the SDK's controls find it.
using Platform::HostSDK::LeadingNumberLength;

} // namespace RTASPlugin
} // namespace ZephalExt
