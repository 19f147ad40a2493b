#pragma once
// The attributes of an element as the XML reader reports them: a named-attributes table that
// can also be filled from the reader's UTF-16 texts. Both texts are transcoded to UTF-8 and
// copied; the reader's buffers are never taken over. A name already present gets the new value.
//
// Threads: used by one thread at a time.

#include "Zephal/Containers/NamedAttributes.h"

namespace Zephal
{
namespace SkinEngine
{

class CXMLNamedAttributes : public Containers::CNamedAttributes
{
public:
    CXMLNamedAttributes();
    ~CXMLNamedAttributes() override;

    using Containers::CNamedAttributes::SetValue;
    // Name and value as the XML library's UTF-16 texts (null: nothing is set for a null name;
    // a null value is the empty text). A text that cannot be transcoded counts as empty.
    virtual void SetValue(const char16_t* name, const char16_t* value);
};

} // namespace SkinEngine
} // namespace Zephal
