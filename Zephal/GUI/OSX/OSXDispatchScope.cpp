#include "Zephal/GUI/OSX/OSXDispatchScope.h"

#include "Platform/Kit/DispatchBracket.h"
#include "Zephal/Core/DeferredDestruction.h"

namespace Zephal
{
namespace GUI
{

namespace
{
// Added once per module; removed when the module unloads (or the process ends), so that the
// Kit, which outlives a module, never calls into code that is gone.
class CInstalledBracket
{
public:
    CInstalledBracket()
    {
        ::Platform::Kit::AddDispatchBracket(&Core::CDeferredDestruction::Enter,
                                            &Core::CDeferredDestruction::Leave);
    }
    ~CInstalledBracket()
    {
        ::Platform::Kit::RemoveDispatchBracket(&Core::CDeferredDestruction::Enter,
                                               &Core::CDeferredDestruction::Leave);
    }
    CInstalledBracket(const CInstalledBracket&) = delete;
    CInstalledBracket& operator=(const CInstalledBracket&) = delete;
};
} // namespace

void InstallOSXDispatchScope()
{
    static const CInstalledBracket installed;
    (void)installed;
}

} // namespace GUI
} // namespace Zephal
