// A small loadable module with a dispatch bracket of its own, as a plug-in has: it adds its pair
// when told where to count its calls, and removes it when it unloads. The dispatch test loads it
// without pinning it and unloads it from a call the Kit brackets.

#include "Platform/Kit/DispatchBracket.h"

#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
int* g_Enters = nullptr;
int* g_Leaves = nullptr;

void Enter()
{
    ++*g_Enters;
}

void Leave()
{
    ++*g_Leaves;
}

class CRemovedOnUnload
{
public:
    ~CRemovedOnUnload() { Platform::Kit::RemoveDispatchBracket(&Enter, &Leave); }
};
CRemovedOnUnload g_RemovedOnUnload;
} // namespace

MODULE_EXPORT bool BracketModule_Install(int* enters, int* leaves)
{
    g_Enters = enters;
    g_Leaves = leaves;
    return Platform::Kit::AddDispatchBracket(&Enter, &Leave);
}
