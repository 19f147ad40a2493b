#pragma once
// The native layer's side of the Kit's dispatch bracket (Platform/Kit/DispatchBracket.h): every
// call from the platform into the framework on a loop (an event, a timer, a perform, a modal
// loop's script, a display) runs inside a deferred-destruction scope
// (Zephal/Core/DeferredDestruction.h), so that what a handler lets go (a collection item removed
// by its own button) is destroyed once that call has returned, not under it. A modal loop run
// inside a dispatch keeps the deferral: the widget that opened it is still on the stack.
//
// InstallOSXDispatchScope installs the bracket; it is idempotent and cheap, and every native
// object that the loops call into (widgets, windows, timer providers) calls it when made.
//
// Threads: any; the scopes are those of the thread that runs the call.

namespace Zephal
{
namespace GUI
{

void InstallOSXDispatchScope();

} // namespace GUI
} // namespace Zephal
