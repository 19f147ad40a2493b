#pragma once
// Value-to-text converters of parameter records.
//
// CParamValueToText expands a template whose placeholder "{value}" is replaced by the number,
// printed with a printf format, optionally rounded to significant digits and scaled with a
// unit prefix (p, µ, m, k, M, G, T). CParamDataToText also knows a parameter record and
// expands its unit, range, default, name, description and the text of the record's own
// converter. CEnumToText names the integer values of an enumeration.
//
// Template rules: "{{" gives "{"; a "{" opens a token that ends at the next "}"; a known
// placeholder is replaced, any other token is copied unchanged; a "{" without "}" is copied
// with the rest of the template.
//
// Formats come from skins, so they are checked: a format holds exactly one floating
// conversion (f F e E g G a A) with optional flags, width and precision (both as digits, each
// at most 99), plus literal text and "%%". Anything else is replaced by "%.2f". Numbers are
// printed in the C locale and a printed number is cut to 511 bytes.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/DynamicVector.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CParamValueToText : public virtual IParamValueToText
{
public:
    // The format used when a given one is refused.
    static const char* const kDefaultFormat; // "%.2f"
    // The longest printed number, in bytes.
    static const int kMaxNumberLength = 511;

    // Null texts are taken as "" (an empty format is refused like any other bad format).
    CParamValueToText(const char* format, bool useUnitPrefixes, const char* textTemplate);
    // Copies the settings; the copy has its own change event, without listeners.
    CParamValueToText(const CParamValueToText& other);
    CParamValueToText& operator=(const CParamValueToText&) = delete;
    ~CParamValueToText() override;

    void ValueToText(float value, char** text) const override;
    void AppendValueText(float value, Zephal::Core::CCharString& out) const override;
    IParamValueToText* Clone() const override;

    // Each notifies the change event when the setting differs from the stored one. A format
    // that fails the check is stored as "%.2f".
    void SetTemplate(const char* textTemplate);
    void SetFormat(const char* format);
    void SetUseUnitPrefixes(bool use);
    // Significant digits to round to; 0 or less means no rounding.
    void SetSignificantDigits(int digits);

    const char* GetTemplate() const { return m_Template.GetString(); }
    const char* GetFormat() const { return m_Format.GetString(); }
    bool GetUseUnitPrefixes() const { return m_UseUnitPrefixes; }
    int GetSignificantDigits() const { return m_SignificantDigits; }
    Zephal::Core::IEventProvider& GetChangedEvent() { return m_ChangedEvent; }

    // Appends one number formatted with this converter's settings to out.
    void FormatNumber(Zephal::Core::CCharString& out, float value) const;

    // True when format holds exactly one floating conversion with flags, width and precision
    // only (see above).
    static bool IsValidFormat(const char* format);

protected:
    // Appends the expansion of token (braces included) to out and answers true when the
    // token is a placeholder of this converter.
    virtual bool ExpandPlaceholder(Zephal::Core::CCharString& out, const char* token, int length,
                                   float value) const;

    // The template expansion shared by the converters: a new[] text, or appended to out.
    char* Expand(float value) const;
    void Expand(float value, Zephal::Core::CCharString& out) const;
    void Notify() { m_ChangedEvent.Notify(); }

private:
    static const char* ValidFormat(const char* format);

    Zephal::Core::CCharString m_Template;
    Zephal::Core::CCharString m_Format;
    bool m_UseUnitPrefixes;
    Zephal::Core::CEventProvider m_ChangedEvent;
    int m_SignificantDigits;
};

class CParamDataToText : public CParamValueToText
{
public:
    CParamDataToText(const char* format, bool useUnitPrefixes, const char* textTemplate);
    // Copies the converter settings only: the copy's record starts empty, its owner fills it
    // with SetParamInfo.
    CParamDataToText(const CParamDataToText& other);
    CParamDataToText& operator=(const CParamDataToText&) = delete;
    ~CParamDataToText() override;

    void ValueToText(float value, char** text) const override;
    IParamValueToText* Clone() const override;

    // Copies info into the own record (whose change event fires), then notifies the
    // converter's change event.
    void SetParamInfo(const IConstParamInfo& info);
    const IConstParamInfo& GetParamInfo() const { return m_ParamInfo; }

protected:
    bool ExpandPlaceholder(Zephal::Core::CCharString& out, const char* token, int length,
                           float value) const override;

private:
    CParamInfo m_ParamInfo;
};

class CEnumToText : public virtual IParamValueToText
{
public:
    static const char* const kOutOfBounds; // "Out Of Bounds"

    // texts: items separated by ";" (adjacent separators give an empty item); first: the
    // value the first item names.
    explicit CEnumToText(const char* texts = nullptr, int first = 0);
    CEnumToText(const CEnumToText& other);
    CEnumToText& operator=(const CEnumToText& other);
    ~CEnumToText() override;

    // The item of the value rounded to the nearest integer, halfway the upper one (x + 0.5
    // rounded down, as integer parameters take their steps), "Out Of Bounds" outside the list
    // (NaN and values beyond the int range included).
    void ValueToText(float value, char** text) const override;
    void AppendValueText(float value, Zephal::Core::CCharString& out) const override;
    IParamValueToText* Clone() const override;

    // Replaces the items and first; notifies nothing.
    void SetTexts(const char* texts, int first);

    int GetCount() const { return m_Items.GetSize(); }
    const char* GetItem(int index) const { return m_Items[index].GetString(); }
    int GetFirst() const { return m_First; }

private:
    typedef Zephal::Core::TDynamicVector<Zephal::Core::CCharString,
                                         Zephal::Core::CStepGrowthStrategy,
                                         Zephal::Core::TEqualOperatorCopier>
        ItemVector;

    ItemVector m_Items;
    int m_First;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
