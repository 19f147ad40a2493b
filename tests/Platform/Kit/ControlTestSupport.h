#pragma once
// What the control, menu and text-field tests share: a run-time target class that records the
// actions and notifications it receives (with the sender and, for buttons, the state the sender
// shows at that moment), run-time subclasses of the controls that record the mouse methods the
// window sends them, and a helper that finds the content point over the middle of a view.
//
// Threads: the test's own thread only.

#include "Platform/Kit/AppKitTestSupport.h"

#include <string>
#include <vector>

namespace Platform
{
namespace Kit
{
namespace Testing
{

struct SAction
{
    std::string Selector;
    id Receiver;
    id Sender;
    long SenderState;
    std::string SenderText;
};

std::vector<SAction>& Actions();
size_t CountActions(const std::string& selector);

// "G3Target" (NSObject): onAction:, menuItemSelected:, otherAction: record an SAction.
Class TargetClass();
// Run-time subclasses whose mouseDown: records and reaches the base through a super-send, and
// whose mouseDragged:/mouseUp: only record: "G3Button" (NSButton), "G3PopUp" (NSPopUpButton).
Class RecordingSubclass(Class base, const char* name);
// "G3Field" (NSTextField): the three text notifications record and reach the base.
Class FieldClass();
// "G3StubbornField" (NSTextField): textDidEndEditing: records and does not reach the base.
Class StubbornFieldClass();

// The content point (top-left origin) over the middle of a view, for the driver.
NSPoint MiddleOf(CNSView* view);

} // namespace Testing
} // namespace Kit
} // namespace Platform
