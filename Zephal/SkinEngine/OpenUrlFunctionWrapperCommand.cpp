#include "Zephal/SkinEngine/OpenUrlFunctionWrapperCommand.h"

#include "Platform/System/Opener.h"

namespace Zephal
{
namespace SkinEngine
{

void COpenUrlFunctionWrapperCommand::Execute()
{
    if (m_String == nullptr)
    {
        return;
    }
    // The opener takes the text as one argument and refuses option-like texts itself.
    ::Platform::System::OpenWithDefaultApplication(m_String->GetValue());
}

} // namespace SkinEngine
} // namespace Zephal
