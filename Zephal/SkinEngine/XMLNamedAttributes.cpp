/*
 * Turns a UTF-16 name and value into UTF-8 and hands them to the base table's SetValue; the two
 * local strings keep the passed pointers valid until that call returns.
 */
#include "Zephal/SkinEngine/XMLNamedAttributes.h"

#include "Zephal/SkinEngine/XercesText.h"

namespace Zephal
{
namespace SkinEngine
{

CXMLNamedAttributes::CXMLNamedAttributes() {}

CXMLNamedAttributes::~CXMLNamedAttributes() {}

void CXMLNamedAttributes::SetValue(const char16_t* name, const char16_t* value)
{
    if (name == nullptr)
        return;
    const Core::CCharString utf8Name = XercesText::ToUtf8(name);
    const Core::CCharString utf8Value = XercesText::ToUtf8(value);
    Containers::CNamedAttributes::SetValue(utf8Name.GetString(), utf8Value.GetString());
}

} // namespace SkinEngine
} // namespace Zephal
