#pragma once
// COSXThreadInvoker: hands commands from any thread to one target thread, where they run inside
// that thread's run loop (every native widget and window owns one, aimed at the UI thread).
//
// Hand-over. Invoke and InvokeAsync make a CallbackStruct (the command with its ownership flag,
// a callback object, this invoker), put it in the pending set and post the callback object's
// OnCallback to the target thread (performSelector:onThread:withObject:waitUntilDone:, YES for
// Invoke). The callback object is an instance of the run-time class prefix +
// "COSXThreadInvoker_ObjCCallback" (NSObject; method OnCallback; variable
// "ObjCCallbackClass_callbackData" pointing to the record, null once the record is gone).
// On the target thread OnCallback runs the record's command when the record is still pending
// (RunPending); an owned command is deleted after it ran. Commands run in posting order.
//
// Answers:
// - No target thread (null, not a thread, or a thread that has ended): false; an owned command is
// deleted unrun, one
//   that is not owned is left alone. No callback object can be made: the same (false).
// - InvokeAsync: true once posted.
// - Invoke waits until the target thread has handled the callback (on the target thread it runs
//   at once) and answers true only when the command ran. A record cancelled meanwhile, or one
//   whose callback never arrives (the Kit shut down, the thread ended), answers false; the wait
//   then ends when the target thread reaches the callback or drops it.
//
// Cancelling. CancelAll drops every pending record unrun (owned commands deleted) and clears
// their callback objects' variable; callbacks still queued then do nothing. The destructor runs
// CancelAll and then kills the invoker's liveness token. Every callback object holds that token
// (and the invoker's lock state) itself, never through its record, and OnCallback works only
// inside the token's RunIfAlive, re-reading its record under the run lock: a callback arriving
// while or after another thread cancels or destroys the invoker finds nothing to do. A command
// may destroy its own invoker (the widget that owns it): the locks it runs under outlive it.
//
// Locks (recursive): token, then run lock, then insert lock. The run lock is held while a
// command runs, so CancelAll on another thread waits for it; a command may itself post to or
// cancel its invoker.
//
// Threads: Invoke, InvokeAsync, CancelAll and SetTargetThread from any thread; commands run on
// the target thread only.

#include "Platform/Kit/Runtime.h"
#include "Zephal/Core/Ownership.h"
#include "Zephal/System/CriticalSection.h"
#include "Zephal/System/ThreadInvoker.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <set>

namespace Zephal
{
namespace GUI
{

class COSXThreadInvoker : public System::IThreadInvoker
{
public:
    struct CallbackStruct
    {
        Core::TOwnership<Core::ICommand> m_Command;
        ::Platform::Kit::id m_CallbackObject; // one reference, given up with the record
        COSXThreadInvoker* m_Invoker;
        // The waiting Invoke's answer (null for InvokeAsync) and the record's serial, which
        // tells a record from a later one at the same address.
        std::atomic<bool>* m_Ran;
        uint64_t m_Serial;
    };

    // The target thread (an NSThread, not retained); null makes an invoker that accepts nothing.
    explicit COSXThreadInvoker(::Platform::Kit::id targetThread);
    ~COSXThreadInvoker() override;
    COSXThreadInvoker(const COSXThreadInvoker&) = delete;
    COSXThreadInvoker& operator=(const COSXThreadInvoker&) = delete;

    bool Invoke(Core::ICommand* command, int ownership) override;
    bool InvokeAsync(Core::ICommand* command, int ownership) override;

    void SetTargetThread(::Platform::Kit::id thread);
    ::Platform::Kit::id GetTargetThread() const { return m_TargetThread.load(); }
    void CancelAll();
    size_t GetPendingCount();

    // The method implementation of OnCallback.
    static void OnCallback(::Platform::Kit::id self, ::Platform::Kit::SEL selector);
    // The callback class (made on first use).
    static ::Platform::Kit::Class GetCallbackClass();

    // Lock state shared with the callback objects (see above).
    struct SState
    {
        System::CCriticalSection m_InsertLock;
        System::CCriticalSection m_RunLock;
        std::set<CallbackStruct*> m_Pending;
    };

private:
    bool Post(Core::ICommand* command, int ownership, bool wait);
    // Under the run lock: runs the record when it is still pending.
    static void RunPending(SState& state, CallbackStruct* record);
    // Clears the callback object's variable, deletes an owned command and the record.
    static void DropRecord(CallbackStruct* record);

    std::shared_ptr<SState> m_State;
    std::atomic<::Platform::Kit::id> m_TargetThread;
    System::LivenessTokenPtr m_Liveness;
    std::atomic<uint64_t> m_NextSerial;
};

} // namespace GUI
} // namespace Zephal
