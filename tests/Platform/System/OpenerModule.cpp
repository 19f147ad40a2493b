// A small loadable module that opens a text with the default application, as a plug-in does
// from its editor: the opener test loads it, opens, unloads it while the opener still runs, and
// lives on.

#include "Platform/System/Opener.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

MODULE_EXPORT bool OpenerModule_Open(const char* text)
{
    return Platform::System::OpenWithDefaultApplication(text);
}
