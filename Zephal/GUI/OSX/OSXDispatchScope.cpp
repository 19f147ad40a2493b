/*
 * Gives the Kit the enter and leave functions of deferred destruction as its dispatch bracket.
 */
#include "Zephal/GUI/OSX/OSXDispatchScope.h"

#include "Platform/Kit/DispatchBracket.h"
#include "Zephal/Core/DeferredDestruction.h"

namespace Zephal
{
namespace GUI
{

void InstallOSXDispatchScope()
{
    // A local static is initialised once, even when threads arrive together, so later calls skip
    // the lambda.
    static const bool installed = []
    {
        ::Platform::Kit::SetDispatchBracket(&Core::CDeferredDestruction::Enter,
                                            &Core::CDeferredDestruction::Leave);
        return true;
    }();
    (void)installed;
}

} // namespace GUI
} // namespace Zephal
