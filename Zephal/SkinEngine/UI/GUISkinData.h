#pragma once
// CGUISkinData: the skin data of one built skin (ISkinUI). It embeds the skin model and keeps
// every UI object that the element builders register, in registration order, so that a skin is
// taken apart in a fixed order; it also merges the edit gestures of the skin's controls into
// one gesture of the whole skin.
//
// Gesture merging: a count of the gestures the capture sources began and did not end yet. The
// begin event fires when the count goes from 0 to 1, the end event when it goes from 1 to 0; an
// end while the count is 0 (a stray end) changes and fires nothing. A source removed while it
// is captured (a collection item that its own gesture removes, which never tells that end here)
// ends its share once the outermost call on the thread has returned (see CDeferredDestruction:
// at once when no call is open), so that the change that removed it is part of the gesture.
//
// Unload (also the IDisconnect face): 1. every root cell, last registered first, gets its
// layout switched off (so that the items a model disconnect removes from a collection's cell
// do not lay out their siblings one removal at a time); 2. the model disconnects; 3. every
// root cell, last first, leaves its parent; 4. every light widget, last first, leaves its
// parent; 5. every unload command, first to last, runs and is deleted; 6. every delete
// command, last first, runs and is deleted: the objects those delete (the 3D objects a
// collection item put into a view outside it) are still the targets of unload commands that
// let their bindings go. Nothing else is deleted: a second Unload finds no commands and
// detaches nothing more.
//
// Clear (the skin window's unload, and the destructor): 1. the capture sources are unsubscribed
// and forgotten, the gesture count becomes 0 without end event (the shares of removed sources
// still to end end nothing); 2. Unload; 3. the model is
// cleared; 4. root cells, last first, are deleted; 5. clear commands, last first, run (not
// deleted); 6. widgets, last first, are deleted through their IChildCreate face; 7. light
// widgets, last first, are deleted; 8. font files are unloaded. Children registered after their
// parents therefore go first. The refresh priority survives Clear.
//
// ForEachWidget(list): RemoveOpenWidget of every registered widget, in registration order, so
// that a handler forgets the deferred creation of widgets that are going.
//
// Registering the same object twice (a widget, light widget, root cell, unload or delete command
// or capture source) is ignored: the object would otherwise be deleted (or counted) twice. Null
// registrations are ignored.
//
// Ownership: widgets, light widgets, root cells (from Clear on), unload and delete commands are
// owned; clear commands and capture sources are not. The timer provider, thread invoker and
// message log given to the model are not owned.
//
// Threads: the UI thread only; the source commands run on the thread that notifies the
// sources' capture events (the UI thread for the skin's controls).

#include "Zephal/Core/CharString.h"
#include "Zephal/Core/Command.h"
#include "Zephal/Core/EventProvider.h"
#include "Zephal/Core/MessageLog.h"
#include "Zephal/SkinEngine/SkinModel.h"
#include "Zephal/SkinEngine/UI/SkinUI.h"
#include "Zephal/System/ThreadInvoker.h"
#include "Zephal/System/TimerProvider.h"

#include <unordered_set>
#include <vector>

namespace Zephal
{
namespace SkinEngine
{

class ISkinWidgetOpenList;

class CGUISkinData : public virtual ISkinUI
{
public:
    CGUISkinData(System::ITimerProvider* timerProvider, System::IThreadInvoker* threadInvoker,
                 Core::IMessageLog* log);
    CGUISkinData(const CGUISkinData&) = delete;
    CGUISkinData& operator=(const CGUISkinData&) = delete;
    // Clear.
    ~CGUISkinData() override;

    // IConstCapture
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_BeginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_EndCaptureEvent; }
    bool IsCaptured() const override { return m_OpenGestures > 0; }

    // IDisconnect
    void Disconnect() override { Unload(); }

    // ISkinUI
    void AddFontFile(const char* path) override;
    void AddWidget(GUI::IChildCreate* widget) override;
    void AddLightWidget(GUI::ILightWidget* widget) override;
    void AddRootCell(Layout::ILayoutCell* cell) override;
    void AddClearCommand(Core::ICommand* command) override;
    void AddUnloadCommand(Core::ICommand* command) override;
    void AddDeleteCommand(Core::ICommand* command) override;
    void AddCaptureSource(Core::IConstCapture* source) override;
    void RemoveCaptureSource(Core::IConstCapture* source) override;
    int GetRefreshPriority() const override { return m_RefreshPriority; }
    void SetRefreshPriority(int priority) override { m_RefreshPriority = priority; }
    CSkinModel& GetModel() override { return m_Model; }
    void Unload() override;

    void Clear();
    void ForEachWidget(ISkinWidgetOpenList& list);

    // For observers (tests, diagnostics).
    int GetOpenGesturesCount() const { return m_OpenGestures; }
    size_t GetWidgetsCount() const { return m_Widgets.size(); }
    size_t GetLightWidgetsCount() const { return m_LightWidgets.size(); }
    const std::vector<GUI::IChildCreate*>& GetWidgets() const { return m_Widgets; }
    const std::vector<GUI::ILightWidget*>& GetLightWidgets() const { return m_LightWidgets; }
    size_t GetRootCellsCount() const { return m_RootCells.size(); }
    const std::vector<Layout::ILayoutCell*>& GetRootCells() const { return m_RootCells; }
    size_t GetCaptureSourcesCount() const { return m_CaptureSources.size(); }
    const std::vector<Core::CCharString>& GetFontFiles() const { return m_FontFiles; }

private:
    class CGestureShareEnd;

    void OnSourceCaptureBegin();
    void OnSourceCaptureEnd();
    // Whether the object is new to the owned lists (and records it).
    bool Register(const void* object);

    CSkinModel m_Model;
    int m_RefreshPriority;
    std::vector<GUI::IChildCreate*> m_Widgets;      // owned from Clear on
    std::vector<GUI::ILightWidget*> m_LightWidgets; // owned from Clear on
    std::vector<Layout::ILayoutCell*> m_RootCells;  // owned from Clear on
    std::vector<Core::ICommand*> m_ClearCommands;   // not owned
    std::vector<Core::CCharString> m_FontFiles;
    std::vector<Core::IConstCapture*> m_CaptureSources; // not owned
    std::vector<Core::ICommand*> m_UnloadCommands;      // owned
    std::vector<Core::ICommand*> m_DeleteCommands;      // owned
    std::unordered_set<const void*> m_Registered;       // the owned objects above
    int m_OpenGestures;
    // Counts the Clears, which forget the shares of removed sources still to end.
    unsigned m_GestureGeneration;
    Core::CEventProvider m_BeginCaptureEvent;
    Core::CEventProvider m_EndCaptureEvent;
    Core::TCommand<CGUISkinData> m_SourceBeginCommand;
    Core::TCommand<CGUISkinData> m_SourceEndCommand;
};

} // namespace SkinEngine
} // namespace Zephal
