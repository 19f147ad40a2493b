#include "Zephal/SkinEngine/XercesText.h"

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <atomic>
#include <mutex>
#include <type_traits>

namespace Zephal
{
namespace SkinEngine
{
namespace XercesText
{
static_assert(std::is_same<XMLCh, char16_t>::value, "the XML library's text must be UTF-16");

namespace
{
// The library is initialised once, by the first caller, and terminated only when this code
// itself goes away (the end of the program, or the unloading of the plug-in module that holds
// it). The library is unloaded with the module, so memory it still held then would be lost.
// Its initialisations are counted: other users in the same program keep theirs.
class CLibraryLifetime
{
public:
    bool Initialise()
    {
        std::call_once(m_Once,
                       [this]
                       {
                           try
                           {
                               xercesc::XMLPlatformUtils::Initialize("en_US");
                               m_Ready.store(true);
                           }
                           catch (...)
                           {
                               m_Ready.store(false);
                           }
                       });
        return m_Ready.load();
    }

    ~CLibraryLifetime()
    {
        // No parse runs any more: they all come from code of this module or program.
        if (m_Ready.exchange(false))
            xercesc::XMLPlatformUtils::Terminate();
    }

private:
    std::once_flag m_Once;
    std::atomic<bool> m_Ready{false};
};

CLibraryLifetime g_LibraryLifetime;
} // namespace

bool EnsureInitialised()
{
    return g_LibraryLifetime.Initialise();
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
