#include "Zephal/SkinEngine/XercesText.h"

#include "Zephal/Serialization/XmlInputGate.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <type_traits>

namespace Zephal
{
namespace SkinEngine
{
namespace XercesText
{
static_assert(std::is_same<XMLCh, char16_t>::value, "the XML library's text must be UTF-16");

// One once-only start for every user of the library in this program or module (the XML input
// gate's): the library's own start is not safe from two threads at once, and the skin parser
// (on the model thread) may start it while the host's thread reads a settings or preset file.
bool EnsureInitialised()
{
    return Serialization::CXmlInputGate::InitializeParser();
}

Core::CCharString ToUtf8(const char16_t* text)
{
    if (text == nullptr || text[0] == 0 || !EnsureInitialised())
        return Core::CCharString();
    try
    {
        xercesc::TranscodeToStr utf8(text, "UTF-8");
        // Copied: the transcoder's buffer stays the library's and goes with it.
        return Core::CCharString(reinterpret_cast<const char*>(utf8.str()));
    }
    catch (...)
    {
        return Core::CCharString();
    }
}
} // namespace XercesText
} // namespace SkinEngine
} // namespace Zephal
