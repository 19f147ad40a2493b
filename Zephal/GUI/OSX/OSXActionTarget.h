#pragma once
// COSXActionTarget: a run-time created object that turns a platform control's action into a
// framework command. A control gets the target (setTarget:) and the action onAction:
// (setAction:); when the user works the control, onAction: runs the command.
//
// - The class is prefix + "COSXActionTarget", a subclass of NSObject with the method onAction:
//   ("v@:@") and the pointer-sized variable "m_callbackMember" (the ICommand); made on first use
//   and disposed of at module unload.
// - Create(command) answers a new instance (retained once, the caller releases it) bound to the
//   command, or null when no instance can be made. The target never owns its command; the
//   control's owner keeps both for the control's lifetime.
// - onAction: runs the command once when one is set; nothing otherwise.
//
// Threads: Create on any thread; the action arrives on the UI thread.

#include "Platform/Kit/Runtime.h"
#include "Zephal/Core/Command.h"

namespace Zephal
{
namespace GUI
{

class COSXActionTarget
{
public:
    static ::Platform::Kit::Class GetClass();
    static ::Platform::Kit::id Create(Core::ICommand* command);
    // The command an instance is bound to (null when none or not a target).
    static Core::ICommand* GetCommand(::Platform::Kit::id target);
    // Binds an instance to another command (null: it runs none).
    static void SetCommand(::Platform::Kit::id target, Core::ICommand* command);

private:
    static void OnAction(::Platform::Kit::id self, ::Platform::Kit::SEL selector,
                         ::Platform::Kit::id sender);
    static void Build(::Platform::Kit::Class cls);
};

} // namespace GUI
} // namespace Zephal
