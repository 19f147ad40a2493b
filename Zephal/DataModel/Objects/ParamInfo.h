#pragma once
// The description record of a float value (a parameter): what the number means and how to
// show it. Type code, name, unit, description, range, default and the value-to-text converter
// that renders values of the parameter. Every change of a field is announced on the record's
// change event. The record does no validation: it stores what it is given (a maximum below
// the minimum included).
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/CoreUtilities/ObjectInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

// Turns a value into display text.
class IParamValueToText
{
public:
    // Stores in *text a new text (allocated with new[]) that the caller frees with delete[].
    virtual void ValueToText(float value, char** text) const = 0;
    // Appends the same text to out. Converters that can write it in place override this (the
    // framework's make no allocation beyond growing out); this form goes through ValueToText.
    virtual void AppendValueText(float value, Core::CCharString& out) const
    {
        char* text = nullptr;
        ValueToText(value, &text);
        out.Append(text);
        delete[] text;
    }
    // A new copy owned by the caller.
    virtual IParamValueToText* Clone() const = 0;
    virtual ~IParamValueToText() {}
};

class IConstParamInfo : public virtual IConstObjectInfo
{
public:
    // Type codes.
    enum
    {
        kBoolean = 0,
        kInteger = 1, // also enumerations
        kReal = 2,
        kButton = 3 // two-position button, range 0 to 1
    };

    virtual int GetType() const = 0;
    // Null when none was given.
    virtual const char* GetUnit() const = 0;
    // Never null for a CParamInfo; owned by the record.
    virtual IParamValueToText* GetValueToText() const = 0;
    virtual float GetMin() const = 0;
    virtual float GetDefault() const = 0;
    virtual float GetMax() const = 0;
};

class IParamInfo : public virtual IConstParamInfo, public virtual IObjectInfo
{
public:
    virtual void SetType(int type) = 0;
    virtual void SetUnit(const char* unit) = 0;
    virtual void SetMin(float min) = 0;
    virtual void SetDefault(float value) = 0;
    virtual void SetMax(float max) = 0;
    // Takes the converter; with owned the record deletes it when it is replaced or destroyed.
    // With owned false the caller keeps the object alive while the record uses it.
    virtual void SetValueToText(IParamValueToText* valueToText, bool owned) = 0;
    // Takes every field of source (the converter as an owned clone), then notifies once.
    virtual void CopyFrom(const IConstParamInfo& source) = 0;
};

class CParamInfo : public virtual IParamInfo
{
public:
    // The usual empty record: real, range 0..0, default 0, empty texts, default converter.
    CParamInfo();
    // Texts are copied (null stays null). Without a converter the record makes and owns a
    // default one: "{value}", no unit prefixes, "%.0f" for types 0, 1 and 3, "%.2f" otherwise.
    CParamInfo(int type, float min, float max, float defaultValue, const char* name,
               const char* unit, const char* description, IParamValueToText* valueToText = nullptr,
               bool owned = true);
    // Copies every field; the converter is an owned clone; the change event starts empty.
    CParamInfo(const CParamInfo& other);
    explicit CParamInfo(const IConstParamInfo& other);
    ~CParamInfo() override;

    // Both are CopyFrom: the target keeps its listeners and notifies once.
    CParamInfo& operator=(const CParamInfo& other);
    CParamInfo& operator=(const IConstParamInfo& other);

    const char* GetName() const override;
    const char* GetDescription() const override;
    Zephal::Core::IEventProvider& GetChangedEvent() const override;

    int GetType() const override;
    const char* GetUnit() const override;
    IParamValueToText* GetValueToText() const override;
    float GetMin() const override;
    float GetDefault() const override;
    float GetMax() const override;

    // Numbers notify only when the value differs (an equal value or a NaN changes nothing).
    void SetType(int type) override;
    void SetMin(float min) override;
    void SetDefault(float value) override;
    void SetMax(float max) override;
    // Texts are replaced and always notify, even when unchanged.
    void SetName(const char* name) override;
    void SetUnit(const char* unit) override;
    void SetDescription(const char* description) override;
    // Always notifies. Giving the converter already held only changes the ownership flag; a
    // null converter puts a new default one in place, so the record always has one.
    void SetValueToText(IParamValueToText* valueToText, bool owned) override;
    // Safe with the record itself as source.
    void CopyFrom(const IConstParamInfo& source) override;

