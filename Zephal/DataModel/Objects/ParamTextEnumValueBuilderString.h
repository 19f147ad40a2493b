#pragma once
// A string value whose text is a list of enumeration texts separated by ";": every time a
// differing text is stored it rebuilds an enumeration converter from it and installs it in a
// parameter record, so that a skin can rename the values of an enumeration at run time.
//
// The record receives its own copy of the converter (owned by the record), so the builder
// and the record may be destroyed in either order.
//
// Threads: nothing is locked; an object and the objects linked to it are used from one thread at a
// time (the UI thread for the skin's model), and its events notify synchronously on the thread that
// changed the value. The cross-thread proxies (CaptureValueMTProxy.h, ObjectMTProxy.h) carry values
// between threads.

#include "Zephal/DataModel/Objects/CaptureString.h"
#include "Zephal/DataModel/Objects/ParamInfo.h"
#include "Zephal/DataModel/Objects/ParamValueToText.h"

namespace Zephal
{
namespace DataModel
{
namespace Objects
{

class CParamTextEnumValueBuilderString : public CCaptureString
{
public:
    // An empty string bound to description, which must outlive the builder; the record is
    // not changed until a text is stored.
    explicit CParamTextEnumValueBuilderString(IParamInfo& description);
    ~CParamTextEnumValueBuilderString() override;

    // Stores the text, rebuilds the converter from it (the first item names the lower end of
    // the record's range, GetLowerEnd, rounded to the nearest integer) and installs a copy of the
    // converter in the record, which fires the record's change event.
    void StoreValue(const char* text) override;

    // The converter built from the current text.
    const CEnumToText& GetConverter() const { return m_Converter; }

    // The int that the first item names for a minimum: the integer nearest to it (halfway, the
    // upper one: min + 0.5 rounded down), clamped to the int range (NaN gives 0).
    static int FirstFromMinimum(float min);

private:
    CEnumToText m_Converter;
    IParamInfo* m_Description;
};

} // namespace Objects
} // namespace DataModel
} // namespace Zephal
