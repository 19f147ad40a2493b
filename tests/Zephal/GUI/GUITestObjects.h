/*
 * Makes the abstract GUI roots instantiable and lets a test drive them by hand. A test attaches a
 * handle, fires focus or size events through the Notify methods, and then reads what was recorded
 * in the public vectors, in a button's log or in a CCounter. The timer and invoker objects never
 * run a command, so nothing happens here on its own.
 */
#pragma once
// Concrete widget, window and button roots for the tests: the operations the native layer would
// supply are stubs that count their calls; the native handle is set by hand.
//
// Threads: the test's own thread only.

#include "KitHost.h"

#include "Zephal/GUI/Button.h"
#include "Zephal/GUI/NativeOperations.h"
#include "Zephal/GUI/WidgetRoot.h"
#include "Zephal/GUI/WindowRoot.h"

#include <vector>

namespace GUITest
{

class CNullTimerProvider : public Zephal::System::ITimerProvider
{
public:
    // The command is neither kept nor deleted, so it stays with the caller.
    void AddTimer(int, Zephal::Core::ICommand*) override {}
    // With deleteIt the command is deleted and the caller's own pointer, taken by reference,
    // becomes null; otherwise both stay as they are.
    void RemoveTimer(Zephal::Core::ICommand*& command, bool deleteIt) override
    {
        if (deleteIt)
        {
            delete command;
            command = nullptr;
        }
    }
};

// Answers false to report that nothing ran. The command is not deleted either.
class CNullThreadInvoker : public Zephal::System::IThreadInvoker
{
public:
    bool Invoke(Zephal::Core::ICommand*, int) override { return false; }
    bool InvokeAsync(Zephal::Core::ICommand*, int) override { return false; }
};

class CTestWidget : public Zephal::GUI::CWidgetRoot
{
public:
    void AttachView(void* view) { m_View = view; }
    void NotifyFocus() { m_FocusEvents.Notify(); }
    void NotifySize() { m_SizeEvents.Notify(); }

    void InvalidateRect(const Zephal::Core::C2DRectangle& rectangle) override
    {
        // Recorded before the call is passed on to the native layer.
        invalidated.push_back(rectangle);
        Zephal::GUI::NativeView::InvalidateRect(m_View, rectangle);
    }
    void RedrawNow(const Zephal::Core::C2DRectangle&, bool) override {}
    bool IsFocusable() const override { return false; }
    void SetFocusable(bool) override {}
    void SetDrawingMode(int) override {}
    void SetDeferredRedraw(bool) override {}
    Zephal::System::ITimerProvider& GetTimerProvider() override { return m_Timers; }
    Zephal::System::IThreadInvoker& GetThreadInvoker() override { return m_Invoker; }
    void CallNativeDefault(Zephal::GUI::INativeEvent& event) override
    {
        // Only the address is kept, so it is good for comparing and must not be followed once the
        // event is gone.
        nativeDefaults.push_back(&event);
    }

    std::vector<Zephal::Core::C2DRectangle> invalidated;
    std::vector<Zephal::GUI::INativeEvent*> nativeDefaults;

private:
    CNullTimerProvider m_Timers;
    CNullThreadInvoker m_Invoker;
};

class CTestButton : public CTestWidget, public virtual Zephal::GUI::IButton
{
public:
    // The log belongs to the test and must outlive the button's last SetDefault; with null,
    // nothing is recorded.
    explicit CTestButton(std::vector<std::pair<CTestButton*, bool>>* log = nullptr) : m_Log(log) {}

    // The button stores no default state of its own; the log is the only trace of the call.
    void SetDefault(bool isDefault) override
    {
        if (m_Log != nullptr)
        {
            m_Log->push_back(std::make_pair(this, isDefault));
        }
    }
    void Click() override {}

private:
    std::vector<std::pair<CTestButton*, bool>>* m_Log;
};

class CTestWindow : public Zephal::GUI::CWindowRoot
{
public:
    void AttachWindow(void* window) { m_Window = window; }

    Zephal::GUI::IWidget* GetContent() override { return GetHeldContent(); }
    void SetContent(Zephal::GUI::IWidget* content, int ownership) override
    {
        HoldContent(content, ownership);
    }
    Zephal::System::ITimerProvider& GetTimerProvider() override { return m_Timers; }
    Zephal::System::IThreadInvoker& GetThreadInvoker() override { return m_Invoker; }
    void CallNativeDefault(Zephal::GUI::INativeEvent&) override {}

private:
    CNullTimerProvider m_Timers;
    CNullThreadInvoker m_Invoker;
};

// Live listeners of a provider of the roots.
inline int Listeners(Zephal::Core::IEventProvider& provider)
{
    // The cast is to a reference, so a provider of another class throws std::bad_cast instead of
    // giving a false count.
    return dynamic_cast<Zephal::Core::CEventProvider&>(provider).GetListenersCount();
}

// Counts the notifications of one event provider.
class CCounter : public Zephal::Core::ICommand
{
public:
    void Execute() override { ++count; }
    int count = 0;
};

} // namespace GUITest
