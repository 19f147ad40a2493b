#pragma once
// ISkinUI: the skin data of one built skin (or of one collection item): its skin model plus
// every cell, widget, light widget, font file, capture source and unload command that the
// element builders register with it, so that everything can be taken apart in a fixed order
// when the skin goes.
//
// Contract:
// - The IConstCapture face merges the edit gestures of every registered capture source into
//   one gesture of the whole skin: begin fires when the first source begins, end when the last
//   open one ends; IsCaptured is true in between.
// - Add... registrations keep registration order. Widgets, light widgets and root cells stay
//   in place (their parents use them) until the owner's Clear deletes them; unload commands
//   are owned and run once by Unload (the IDisconnect face); delete commands are owned and run
//   once by Unload after every unload command, so that an object they delete is never reached
//   by an unload command that still points at it.
// - RemoveCaptureSource also unsubscribes from a source that was never added.
// - GetRefreshPriority / SetRefreshPriority only store the value (0 UI thread timers, 1
//   normal, 2 high); the skin window acts on it.
//
// Threads: the UI thread only.

#include "Zephal/Core/CaptureInterface.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/Disconnect.h"

namespace Zephal
{
namespace GUI
{
class IChildCreate;
class ILightWidget;
} // namespace GUI
namespace Layout
{
class ILayoutCell;
} // namespace Layout

namespace SkinEngine
{

class ISkinModel;

class ISkinUI : public virtual Core::IConstCapture, public virtual Core::IDisconnect
{
public:
    ~ISkinUI() override {}

    // A font file loaded for the skin (a copy of the path is kept).
    virtual void AddFontFile(const char* path) = 0;
    // A native widget or child window (tooltip) made for the skin; deleted by Clear.
    virtual void AddWidget(GUI::IChildCreate* widget) = 0;
    virtual void AddLightWidget(GUI::ILightWidget* widget) = 0;
    // A layout cell without parent cell of the skin.
    virtual void AddRootCell(Layout::ILayoutCell* cell) = 0;
    // Not owned; run by Clear.
    virtual void AddClearCommand(Core::ICommand* command) = 0;
    // Owned; run and deleted by Unload.
    virtual void AddUnloadCommand(Core::ICommand* command) = 0;
    // Owned; run and deleted by Unload once every unload command ran, last registered first.
    virtual void AddDeleteCommand(Core::ICommand* command) = 0;
    virtual void AddCaptureSource(Core::IConstCapture* source) = 0;
    virtual void RemoveCaptureSource(Core::IConstCapture* source) = 0;
    virtual int GetRefreshPriority() const = 0;
    virtual void SetRefreshPriority(int priority) = 0;
    virtual ISkinModel& GetModel() = 0;
    virtual void Unload() = 0;
};

} // namespace SkinEngine
} // namespace Zephal
