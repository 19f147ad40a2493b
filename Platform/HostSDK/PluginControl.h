#pragma once
// A host control of an effect process. The host shows and automates controls through these
// hooks; a plug-in derives one class per kind of control. The control's current value (32-bit
// control units) is kept here and may be read and written from any thread.
//
// Threads: the control's value is read and written from any thread (an atomic); its hooks run on
// the host's main thread.

#include <atomic>
#include <cstdint>

namespace Platform
{
namespace HostSDK
{

class CEffectProcess;

class CPluginControl
{
public:
    CPluginControl();
    virtual ~CPluginControl();
    CPluginControl(const CPluginControl&) = delete;
    CPluginControl& operator=(const CPluginControl&) = delete;

    // Hooks, in the order the host's control table has them.
    virtual uint32_t GetID() const;
    virtual int32_t GetDefaultValue() const;
    virtual void SetDefaultValue(int32_t value);
    // Number of distinct positions; -1 for a continuous control.
    virtual int32_t GetNumSteps() const;
    // A typed text as a control value (whatever the text: see ReadValueText for the check). By
    // default the number the text begins with, to the nearest whole value (halfway upwards)
    // and held to the 32-bit range; 0 when it begins with none.
    virtual int32_t ConvertStringToValue(const char* text) const;
    // Whether a character may be typed into a value field.
    virtual bool IsCharAccepted(char c) const;
    // The name, copied into buffer (NUL-terminated, cut to length - 1 characters).
    virtual void GetNameOfLength(char* buffer, int32_t length) const;
    virtual int32_t GetTaper() const;
    virtual int32_t GetOrientation() const;
    virtual bool IsContinuous() const;
    // The value as text, copied into buffer like the name.
    virtual void GetValueString(char* buffer, int32_t length, int32_t value) const;
    virtual bool IsAutomatable() const;
    // The control value of position step (0 .. GetNumSteps() - 1) of a stepped control; by
    // default the positions spread evenly over the control range (StepToControl).
    virtual int32_t GetStepValue(int32_t step) const;
    // Whether a typed number may be followed by rest (the text after the number, blanks after
    // the number skipped; empty when nothing follows). By default anything may: the number is
    // read and the rest ignored. A control that knows its unit takes that unit only.
    virtual bool AcceptsTextAfterNumber(const char* rest) const;
    // A typed text that is no value name, read as a number: true with its control value. By
    // default a text that begins with a number (LeadingNumberLength) whose rest the control
    // accepts (AcceptsTextAfterNumber), converted by ConvertStringToValue. A control whose
    // plug-in reads its parameters' texts by a rule of its own answers by that rule here.
    virtual bool ReadNumberText(const char* text, int32_t* value) const;

    // A text a host got from its user, read as the control reads it: one of the control's value
    // names (the texts its positions show, compared without regard to ASCII case; stepped
    // controls of at most kMaxNamedSteps positions) or a number (ReadNumberText). Anything else,
    // and a null text, answers false and leaves value alone.
    bool ReadValueText(const char* text, int32_t* value) const;
    // Stepped controls with more positions are read as numbers only: the names are not looked
    // through, so a host's call stays cheap.
    static constexpr int32_t kMaxNamedSteps = 65536;

    // The current value in control units.
    int32_t GetValue() const { return m_Value.load(std::memory_order_acquire); }
    void SetValue(int32_t value) { m_Value.store(value, std::memory_order_release); }

    // Copies text into a host buffer: cut to length - 1 characters and terminated; a null
    // buffer or a length below 1 receives nothing; a null text gives "".
    static void CopyText(const char* text, char* buffer, int32_t length);

private:
    friend class CEffectProcess;
    std::atomic<int32_t> m_Value;
    std::atomic<int32_t> m_Touches; // nesting depth of touches (see CEffectProcess)
};

// An on/off control (the master bypass, for instance): value 0 is off, 1 is on.
class CPluginControl_OnOff : public CPluginControl
{
public:
    // names: lines of decreasing length ("Bypass\nByp"); offText/onText may be null ("off",
    // "on").
    CPluginControl_OnOff(uint32_t id, const char* names, int32_t defaultValue, int32_t automatable,
                         const char* offText, const char* onText);
    ~CPluginControl_OnOff() override;

    uint32_t GetID() const override { return m_Id; }
    int32_t GetDefaultValue() const override { return m_Default; }
    void SetDefaultValue(int32_t value) override { m_Default = value > 0 ? 1 : 0; }
    int32_t GetNumSteps() const override { return 2; }
    int32_t ConvertStringToValue(const char* text) const override;
    void GetNameOfLength(char* buffer, int32_t length) const override;
    bool IsContinuous() const override { return false; }
    void GetValueString(char* buffer, int32_t length, int32_t value) const override;
    bool IsAutomatable() const override { return m_Automatable; }
    int32_t GetStepValue(int32_t step) const override { return step > 0 ? 1 : 0; }

private:
    uint32_t m_Id;
    char* m_Names;
    int32_t m_Default;
    bool m_Automatable;
    char* m_OffText;
    char* m_OnText;
};

// Picks, from names given as lines, the first line that fits in length - 1 characters (the
// last line cut when none fits) and copies it like CopyText.
void CopyNameOfLength(const char* names, char* buffer, int32_t length);

// The length of the decimal number at the start of text (optional spaces and sign, digits
// with an optional fraction and exponent); 0 when the text does not begin with one.
int32_t LeadingNumberLength(const char* text);
// That number read in the C locale (0 when there is none; beyond a double, +/- infinity).
double ReadLeadingNumber(const char* text);

} // namespace HostSDK
} // namespace Platform