    // The default converter for a type code (a new object owned by the caller).
    static IParamValueToText* NewDefaultValueToText(int type);

private:
    void Notify() const;

    int m_Type;
    char* m_Name;
    char* m_Unit;
    char* m_Description;
    float m_Min;
    float m_Max;
    float m_Default;
    Zephal::Core::TOwnership<IParamValueToText> m_ValueToText;
    mutable Zephal::Core::CEventProvider m_ChangedEvent;
};

// The steps of a record: kBoolean and kButton records have two (their two ends), a kInteger
// record one per whole unit from its minimum towards its maximum (trunc(|max - min|) + 1).
// -1 for a kReal record, a range with an end that is not finite and an integer range too wide
// to count in an int: those take any value.
int GetStepCount(const IConstParamInfo& info);

// The step of the record nearest to value, the one its display shows: a value halfway between
// two steps takes the one towards the maximum (0.5 of an on/off record is on, 7.5 of a 1..10
// integer record is 8), and a value beyond the range its nearer end step. Every value that
// sets a stepped parameter passes through here, so that what is stored, shown and heard is
// one step. Values of records without steps, and NaN, come back unchanged.
float NearestStep(float value, const IConstParamInfo& info);

// The domain of a record: the values a parameter it describes may hold. A value is in the
// domain when it lies between the ends of the range (taken in either order; an end that is not
// a number bounds nothing) and, for a stepped record (GetStepCount above 0), is one of its
// steps. This is the one rule for every parameter, whatever sets it (a host, a state, a
// preset, typed text, a MIDI controller, a link or a widget) and whoever reads it back (the
// display, the saved state, the audio): each place a value enters a parameter passes it
// through ToDomain, and every on/off reading goes through IsOn.

// value held between the ends of the range, whichever order they are written in (an end
// that is not a number bounds nothing). Every place that holds a value to a record's range
// goes through here, so that a range written maximum first is read as the same range. A NaN
// comes back as NaN. In double, so that a number beyond a float is held before it becomes one.
double HeldToRange(double value, const IConstParamInfo& info);

// The lower and the upper end of the range, whichever order they are written in: the ends
// HeldToRange holds to (an end that is not a number is taken as written). Whatever places
// values from one end of a range (the first name of an enumeration, the steps of a list) starts
// from the lower end, so that a range written maximum first is the same range.
double GetLowerEnd(const IConstParamInfo& info);
double GetUpperEnd(const IConstParamInfo& info);

// The value of the domain that value stands for: held to the range (HeldToRange), then its
// nearest step. A NaN comes back as NaN: what it stands for (the default, the maximum, no
// change) is the entry point's own choice.
float ToDomain(float value, const IConstParamInfo& info);

// The one rule for a text read as a parameter's value, whoever gives it: typed or pasted into
// the parameter's box (or the fine-edit panel), or handed over by a host as the text of its
// control. The text is blanks (spaces, tabs, line breaks), a decimal number in the C locale (an
// optional sign, digits with an optional decimal point and an optional exponent), then nothing
// but blanks and, once, the record's unit (ASCII case ignored). True with the number held to
// the range (HeldToRange; "1e400" is the maximum) in value. Any other text answers false and
// leaves value alone: "12 34", "12\n34" (two lines pasted), "0x5", "nan", "inf", "12 s" for a
// record in ms, "" and "abc".
bool ReadTypedValue(const char* text, const IConstParamInfo& info, double& value);

// True when value is in the domain of info (ToDomain leaves it as it is); never for a NaN.
bool IsInDomain(float value, const IConstParamInfo& info);

// The on/off reading of a value: on when the value, held to the range, is at least as near the
// maximum as the minimum (at or past the middle, towards the maximum; for a two-step record:
// its nearest step is the maximum; halfway is on). The same rule holds for a range with an
// infinite end: a finite value is infinitely far from that end, so with an infinite maximum
// only the maximum itself reads on, with an infinite minimum every value but the minimum does,
// and with both ends infinite a finite value is halfway, on. A NaN, a range of one value and a
// range with an end that is not a number read off.
bool IsOn(float value, const IConstParamInfo& info);

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
